#pragma once
// Shared pieces of the fuzz targets: a scratch folder of this process
// (removed at exit), a file written in one go, and a quiet log, since a
// fuzzer feeds millions of inputs that are meant to be refused.
#include "engine/core/Log.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

namespace Fuzz {

inline const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        std::error_code ec;
        auto base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string templ = (base / "vw-fuzz-XXXXXX").string();
        if (!::mkdtemp(templ.data())) std::abort();
        static const std::filesystem::path made = templ;
        std::atexit([] {
            std::error_code e;
            std::filesystem::remove_all(made, e);
        });
        return made;
    }();
    return dir;
}

inline void WriteFile(const std::filesystem::path& file, const uint8_t* data, size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::abort();
}

inline void QuietLog() {
    Engine::Log::SetSink([](Engine::LogLevel, const std::string&) {});
}

} // namespace Fuzz

/*
 * Turns item paths into files below a folder and replaces files whole. A path is judged twice:
 * first its decoded text, segment by segment, then its place on disk once links are resolved.
 * Failures are reported through the return value, with the reason in why.
 */
#include "framework/loader/MLoaderPaths.h"

#include "engine/core/Resources.h"
#include "engine/save/SaveStore.h"
#include "framework/core/detail/PercentDecode.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace M::MLoaderPaths {

namespace {

// Compares text only, so both paths must already be resolved. Against "/c", "/c/a" gives "a" and
// passes; "/d" gives "../d" and "/c" itself gives ".", and both fail.
bool Within(const fs::path& inner, const fs::path& outer) {
    const fs::path rel = inner.lexically_relative(outer);
    return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

} // namespace

std::string PersistentDataPath() { return Engine::SaveStore::Folder(); }

std::string TemporaryCachePath() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // A relative value is skipped, since the cache would then move with the working directory.
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / "voxelwreck").string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (fs::path(home) / ".cache/voxelwreck").string();
    return (fs::temp_directory_path() / "voxelwreck-cache").string();
}

std::string StreamingAssetsPath() {
    std::string root = Engine::Resources::FullPath("");
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}

std::optional<fs::path> FileInFolder(const std::string& folder, const std::string& itemPath, std::string& why) {
    std::string decoded;
    if (folder.empty()) {
        why = "no folder";
        return std::nullopt;
    }
    // Decoded as a "file://" URL's path is read, so the file checked is the file opened.
    if (!detail::PercentDecode(itemPath, decoded)) {
        why = "a broken escape in the path";
        return std::nullopt;
    }
    // Checked after decoding, so "%00" and "%5C" are caught too. A NUL would cut the name short in
    // C calls such as open().
    if (decoded.find('\0') != std::string::npos || decoded.find('\\') != std::string::npos) {
        why = "a NUL or backslash in the path";
        return std::nullopt;
    }
    if (decoded.empty() || decoded[0] != '/' || decoded.size() == 1) {
        why = "not a file path";
        return std::nullopt;
    }
    fs::path relative;
    size_t start = 1;
    bool first = true;
    // The "<=" gives a trailing slash its own empty last segment, so "/a/" is refused.
    while (start <= decoded.size()) {
        size_t end = decoded.find('/', start);
        if (end == std::string::npos) end = decoded.size();
        const std::string seg = decoded.substr(start, end - start);
        if (seg.empty() || seg == "." || seg == "..") {
            why = "the path leaves its folder";
            return std::nullopt;
        }
        if (first && seg.find(':') != std::string::npos) {
            why = "a drive name in the path";
            return std::nullopt;
        }
        relative /= seg;
        first = false;
        start = end + 1;
    }
    std::error_code ec;
    // The folder is resolved too, so one that is itself reached through a link still matches its
    // files. It need not exist yet.
    const fs::path base = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec) {
        why = "cannot resolve the folder " + folder;
        return std::nullopt;
    }
    const fs::path file = base / relative;
    // Symbolic links inside the folder are followed as the file system
    // would; the file must still be inside the folder afterwards.
    const fs::path resolved = fs::weakly_canonical(file, ec);
    if (ec || !Within(resolved, base)) {
        why = "the path leads out of its folder";
        return std::nullopt;
    }
    return file;
}

bool WriteFileReplacing(const fs::path& file, const std::string& bytes, std::string& why) {
    static std::atomic<unsigned> counter{0};
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // Process id and counter keep concurrent writers apart; staying beside the target keeps the
    // rename on one file system.
    const fs::path part = file.string() + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = "cannot write " + file.string();
        return false;
    }
    size_t done = 0;
    bool ok = true;
    // write() may take fewer bytes than asked, so each pass resumes at done. Empty input skips the
    // loop and gives an empty file.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // Flushed before the rename, so the final name is not given to data still waiting to be
    // written.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    // The rename swaps the file in one step; on failure the part file is removed and an existing
    // target keeps its old content.
    if (!ok || std::rename(part.c_str(), file.c_str()) != 0) {
        fs::remove(part, ec);
        why = "cannot write " + file.string();
        return false;
    }
    return true;
}

} // namespace M::MLoaderPaths

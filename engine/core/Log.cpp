/*
 * Passes each line to the installed sink or, when there is none, to stderr with a prefix for its
 * level. The sink and the threshold are function-local statics, created on first use, so logging
 * works even during static initialisation.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <utility>

namespace Engine {
namespace {
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}
LogLevel& MinimumLevel() {
    static LogLevel level = LogLevel::Info;
    return level;
}
const char* Prefix(LogLevel l) {
    switch (l) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    }
    return "";
}
} // namespace

void Log::Write(LogLevel level, const std::string& message) {
    auto& sink = CurrentSink();
    // A sink receives every level; the minimum level filters stderr output only.
    if (sink) { sink(level, message); return; }
    if (level < MinimumLevel()) return;
    std::fprintf(stderr, "%s%s\n", Prefix(level), message.c_str());
}
void Log::Info(const std::string& m) { Write(LogLevel::Info, m); }
void Log::Warning(const std::string& m) { Write(LogLevel::Warning, m); }
void Log::Error(const std::string& m) { Write(LogLevel::Error, m); }
Log::Sink Log::SetSink(Sink sink) { return std::exchange(CurrentSink(), std::move(sink)); }
void Log::SetMinimumLevel(LogLevel level) { MinimumLevel() = level; }

LogCapture::LogCapture() {
    // The sink holds this object's address, so the capture must stay in place until its destructor
    // swaps the sink out.
    m_previous = Log::SetSink([this](LogLevel l, const std::string& t) { m_lines.push_back({l, t}); });
}
// Nested captures must end in reverse order, since each one puts back the sink it found.
LogCapture::~LogCapture() { Log::SetSink(std::move(m_previous)); }

// An empty text is found in every line, so the default counts all lines of the level.
int LogCapture::Count(LogLevel level, const std::string& contains) const {
    int n = 0;
    for (auto& l : m_lines)
        if (l.level == level && l.text.find(contains) != std::string::npos) ++n;
    return n;
}
bool LogCapture::Contains(const std::string& text) const {
    for (auto& l : m_lines)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

} // namespace Engine

#pragma once
// The engine log. Lines go to stderr by default; tests install a capture
// sink. Safe to call at any time, including before a Runtime exists.
#include <functional>
#include <string>
#include <vector>

namespace Engine {

enum class LogLevel : int { Info = 0, Warning = 1, Error = 2 };

namespace Log {
void Info(const std::string& message);
void Warning(const std::string& message);
void Error(const std::string& message);
void Write(LogLevel level, const std::string& message);

using Sink = std::function<void(LogLevel, const std::string&)>;
// Replaces the sink; returns the previous one. An empty sink restores stderr.
Sink SetSink(Sink sink);
// Lines below this level are dropped (default Info).
void SetMinimumLevel(LogLevel level);
} // namespace Log

// Collects every log line while alive (and still forwards nothing to
// stderr). For tests.
class LogCapture {
public:
    struct Line { LogLevel level; std::string text; };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return m_lines; }
    // Number of lines at the level that contain the text.
    int Count(LogLevel level, const std::string& contains = "") const;
    bool Contains(const std::string& text) const;
    void Clear() { m_lines.clear(); }

private:
    std::vector<Line> m_lines;
    Log::Sink m_previous;
};

} // namespace Engine

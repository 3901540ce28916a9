#pragma once
// The engine log. Process-wide: it works before any engine exists (command-line tools, the
// settings store) and mirrors every line through `messageLogged` (the ads test panel, tests).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace eng {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

struct LogMessage {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }
    static void write(LogLevel level, std::string_view text);

    // Raised for every line, on the thread that logged it (the main thread in the game).
    static Event<const LogMessage&>& messageLogged();

    // Echo lines to stderr ("--log").
    static void setEcho(bool echo);
    static bool echo();
};

// Records every line logged while it lives; tests read the log through it.
class LogCapture {
private:
    std::vector<LogMessage> messages_;
    Event<const LogMessage&>::Token token_;

public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogMessage>& messages() const { return messages_; }
    // Whether some line contains `text` (at `level`, when given).
    bool Contains(std::string_view text) const;
    bool Contains(std::string_view text, LogLevel level) const;
    int Count(std::string_view text) const;
    int CountLevel(LogLevel level) const;
    // Index of the first line containing `text`, or -1.
    int IndexOf(std::string_view text) const;
    void Clear() { messages_.clear(); }
};

}  // namespace eng

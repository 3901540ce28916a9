/*
 * Sends each line to stderr when echo is on, then to the subscribers of one process-wide event.
 * The echo flag, the event and the nesting depth share a single state object. LogCapture is one
 * such subscriber: it copies messages into a list, and its queries scan that list in logging
 * order.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace eng {

namespace {
struct LogState {
    Event<const LogMessage&> event;
    bool echo = false;
    int depth = 0;  // a handler that logs must not recurse without end
};
// Built on first use, so logging from another file's static initialiser finds it ready.
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::write(LogLevel level, std::string_view text) {
    LogState& s = State();
    // The length is passed along because a string_view need not end in a zero byte.
    if (s.echo) std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), int(text.size()), text.data());
    // Handlers may log up to two levels below the outermost line. A line nested deeper is still
    // echoed but not raised, which ends the recursion.
    if (s.depth > 2) return;
    ++s.depth;
    LogMessage msg{level, std::string(text)};
    s.event.Raise(msg);
    --s.depth;
}

Event<const LogMessage&>& Log::messageLogged() {
    return State().event;
}
void Log::setEcho(bool echo) {
    State().echo = echo;
}
bool Log::echo() {
    return State().echo;
}

LogCapture::LogCapture() {
    // The handler holds this object's address, so the destructor must unsubscribe and copying is
    // disabled.
    token_ = Log::messageLogged().Subscribe([this](const LogMessage& m) { messages_.push_back(m); });
}
LogCapture::~LogCapture() {
    Log::messageLogged().Unsubscribe(token_);
}

bool LogCapture::Contains(std::string_view text) const {
    return IndexOf(text) >= 0;
}
bool LogCapture::Contains(std::string_view text, LogLevel level) const {
    for (const auto& m : messages_)
        if (m.level == level && m.text.find(text) != std::string::npos) return true;
    return false;
}
int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (const auto& m : messages_)
        if (m.text.find(text) != std::string::npos) ++n;
    return n;
}
int LogCapture::CountLevel(LogLevel level) const {
    int n = 0;
    for (const auto& m : messages_)
        if (m.level == level) ++n;
    return n;
}
int LogCapture::IndexOf(std::string_view text) const {
    for (std::size_t i = 0; i < messages_.size(); ++i)
        if (messages_[i].text.find(text) != std::string::npos) return int(i);
    return -1;
}

namespace detail {
void ReportHandlerException(const char* what) {
    Log::error(std::string("Exception in event handler: ") + what);
}
}  // namespace detail

}  // namespace eng

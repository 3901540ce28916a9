#pragma once
// Multicast event for the game's static events. Subscribing or unsubscribing from inside a
// handler while the event is being raised is safe: a handler removed during a raise is not
// called afterwards, one added during a raise is first called by the next raise.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace eng {

namespace detail {
// Reports an exception thrown by an event handler (defined in Event.cpp, logs an error).
void ReportHandlerException(const char* what);
}  // namespace detail

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = std::uint64_t;

private:
    struct Entry {
        Token token;
        Handler handler;
        bool removed;
    };

    std::vector<Entry> entries_;
    Token lastToken_ = 0;
    int raising_ = 0;
    std::size_t removedCount_ = 0;

public:
    Token Subscribe(Handler handler) {
        Token token = ++lastToken_;
        entries_.push_back(Entry{token, std::move(handler), false});
        return token;
    }

    // Returns false when the token is unknown (already removed, or never given out here).
    bool Unsubscribe(Token token) {
        for (auto& e : entries_) {
            if (e.token == token && !e.removed) {
                e.removed = true;
                ++removedCount_;
                if (raising_ == 0) Compact();
                return true;
            }
        }
        return false;
    }

    void Raise(Args... args) {
        ++raising_;
        const std::size_t count = entries_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (entries_[i].removed) continue;
            // Copy: the handler may unsubscribe itself and a later subscribe may reallocate.
            Handler h = entries_[i].handler;
            try {
                h(args...);
            } catch (const std::exception& ex) {
                detail::ReportHandlerException(ex.what());
            } catch (...) {
                detail::ReportHandlerException("unknown exception");
            }
        }
        if (--raising_ == 0 && removedCount_ > 0) Compact();
    }

    std::size_t SubscriberCount() const { return entries_.size() - removedCount_; }
    void Clear() {
        for (auto& e : entries_) e.removed = true;
        removedCount_ = entries_.size();
        if (raising_ == 0) Compact();
    }

private:
    void Compact() {
        std::erase_if(entries_, [](const Entry& e) { return e.removed; });
        removedCount_ = 0;
    }
};

}  // namespace eng

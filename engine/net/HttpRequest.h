#pragma once
// One HTTP GET off the main thread. The request runs on a worker thread of its own; the game
// polls `done()` from its frame and reads the answer once it is there. The request's state is
// shared with the worker, so dropping the handle while a request hangs neither blocks nor
// frees memory the worker still writes.
//
// Headless runs and tests make no network requests unless they allow it: the front end with a
// window allows it, so a scripted or simulated run never depends on the machine's network.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace eng {

class HttpRequest {
public:
    struct State {
        std::atomic<bool> done{false};
        std::mutex mutex;
        long status = 0;    // the HTTP status; 0 when no answer came
        std::string error;  // why no answer came; empty with an answer
    };

private:
    std::shared_ptr<State> state_;

public:
    // Starts a GET of `url` that gives up after `timeoutMs`. Redirects are not followed: the
    // status is the first answer's. With the network not allowed the request ends at once with
    // an error.
    static HttpRequest Get(const std::string& url, long timeoutMs);

    static void setNetworkAllowed(bool allowed);
    static bool networkAllowed();

    bool done() const { return state_ && state_->done.load(std::memory_order_acquire); }
    // Both read as 0 / empty until done().
    long status() const;
    std::string error() const;
};

}  // namespace eng

/*
 * Performs a single GET through curl on a detached thread and publishes the outcome in state
 * shared with the handle. Get ends the request on the spot when the network is off or curl failed
 * to initialise; otherwise Run does the transfer. Both ways end in Finish, and the accessors
 * return results only after it has set done.
 */
#include "engine/net/HttpRequest.h"

#include <curl/curl.h>

#include <thread>

namespace eng {

namespace {
std::atomic<bool> g_networkAllowed{false};

// The body is not needed: only the status counts.
std::size_t DiscardBody(char*, std::size_t size, std::size_t count, void*) {
    // Claims every byte as handled; a smaller count would make curl abort the transfer with a
    // write error.
    return size * count;
}

void Finish(HttpRequest::State& s, long status, std::string error) {
    {
        std::lock_guard lock(s.mutex);
        s.status = status;
        s.error = std::move(error);
    }
    // Set after the fields, with release order matching the acquire in done(), so a caller who
    // sees true also sees the final status and error.
    s.done.store(true, std::memory_order_release);
}

// The pointer and the URL are taken by value, so the worker keeps both alive after the caller has
// dropped its own.
void Run(std::shared_ptr<HttpRequest::State> state, std::string url, long timeoutMs) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        Finish(*state, 0, "cannot start an HTTP request");
        return;
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // Signals cannot be used for time-outs off the main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DiscardBody);
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    // Any HTTP answer counts as success here: a 404 gives status 404 and an empty error. Time-outs
    // and failed connections give 0 and curl's text.
    if (rc == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    Finish(*state, status, rc == CURLE_OK ? std::string() : std::string(curl_easy_strerror(rc)));
}
}  // namespace

void HttpRequest::setNetworkAllowed(bool allowed) {
    g_networkAllowed = allowed;
}

bool HttpRequest::networkAllowed() {
    return g_networkAllowed;
}

HttpRequest HttpRequest::Get(const std::string& url, long timeoutMs) {
    HttpRequest r;
    r.state_ = std::make_shared<State>();
    if (!g_networkAllowed) {
        Finish(*r.state_, 0, "network requests are off in this run");
        return r;
    }
    // Once, before any worker: curl's global set-up is not thread-safe.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised) {
        Finish(*r.state_, 0, "HTTP is not available");
        return r;
    }
    std::thread(Run, r.state_, url, timeoutMs).detach();
    return r;
}

long HttpRequest::status() const {
    if (!done()) return 0;
    std::lock_guard lock(state_->mutex);
    return state_->status;
}

std::string HttpRequest::error() const {
    if (!done()) return {};
    std::lock_guard lock(state_->mutex);
    return state_->error;
}

}  // namespace eng

#pragma once
// HttpRequest: one HTTP or HTTPS GET, run on a thread of its own so that the
// frame never waits on the network. Made and polled on the main thread:
// Done() turns true once the transfer has ended, and from then on Status(),
// Body() and Error() hold its outcome. Destroying a request that is still
// running cancels it and waits for its thread (a cancelled transfer stops
// within a fraction of a second).
//
// Only the http and https schemes are spoken, redirects included, so a
// server can never send the client to a local file.
#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace Engine {

class HttpRequest {
public:
    // Starts the transfer at once. timeoutSeconds bounds the whole transfer.
    explicit HttpRequest(std::string url, long timeoutSeconds = 60);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // Whether the URL has a scheme this client speaks.
    static bool Supports(const std::string& url);

    const std::string& Url() const { return m_url; }
    bool Done() const { return m_done.load(std::memory_order_acquire); }
    // The HTTP status (0 when no response came); valid once Done().
    long Status() const { return Done() ? m_status : 0; }
    // The response body, whatever the status; valid once Done().
    const std::string& Body() const;
    // Why no response came (connection refused, timeout, ...), or empty;
    // valid once Done().
    const std::string& Error() const;
    // Stops the transfer; Done() turns true soon after, with an error.
    void Cancel() { m_cancel.store(true, std::memory_order_relaxed); }
    // Waits until the transfer has ended (tests and shutdown only).
    void Wait();

    // Responses larger than this are refused rather than held in memory.
    static constexpr size_t kMaxBody = 256u << 20;

private:
    void Run();

    std::string m_url;
    long m_timeout;
    long m_status = 0;
    std::string m_body;
    std::string m_error;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

} // namespace Engine

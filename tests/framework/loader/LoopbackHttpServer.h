#pragma once
// A tiny HTTP/1.0 server on 127.0.0.1 for tests: serves fixed responses by
// path (anything else is a 404), counts the requests, and stops with the
// object. It only ever listens on the loopback address.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackHttpServer {
public:
    struct Response {
        int status = 200;
        std::string body;
    };
    LoopbackHttpServer();
    ~LoopbackHttpServer();

    int Port() const { return m_port; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    void Serve(const std::string& path, Response r);
    // The request targets seen so far (path and query).
    std::vector<std::string> Requests();

    // A port on which nothing listens (taken and released at once).
    static int ClosedPort();

private:
    void Run();
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::map<std::string, Response> m_routes;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

/*
 * Answers HTTP requests for tests from one background thread. The constructor opens the listening
 * socket and starts Run, which takes one connection at a time, records its target, sends the
 * response stored for the path and closes the connection. Serve and Requests run on the caller's
 * thread, so the routes and the request list are guarded by one mutex. The destructor sets the
 * stop flag and joins the thread before it closes the socket, so Run never polls a closed
 * descriptor.
 */
#include "tests/framework/loader/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

int Listen(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, so servers running side by side do not clash;
    // getsockname then tells which it was.
    a.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        throw std::runtime_error("bind");
    }
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

const char* Reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer() {
    // The port is known and connections queue before the thread starts, so a client may connect as
    // soon as the constructor returns.
    m_fd = Listen(m_port);
    m_thread = std::thread([this] { Run(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    m_stop = true;
    m_thread.join();
    ::close(m_fd);
}

int LoopbackHttpServer::ClosedPort() {
    int port = 0;
    ::close(Listen(port));
    return port;
}

void LoopbackHttpServer::Serve(const std::string& path, Response r) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes[path] = std::move(r);
}

std::vector<std::string> LoopbackHttpServer::Requests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

void LoopbackHttpServer::Run() {
    while (!m_stop) {
        pollfd p{m_fd, POLLIN, 0};
        // The timeout of 20 ms lets an idle loop notice the stop flag soon.
        if (::poll(&p, 1, 20) <= 0) continue;
        const int c = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) continue;
        std::string request;
        char buf[2048];
        // Reads the head (bounded in size and time); the body is never needed.
        for (int tries = 0; tries < 100 && request.find("\r\n\r\n") == std::string::npos && request.size() < 16384; ++tries) {
            pollfd q{c, POLLIN, 0};
            if (::poll(&q, 1, 20) <= 0) continue;
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<size_t>(n));
        }
        const size_t sp1 = request.find(' ');
        // The target lies between the first two spaces of the request line; a request without them
        // is recorded as an empty target.
        const size_t sp2 = sp1 == std::string::npos ? std::string::npos : request.find(' ', sp1 + 1);
        const std::string target = sp2 == std::string::npos ? "" : request.substr(sp1 + 1, sp2 - sp1 - 1);
        Response r{404, "not here"};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(target);
            // The record keeps the query but the lookup drops it: "/a.txt?v=4" is answered by the
            // route "/a.txt".
            auto it = m_routes.find(target.substr(0, target.find('?')));
            if (it != m_routes.end()) r = it->second;
        }
        const std::string head = "HTTP/1.0 " + std::to_string(r.status) + " " + Reason(r.status) +
                                 "\r\nContent-Length: " + std::to_string(r.body.size()) +
                                 "\r\nConnection: close\r\n\r\n";
        const std::string out = head + r.body;
        size_t sent = 0;
        while (sent < out.size()) {
            // A client that hung up would otherwise raise SIGPIPE and end the process. send may
            // also take just a part, hence the loop.
            const ssize_t n = ::send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        ::close(c);
    }
}

#pragma once
// MWebRequest: a request for the contents of a URL. "file://" URLs are read
// from disk when the request is made, so such a request is done from the
// start. "http://" and "https://" URLs are fetched off the main thread:
// isDone() turns true on a later frame, and the outcome is taken over on
// the main thread when isDone() first answers true. Other schemes, and
// posting, are not served (the request is done at once with an error).
// Check error() before using the body; responseCode() tells a missing file
// (404) from other failures. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine { class HttpRequest; }

namespace M {

class MWebRequest {
public:
    using Form = std::map<std::string, std::string>;

    // GET of the URL.
    explicit MWebRequest(std::string url);
    // POST of form fields to the URL.
    MWebRequest(std::string url, const Form& form);
    // A transfer still running is cancelled.
    ~MWebRequest();
    MWebRequest(const MWebRequest&) = delete;
    MWebRequest& operator=(const MWebRequest&) = delete;

    const std::string& url() const { return m_url; }
    bool isDone() const;
    // Empty when the request succeeded (an HTTP status of 400 or more is a
    // failure too, with the body kept).
    const std::string& error() const { return m_error; }
    // 200 for a file that was read, 404 for a missing file, the server's
    // status for HTTP, 0 when no answer came.
    long responseCode() const { return m_code; }
    const std::string& text() const { return m_body; }
    const std::vector<unsigned char> bytes() const { return {m_body.begin(), m_body.end()}; }

    // Drops the body and cancels a transfer still running.
    void Dispose();

    // The local path of a "file://" URL (percent-escapes decoded), or empty
    // when the URL is not a local file URL.
    static std::string LocalPath(const std::string& url);

private:
    void Get();
    void TakeHttpResult() const;

    std::string m_url;
    // The outcome; filled from the transfer by the first isDone() that sees
    // it finished, hence mutable.
    mutable std::string m_body;
    mutable std::string m_error;
    mutable long m_code = 0;
    mutable bool m_done = false;
    mutable std::unique_ptr<Engine::HttpRequest> m_http;
};

} // namespace M

#pragma once
// MWebRequest: a request for the contents of a URL. "file://" URLs are read
// from disk when the request is made; other schemes are not served here
// (the request is done at once with an error), and neither is posting.
// A request is done from the start; check error() before using the body.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace M {

class MWebRequest {
public:
    using Form = std::map<std::string, std::string>;

    // GET of the URL.
    explicit MWebRequest(std::string url);
    // POST of form fields to the URL.
    MWebRequest(std::string url, const Form& form);

    const std::string& url() const { return m_url; }
    bool isDone() const { return m_done; }
    // Empty when the request succeeded.
    const std::string& error() const { return m_error; }
    const std::string& text() const { return m_body; }
    const std::vector<unsigned char> bytes() const { return {m_body.begin(), m_body.end()}; }

    // Drops the body.
    void Dispose();

    // The local path of a "file://" URL (percent-escapes decoded), or empty
    // when the URL is not a local file URL.
    static std::string LocalPath(const std::string& url);

private:
    void Get();

    std::string m_url;
    std::string m_body;
    std::string m_error;
    bool m_done = false;
};

} // namespace M

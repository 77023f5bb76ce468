/*
 * A request is either settled in its constructor or handed to an Engine::HttpRequest that isDone()
 * polls. m_http is held only until the result is taken over or Dispose() is called, and m_done is
 * true from then on. Callers have to keep calling isDone(), because until it answers true error(),
 * responseCode() and text() still show their initial values.
 */
#include "framework/core/MWebRequest.h"

#include "engine/net/HttpRequest.h"
#include "framework/core/detail/PercentDecode.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace M {

std::string MWebRequest::LocalPath(const std::string& url) {
    const std::string scheme = "file://";
    if (url.compare(0, scheme.size(), scheme) != 0) return {};
    std::string rest = url.substr(scheme.size());
    // An authority other than the local host names another machine.
    if (rest.compare(0, 9, "localhost") == 0) rest = rest.substr(9);
    if (rest.empty() || rest[0] != '/') return {};
    std::string path;
    // The query and fragment are cut off before decoding, so an escaped # stays in the file name:
    // /a%23b?x gives /a#b.
    if (!detail::PercentDecode(rest.substr(0, rest.find_first_of("?#")), path) || path.find('\0') != std::string::npos)
        return {};
    return path;
}

MWebRequest::MWebRequest(std::string url) : m_url(std::move(url)) { Get(); }

MWebRequest::MWebRequest(std::string url, const Form&) : m_url(std::move(url)) {
    m_error = "posting is not supported for " + m_url;
    m_done = true;
}

MWebRequest::~MWebRequest() = default;

void MWebRequest::Get() {
    if (Engine::HttpRequest::Supports(m_url)) {
        m_http = std::make_unique<Engine::HttpRequest>(m_url);
        return;
    }
    m_done = true;
    std::string path = LocalPath(m_url);
    if (path.empty()) {
        m_error = "unsupported URL: " + m_url;
        return;
    }
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    std::ifstream in;
    if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
    if (!in.is_open()) {
        // Something that exists but is no readable regular file, such as a directory, keeps code
        // 0.
        m_code = exists ? 0 : 404;
        m_error = "cannot read " + path;
        return;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        m_error = "cannot read " + path;
        return;
    }
    m_body = ss.str();
    m_code = 200;
}

bool MWebRequest::isDone() const {
    if (!m_done && m_http && m_http->Done()) TakeHttpResult();
    return m_done;
}

void MWebRequest::TakeHttpResult() const {
    m_code = m_http->Status();
    m_body = m_http->Body();
    // A transfer error takes precedence over the message made from the status.
    if (!m_http->Error().empty()) m_error = m_http->Error();
    else if (m_code >= 400) m_error = "HTTP " + std::to_string(m_code) + " for " + m_url;
    m_http.reset();
    m_done = true;
}

void MWebRequest::Dispose() {
    // A transfer that has finished but was not yet taken over by isDone() also ends as cancelled,
    // and its result is lost.
    if (m_http) {
        m_http.reset();  // cancels and waits for the transfer's thread
        m_error = "cancelled";
        m_done = true;
    }
    m_body.clear();
    m_body.shrink_to_fit();
}

} // namespace M

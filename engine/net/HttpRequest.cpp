/*
 * Runs one libcurl GET on a worker thread and hands the outcome to the polling thread through
 * m_done. The worker writes the status, body and error first and stores m_done with release order
 * last; Done() loads it with acquire order, so a reader that sees true also sees the finished
 * results. Cancelling goes the other way, through a flag that the progress callback reads.
 */
#include "engine/net/HttpRequest.h"

#include <curl/curl.h>

#include <mutex>

namespace Engine {

namespace {

// libcurl's global set-up runs once per process, before the first worker thread starts, even when
// requests are made from several threads.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    std::string* body;
    const std::atomic<bool>* cancel;
    bool tooLarge = false;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Checked before appending, so the body never grows past kMaxBody; a response of exactly
    // kMaxBody bytes still passes.
    if (t->body->size() + n > HttpRequest::kMaxBody) {
        t->tooLarge = true;
        return 0;  // makes the transfer fail
    }
    t->body->append(data, n);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, which Run reports as
    // cancelled.
    return static_cast<Transfer*>(user)->cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

bool StartsWithNoCase(const std::string& s, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= s.size()) return false;
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

} // namespace

bool HttpRequest::Supports(const std::string& url) {
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

HttpRequest::HttpRequest(std::string url, long timeoutSeconds) : m_url(std::move(url)), m_timeout(timeoutSeconds) {
    GlobalInit();
    if (!Supports(m_url)) {
        m_error = "unsupported URL: " + m_url;
        m_done.store(true, std::memory_order_release);
        return;
    }
    m_thread = std::thread([this] { Run(); });
}

HttpRequest::~HttpRequest() {
    Cancel();
    // The worker uses this object's fields, and destroying a joinable std::thread would end the
    // program.
    if (m_thread.joinable()) m_thread.join();
}

void HttpRequest::Wait() {
    if (m_thread.joinable()) m_thread.join();
}

const std::string& HttpRequest::Body() const {
    static const std::string empty;
    return Done() ? m_body : empty;
}

const std::string& HttpRequest::Error() const {
    static const std::string empty;
    return Done() ? m_error : empty;
}

void HttpRequest::Run() {
    Transfer t{&m_body, &m_cancel};
    char message[CURL_ERROR_SIZE] = {0};
    CURL* curl = curl_easy_init();
    if (!curl) {
        m_error = "cannot start a transfer";
        m_done.store(true, std::memory_order_release);
        return;
    }
    curl_easy_setopt(curl, CURLOPT_URL, m_url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A timeout of 10 allows 10 seconds to connect, one of 60 allows 15.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, m_timeout < 15 ? m_timeout : 15L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, m_timeout);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    // libcurl calls the progress callback only while this is 0; otherwise Cancel() would go
    // unnoticed.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "voxelwreck");
    const CURLcode rc = curl_easy_perform(curl);
    if (rc == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &m_status);
    } else {
        // A failed transfer may have left part of a body; it is dropped.
        m_body.clear();
        if (t.tooLarge) m_error = "response larger than " + std::to_string(kMaxBody >> 20) + " MB";
        else if (rc == CURLE_ABORTED_BY_CALLBACK) m_error = "cancelled";
        else m_error = message[0] ? message : curl_easy_strerror(rc);
    }
    curl_easy_cleanup(curl);
    m_done.store(true, std::memory_order_release);
}

} // namespace Engine

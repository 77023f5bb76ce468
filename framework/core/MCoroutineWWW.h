#pragma once
// MCoroutineWWW: finishes once its web request is done. Auto-start.
// Made from a URL (a GET when started), a URL and a form (a POST when
// started), or a ready request. The forms with raw post data (and headers)
// keep them, but no request is made for them: such a routine logs a warning
// when started and stops on its first step rather than wait forever.
#include "framework/core/MCoroutine.h"
#include "framework/core/MWebRequest.h"

#include <map>
#include <vector>

namespace M {

class MCoroutineWWW : public MCoroutine {
public:
    enum class WWWType : int32_t { NONE = 0, POST_ONLY = 1, POST_HEADER = 2, FORM = 3 };
    using Headers = std::map<std::string, std::string>;

    explicit MCoroutineWWW(std::string url);
    MCoroutineWWW(std::string url, std::vector<unsigned char> postData);
    MCoroutineWWW(std::string url, std::vector<unsigned char> postData, Headers headers);
    MCoroutineWWW(std::string url, MWebRequest::Form form);
    explicit MCoroutineWWW(std::shared_ptr<MWebRequest> www);

    bool IsAutoStart() const override { return true; }
    bool MoveNext() override;
    // Also disposes the request and drops form and headers.
    void Dispose() override;
    std::string ToString() const override { return "[MCoroutineWWW: uri=" + _url + "]"; }

    const std::shared_ptr<MWebRequest>& www() const { return _www; }
    WWWType wwwType() const { return _wwwType; }

protected:
    void StartAdditional() override;
    void StopAdditional() override;

private:
    std::shared_ptr<MWebRequest> _www;
    std::string _url;
    std::vector<unsigned char> _postData;
    MWebRequest::Form _form;
    Headers _headers;
    WWWType _wwwType = WWWType::NONE;
};

} // namespace M

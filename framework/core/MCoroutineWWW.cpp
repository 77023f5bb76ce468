/*
 * Waits for a web request. Starting builds the request from the stored URL or form unless one is
 * already held, each step polls it, and stopping disposes and drops it.
 */
#include "framework/core/MCoroutineWWW.h"

#include "engine/core/Log.h"

namespace M {

MCoroutineWWW::MCoroutineWWW(std::string url) : _url(std::move(url)) {}
MCoroutineWWW::MCoroutineWWW(std::string url, std::vector<unsigned char> postData)
    : _url(std::move(url)), _postData(std::move(postData)), _wwwType(WWWType::POST_ONLY) {}
MCoroutineWWW::MCoroutineWWW(std::string url, std::vector<unsigned char> postData, Headers headers)
    : _url(std::move(url)), _postData(std::move(postData)), _headers(std::move(headers)),
      _wwwType(WWWType::POST_HEADER) {}
MCoroutineWWW::MCoroutineWWW(std::string url, MWebRequest::Form form)
    : _url(std::move(url)), _form(std::move(form)), _wwwType(WWWType::FORM) {}
// _www is declared before _url and so is initialised first; the URL is read from the member
// because the parameter has been moved from.
MCoroutineWWW::MCoroutineWWW(std::shared_ptr<MWebRequest> www)
    : _www(std::move(www)), _url(_www ? _www->url() : std::string()) {}

void MCoroutineWWW::StartAdditional() {
    // A ready request serves the first run. Stopping drops it, so a later start builds a new one
    // from _url.
    if (_www) return;
    switch (_wwwType) {
    case WWWType::NONE: _www = std::make_shared<MWebRequest>(_url); break;
    case WWWType::FORM: _www = std::make_shared<MWebRequest>(_url, _form); break;
    case WWWType::POST_ONLY:
    case WWWType::POST_HEADER:
        Engine::Log::Warning("[MCoroutineWWW] no request is made for raw post data : " + _url);
        break;
    }
}

void MCoroutineWWW::StopAdditional() {
    if (_www) _www->Dispose();
    _www.reset();
}

bool MCoroutineWWW::MoveNext() {
    // Must come before StepUntil, whose test dereferences _www; raw post data leaves it null.
    if (_state == COROUTINE_STATE::PROCESSING && !_www) {
        Stop();
        return false;
    }
    return StepUntil([this] { return _www->isDone(); });
}

void MCoroutineWWW::Dispose() {
    MCoroutine::Dispose();
    if (_www) _www->Dispose();
    _www.reset();
    _form.clear();
    _headers.clear();
}

} // namespace M

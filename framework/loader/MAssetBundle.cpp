/*
 * Keeps a bundle in memory as a map from name to bytes, with FromBytes and Pack as the two
 * directions of one format. The create request reads and parses a file on a worker thread while
 * its owner polls; the first poll that finds the result ready moves it from the future into
 * m_outcome, which the getters answer from.
 */
#include "framework/loader/MAssetBundle.h"

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace M {

namespace {
constexpr const char* kMagic = "VWBUNDLE 1\n";
}

std::shared_ptr<MAssetBundle> MAssetBundle::FromBytes(const std::string& bytes, std::string& why) {
    const std::string magic = kMagic;
    // Input shorter than the magic simply compares unequal here, so empty bytes are refused
    // without a special case.
    if (bytes.compare(0, magic.size(), magic) != 0) {
        why = "not an asset bundle";
        return nullptr;
    }
    auto bundle = std::make_shared<MAssetBundle>();
    size_t at = magic.size();
    while (at < bytes.size()) {
        const size_t tab = bytes.find('\t', at);
        const size_t nl = tab == std::string::npos ? std::string::npos : bytes.find('\n', tab);
        if (nl == std::string::npos) {
            why = "a broken entry at byte " + std::to_string(at);
            return nullptr;
        }
        const std::string name = bytes.substr(at, tab - at);
        size_t size = 0;
        auto [end, ec] = std::from_chars(bytes.data() + tab + 1, bytes.data() + nl, size);
        // The number must fill the whole field, so "12x" is refused. The size is checked against
        // the bytes left, not added to the position, so a huge value cannot overflow: a newline at
        // 20 in 30 bytes leaves 9.
        if (name.empty() || ec != std::errc() || end != bytes.data() + nl || size > bytes.size() - nl - 1) {
            why = "a broken entry at byte " + std::to_string(at);
            return nullptr;
        }
        // When a name occurs twice, the later entry wins.
        bundle->m_files[name] = bytes.substr(nl + 1, size);
        at = nl + 1 + size;
    }
    return bundle;
}

std::string MAssetBundle::Pack(const std::map<std::string, std::string>& files) {
    std::string out = kMagic;
    // A file "a" holding "hi" becomes "a", tab, "2", newline, "hi". Names must not be empty or
    // contain a tab, as FromBytes ends the name at the first one.
    for (auto& [name, data] : files) out += name + "\t" + std::to_string(data.size()) + "\n" + data;
    return out;
}

std::vector<std::string> MAssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    for (auto& [name, _] : m_files) names.push_back(name);
    return names;
}

std::optional<std::string> MAssetBundle::LoadAsset(const std::string& name) const {
    auto it = m_files.find(name);
    if (it == m_files.end()) return std::nullopt;
    return it->second;
}

std::shared_ptr<Engine::Texture2D> MAssetBundle::LoadTexture(const std::string& name) const {
    auto it = m_files.find(name);
    // A missing name gives null without a log line; only a failed decode is logged.
    if (it == m_files.end()) return nullptr;
    auto t = std::make_shared<Engine::Texture2D>(1, 1);
    std::string why;
    if (!t->LoadImage(reinterpret_cast<const unsigned char*>(it->second.data()), it->second.size(), why)) {
        Engine::Log::Error("[MAssetBundle] " + name + ": " + why);
        return nullptr;
    }
    return t;
}

MAssetBundleCreateRequest::MAssetBundleCreateRequest(std::string file) : m_file(std::move(file)) {
    // The worker gets its own copy of the path and touches no member. A future from std::async
    // waits in its destructor, so dropping the request early blocks until the read ends.
    m_future = std::async(std::launch::async, [f = m_file] {
        Outcome o;
        std::ifstream in(f, std::ios::binary);
        if (!in) {
            o.error = "cannot read " + f;
            return o;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        o.bundle = MAssetBundle::FromBytes(ss.str(), o.error);
        if (!o.bundle) o.error = f + ": " + o.error;
        return o;
    });
}

void MAssetBundleCreateRequest::Take() const {
    // A zero wait only polls. get() may be called once per future, hence the checks of m_outcome
    // and valid() before it.
    if (!m_outcome && m_future.valid() &&
        m_future.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        m_outcome = m_future.get();
}

bool MAssetBundleCreateRequest::isDone() const {
    Take();
    return m_outcome.has_value();
}

std::shared_ptr<MAssetBundle> MAssetBundleCreateRequest::assetBundle() const {
    Take();
    return m_outcome ? m_outcome->bundle : nullptr;
}

const std::string& MAssetBundleCreateRequest::error() const {
    // While the read is under way the error is empty too, so an empty text means success only
    // after isDone().
    static const std::string none;
    Take();
    return m_outcome ? m_outcome->error : none;
}

} // namespace M

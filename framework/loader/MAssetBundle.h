#pragma once
// MAssetBundle: a set of named files packed into one file of our own, for
// content delivered after install. The format is
//   "VWBUNDLE 1\n", then per file: its name, a tab, its size in bytes,
//   "\n", and the bytes.
// Names are relative paths ("cars/red.png"). A bundle is read whole into
// memory; Open() does that on a worker thread so the frame never waits on
// the disk.
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine { class Texture2D; }

namespace M {

class MAssetBundle {
public:
    // The bundle in the bytes, or null with the reason.
    static std::shared_ptr<MAssetBundle> FromBytes(const std::string& bytes, std::string& why);
    // The bytes of a bundle holding these files.
    static std::string Pack(const std::map<std::string, std::string>& files);

    std::vector<std::string> GetAllAssetNames() const;
    bool Contains(const std::string& name) const { return m_files.count(name) != 0; }
    // The file's bytes, or nothing.
    std::optional<std::string> LoadAsset(const std::string& name) const;
    // The file decoded as an image, or null (logged).
    std::shared_ptr<Engine::Texture2D> LoadTexture(const std::string& name) const;

private:
    std::map<std::string, std::string> m_files;
};

// The reading of a bundle file, under way on a worker thread.
class MAssetBundleCreateRequest {
public:
    explicit MAssetBundleCreateRequest(std::string file);
    bool isDone() const;
    // The bundle once done, or null (then error() says why).
    std::shared_ptr<MAssetBundle> assetBundle() const;
    const std::string& error() const;

private:
    struct Outcome {
        std::shared_ptr<MAssetBundle> bundle;
        std::string error;
    };
    void Take() const;
    std::string m_file;
    mutable std::future<Outcome> m_future;
    mutable std::optional<Outcome> m_outcome;
};

} // namespace M

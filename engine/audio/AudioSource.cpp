/*
 * Forwards each source's calls to the current Runtime's AudioSystem. Play and OpenAudioDevice go
 * through System, while stopping, querying and volume changes use FindSystem and skip the call
 * when it returns null. RegisterAudioComponents makes the component types and the clip loader
 * known.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/detail/AudioSystem.h"
#include "engine/core/Resources.h"
#include "engine/core/Serialize.h"

namespace Engine {

namespace {
AudioSystem& Audio() { return Runtime::Current().System<AudioSystem>(); }
} // namespace

void AudioSource::Play() { Audio().Play(*this); }

void AudioSource::Stop() {
    if (auto* a = Runtime::Current().FindSystem<AudioSystem>()) a->Stop(*this);
    // Reset here too, so the silent end time is cleared even when no audio system was found.
    m_silentEnd = -1;
}

bool AudioSource::isPlaying() const {
    auto* a = Runtime::Current().FindSystem<AudioSystem>();
    return a && a->IsPlaying(*this);
}

void AudioSource::SetVolume(float v) {
    m_volume = v;
    if (auto* a = Runtime::Current().FindSystem<AudioSystem>()) a->VolumeChanged(*this);
}

void AudioSource::OnEnable() {
    if (m_playOnAwake && m_clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

bool OpenAudioDevice() { return Audio().EnsureOpen(); }

void RegisterAudioComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    ComponentRegistry::Register<AudioSource>();
    ComponentRegistry::Register<AudioListener>();
    Resources::RegisterLoader(std::type_index(typeid(AudioClip)), {".wav", ".ogg"},
        [](const std::string& file, const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
            std::string bytes;
            if (!Resources::ReadFile(file, bytes)) {
                error = file + ": cannot read the file";
                return nullptr;
            }
            // Passes the last path segment: in sounds/hit.wav the slash is at 6, so substr(7)
            // gives hit.wav. Without a slash, npos + 1 wraps to 0 and the whole path is used.
            auto clip = AudioClip::FromBytes(std::move(bytes), path.substr(path.rfind('/') + 1), error);
            if (clip) clip->SetResourcePath(path);
            return clip;
        });
}

} // namespace Engine

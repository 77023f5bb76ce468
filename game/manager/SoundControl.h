#pragma once
// SoundControl: the game's music and interface sounds. Made at start-up,
// it lives for the whole run. Once a frame it follows the options: the
// menu's loop plays outside a game and the game's loop during one while
// `BGM` is on, and nothing the moment it is off. Every button and toggle
// click gives a short sound while `Volume` is on.
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "framework/core/MSingletonWithMono.h"

#include <string>

namespace Engine { class AudioSource; class Selectable; }

namespace Kelvo::Manager {

class SoundControl : public M::MSingletonWithMono<SoundControl> {
    VW_COMPONENT(SoundControl)
public:
    static constexpr const char* kMenuMusic = "Sounds/Music/Menu";
    static constexpr const char* kGameMusic = "Sounds/Music/Game";

    // An interface sound ("Button", "Popup", "Unlock"), when `Volume` is on.
    void PlayUI(const std::string& name);
    // The loop that should play now, or "" while `BGM` is off.
    static std::string WantedMusic();
    const std::string& PlayingMusic() const { return m_playing; }

protected:
    void InternalInit() override;
    void Update() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::AudioSource> m_music;
    Engine::Ref<Engine::AudioSource> m_ui;
    std::string m_playing;
    Engine::Event<Engine::Selectable*>::Token m_clickToken = 0;
};

} // namespace Kelvo::Manager

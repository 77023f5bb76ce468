/*
 * Plays music and interface sounds through two audio sources on its own object. Update() compares
 * the wanted track with the one last started and acts only on a difference, so a changed option or
 * scene takes effect at the next frame without any notification.
 */
#include "game/manager/SoundControl.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Resources.h"
#include "engine/ui/Selectable.h"
#include "game/control/SceneControl.h"
#include "game/control/UserControl.h"

namespace Kelvo::Manager {

void SoundControl::InternalInit() {
    Engine::OpenAudioDevice();
    auto* go = GetGameObject();
    m_music = go->AddComponent<Engine::AudioSource>();
    m_music->m_playOnAwake = false;
    m_music->m_loop = true;
    m_music->m_music = true;
    m_music->m_volume = 0.55f;
    m_ui = go->AddComponent<Engine::AudioSource>();
    m_ui->m_playOnAwake = false;
    m_ui->m_volume = 0.6f;
    m_clickToken = Engine::Selectable::AnyClicked().Add([this](Engine::Selectable*) { PlayUI("Button"); });
}

void SoundControl::OnDestroy() {
    // The handler holds a bare this pointer, so it must be gone from the static event before the
    // object is.
    if (m_clickToken) Engine::Selectable::AnyClicked().Remove(m_clickToken);
    m_clickToken = 0;
}

std::string SoundControl::WantedMusic() {
    if (!Control::UserControl::MyOption().BGM) return {};
    return Control::SceneControl::CurrentScene() == Control::SceneType::GameScene ? kGameMusic : kMenuMusic;
}

void SoundControl::Update() {
    Engine::AudioSource* music = m_music.Get();
    if (!music) return;
    const std::string wanted = WantedMusic();
    if (wanted == m_playing) return;
    music->Stop();
    // Recorded before the empty check and the load, so silence is not stopped again every frame
    // and a track is loaded once per change.
    m_playing = wanted;
    if (wanted.empty()) return;
    music->SetClip(Engine::Resources::Load<Engine::AudioClip>(wanted));
    music->Play();
}

void SoundControl::PlayUI(const std::string& name) {
    Engine::AudioSource* ui = m_ui.Get();
    if (!ui || !Control::UserControl::MyOption().Volume) return;
    ui->SetClip(Engine::Resources::Load<Engine::AudioClip>("Sounds/UI/" + name));
    ui->Play();
}

} // namespace Kelvo::Manager

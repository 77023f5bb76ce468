#pragma once
// AudioSource: plays a clip, from its object's position (m_spatialBlend 1:
// louder the nearer the listener, panned to its side, silent beyond
// m_maxDistance) or everywhere alike (m_spatialBlend 0). With
// m_playOnAwake the source starts whenever it becomes enabled and active;
// disabling it or its object stops it. Music sources (m_music) play on
// channels of their own that sound effects never take.
//
// Play() starts the sound in the frame's audio pass (after the routines), so
// a source stopped or switched off within the frame it was asked to play is
// never heard. Without an audio device every call is valid and nothing is heard:
// isPlaying() then follows the clip's length on the game clock as if it
// were heard, so game logic behaves the same with or without sound.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

#include <memory>

namespace Engine {

class AudioSource : public Behaviour {
    VW_COMPONENT(AudioSource)
public:
    void Play();
    void Stop();
    bool isPlaying() const;

    const std::shared_ptr<AudioClip>& clip() const { return m_clip; }
    void SetClip(std::shared_ptr<AudioClip> c) { m_clip = std::move(c); }
    float volume() const { return m_volume; }
    void SetVolume(float v);
    float pitch() const { return m_pitch; }
    void SetPitch(float p) { m_pitch = p; }
    bool loop() const { return m_loop; }
    void SetLoop(bool l) { m_loop = l; }

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("m_clip", m_clip);
        v("m_volume", m_volume);
        v("m_pitch", m_pitch);
        v("m_loop", m_loop);
        v("m_playOnAwake", m_playOnAwake);
        v("m_spatialBlend", m_spatialBlend);
        v("m_minDistance", m_minDistance);
        v("m_maxDistance", m_maxDistance);
        v("m_music", m_music);
    }

    std::shared_ptr<AudioClip> m_clip;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;  // 0.5 .. 2; higher plays faster and higher
    bool m_loop = false;
    bool m_playOnAwake = true;
    float m_spatialBlend = 0.0f;
    float m_minDistance = 1.0f;   // full volume up to here
    float m_maxDistance = 50.0f;  // silent from here
    bool m_music = false;

    // Book-keeping of the audio layer.
    int m_channel = -1;
    bool m_pendingPlay = false;  // asked to play, starts in the frame's audio pass
    double m_silentEnd = -1;  // game time the clip would end, without a device

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

// Where sources are heard from: the first enabled listener, else the main
// camera, else the origin.
class AudioListener : public Behaviour {
    VW_COMPONENT(AudioListener)
public:
    template <class V> void Reflect(V& v) { Behaviour::Reflect(v); }
};

// Registers AudioSource, AudioListener and the clip loader (.wav, .ogg).
void RegisterAudioComponents();

// Opens the audio device now rather than on the first Play, so the first
// sound costs no hitch (and a disk driver's file starts with the run).
// False, logged once, when there is none.
bool OpenAudioDevice();

} // namespace Engine

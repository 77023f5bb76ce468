#pragma once
// The audio layer of one Runtime: the device (opened on the first Play),
// the channels, the clips turned into the device's format, and once a frame
// the volume and panning of every positional source.
//
// Channels: the first kMusicChannels are kept for music; sound effects take
// the others, and when all are busy a new sound replaces the quietest one
// playing, or is dropped when it would be the quietest itself.
//
// Headless runs stay silent unless SDL_AUDIODRIVER names a driver (such as
// "disk", which mixes into a file); then each frame lasts at least its game
// time on the wall clock, so what the file holds lines up with the game.
#include "engine/core/Runtime.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

struct Mix_Chunk;

namespace Engine {

class AudioClip;
class AudioSource;
class Transform;

class AudioSystem : public Subsystem {
public:
    static constexpr int kChannels = 32;
    static constexpr int kMusicChannels = 2;

    ~AudioSystem() override;

    // Opens the device on first use; false (one log line, once) when there
    // is none, and every call stays valid.
    bool EnsureOpen();
    bool IsOpen() const { return m_open; }
    const std::string& DriverName() const { return m_driver; }

    // Starts the source in this frame's audio pass (after the routines),
    // unless it is stopped or switched off before then; false without a
    // device or a clip.
    bool Play(AudioSource& s);
    void Stop(AudioSource& s);
    bool IsPlaying(const AudioSource& s) const;
    void VolumeChanged(AudioSource& s);

    // Per frame: positional volume and panning, finished channels.
    void AfterRoutines() override;
    void EndOfFrame() override;

    // The volume 0..1 a source is heard at now (distance included).
    float HeardVolume(const AudioSource& s) const;

private:
    // Puts the source on a channel; false when it was dropped (every channel
    // holds a louder sound, or the clip cannot be played).
    bool Start(AudioSource& s);
    // The listener's transform (else the main camera's), or null.
    Transform* Ear() const;
    Mix_Chunk* ChunkFor(const AudioClip& clip, float pitch);
    void Apply(int channel, const AudioSource& s);
    void Close();

    bool m_tried = false;
    bool m_open = false;
    bool m_pace = false;
    double m_lastWall = 0;
    std::string m_driver;
    // Per channel: the source playing there (empty when free).
    std::vector<Ref<AudioSource>> m_playing = std::vector<Ref<AudioSource>>(kChannels);
    std::vector<bool> m_busy = std::vector<bool>(kChannels, false);
    std::vector<float> m_heard = std::vector<float>(kChannels, 0.0f);
    std::map<std::pair<const AudioClip*, int>, Mix_Chunk*> m_chunks;
    std::vector<Ref<AudioSource>> m_pending;
    mutable Ref<Transform> m_ear;
    mutable int m_earFrame = -1;
};

} // namespace Engine

/*
 * Turns play requests into sounds on SDL_mixer channels. Play only queues a source; AfterRoutines
 * later starts what is still pending, then frees channels that ended and refreshes positional
 * ones. A source and its channel refer to each other through m_channel and m_playing, and Stop,
 * IsPlaying and VolumeChanged use the channel only when both agree. Without a device nothing is
 * queued, and m_silentEnd decides whether a source counts as playing.
 */
#include "engine/audio/detail/AudioSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace Engine {

namespace {

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int PitchStep(float pitch) { return std::clamp(static_cast<int>(std::lround(pitch * 20.0f)), 10, 40); }

// The device-format chunk played faster or slower (linear interpolation
// between frames of 16-bit samples).
Mix_Chunk* Resampled(const Mix_Chunk* base, float pitch, int channels) {
    const int frame = 2 * channels;
    const size_t frames = base->alen / frame;
    const size_t out = static_cast<size_t>(static_cast<double>(frames) / pitch);
    if (out == 0) return nullptr;
    auto* data = static_cast<Sint16*>(SDL_malloc(out * frame));
    const auto* in = reinterpret_cast<const Sint16*>(base->abuf);
    for (size_t i = 0; i < out; ++i) {
        const double at = static_cast<double>(i) * pitch;
        // At pitch 1.5, output frame 1 reads position 1.5, halfway between input frames 1 and 2.
        // Clamping to the last frame keeps both reads inside the buffer.
        const size_t a = std::min(static_cast<size_t>(at), frames - 1), b = std::min(a + 1, frames - 1);
        const double t = at - static_cast<double>(a);
        for (int c = 0; c < channels; ++c)
            data[i * channels + c] = static_cast<Sint16>(in[a * channels + c] * (1 - t) + in[b * channels + c] * t);
    }
    // SDL_mixer wraps this buffer without copying it, so on failure it still has to be freed here.
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(data), static_cast<Uint32>(out * frame));
    if (!chunk) {
        SDL_free(data);
        return nullptr;
    }
    chunk->allocated = 1;  // Mix_FreeChunk then frees the samples too
    return chunk;
}

} // namespace

AudioSystem::~AudioSystem() { Close(); }

bool AudioSystem::EnsureOpen() {
    // The device is tried once; later calls return the stored outcome, which also keeps the log to
    // one line.
    if (m_tried) return m_open;
    m_tried = true;
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (Runtime::Current().Headless() && !(driver && *driver)) {
        Log::Info("[Audio] sound is off in a headless run (set SDL_AUDIODRIVER, for example to disk, to mix it)");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("[Audio] no audio device (") + SDL_GetError() + "): the game runs silently");
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warning(std::string("[Audio] no audio device (") + Mix_GetError() + "): the game runs silently");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    // Reserving only affects SDL_mixer's own choice of a free channel. Start picks channels itself
    // and applies the same split.
    Mix_ReserveChannels(kMusicChannels);
    m_open = true;
    m_driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
    m_pace = Runtime::Current().Headless() && Runtime::Current().Config().virtualClock;
    m_lastWall = WallSeconds();
    Log::Info("[Audio] playing through the " + m_driver + " driver");
    return true;
}

void AudioSystem::Close() {
    if (!m_open) return;
    // Channels halt before their chunks are freed, because the mixer reads the sample memory while
    // a channel plays.
    Mix_HaltChannel(-1);
    for (auto& [_, chunk] : m_chunks)
        if (chunk) Mix_FreeChunk(chunk);
    m_chunks.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_open = false;
}

// Step 20 decodes the clip's bytes; any other step resamples that chunk, fetched by calling this
// again with pitch 1. Pitch 1.5 is step 30, so the base is resampled at 30 / 20. A null result is
// cached too, so a clip that failed to decode is neither retried nor logged again.
Mix_Chunk* AudioSystem::ChunkFor(const AudioClip& clip, float pitch) {
    const int step = PitchStep(pitch);
    auto key = std::make_pair(&clip, step);
    if (auto it = m_chunks.find(key); it != m_chunks.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    if (step == 20) {
        SDL_RWops* rw = SDL_RWFromConstMem(clip.Bytes().data(), static_cast<int>(clip.Bytes().size()));
        chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk) Log::Error("[Audio] cannot play " + clip.Name() + ": " + Mix_GetError());
    } else if (Mix_Chunk* base = ChunkFor(clip, 1.0f)) {
        int freq = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&freq, &format, &channels);
        chunk = Resampled(base, static_cast<float>(step) / 20.0f, channels);
    }
    m_chunks[key] = chunk;
    return chunk;
}

// Looked up once a frame: finding it walks the scenes, and every
// positional source asks for it.
Transform* AudioSystem::Ear() const {
    const int frame = Time::FrameCount();
    // An empty m_ear is looked up again even within the same frame, so a listener that has
    // appeared since is found.
    if (frame != m_earFrame || !m_ear) {
        m_earFrame = frame;
        if (auto* l = FindObjectOfType<AudioListener>()) m_ear = l->GetTransform();
        else if (auto* c = Camera::Main()) m_ear = c->GetTransform();
        else m_ear = nullptr;
    }
    return m_ear.Get();
}

float AudioSystem::HeardVolume(const AudioSource& s) const {
    float v = std::clamp(s.m_volume, 0.0f, 1.0f);
    const float blend = std::clamp(s.m_spatialBlend, 0.0f, 1.0f);
    if (blend <= 0) return v;
    Transform* t = Ear();
    const Vector3 ear = t ? t->Position() : Vector3(0);
    const float d = glm::length(s.GetTransform()->Position() - ear);
    // With near 1, far 50 and distance 25.5, att is 0.5: blend 1 halves the volume, and blend 0.5
    // leaves 0.75 of it. far is raised just above near when the two fields are equal or swapped.
    const float near = std::max(0.0f, s.m_minDistance), far = std::max(near + 1e-3f, s.m_maxDistance);
    const float att = d <= near ? 1.0f : d >= far ? 0.0f : 1.0f - (d - near) / (far - near);
    return v * ((1 - blend) + blend * att);
}

void AudioSystem::Apply(int channel, const AudioSource& s) {
    const float heard = HeardVolume(s);
    // Start compares these values when it has to replace a playing sound.
    m_heard[channel] = heard;
    Mix_Volume(channel, static_cast<int>(std::lround(heard * MIX_MAX_VOLUME)));
    const float blend = std::clamp(s.m_spatialBlend, 0.0f, 1.0f);
    Uint8 left = 255, right = 255;
    if (blend > 0) {
        if (Transform* ear = Ear()) {
            Vector3 to = s.GetTransform()->Position() - ear->Position();
            const float len = glm::length(to);
            const float side = len > 1e-4f ? glm::dot(to / len, ear->Right()) : 0.0f;  // -1 left .. 1 right
            // At blend 1 a source directly to the right has side 1, so left drops to about 51 of
            // 255 and right stays full.
            const float cut = 0.8f * blend;
            left = static_cast<Uint8>(255 * (1 - cut * std::max(0.0f, side)));
            right = static_cast<Uint8>(255 * (1 - cut * std::max(0.0f, -side)));
        }
    }
    Mix_SetPanning(channel, left, right);
}

bool AudioSystem::Play(AudioSource& s) {
    if (!s.m_clip) return false;
    const double now = Time::UnscaledTimeAsDouble();
    if (!EnsureOpen()) {
        const float pitch = std::clamp(s.m_pitch, 0.5f, 2.0f);
        // A 3 second clip at pitch 1.5 counts as playing for 2 seconds; a looping one does so
        // until it is stopped.
        s.m_silentEnd = s.m_loop ? INFINITY : now + s.m_clip->Length() / pitch;
        return false;
    }
    // Playing again restarts the sound. Stop clears m_pendingPlay, so the flag has to be set after
    // it.
    Stop(s);
    // Started in this frame's audio pass: a source switched off again in the
    // same frame (a pooled object spawned active, then silenced) is never heard.
    s.m_pendingPlay = true;
    m_pending.push_back(&s);
    return true;
}

bool AudioSystem::Start(AudioSource& s) {
    Mix_Chunk* chunk = ChunkFor(*s.m_clip, s.m_pitch);
    if (!chunk) return false;
    const float heard = HeardVolume(s);
    const int first = s.m_music ? 0 : kMusicChannels, last = s.m_music ? kMusicChannels : kChannels;
    int channel = -1;
    for (int c = first; c < last && channel < 0; ++c)
        if (!Mix_Playing(c)) channel = c;
    // With no free channel, the one with the lowest m_heard is taken over. Music takes it whatever
    // the volumes; an effect must be at least as loud, so 0.3 is dropped against 0.4 but replaces
    // another 0.3.
    if (channel < 0) {
        int quietest = first;
        for (int c = first + 1; c < last; ++c)
            if (m_heard[c] < m_heard[quietest]) quietest = c;
        // A new sound quieter than everything playing is the one to drop.
        if (!s.m_music && m_heard[quietest] > heard) return false;
        channel = quietest;
        Mix_HaltChannel(channel);
    }
    if (AudioSource* old = m_playing[channel].Get()) old->m_channel = -1;
    // Set before playback, so the sound does not begin with the volume and panning of the
    // channel's previous one.
    Apply(channel, s);
    if (Mix_PlayChannel(channel, chunk, s.m_loop ? -1 : 0) < 0) {
        Log::Error(std::string("[Audio] cannot play ") + s.m_clip->Name() + ": " + Mix_GetError());
        return false;
    }
    m_playing[channel] = &s;
    m_busy[channel] = true;
    s.m_channel = channel;
    return true;
}

void AudioSystem::Stop(AudioSource& s) {
    s.m_silentEnd = -1;
    s.m_pendingPlay = false;
    const int c = s.m_channel;
    s.m_channel = -1;
    // Halts only a channel that still belongs to this source, so another source's sound is left
    // alone.
    if (!m_open || c < 0 || m_playing[c].Get() != &s) return;
    Mix_HaltChannel(c);
    m_playing[c] = nullptr;
    m_busy[c] = false;
}

bool AudioSystem::IsPlaying(const AudioSource& s) const {
    if (!m_open) return Time::UnscaledTimeAsDouble() + 1e-7 < s.m_silentEnd;  // the slack of every timed wait
    if (s.m_pendingPlay) return true;
    const int c = s.m_channel;
    return c >= 0 && m_playing[c].Get() == &s && Mix_Playing(c);
}

void AudioSystem::VolumeChanged(AudioSource& s) {
    if (m_open && s.m_channel >= 0 && m_playing[s.m_channel].Get() == &s) Apply(s.m_channel, s);
}

void AudioSystem::AfterRoutines() {
    if (!m_open) return;
    // Moved out first, so a request made while these are handled joins a new list for the next
    // pass.
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (auto& ref : pending) {
        AudioSource* s = ref.Get();
        if (!s || !s->m_pendingPlay) continue;
        // Cleared before starting, so a source queued twice in one frame starts once.
        s->m_pendingPlay = false;
        if (s->IsActiveAndEnabled()) Start(*s);
    }
    for (int c = 0; c < kChannels; ++c) {
        // m_busy outlasts the source: once the source is gone m_playing reads empty, and this flag
        // still shows that the channel needs halting.
        if (!m_busy[c]) continue;
        AudioSource* s = m_playing[c].Get();
        if (!s || !Mix_Playing(c)) {
            if (!s) Mix_HaltChannel(c);  // its source is gone
            else s->m_channel = -1;
            m_playing[c] = nullptr;
            m_busy[c] = false;
            m_heard[c] = 0;
            continue;
        }
        if (s->m_spatialBlend > 0) Apply(c, *s);
    }
}

void AudioSystem::EndOfFrame() {
    if (!m_open || !m_pace) return;
    // Headless with a driver: keep game time and the mixed sound in step.
    const double frame = Runtime::Current().Config().frameDelta;
    const double wait = m_lastWall + frame - WallSeconds();
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    // Advancing by one frame rather than to the present lets short delays be caught up. After a
    // long stall the schedule is at most one frame behind, so later frames do not rush.
    m_lastWall = std::max(m_lastWall + frame, WallSeconds() - frame);
}

} // namespace Engine

/*
 * Recognises a sound by its bytes and works out a WAV's length and format, keeping the original
 * bytes for later playback.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

namespace Engine {

std::shared_ptr<AudioClip> AudioClip::FromBytes(std::string bytes, const std::string& name, std::string& error) {
    auto clip = std::make_shared<AudioClip>();
    clip->SetName(name);
    // Ogg data is accepted by its opening mark alone; length, frequency and channels stay 0.
    if (bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0) {
        clip->m_bytes = std::move(bytes);
        return clip;
    }
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) {
        error = name + ": not a sound we can read (" + SDL_GetError() + ")";
        return nullptr;
    }
    const int frame = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    clip->m_frequency = spec.freq;
    clip->m_channels = spec.channels;
    // Whole frames over rate: 176400 bytes of 16-bit stereo are 44100 frames of 4 bytes, one
    // second at 44100 Hz.
    clip->m_length = frame > 0 && spec.freq > 0 ? static_cast<float>(length / frame) / static_cast<float>(spec.freq) : 0;
    SDL_FreeWAV(buffer);
    clip->m_bytes = std::move(bytes);
    return clip;
}

} // namespace Engine

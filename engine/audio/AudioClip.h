#pragma once
// AudioClip: a sound loaded from the resources folder (WAV or OGG). The clip
// keeps the file's bytes; the audio layer turns them into the device's
// format when it first plays the clip, so clips load and answer their
// length even where no device exists.
#include "engine/core/Asset.h"

#include <memory>
#include <string>

namespace Engine {

class AudioClip : public Asset {
public:
    // Null with a one-line reason when the bytes are no sound we read.
    static std::shared_ptr<AudioClip> FromBytes(std::string bytes, const std::string& name, std::string& error);

    // Seconds (0 when the length cannot be told without decoding, as for OGG).
    float Length() const { return m_length; }
    int Frequency() const { return m_frequency; }
    int Channels() const { return m_channels; }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
    float m_length = 0;
    int m_frequency = 0;
    int m_channels = 0;
};

} // namespace Engine

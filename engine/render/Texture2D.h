#pragma once
// Texture2D: an RGBA8 image. The pixels always live on the CPU; the GL
// backend uploads them on first use and again after Apply(). Textures are
// assets held by std::shared_ptr.
//
// Readable: textures made at run time are readable; textures imported from
// Resources are not (as on a device, where the CPU copy is dropped). Reading
// the pixels of an unreadable texture logs an error and gives transparent
// black; copy it through a RenderTexture (Graphics::Blit + ReadPixels) to
// get a readable copy.
//
// Pixel (0, 0) is the bottom-left corner, as texture coordinates (0, 0).
#include "engine/core/Asset.h"
#include "engine/core/Enum.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

enum class FilterMode : int32_t { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode : int32_t { Repeat = 0, Clamp = 1, Mirror = 2 };

// One RGBA8 pixel.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color32&) const = default;
    static Color32 From(const Color& c);
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

// An integer rectangle: x, y of the bottom-left corner, width, height.
struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;
};

// What every texture kind shares: size, sampling and a version for uploads.
class Texture : public Asset {
public:
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    FilterMode GetFilterMode() const { return m_filter; }
    void SetFilterMode(FilterMode f) { m_filter = f; ++m_version; }
    TextureWrapMode GetWrapMode() const { return m_wrap; }
    void SetWrapMode(TextureWrapMode w) { m_wrap = w; ++m_version; }
    // Bumped whenever the GPU copy must be remade.
    uint64_t Version() const { return m_version; }

protected:
    int m_width = 0, m_height = 0;
    // Voxels are crisp: sampling defaults to nearest texel.
    FilterMode m_filter = FilterMode::Point;
    TextureWrapMode m_wrap = TextureWrapMode::Repeat;
    uint64_t m_version = 1;
};

class Texture2D : public Texture {
public:
    // A readable texture of transparent black pixels; sizes below 1 become 1.
    Texture2D(int width, int height);

    bool IsReadable() const { return m_readable; }
    void SetReadable(bool r) { m_readable = r; }

    // Coordinates outside the image follow the wrap mode.
    Color GetPixel(int x, int y) const;
    // Bilinear sample at texture coordinates (u, v), wrap mode applied.
    Color GetPixelBilinear(float u, float v) const;
    // Row by row from the bottom-left.
    std::vector<Color> GetPixels() const;
    const std::vector<Color32>& GetPixels32() const;

    // Writes only change the CPU copy; call Apply() to show them.
    void SetPixel(int x, int y, const Color& c);
    // Refused (logged) when the count is not width × height.
    bool SetPixels(const std::vector<Color>& pixels);
    bool SetPixels32(std::vector<Color32> pixels);
    void Apply() { ++m_version; }
    // Changes the size; the pixels become transparent black.
    void Reinitialize(int width, int height);

    // Copies a rectangle of the active render target (RenderTexture::Active(),
    // or the screen when none is) into this texture at (destX, destY).
    // Parts outside either image are skipped.
    void ReadPixels(const RectInt& source, int destX, int destY);

    // The pixels even when the texture is not readable (renderer, blits).
    const std::vector<Color32>& RawPixels() const { return m_pixels; }

    // Reads a PNG (any bit depth, converted to RGBA8). Null with a one-line
    // reason on failure. The result is not readable.
    static std::shared_ptr<Texture2D> LoadPng(const std::string& file, std::string& error);
    // Decodes an encoded image held in memory (PNG, JPEG, ...) into this
    // texture, which takes the image's size. False with a one-line reason,
    // the texture unchanged, when the bytes are no image.
    bool LoadImage(const unsigned char* data, size_t size, std::string& error);
    // Writes the pixels as a PNG; false with a reason on failure.
    bool SavePng(const std::string& file, std::string& error) const;

    // 1 x 1 opaque white, shared; what an untextured material samples.
    static std::shared_ptr<Texture2D> White();

private:
    bool CheckReadable(const char* what) const;
    int WrapCoord(int c, int size) const;
    std::vector<Color32> m_pixels;
    bool m_readable = true;
};

} // namespace Engine

VW_ENUM_NAMES(Engine::FilterMode, {Engine::FilterMode::Point, "Point"}, {Engine::FilterMode::Bilinear, "Bilinear"},
              {Engine::FilterMode::Trilinear, "Trilinear"});
VW_ENUM_NAMES(Engine::TextureWrapMode, {Engine::TextureWrapMode::Repeat, "Repeat"},
              {Engine::TextureWrapMode::Clamp, "Clamp"}, {Engine::TextureWrapMode::Mirror, "Mirror"});

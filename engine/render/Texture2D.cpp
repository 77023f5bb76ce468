/*
 * Implements CPU-side images: pixel access, sampling, copying from the render target or screen,
 * and loading and saving through stb_image. Pixels form one row-major array from the bottom row
 * up, indexed y * width + x, so its length must stay width times height. Public pixel access
 * passes through CheckReadable, while RawPixels and SavePng bypass it. Pixel writes leave the
 * version alone until Apply raises it; Reinitialize and LoadImage raise it themselves.
 */
#include "engine/render/Texture2D.h"

#include "engine/core/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RenderSystem.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Engine {

Color32 Color32::From(const Color& c) {
    // Clamps first so the cast cannot wrap, then rounds to nearest: 0.5 becomes 127.5 and is
    // stored as 128.
    auto q = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

Texture2D::Texture2D(int width, int height) { Reinitialize(width, height); }

void Texture2D::Reinitialize(int width, int height) {
    m_width = std::max(width, 1);
    m_height = std::max(height, 1);
    m_pixels.assign(static_cast<size_t>(m_width) * m_height, Color32{});
    // The old GPU copy no longer matches in size or content, so the version must change here
    // without waiting for Apply.
    ++m_version;
}

bool Texture2D::CheckReadable(const char* what) const {
    if (m_readable) return true;
    // An unnamed texture is identified by its resource path in the log.
    Log::Error(std::string("Texture '") + (Name().empty() ? ResourcePath() : Name()) + "' is not readable (" + what +
               "); copy it through a RenderTexture first");
    return false;
}

int Texture2D::WrapCoord(int c, int size) const {
    switch (m_wrap) {
    case TextureWrapMode::Clamp: return std::clamp(c, 0, size - 1);
    case TextureWrapMode::Mirror: {
        int period = 2 * size;
        // The remainder of a negative number is negative in C++, hence the second modulo. With
        // size 4 the period is 8: c = -1 gives m = 7 and texel 0, c = 4 gives texel 3, so edge
        // texels appear twice in a row.
        int m = ((c % period) + period) % period;
        return m < size ? m : period - 1 - m;
    }
    case TextureWrapMode::Repeat:
    default: return ((c % size) + size) % size;
    }
}

Color Texture2D::GetPixel(int x, int y) const {
    if (!CheckReadable("GetPixel")) return Color::Clear();
    return m_pixels[static_cast<size_t>(WrapCoord(y, m_height)) * m_width + WrapCoord(x, m_width)].ToColor();
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    if (!CheckReadable("GetPixelBilinear")) return Color::Clear();
    // Texel centres lie at half coordinates, hence the shift. With width 4, u = 0.5 gives x = 1.5,
    // an even blend of texels 1 and 2.
    float x = u * m_width - 0.5f, y = v * m_height - 0.5f;
    // floor, not a plain cast, keeps the weights in range below zero: x = -0.5 gives x0 = -1 and
    // fx = 0.5, where a cast would give 0 and -0.5.
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    auto at = [&](int px, int py) {
        return m_pixels[static_cast<size_t>(WrapCoord(py, m_height)) * m_width + WrapCoord(px, m_width)].ToColor();
    };
    Color a = Color::Lerp(at(x0, y0), at(x0 + 1, y0), fx);
    Color b = Color::Lerp(at(x0, y0 + 1), at(x0 + 1, y0 + 1), fx);
    return Color::Lerp(a, b, fy);
}

std::vector<Color> Texture2D::GetPixels() const {
    if (!CheckReadable("GetPixels")) return {};
    std::vector<Color> out;
    out.reserve(m_pixels.size());
    for (const Color32& p : m_pixels) out.push_back(p.ToColor());
    return out;
}

const std::vector<Color32>& Texture2D::GetPixels32() const {
    // Returned by reference on refusal, so it must outlive the call.
    static const std::vector<Color32> none;
    return CheckReadable("GetPixels32") ? m_pixels : none;
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (!CheckReadable("SetPixel")) return;
    // Unlike GetPixel, a write outside the image is dropped rather than wrapped.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    m_pixels[static_cast<size_t>(y) * m_width + x] = Color32::From(c);
}

bool Texture2D::SetPixels(const std::vector<Color>& pixels) {
    std::vector<Color32> p;
    p.reserve(pixels.size());
    for (const Color& c : pixels) p.push_back(Color32::From(c));
    // Readability and the pixel count are checked there, after the conversion.
    return SetPixels32(std::move(p));
}

bool Texture2D::SetPixels32(std::vector<Color32> pixels) {
    if (!CheckReadable("SetPixels")) return false;
    // The other methods index by width and height, so an array of another length would lead them
    // out of bounds.
    if (pixels.size() != m_pixels.size()) {
        Log::Error("Texture '" + Name() + "': " + std::to_string(pixels.size()) + " pixels given for a " +
                   std::to_string(m_width) + " x " + std::to_string(m_height) + " texture");
        return false;
    }
    m_pixels = std::move(pixels);
    return true;
}

void Texture2D::ReadPixels(const RectInt& src, int destX, int destY) {
    if (!CheckReadable("ReadPixels")) return;
    const std::vector<Color32>* from = nullptr;
    // Declared out here because from may point to it during the copy loops.
    std::vector<Color32> screen;
    int fw = 0, fh = 0;
    if (RenderTexture* rt = RenderTexture::Active()) {
        // Pixels() triggers the read-back if a camera has drawn on the GPU since the last one.
        from = &rt->Pixels();
        fw = rt->Width();
        fh = rt->Height();
    } else {
        auto& rs = RenderSystem::Get();
        if (!rs.ReadScreen(screen, fw, fh)) {
            Log::Error("ReadPixels: no render target is active and the screen cannot be read without a GL context");
            return;
        }
        from = &screen;
    }
    for (int y = 0; y < src.height; ++y) {
        int sy = src.y + y, dy = destY + y;
        // Skipping texels instead of shifting the rectangle keeps the rest aligned: with src.x =
        // -2 and destX = 0, columns 0 and 1 stay as they were and source column 0 lands in column
        // 2.
        if (sy < 0 || sy >= fh || dy < 0 || dy >= m_height) continue;
        for (int x = 0; x < src.width; ++x) {
            int sx = src.x + x, dx = destX + x;
            if (sx < 0 || sx >= fw || dx < 0 || dx >= m_width) continue;
            m_pixels[static_cast<size_t>(dy) * m_width + dx] = (*from)[static_cast<size_t>(sy) * fw + sx];
        }
    }
}

std::shared_ptr<Texture2D> Texture2D::LoadPng(const std::string& file, std::string& error) {
    int w = 0, h = 0, n = 0;
    // Rows come top-down from the file; pixel (0, 0) is the bottom-left.
    stbi_set_flip_vertically_on_load(1);
    // The 4 requests RGBA output whatever the file holds; n receives the file's own channel count
    // and is not used.
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 4);
    // The flip is a global stb setting, so it is put back for other callers.
    stbi_set_flip_vertically_on_load(0);
    if (!data) {
        const char* why = stbi_failure_reason();
        error = file + ": cannot read the image (" + (why ? why : "unknown reason") + ")";
        return nullptr;
    }
    auto t = std::make_shared<Texture2D>(w, h);
    // Color32 is four bytes in r, g, b, a order, the layout stb returns, so the buffer can be
    // copied directly.
    std::copy_n(reinterpret_cast<const Color32*>(data), static_cast<size_t>(w) * h, t->m_pixels.begin());
    stbi_image_free(data);
    t->m_readable = false;
    return t;
}

bool Texture2D::LoadImage(const unsigned char* bytes, size_t size, std::string& error) {
    // stb takes the length as an int, hence the upper limit.
    if (!bytes || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
        error = "cannot read the image (no data)";
        return false;
    }
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(1);
    unsigned char* data = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &n, 4);
    stbi_set_flip_vertically_on_load(0);
    if (!data) {
        const char* why = stbi_failure_reason();
        error = std::string("cannot read the image (") + (why ? why : "unknown reason") + ")";
        return false;
    }
    // Members change only after decoding has succeeded, which keeps the texture intact on failure.
    // m_readable is left as it was.
    m_width = w;
    m_height = h;
    m_pixels.assign(reinterpret_cast<const Color32*>(data), reinterpret_cast<const Color32*>(data) + static_cast<size_t>(w) * h);
    stbi_image_free(data);
    Apply();
    return true;
}

bool Texture2D::SavePng(const std::string& file, std::string& error) const {
    stbi_flip_vertically_on_write(1);
    // The last argument is the row stride in bytes; rows are packed without padding.
    int ok = stbi_write_png(file.c_str(), m_width, m_height, 4, m_pixels.data(), m_width * 4);
    stbi_flip_vertically_on_write(0);
    if (!ok) { error = file + ": cannot write the PNG file"; return false; }
    return true;
}

std::shared_ptr<Texture2D> Texture2D::White() {
    static const std::shared_ptr<Texture2D> white = [] {
        auto t = std::make_shared<Texture2D>(1, 1);
        t->SetName("White");
        t->SetPixel(0, 0, Color::White());
        // Must follow SetPixel, which refuses to write to an unreadable texture.
        t->SetReadable(false);
        return t;
    }();
    return white;
}

} // namespace Engine

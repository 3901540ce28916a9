/*
 * Makes textures of four bytes a pixel by decoding an image file, by evaluating a pattern at each
 * pixel or by building a checker. A failed load returns the shared checker, so callers get a
 * texture instead of null. For a procedural kind, ShaderOf picks a function from u, v to a colour,
 * made of tiling noise and cell distances; Procedural samples it over a square and packs it with
 * Byte. The checker and the procedural textures are static and shared, while Load decodes its file
 * anew on each call.
 */
#include "engine/render/Texture.h"

#include <stb_image.h>
#include <stb_perlin.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <map>

#include "engine/core/Log.h"

namespace eng {

namespace {

constexpr float kTau = 6.2831853f;

// Perlin noise that tiles over the texture: each octave wraps at its own whole frequency, which
// may differ across (u) and along (v) for streaky patterns.
float TiledFbm(float u, float v, int fu, int fv, int octaves, int seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    // The noise function wraps at powers of two up to 256, so starting frequencies must be powers
    // of two and the doubling stops there. Starting at 4, four octaves sample at 4, 8, 16 and 32.
    for (int o = 0; o < octaves && fu <= 256 && fv <= 256; ++o) {
        // Wrapping at the octave's own frequency makes u = 0 and u = 1 the same lattice point,
        // which is what hides the seam.
        sum +=
            amp * stb_perlin_noise3_seed(u * float(fu), v * float(fv), float(seed) * 1.7f, fu, fv, 0, seed);
        norm += amp;
        amp *= 0.5f;
        fu *= 2;
        fv *= 2;
    }
    // Dividing by the summed weights keeps the range alike for one octave or five. If no octave
    // ran, the result is the middle value.
    return norm > 0 ? sum / norm * 0.5f + 0.5f : 0.5f;  // about 0..1
}
float TiledFbm(float u, float v, int frequency, int octaves, int seed) {
    return TiledFbm(u, v, frequency, frequency, octaves, seed);
}

// A cell pattern (nearest of a few jittered points per cell), tiling: pebbles, clods and lugs.
float Cells(float u, float v, int cells, int seed) {
    float x = u * float(cells), y = v * float(cells);
    int cx = int(std::floor(x)), cy = int(std::floor(y));
    float best = 9;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int gx = cx + dx, gy = cy + dy;
            // The hash takes the wrapped cell but the distance takes the unwrapped one: with 24
            // cells, cell -1 borrows the point of cell 23 yet keeps it just outside the edge. The
            // count is added because % keeps a negative sign.
            int wx = ((gx % cells) + cells) % cells, wy = ((gy % cells) + cells) % cells;
            std::uint32_t h = std::uint32_t(wx) * 73856093u ^ std::uint32_t(wy) * 19349663u ^
                              std::uint32_t(seed) * 83492791u;
            h = (h ^ (h >> 13)) * 1274126177u;
            // The lowest ten bits of the hash place the point across its cell and the next ten
            // along it.
            float px = float(gx) + float(h & 1023u) / 1023.0f,
                  py = float(gy) + float((h >> 10) & 1023u) / 1023.0f;
            best = std::min(best, std::hypot(px - x, py - y));
        }
    return std::clamp(best, 0.0f, 1.0f);
}

glm::vec3 Mix(glm::vec3 a, glm::vec3 b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
float Smooth(float e0, float e1, float x) {
    // The edges may be given in falling order for a ramp down: Smooth(0.85, 0.7, x) is 1 at 0.7
    // and 0 at 0.85. Equal edges would divide by zero.
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

using Shader = std::function<glm::vec3(float u, float v)>;

Shader ShaderOf(ProceduralTexture kind) {
    switch (kind) {
        case ProceduralTexture::Grass:
            return [](float u, float v) {
                float broad = TiledFbm(u, v, 4, 4, 1), blades = TiledFbm(u, v, 64, 2, 2);
                glm::vec3 c = Mix({0.24f, 0.32f, 0.14f}, {0.4f, 0.44f, 0.22f}, broad);
                c = Mix(c, {0.5f, 0.5f, 0.26f}, Smooth(0.62f, 0.8f, TiledFbm(u, v, 8, 3, 3)) * 0.6f);
                // Noise at its middle of 0.5 multiplies by 0.78 + 0.22 = 1, so the grain leaves
                // the overall brightness alone.
                return c * (0.78f + 0.44f * blades);
            };
        case ProceduralTexture::ForestFloor:
            return [](float u, float v) {
                float broad = TiledFbm(u, v, 4, 4, 4), fine = TiledFbm(u, v, 64, 2, 5);
                glm::vec3 c = Mix({0.16f, 0.27f, 0.1f}, {0.3f, 0.26f, 0.14f}, Smooth(0.5f, 0.8f, broad));
                return c * (0.62f + 0.76f * fine);
            };
        case ProceduralTexture::Dirt:
            return [](float u, float v) {
                float broad = TiledFbm(u, v, 4, 4, 6), pebble = Cells(u, v, 24, 7);
                glm::vec3 c = Mix({0.36f, 0.28f, 0.19f}, {0.5f, 0.41f, 0.29f}, broad);
                c *= 0.8f + 0.35f * Smooth(0.0f, 0.45f, pebble);
                return c * (0.85f + 0.3f * TiledFbm(u, v, 64, 2, 8));
            };
        case ProceduralTexture::Sand:
            return [](float u, float v) {
                // Ripples the wind leaves, bent by a slow noise.
                float bend = TiledFbm(u, v, 2, 3, 9);
                // Twelve whole waves over v meet at the edges, and the bend tiles too; a
                // fractional count would leave a seam.
                float ripple = 0.5f + 0.5f * std::sin((v * 12 + bend * 3) * kTau);
                glm::vec3 c = Mix({0.78f, 0.66f, 0.45f}, {0.88f, 0.78f, 0.56f}, TiledFbm(u, v, 4, 3, 10));
                return c * (0.9f + 0.12f * ripple) * (0.92f + 0.16f * TiledFbm(u, v, 128, 1, 11));
            };
        case ProceduralTexture::RedSand:
            return [](float u, float v) {
                glm::vec3 c = Mix({0.58f, 0.28f, 0.16f}, {0.78f, 0.46f, 0.3f}, TiledFbm(u, v, 4, 4, 12));
                return c * (0.88f + 0.24f * TiledFbm(u, v, 64, 2, 13));
            };
        case ProceduralTexture::Rock:
            return [](float u, float v) {
                // This drops below 1 only within 0.08 of a cell from a point, where the colour
                // darkens to as little as 0.55.
                float cracks = Smooth(0.0f, 0.08f, Cells(u, v, 6, 14));
                glm::vec3 c = Mix({0.38f, 0.37f, 0.35f}, {0.58f, 0.56f, 0.52f}, TiledFbm(u, v, 8, 5, 15));
                return c * (0.55f + 0.45f * cracks);
            };
        case ProceduralTexture::RedRock:
            return [](float u, float v) {
                // Strata: bands across v, wavy, with lighter and darker beds.
                float wave = TiledFbm(u, v, 2, 3, 16);
                float band = 0.5f + 0.5f * std::sin((v * 9 + wave * 2.5f) * kTau);
                glm::vec3 c = Mix({0.5f, 0.25f, 0.15f}, {0.74f, 0.45f, 0.3f},
                                  band * 0.7f + 0.3f * TiledFbm(u, v, 16, 3, 17));
                return c * (0.7f + 0.3f * Smooth(0.0f, 0.06f, Cells(u, v, 5, 18)));
            };
        case ProceduralTexture::Mud:
            return [](float u, float v) {
                float clods = Smooth(0.05f, 0.5f, Cells(u, v, 12, 19));
                float g = 0.35f + 0.25f * clods + 0.25f * TiledFbm(u, v, 8, 4, 20);
                return glm::vec3(g);
            };
        case ProceduralTexture::Asphalt:
            return [](float u, float v) {
                float g = 0.42f + 0.14f * TiledFbm(u, v, 128, 1, 21) + 0.1f * TiledFbm(u, v, 4, 3, 22);
                return glm::vec3(g);
            };
        case ProceduralTexture::Bark:
            return [](float u, float v) {
                // Furrows run up the trunk (along v), stretched noise across them.
                float furrow = TiledFbm(u, v, 16, 2, 3, 23);
                float g = 0.25f + 0.5f * Smooth(0.3f, 0.7f, furrow) + 0.1f * TiledFbm(u, v, 32, 2, 24);
                return glm::vec3(g);
            };
        case ProceduralTexture::Metal:
            return [](float u, float v) {
                // A low frequency along u and a high one along v draw the noise out into thin
                // lines running along u.
                float brushed = TiledFbm(u, v, 2, 64, 2, 25);
                return glm::vec3(0.42f + 0.18f * brushed);
            };
        case ProceduralTexture::Tread:
            return [](float u, float v) {
                // u runs round the tyre, v across it: chevron lugs with grooves between.
                float across = std::abs(v - 0.5f) * 2;
                // The slant mirrors about the middle because across is equal on both sides,
                // reaching 0.6 of a lug's pitch at the edges. A whole 24 lugs close the ring.
                float phase = u * 24 + across * 0.6f;
                // Within one pitch the lug rises from 0.15 to 0.3, stays full up to 0.7 and is
                // gone by 0.85.
                float lug = Smooth(0.15f, 0.3f, phase - std::floor(phase)) *
                            Smooth(0.85f, 0.7f, phase - std::floor(phase));
                float shoulder = Smooth(0.92f, 0.85f, across);
                return glm::vec3(0.18f + 0.42f * lug * shoulder + 0.05f * TiledFbm(u, v, 32, 1, 26));
            };
        case ProceduralTexture::Leaves:
            return [](float u, float v) {
                float clump = Smooth(0.0f, 0.45f, Cells(u, v, 10, 27));
                return glm::vec3(0.3f + 0.35f * clump + 0.15f * TiledFbm(u, v, 32, 2, 28));
            };
    }
    // A value outside the cases gives plain mid grey, so the caller never holds an empty function.
    return [](float, float) { return glm::vec3(0.5f); };
}

const char* NameOf(ProceduralTexture kind) {
    static const char* names[] = {"grass", "forest floor", "dirt", "sand",  "red sand", "rock",  "red rock",
                                  "mud",   "asphalt",      "bark", "metal", "tread",    "leaves"};
    // The kind's value is the index, unchecked, so the names must keep the enum's order and a new
    // kind needs one here.
    return names[int(kind)];
}

// Adding a half before the cut rounds to nearest: 0.5 becomes 128, and 1 still ends at 255.
std::uint8_t Byte(float v) {
    return std::uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

std::shared_ptr<Texture> Texture::Fallback() {
    static const std::shared_ptr<Texture> checker = [] {
        auto t = std::make_shared<Texture>();
        t->name = "fallback";
        t->fallback = true;
        t->width = t->height = kFallbackSize;
        t->pixels.resize(std::size_t(kFallbackSize * kFallbackSize * 4));
        for (int y = 0; y < kFallbackSize; ++y)
            for (int x = 0; x < kFallbackSize; ++x) {
                bool magenta = ((x / kFallbackCheck) + (y / kFallbackCheck)) % 2 == 0;
                std::uint8_t* p = &t->pixels[std::size_t((y * kFallbackSize + x) * 4)];
                p[0] = magenta ? 255 : 0;
                p[1] = 0;
                p[2] = magenta ? 255 : 0;
                p[3] = 255;
            }
        return t;
    }();
    return checker;
}

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& file) {
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels gives RGBA whatever the file holds, which the copy's size below relies
    // on.
    std::uint8_t* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    if (!data) {
        const char* why = std::filesystem::exists(file) ? stbi_failure_reason() : "no such file";
        Log::warning("Texture: cannot read " + file.string() + " (" + (why ? why : "unknown") +
                     "); drawing the fallback checker");
        return Fallback();
    }
    auto t = std::make_shared<Texture>();
    t->name = file.filename().string();
    t->width = w;
    t->height = h;
    t->pixels.assign(data, data + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(data);
    return t;
}

std::shared_ptr<Texture> Texture::Procedural(ProceduralTexture kind) {
    // Made on first use and kept: a few milliseconds each, shared by every material.
    static std::map<ProceduralTexture, std::shared_ptr<Texture>> made;
    if (auto it = made.find(kind); it != made.end()) return it->second;
    auto t = std::make_shared<Texture>();
    t->name = NameOf(kind);
    t->width = t->height = kProceduralSize;
    t->pixels.resize(std::size_t(kProceduralSize * kProceduralSize * 4));
    const Shader shade = ShaderOf(kind);
    for (int y = 0; y < kProceduralSize; ++y)
        for (int x = 0; x < kProceduralSize; ++x) {
            // Sampling at pixel centres keeps u and v off 0 and 1, so the first and last columns
            // are one ordinary step apart when the texture repeats.
            glm::vec3 c =
                shade((float(x) + 0.5f) / float(kProceduralSize), (float(y) + 0.5f) / float(kProceduralSize));
            std::uint8_t* p = &t->pixels[std::size_t((y * kProceduralSize + x) * 4)];
            p[0] = Byte(c.x);
            p[1] = Byte(c.y);
            p[2] = Byte(c.z);
            p[3] = 255;
        }
    made.emplace(kind, t);
    return t;
}

}  // namespace eng

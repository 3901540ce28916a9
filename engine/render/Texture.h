#pragma once
// An RGBA8 image the renderer samples: read from a PNG or JPEG through stb_image, or generated
// here from noise (the ground layers, bark, rock, tread and the like). A file that cannot be read
// gives the fallback texture instead, a magenta and black checker that nobody mistakes for a
// finished surface, and says so in the log.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// The generated textures. Colour ones (the ground layers, water) carry their own colour; detail
// ones average mid grey and are multiplied with the material's colour (twice, so grey is neutral).
enum class ProceduralTexture {
    Grass,        // colour: meadow grass
    ForestFloor,  // colour: needles and moss
    Dirt,         // colour: packed earth and gravel
    Sand,         // colour: pale dune sand with ripples
    RedSand,      // colour: canyon dust
    Rock,         // colour: grey cracked stone
    RedRock,      // colour: banded canyon stone
    Mud,          // detail: wet clods
    Asphalt,      // detail: grain and patches
    Bark,         // detail: vertical furrows
    Metal,        // detail: brushed, faint
    Tread,        // detail: tyre lugs across the running face
    Leaves,       // detail: clumps of foliage
};

class Texture {
public:
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // rows top-down, RGBA
    bool fallback = false;             // the stand-in for a texture that could not be read

    static constexpr int kProceduralSize = 256;  // texels a side; the patterns tile
    static constexpr int kFallbackSize = 64;
    static constexpr int kFallbackCheck = 8;  // texels per checker square

private:
    std::uint64_t version_ = 1;

public:
    std::uint64_t version() const { return version_; }
    void MarkChanged() { ++version_; }

    // The image in `file`, or the fallback (logged as a warning with the reason) when it is
    // missing or unreadable.
    static std::shared_ptr<Texture> Load(const std::filesystem::path& file);
    // One shared fallback checker.
    static std::shared_ptr<Texture> Fallback();
    // A generated texture, made once and shared.
    static std::shared_ptr<Texture> Procedural(ProceduralTexture kind);
};
using TextureRef = std::shared_ptr<Texture>;

}  // namespace eng

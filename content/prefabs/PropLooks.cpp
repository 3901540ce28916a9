/*
 * Builds the visible shape of trees, boulders and coins on objects the caller has already created
 * and placed. Trees and coins are assembled from child objects through one helper, while a boulder
 * puts its mesh and material on the object itself. Variation comes from the caller's integer seed
 * through pure functions with no shared state, so the same arguments give the same look on each
 * run and the order of calls does not matter.
 */
#include "content/prefabs/PropLooks.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace content {

namespace {

using eng::Material;
using eng::MaterialLook;
using eng::Mesh;
using PT = eng::ProceduralTexture;

constexpr float kCoinThickness = 0.18f;  // share of the diameter
// Rocks, round crowns and bushes take their lumps from this many shapes: copies of one shape are
// drawn together as instances, and size, turn and colour still differ from copy to copy.
constexpr int kLumpShapes = 8;

// Folds a seed into 0..7, negative ones too: C++ keeps the sign in a remainder, so -3 gives -3,
// then 5 after adding 8, and the second remainder brings 8..15 back into range.
int LumpShape(int seed) {
    return ((seed % kLumpShapes) + kLumpShapes) % kLumpShapes;
}

// The offset and angles are set after parenting, as local values, so a part follows its parent
// wherever the caller puts or turns it.
eng::GameObject& Part(eng::GameObject& parent, const std::string& name, const eng::MeshRef& mesh,
                      const eng::MaterialRef& material, glm::vec3 at, glm::vec3 euler = {0, 0, 0}) {
    eng::GameObject& go = parent.scene().CreateGameObject(name);
    go.transform().SetParent(&parent.transform(), false);
    go.transform().setLocalPosition(at);
    go.transform().setLocalEulerAngles(euler);
    go.AddComponent<eng::MeshFilter>().mesh = mesh;
    go.AddComponent<eng::MeshRenderer>().material = material;
    return go;
}

eng::MaterialRef Textured(const std::string& name, glm::vec4 colour, PT texture, float scale) {
    auto m = Material::Make(name, MaterialLook::Plain, colour);
    m->texture = eng::Texture::Procedural(texture);
    m->patternScale = scale;
    m->smoothness = 0.1f;
    return m;
}

// Keeps the fraction of a large sine as a repeatable number from 0 to 1. Subtracting the floor
// holds for negatives as well: -0.3 becomes 0.7. Different salts give one seed separate values for
// separate traits.
float Vary(int seed, int salt) {
    const float v = std::sin(float(seed * 57 + salt * 131) * 12.9898f) * 43758.547f;
    return v - std::floor(v);
}

}  // namespace

void TreeLook(eng::GameObject& tree, TreeKind kind, float height, glm::vec4 leaves, int seed) {
    auto bark = Textured("Bark", {0.42f, 0.3f, 0.2f, 1}, PT::Bark, 1.5f);
    auto foliage = Textured("Leaves", leaves * (0.85f + 0.3f * Vary(seed, 1)), PT::Leaves, 2.5f);
    // The brightness factor, 0.85 to 1.15, scaled alpha along with the colour, so alpha is put
    // back to 1.
    foliage->color.w = 1;
    switch (kind) {
        case TreeKind::Pine: {
            // A tall trunk and three stacked cones, narrowing to the top.
            Part(tree, "trunk", Mesh::Cylinder(height * 0.03f + 0.12f, height * 0.5f, 8), bark,
                 {0, height * 0.25f, 0});
            // For a height of 10 the cones have radii 2.4, 1.8 and 1.2 and sit at 2.2, 4.2 and
            // 6.2.
            for (int k = 0; k < 3; ++k) {
                float r = height * (0.24f - 0.06f * float(k));
                float h = height * (0.42f - 0.07f * float(k));
                Part(tree, "crown", Mesh::Cone(r, h, 10), foliage, {0, height * (0.22f + 0.2f * float(k)), 0},
                     {0, Vary(seed, k) * 90, 0});
            }
            break;
        }
        case TreeKind::Broadleaf: {
            // A shorter trunk under a cluster of lumpy round crowns.
            Part(tree, "trunk", Mesh::Cylinder(height * 0.035f + 0.12f, height * 0.55f, 8), bark,
                 {0, height * 0.27f, 0});
            // Steps of 2.1 radians, about 120 degrees, spread the crowns round the trunk; the seed
            // turns the whole cluster. Seed 5 picks lump shapes 7, 0 and 1.
            for (int k = 0; k < 3; ++k) {
                float a = float(k) * 2.1f + Vary(seed, 5);
                glm::vec3 off{std::cos(a) * height * 0.12f, height * (0.62f + 0.08f * float(k % 2)),
                              std::sin(a) * height * 0.12f};
                Part(
                    tree, "crown",
                    Mesh::Rock(glm::vec3(height * (0.42f - 0.05f * float(k))), LumpShape(seed * 3 + k), 0.2f),
                    foliage, off);
            }
            break;
        }
        case TreeKind::Scrub: {
            // A low dry bush: a few lumps on the ground.
            auto dry = Textured("Scrub", leaves * glm::vec4(1.1f, 1.0f, 0.7f, 1), PT::Leaves, 1.5f);
            // Each lump is smaller than the last, 0.5, 0.4 and 0.3 of the height, and only shape
            // and turn follow the seed, not the tint.
            for (int k = 0; k < 3; ++k) {
                float a = float(k) * 2.3f + Vary(seed, 7);
                Part(tree, "bush",
                     Mesh::Rock(glm::vec3(height * (0.5f - 0.1f * float(k))), LumpShape(seed * 5 + k), 0.3f),
                     dry, {std::cos(a) * height * 0.2f, height * 0.2f, std::sin(a) * height * 0.2f});
            }
            break;
        }
    }
}

void RockLook(eng::GameObject& rock, glm::vec3 size, glm::vec4 colour, int seed) {
    auto stone = Material::Make("Rock", MaterialLook::Plain, colour);
    stone->texture = eng::Texture::Procedural(PT::Rock);
    stone->patternScale = 2.5f;
    stone->smoothness = 0.15f;
    rock.AddComponent<eng::MeshFilter>().mesh = Mesh::Rock(size, LumpShape(seed));
    rock.AddComponent<eng::MeshRenderer>().material = stone;
}

void CoinLook(eng::GameObject& coin, float diameter) {
    auto gold = Material::Make("Gold", MaterialLook::Metal, {1.0f, 0.78f, 0.2f, 1});
    gold->smoothness = 0.85f;
    gold->emissionColor = {0.18f, 0.12f, 0.0f};  // a little glow, so a coin reads in the shade
    auto rim = Material::Make("GoldRim", MaterialLook::Metal, {0.85f, 0.6f, 0.12f, 1});
    // A disc on edge facing +z, with a raised rim.
    Part(coin, "face", Mesh::Cylinder(diameter * 0.5f, diameter * kCoinThickness, 24), gold, {0, 0, 0},
         {90, 0, 0});
    // Narrower than the face but 1.3 times as thick, so it stands out by 0.027 of the diameter on
    // both sides instead of sharing a plane with it.
    Part(coin, "rim", Mesh::Cylinder(diameter * 0.42f, diameter * kCoinThickness * 1.3f, 24), rim, {0, 0, 0},
         {90, 0, 0});
}

}  // namespace content

// The scene chain: start-up, loading scene, and the stand-ins for the menu and gameplay scenes
// until their own builders arrive. The stand-ins show a small offroad set and a UI so the window
// has something to show; the behaviour is only the scene chain's.
#include <cmath>

#include "content/Content.h"
#include "content/prefabs/VehicleLooks.h"
#include "content/scenes/Scenes.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/services/Prefs.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/shell/MySplashScene.h"
#include "game/shell/NextSceneLoader.h"
#include "game/shell/PrefKeys.h"

namespace content {

namespace {

using eng::Material;
using eng::MaterialLook;
using eng::Mesh;

const glm::vec4 kOrange{0.96f, 0.55f, 0.12f, 1};
const glm::vec4 kPanel{0.08f, 0.09f, 0.11f, 0.78f};
const glm::vec4 kWhite{1, 1, 1, 1};

eng::GameObject& MakeCamera(eng::Scene& scene) {
    eng::GameObject& cam = scene.CreateGameObject("Main Camera");
    cam.setTag("MainCamera");
    cam.AddComponent<eng::AudioListener>();
    cam.AddComponent<eng::Camera>();
    cam.AddComponent<eng::FlareLayer>();
    return cam;
}

eng::GameObject& Canvas(eng::Scene& scene) {
    eng::GameObject& go = scene.CreateGameObject("Canvas");
    go.AddComponent<eng::Canvas>();
    go.AddComponent<eng::RectTransform>().Stretch();
    return go;
}

eng::RectTransform& Element(eng::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                            glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f}) {
    eng::GameObject& go = parent.scene().CreateGameObject(name);
    go.transform().SetParent(&parent.transform(), false);
    auto& rt = go.AddComponent<eng::RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    rt.pivot = pivot;
    return rt;
}

eng::Text& Label(eng::GameObject& parent, const std::string& name, const std::string& text, int size,
                 eng::Text::Alignment align = eng::Text::Alignment::MiddleCenter) {
    eng::GameObject& go = parent.scene().CreateGameObject(name);
    go.transform().SetParent(&parent.transform(), false);
    go.AddComponent<eng::RectTransform>().Stretch();
    auto& t = go.AddComponent<eng::Text>();
    t.text = text;
    t.fontSize = size;
    t.alignment = align;
    t.bold = true;
    return t;
}

eng::Image& Fill(eng::GameObject& go, glm::vec4 color, eng::SpriteShape shape = eng::SpriteShape::RoundedRectangle) {
    auto& img = go.AddComponent<eng::Image>();
    img.color = color;
    img.sprite = eng::MakeSprite(go.name(), shape);
    return img;
}

eng::Button& MakeButton(eng::Scene& scene, const std::string& name, std::function<void()> onClick) {
    eng::GameObject& go = scene.CreateGameObject(name);
    auto& button = go.AddComponent<eng::Button>();
    button.onClick.Subscribe(std::move(onClick));
    return button;
}

// A button drawn on a canvas: a rounded plate with a label.
eng::Button& CanvasButton(eng::GameObject& canvas, const std::string& name, const std::string& text, glm::vec2 anchor,
                          glm::vec2 pos, glm::vec2 size, glm::vec4 color, std::function<void()> onClick) {
    eng::Button& b = MakeButton(canvas.scene(), name, std::move(onClick));
    eng::GameObject& go = b.gameObject();
    go.transform().SetParent(&canvas.transform(), false);
    auto& rt = go.AddComponent<eng::RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    Fill(go, color);
    Label(go, "Text", text, 34);
    return b;
}

eng::GameObject& Prop(eng::Scene& scene, const std::string& name, const eng::MeshRef& mesh, const eng::MaterialRef& m,
                      glm::vec3 pos, glm::vec3 euler = {0, 0, 0}) {
    eng::GameObject& go = scene.CreateGameObject(name);
    go.transform().setLocalPosition(pos);
    go.transform().setLocalEulerAngles(euler);
    go.AddComponent<eng::MeshFilter>().mesh = mesh;
    go.AddComponent<eng::MeshRenderer>().material = m;
    return go;
}

float Hills(float x, float z) {
    float d = std::sqrt(x * x + z * z);
    float flat = std::min(1.0f, std::max(0.0f, (d - 12.0f) / 30.0f));
    return flat * (3.0f * std::sin(x * 0.05f) * std::cos(z * 0.04f) + 1.5f * std::sin(x * 0.13f + z * 0.07f) + flat * 4.0f);
}

// Ground, mud, a ramp, trees and rocks around the origin; the sun.
void OffroadSet(eng::Scene& scene, bool night) {
    auto& env = eng::RenderSettings::current();
    env.fog = true;
    env.fogMode = eng::RenderEnvironment::FogMode::ExponentialSquared;
    if (night) {
        env.skyTopColor = {0.02f, 0.03f, 0.08f};
        env.skyHorizonColor = {0.10f, 0.12f, 0.20f};
        env.groundColor = {0.04f, 0.04f, 0.05f};
        env.ambientLight = {0.10f, 0.12f, 0.20f};
        env.fogColor = {0.06f, 0.07f, 0.12f};
        env.fogDensity = 0.018f;
    } else {
        env.fogColor = {0.70f, 0.76f, 0.82f};
        env.fogDensity = 0.008f;
    }
    auto terrain = Material::Make("Terrain", MaterialLook::Terrain, {0.30f, 0.45f, 0.18f, 1});
    terrain->patternScale = 1.5f;
    Prop(scene, "Terrain", Mesh::Heightfield(300, 300, 96, Hills), terrain, {0, 0, 0});
    auto mud = Material::Make("Mud", MaterialLook::Mud, {0.30f, 0.22f, 0.14f, 1});
    Prop(scene, "MudPit", Mesh::Plane(9, 14), mud, {-9, 0.03f, 6});
    auto road = Material::Make("Asphalt", MaterialLook::Asphalt, {0.22f, 0.22f, 0.23f, 1});
    Prop(scene, "Road", Mesh::Plane(7, 80), road, {9, 0.02f, 10});
    auto wood = Material::Make("Planks", MaterialLook::Plain, {0.45f, 0.32f, 0.18f, 1});
    Prop(scene, "Ramp", Mesh::Ramp(4, 1.4f, 6), wood, {-6, 0, -8}, {0, 30, 0});
    auto bark = Material::Make("Bark", MaterialLook::Plain, {0.30f, 0.20f, 0.12f, 1});
    auto leaves = Material::Make("Leaves", MaterialLook::Plain, {0.12f, 0.32f, 0.12f, 1});
    auto stone = Material::Make("Rock", MaterialLook::Plain, {0.45f, 0.44f, 0.42f, 1});
    const glm::vec3 trees[] = {{-14, 0, 14}, {-18, 0, 4}, {14, 0, 22}, {-4, 0, 26}, {20, 0, 5}, {-22, 0, 20}, {6, 0, 34}};
    int i = 0;
    for (glm::vec3 p : trees) {
        p.y = Hills(p.x, p.z);
        float h = 4.0f + float(i % 3);
        Prop(scene, "Trunk" + std::to_string(i), Mesh::Cylinder(0.25f, h, 10), bark, p + glm::vec3(0, h * 0.5f, 0));
        Prop(scene, "Crown" + std::to_string(i), Mesh::Sphere(1.8f + 0.3f * float(i % 2), 10, 14), leaves,
             p + glm::vec3(0, h + 0.8f, 0));
        ++i;
    }
    Prop(scene, "Rock0", Mesh::Sphere(1.2f, 6, 8), stone, {5, 0.3f, -6});
    Prop(scene, "Rock1", Mesh::Sphere(0.8f, 6, 8), stone, {-3, 0.2f, 12});

    eng::GameObject& sun = scene.CreateGameObject("Directional Light");
    sun.transform().setLocalEulerAngles({40, 155, 0});
    auto& l = sun.AddComponent<eng::Light>();
    l.type = eng::Light::Type::Directional;
    l.color = night ? glm::vec4(0.45f, 0.5f, 0.8f, 1) : glm::vec4(1.0f, 0.95f, 0.85f, 1);
    l.intensity = night ? 0.25f : 1.1f;
}

}  // namespace

void BuildStartupScene(eng::Scene& scene) {
    MakeCamera(scene).GetComponent<eng::Camera>()->clearFlags = eng::Camera::ClearFlags::SolidColor;
    scene.CreateGameObject("Startup").AddComponent<NextSceneLoader>();
}

void BuildSplashScene(eng::Scene& scene) {
    auto* cam = MakeCamera(scene).GetComponent<eng::Camera>();
    cam->clearFlags = eng::Camera::ClearFlags::SolidColor;
    cam->backgroundColor = {0.07f, 0.08f, 0.10f, 1};
    scene.CreateGameObject("Loading").AddComponent<MySplashScene>();

    eng::GameObject& canvas = Canvas(scene);
    Label(Element(canvas, "Title", {0.5f, 0.6f}, {0, 0}, {900, 140}).gameObject(), "Text", "TOWLINE", 110).color = kOrange;
    auto& loading = Element(canvas, "LoadingText", {0.5f, 0.35f}, {0, 0}, {400, 60});
    Label(loading.gameObject(), "Text", "Loading...", 34);
    auto& pulse = loading.gameObject().AddComponent<eng::Animation>();
    pulse.clips["pulse"] = eng::Motion::Pulse(1.12f, 1.2f);
    pulse.clips["pulse"].loop = true;
    pulse.clip = "pulse";
    pulse.playAutomatically = true;
}

void BuildMainMenuScene(eng::Scene& scene) {
    eng::GameObject& cam = MakeCamera(scene);
    cam.transform().setPosition({5.5f, 2.6f, 7.5f});
    cam.transform().LookAt({0, 1.0f, 0});
    cam.GetComponent<eng::Camera>()->fieldOfView = 50;
    cam.AddComponent<eng::PostProcessing>();
    eng::Log::info("MainMenu: placeholder menu");
    OffroadSet(scene, false);

    // The showroom: the selected truck turning slowly on a platform.
    auto steel = Material::Make("Platform", MaterialLook::Metal, {0.35f, 0.36f, 0.38f, 1});
    Prop(scene, "Platform", Mesh::Cylinder(3.6f, 0.2f, 40), steel, {0, 0.1f, 0});
    eng::GameObject& turntable = scene.CreateGameObject("Turntable");
    turntable.transform().setLocalPosition({0, 0.2f, 0});
    auto& spin = turntable.AddComponent<eng::Animation>();
    spin.clips["turn"] = {eng::MotionKind::Spin, {0, 0, 0}, {0, 360, 0}, 24, true};
    spin.clip = "turn";
    spin.playAutomatically = true;
    spin.unscaledTime = true;
    eng::GameObject& truck = scene.CreateGameObject("ShowroomVehicle");
    truck.transform().SetParent(&turntable.transform(), false);
    truck.transform().setLocalEulerAngles({0, 200, 0});
    BuildVehicleLook(truck, VehicleKind::PickupTruck, {0.75f, 0.12f, 0.08f, 1});

    eng::GameObject& canvas = Canvas(scene);
    auto& title = Element(canvas, "Title", {0, 1}, {40, -30}, {700, 110}, {0, 1});
    Label(title.gameObject(), "Text", "TOWLINE", 96, eng::Text::Alignment::UpperLeft).color = kOrange;
    auto& sub = Element(canvas, "Subtitle", {0, 1}, {44, -130}, {700, 50}, {0, 1});
    Label(sub.gameObject(), "Text", "OFFROAD TRUCK DRIVING", 30, eng::Text::Alignment::UpperLeft);

    auto& coins = Element(canvas, "CoinsPanel", {1, 1}, {-30, -30}, {260, 70}, {1, 1});
    Fill(coins.gameObject(), kPanel);
    Fill(Element(coins.gameObject(), "CoinIcon", {0, 0.5f}, {40, 0}, {48, 48}).gameObject(), {1, 0.8f, 0.15f, 1},
         eng::SpriteShape::Coin);
    Label(Element(coins.gameObject(), "coinsText", {0, 0}, {80, 0}, {160, 70}, {0, 0}).gameObject(), "Text",
          std::to_string(eng::Prefs::getInt(keys::kPlayerCoins)), 36, eng::Text::Alignment::MiddleRight);

    CanvasButton(canvas, "StartScene", "PLAY", {1, 0}, {-190, 110}, {300, 110}, kOrange, [] {
        std::string next = eng::Prefs::getString(keys::kSceneIndex, keys::kDefaultGameplayScene);
        eng::SceneManager::LoadScene(next.empty() ? std::string(keys::kDefaultGameplayScene) : next);
    });
    for (int k = 0; k < 3; ++k) {
        static const eng::SpriteShape icons[] = {eng::SpriteShape::Gear, eng::SpriteShape::SpeakerOn, eng::SpriteShape::Star};
        static const char* names[] = {"OptionsIcon", "SoundIcon", "RateIcon"};
        auto& plate = Element(canvas, names[k], {0, 0}, {80 + 110.0f * float(k), 80}, {90, 90});
        Fill(plate.gameObject(), kPanel);
        Fill(Element(plate.gameObject(), "Icon", {0.5f, 0.5f}, {0, 0}, {56, 56}).gameObject(), kWhite, icons[k]);
    }
}

void BuildGameplayScene(eng::Scene& scene) {
    bool night = scene.name() == "NightGamePlay";
    eng::GameObject& cam = MakeCamera(scene);
    cam.transform().setPosition({3, 5, -17});
    cam.transform().LookAt({0, 1, -2});
    eng::Log::info(scene.name() + ": placeholder gameplay");
    OffroadSet(scene, night);

    eng::GameObject& truck = scene.CreateGameObject("PlaceholderVehicle");
    BuildVehicleLook(truck, VehicleKind::CargoTruck, {0.15f, 0.35f, 0.7f, 1});
    for (eng::Light* l : truck.GetComponentsInChildren<eng::Light>()) l->setEnabled(night);
    eng::GameObject& load = scene.CreateGameObject("TowedCar");
    load.transform().setLocalPosition({0, 0, -8});
    BuildVehicleLook(load, VehicleKind::TrafficCar, {0.85f, 0.85f, 0.8f, 1});
    for (eng::Light* l : load.GetComponentsInChildren<eng::Light>()) l->setEnabled(false);  // a dead car on the hook
    auto& rope = scene.CreateGameObject("TowLine").AddComponent<eng::LineRenderer>();
    rope.positions = {{0, 0.8f, -3.6f}, {0, 0.55f, -5.0f}, {0, 0.5f, -5.9f}};
    rope.startColor = rope.endColor = {0.85f, 0.75f, 0.3f, 1};
    rope.startWidth = rope.endWidth = 0.06f;

    eng::GameObject& canvas = Canvas(scene);
    CanvasButton(canvas, "MainMenu", "MENU", {0, 1}, {110, -60}, {180, 80}, kPanel,
                 [] { eng::SceneManager::LoadScene(kStartupScene); });
    auto& bar = Element(canvas, "EnergyBar", {0.5f, 1}, {0, -50}, {420, 30});
    Fill(bar.gameObject(), kPanel);
    auto& fill = Element(bar.gameObject(), "Fill", {0, 0}, {0, 0}, {0, 0});
    fill.Stretch();
    auto& img = Fill(fill.gameObject(), {0.25f, 0.85f, 0.35f, 1}, eng::SpriteShape::Rectangle);
    img.type = eng::Image::Type::Filled;
    img.fillAmount = 0.7f;
}

}  // namespace content

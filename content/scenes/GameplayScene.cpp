// The gameplay scenes "gameplay" (day) and "NightGamePlay" (night): ground, fifteen spawn points,
// the match controller, the chase camera, the sun, and the in-match canvases. Objects are named
// after the field that holds them; buttons after the operation they call.
#include <functional>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/match/KDX_GameOverPanel.h"
#include "game/match/KDX_GameplayHandler.h"
#include "game/match/KDX_MenuHandlerGameplay.h"
#include "game/match/KDX_VehicleCamera.h"
#include "game/match/KDX_Viewport.h"
#include "game/match/KDX_WatchVideoToContinue.h"
#include "game/match/SpawnedPlayerCamera.h"

namespace content {

void BuildGameplayScene2(eng::Scene& scene);
void MakeDrivableGround(eng::GameObject& ground, glm::vec3 size);

namespace {

using Menu = KDX_MenuHandlerGameplay;
using Handler = KDX_GameplayHandler;

constexpr int kSpawnPoints = 15;
constexpr float kGroundSize = 900;    // m, square
constexpr float kGroundDepth = 2;     // m of solid below the surface
constexpr float kSpawnSpacing = 60;   // m between spawn points
constexpr float kSpawnHeight = 0.6f;  // m above the ground
constexpr int kTrafficCarLayer = 8;   // where traffic cars live, if the project names no other

struct Builder {
    eng::Scene& scene;
    eng::Ref<Menu> menu;
    eng::Ref<Handler> handler;

    eng::GameObject& Object(const std::string& name, eng::GameObject* parent, bool active = true) {
        eng::GameObject& go = scene.CreateGameObject(name);
        if (parent) go.transform().SetParent(&parent->transform(), false);
        go.SetActive(active);
        return go;
    }

    // A UI element: anchors as fractions of the parent, then position and size in canvas units.
    eng::RectTransform& Ui(const std::string& name, eng::GameObject* parent, glm::vec2 aMin, glm::vec2 aMax,
                           glm::vec2 pos = {0, 0}, glm::vec2 size = {0, 0}, bool active = true) {
        auto& rt = Object(name, parent, active).AddComponent<eng::RectTransform>();
        rt.SetAnchors(aMin, aMax);
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        return rt;
    }

    eng::GameObject& Panel(const std::string& name, eng::GameObject* parent, bool active, glm::vec4 tint) {
        eng::RectTransform& rt = Ui(name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0}, active);
        rt.gameObject().AddComponent<eng::Image>().color = tint;
        return rt.gameObject();
    }

    eng::Text& Label(const std::string& name, eng::GameObject* parent, const std::string& text,
                     glm::vec2 aMin, glm::vec2 aMax, glm::vec2 pos, glm::vec2 size, int fontSize = 28) {
        auto& t = Ui(name, parent, aMin, aMax, pos, size).gameObject().AddComponent<eng::Text>();
        t.text = text;
        t.fontSize = fontSize;
        return t;
    }

    // A button whose click runs `op` on the menu handler (nothing once it is gone).
    eng::Button& MenuButton(const std::string& name, eng::GameObject* parent, const std::string& caption,
                            glm::vec2 anchor, glm::vec2 pos, std::function<void(Menu&)> op,
                            glm::vec2 size = {260, 64}) {
        eng::GameObject& go = Ui(name, parent, anchor, anchor, pos, size).gameObject();
        go.AddComponent<eng::Image>().color = {0.16f, 0.18f, 0.22f, 0.92f};
        auto& button = go.AddComponent<eng::Button>();
        eng::Ref<Menu> m = menu;
        button.onClick.Subscribe([m, op = std::move(op)] {
            if (Menu* live = m.get()) op(*live);
        });
        if (!caption.empty()) Label("Caption", &go, caption, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        return button;
    }

    // A square button that shows only its icon.
    eng::Button& IconButton(const std::string& name, eng::GameObject* parent, eng::SpriteRef icon,
                            glm::vec2 anchor, glm::vec2 pos, std::function<void(Menu&)> op) {
        eng::Button& button = MenuButton(name, parent, "", anchor, pos, std::move(op), {84, 84});
        auto* image = button.gameObject().GetComponent<eng::Image>();
        image->sprite = std::move(icon);
        image->color = {0.95f, 0.95f, 0.95f, 1};
        return button;
    }
};

void BuildWorld(Builder& b, bool night) {
    eng::GameObject& sun = b.Object("Directional Light", nullptr);
    sun.transform().setEulerAngles({night ? 35.0f : 50.0f, -30, 0});
    auto& light = sun.AddComponent<eng::Light>();
    light.type = eng::Light::Type::Directional;
    light.color = night ? glm::vec4(0.45f, 0.55f, 0.85f, 1) : glm::vec4(1, 0.96f, 0.88f, 1);
    light.intensity = night ? 0.25f : 1.1f;
    light.shadows = !night;
    if (!night) light.flare = std::make_shared<eng::Flare>();

    eng::GameObject& ground = b.Object("Terrain", nullptr);
    ground.AddComponent<eng::MeshFilter>().mesh = eng::Mesh::Plane(kGroundSize, kGroundSize);
    ground.AddComponent<eng::MeshRenderer>().material =
        eng::Material::Make("Terrain", eng::MaterialLook::Terrain, {0.42f, 0.5f, 0.3f, 1});
    MakeDrivableGround(ground, {kGroundSize, kGroundDepth, kGroundSize});

    eng::GameObject& points = b.Object("spawnPoint", nullptr);
    for (int i = 0; i < kSpawnPoints; ++i) {
        eng::GameObject& p = b.Object("spawnPoint:" + std::to_string(i), &points);
        // Five rows of three, each facing +z with open ground ahead.
        float x = (float(i % 3) - 1) * kSpawnSpacing * 2;
        float z = (float(i / 3) - 2) * kSpawnSpacing;
        p.transform().setPosition({x, kSpawnHeight, z});
        b.handler->spawnPoint.emplace_back(&p.transform());
    }

    eng::GameObject& rig = b.Object("vehicleCamera", nullptr);
    rig.transform().setPosition({0, 5, -10});
    rig.AddComponent<KDX_VehicleCamera>();
    rig.AddComponent<SpawnedPlayerCamera>();
    eng::GameObject& cam = b.Object("Main Camera", &rig);
    cam.setTag("MainCamera");
    cam.AddComponent<eng::Camera>().farClipPlane = 1500;
    cam.AddComponent<eng::FlareLayer>();
    cam.AddComponent<eng::AudioListener>();
}

void BuildHud(Builder& b) {
    Menu& m = *b.menu;
    eng::GameObject& canvas = b.Object("Canvas", nullptr);
    canvas.AddComponent<eng::Canvas>();
    canvas.AddComponent<eng::RectTransform>().Stretch();

    // ---- playing
    eng::GameObject& hud = b.Ui("gameplayCanvas", &canvas, {0, 0}, {1, 1}).gameObject();
    m.gameplayCanvas = &hud;
    auto& bar = b.Ui("totalEnergyBar", &hud, {0, 1}, {0, 1}, {200, -40}, {320, 26})
                    .gameObject()
                    .AddComponent<eng::Slider>();
    bar.interactable = false;
    bar.SetValueWithoutNotify(1);
    m.totalEnergyBar = &bar;
    b.Label("energyCaption", &hud, "Energy", {0, 1}, {0, 1}, {200, -72}, {320, 30}, 22);
    m.totalPointsLabel =
        &b.Label("totalPointsLabel", &hud, "0", {0.5f, 1}, {0.5f, 1}, {0, -44}, {300, 56}, 40);
    b.IconButton("OptionsMenu", &hud, eng::MakeSprite("pause", eng::SpriteShape::Pause), {1, 1}, {-60, -60},
                 [](Menu& x) { x.OptionsMenu(); });

    eng::GameObject& popup =
        b.Ui("KDX_Viewport", &hud, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 60}).gameObject();
    auto& viewport = popup.AddComponent<KDX_Viewport>();
    viewport.wsRT = hud.GetComponent<eng::RectTransform>();
    eng::Text& points = b.Label("text", &popup, "", {0, 0}, {1, 1}, {0, 0}, {0, 0}, 34);
    points.color = {1, 0.85f, 0.2f, 1};
    auto& anim = points.gameObject().AddComponent<eng::Animation>();
    anim.clip = "popup";
    anim.clips["popup"] = eng::Motion::Pulse(1.4f, 0.6f);

    eng::GameObject& tilt =
        b.Label("tiltInfo", &hud, "Tilt to fly", {0.5f, 0}, {0.5f, 0}, {0, 90}, {400, 40}).gameObject();
    tilt.SetActive(false);
    m.tiltInfo = &tilt;

    // ---- pause menu
    // The dimming lets the pointer through, so the pause button above still closes the menu.
    eng::GameObject& pause = b.Panel("optionsMenu", &canvas, false, {0, 0, 0, 0.55f});
    pause.GetComponent<eng::Image>()->raycastTarget = false;
    m.optionsMenu = &pause;
    b.Label("title", &pause, "Paused", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 190}, {400, 70}, 48);
    m.soundsONSprite = eng::MakeSprite("soundsON", eng::SpriteShape::SpeakerOn);
    m.soundsOFFSprite = eng::MakeSprite("soundsOFF", eng::SpriteShape::SpeakerOff);
    eng::Button& sound = b.IconButton("EnableSound", &pause, m.soundsONSprite, {0.5f, 0.5f}, {0, 100},
                                      [](Menu& x) { x.EnableSound(); });
    m.soundSprite = sound.gameObject().GetComponent<eng::Image>();
    b.MenuButton("OptionsMenu", &pause, "Resume", {0.5f, 0.5f}, {0, 10}, [](Menu& x) { x.OptionsMenu(); });
    b.MenuButton("RestartScene", &pause, "Restart", {0.5f, 0.5f}, {0, -70},
                 [](Menu& x) { x.RestartScene(); });
    b.MenuButton("MainMenu", &pause, "Main menu", {0.5f, 0.5f}, {0, -150}, [](Menu& x) { x.MainMenu(); });

    // ---- game over, with the continue offer
    eng::GameObject& over = b.Panel("gameoverCanvas", &canvas, false, {0.25f, 0.05f, 0.05f, 0.7f});
    m.gameoverCanvas = &over;
    auto& panel = over.AddComponent<KDX_GameOverPanel>();
    panel.titleText =
        &b.Label("titleText", &over, "Game over", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {500, 70}, 52);
    panel.scoreText = &b.Label("scoreText", &over, "", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 130}, {500, 50}, 34);
    b.MenuButton("RestartScene", &over, "Restart", {0.5f, 0.5f}, {-150, -150},
                 [](Menu& x) { x.RestartScene(); });
    b.MenuButton("MainMenu", &over, "Main menu", {0.5f, 0.5f}, {150, -150}, [](Menu& x) { x.MainMenu(); });

    eng::GameObject& offer =
        b.Ui("KDX_WatchVideoToContinue", &over, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {560, 150}).gameObject();
    auto& watch = offer.AddComponent<KDX_WatchVideoToContinue>();
    eng::GameObject& offerContent = b.Ui("content", &offer, {0, 0}, {1, 1}).gameObject();
    watch.content = &offerContent;
    watch.counterText = &b.Label("counterText", &offerContent, "6", {1, 1}, {1, 1}, {-30, -30}, {60, 60}, 30);
    eng::Ref<Handler> h = b.handler;
    b.MenuButton("ContinueToGame", &offerContent, "Continue", {0.5f, 0.5f}, {0, -20}, [h](Menu& x) {
        // The offer's control does the menus; the match only revives the player.
        if (eng::GameObject* c = x.gameoverCanvas.get()) c->SetActive(false);
        if (eng::GameObject* c = x.gameplayCanvas.get()) c->SetActive(true);
        if (Handler* live = h.get()) live->ContinueToGame();
    });

    // ---- win
    eng::GameObject& win = b.Panel("gamewinCanvas", &canvas, false, {0.05f, 0.2f, 0.08f, 0.7f});
    m.gamewinCanvas = &win;
    b.Label("title", &win, "Level complete", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 190}, {600, 70}, 52);
    b.MenuButton("NextClick", &win, "Next", {0.5f, 0.5f}, {0, 40}, [](Menu& x) { x.NextClick(); });
    b.MenuButton("RestartScene", &win, "Restart", {0.5f, 0.5f}, {0, -40}, [](Menu& x) { x.RestartScene(); });
    b.MenuButton("MainMenu", &win, "Main menu", {0.5f, 0.5f}, {0, -120}, [](Menu& x) { x.MainMenu(); });
}

}  // namespace

void BuildGameplayScene2(eng::Scene& scene) {
    const bool night = scene.name() == "NightGamePlay";
    eng::LayerTable& layers = eng::Engine::Current().layers();
    if (layers.NameToLayer("TrafficCar") < 0) layers.SetName(kTrafficCarLayer, "TrafficCar");
    Builder b{scene, {}, {}};
    Handler& handler = b.Object("KDX_GameplayHandler", nullptr).AddComponent<Handler>();
    handler._gameType = Handler::GameType::freeRoamMode;
    handler._dayType = night ? Handler::DayType::night : Handler::DayType::day;
    b.handler = &handler;
    b.menu = &b.Object("KDX_MenuHandlerGameplay", nullptr).AddComponent<Menu>();
    BuildWorld(b, night);
    BuildHud(b);
}

}  // namespace content

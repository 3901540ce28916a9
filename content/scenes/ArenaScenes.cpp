// The arena scenes: the gameplay scene's match controller, chase camera and in-match canvases,
// with the offroad ground taken away and the arena put in its place. The deck stands over a pit
// whose floor ends the match for a player who falls; an AI car that falls is out. The match is of
// the arena type, so the offroad level controller never joins it.
#include "content/scenes/ArenaScenes.h"

#include <cmath>
#include <string>
#include <tuple>

#include "content/prefabs/ArenaPrefabs.h"
#include "content/prefabs/Prefabs.h"
#include "content/scenes/Scenes.h"
#include "content/scenes/Soundtrack.h"
#include "content/scenes/UiKit.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/AIWaypointsContainer.h"
#include "engine/vehicle/UIController.h"
#include "game/match/KDX_ArenaHandler.h"
#include "game/match/KDX_ButtonSiren.h"
#include "game/match/KDX_ButtonSkip.h"
#include "game/match/KDX_GameplayHandler.h"
#include "game/match/KDX_MenuHandlerGameplay.h"
#include "game/match/KDX_Soundtracks.h"
#include "game/match/KDX_VehicleCamera.h"
#include "game/match/KeyboardControls.h"
#include "game/match/TouchControls.h"
#include "game/menu/KDX_ButtonSound.h"

namespace content {

namespace {

using Handler = KDX_GameplayHandler;
using ui::Place;

constexpr int kSpawnPoints = 15;                 // one per level index the menu can store
constexpr float kPlayerStartZ = -6;              // m: the player starts just short of the centre, facing +z
constexpr float kSpawnHeight = 0.6f;             // m above the deck; the vehicle sets itself down
constexpr float kAiRingRadius = 30;              // m from the centre, inside the edge
constexpr float kAiSpawnHeight = 1.2f;           // m above the deck
constexpr float kDeckThickness = 2;              // m
constexpr float kPitSize = 500;                  // m, square
constexpr float kDeadZoneHeight = 3;             // m of pit above its floor that ends a player's match
constexpr float kEdgeStripe = 0.6f;              // m, the hazard band along each edge
constexpr float kIntroOrbit = 26;                // s per turn of the intro camera
constexpr float kWinOrbit = 7;                   // s per turn in the win sequence
constexpr glm::vec3 kIntroCameraAt{0, 18, -44};  // from the deck's centre
constexpr float kIntroCameraPitch = 20;          // degrees down
constexpr float kMastHeight = 7;                 // m
constexpr float kMastRise = 3;                   // m the masts rise when the platform engages
constexpr float kMastRiseTime = 1.2f;            // s
constexpr glm::vec4 kDeckColour{0.32f, 0.33f, 0.36f, 1};
// The horn's centre from the HUD's bottom-right corner: over the gap between the pedals, where
// the right thumb rests, and below the pause and camera buttons.
constexpr glm::vec2 kHornAt{-310, 400};
// The win panel's reward and buttons, from its centre: under the title, a button's step apart.
constexpr glm::vec2 kWinRewardAt{0, 130};
constexpr glm::vec2 kWinRestartAt{0, 30};
constexpr glm::vec2 kWinMainMenuAt{0, -50};

eng::GameObject& Object(eng::Scene& s, const std::string& name, eng::GameObject* parent, glm::vec3 at) {
    eng::GameObject& go = s.CreateGameObject(name);
    if (parent) go.transform().SetParent(&parent->transform(), false);
    go.transform().setLocalPosition(at);
    return go;
}

eng::GameObject& Look(eng::Scene& s, const std::string& name, eng::GameObject& parent,
                      const eng::MeshRef& mesh, const eng::MaterialRef& material, glm::vec3 at) {
    eng::GameObject& go = Object(s, name, &parent, at);
    go.AddComponent<eng::MeshFilter>().mesh = mesh;
    go.AddComponent<eng::MeshRenderer>().material = material;
    return go;
}

// ---- the world: pit, deck, edges, ramps, blocks, masts

void BuildPit(eng::Scene& s) {
    eng::GameObject& floor = Object(s, "pitFloor", nullptr, {0, 0, 0});
    MakeDrivableGround(floor, {kPitSize, 2, kPitSize});
    Look(s, "Look", floor, eng::Mesh::Box({kPitSize, 2, kPitSize}),
         eng::Material::Make("PitFloor", eng::MaterialLook::Terrain, {0.36f, 0.3f, 0.22f, 1}), {0, -1, 0});
    eng::GameObject& dead = Object(s, "deadZone", nullptr, {0, kDeadZoneHeight * 0.5f, 0});
    dead.setTag("DeadZone");
    auto& volume = dead.AddComponent<eng::BoxCollider>();
    volume.size = {kPitSize, kDeadZoneHeight, kPitSize};
    volume.isTrigger = true;
}

void BuildDeck(eng::Scene& s) {
    const float size = 2 * kArenaDeckHalfSize;
    eng::GameObject& deck = Object(s, "deck", nullptr, {0, kArenaDeckHeight, 0});
    ArenaSlab(deck, {size, kDeckThickness, size}, kDeckColour);
    auto hazard = eng::Material::Make("EdgeStripe", eng::MaterialLook::Unlit, {0.95f, 0.75f, 0.1f, 1});
    for (int side = 0; side < 4; ++side) {
        const bool alongX = side < 2;
        const float sign = side % 2 == 0 ? 1.0f : -1.0f;
        const float off = sign * (kArenaDeckHalfSize - kEdgeStripe * 0.5f);
        const glm::vec3 at = alongX ? glm::vec3(0, 0.01f, off) : glm::vec3(off, 0.01f, 0);
        const glm::vec3 band =
            alongX ? glm::vec3(size, 0.02f, kEdgeStripe) : glm::vec3(kEdgeStripe, 0.02f, size);
        Look(s, "edge", deck, eng::Mesh::Box(band), hazard, at);
    }
    // The pillars the deck stands on, inside its edges.
    auto concrete = eng::Material::Make("Pillar", eng::MaterialLook::Plain, {0.5f, 0.49f, 0.47f, 1});
    const float pillar = kArenaDeckHeight - kDeckThickness;
    for (float x : {-18.0f, 18.0f})
        for (float z : {-18.0f, 18.0f})
            Look(s, "pillar", deck, eng::Mesh::Box({4, pillar, 4}), concrete,
                 {x, -kDeckThickness - pillar * 0.5f, z});

    // Two ramps across the deck, and four blocks to hide behind and to pin a car against.
    for (auto [x, z, yaw] : {std::tuple{-13.0f, -4.0f, 0.0f}, std::tuple{13.0f, 4.0f, 180.0f}}) {
        eng::GameObject& ramp = Object(s, "ramp", &deck, {x, 0, z});
        ramp.transform().setLocalEulerAngles({0, yaw, 0});
        ArenaRamp(ramp, {5, 1.1f, 7});
    }
    for (int i = 0; i < 4; ++i) {
        const float a = glm::radians(45.0f + 90.0f * float(i));
        eng::GameObject& block = Object(s, "block", &deck, {12 * std::sin(a), 0, 12 * std::cos(a)});
        ArenaBlock(block, {2.4f, 1.2f, 2.4f});
    }
}

// Masts with lamps at the deck's corners: the "platform" whose animator raises them for a win.
eng::GameObject& BuildMasts(eng::Scene& s, bool night) {
    eng::GameObject& masts = Object(s, "platform", nullptr, {0, kArenaDeckHeight, 0});
    auto& anim = masts.AddComponent<eng::Animator>();
    anim.AddState("Idle");
    anim.AddState("Engaged", {eng::MotionKind::Move, {0, 0, 0}, {0, kMastRise, 0}, kMastRiseTime});
    anim.AddTransition("Idle", "Engaged",
                       {{KDX_ArenaHandler::kPlatformFlag, eng::AnimatorCondition::Mode::If}});
    auto steel = eng::Material::Make("Mast", eng::MaterialLook::Metal, {0.55f, 0.57f, 0.6f, 1});
    auto lamp = eng::Material::Make("MastLamp", eng::MaterialLook::Unlit, {1, 0.93f, 0.7f, 1});
    lamp->emissionColor = {3, 2.8f, 2.2f};
    auto flag = eng::Material::Make("Flag", eng::MaterialLook::Plain, {0.85f, 0.15f, 0.1f, 1});
    const float c = kArenaDeckHalfSize + 2;
    for (float x : {-c, c})
        for (float z : {-c, c}) {
            eng::GameObject& mast = Object(s, "mast", &masts, {x, -kMastRise, z});
            Look(s, "pole", mast, eng::Mesh::Cylinder(0.25f, kMastHeight, 10), steel,
                 {0, kMastHeight * 0.5f, 0});
            Look(s, "lamp", mast, eng::Mesh::Box({1.6f, 0.5f, 0.6f}), lamp, {0, kMastHeight, 0});
            Look(s, "flag", mast, eng::Mesh::Box({0.05f, 1.2f, 2}), flag, {0, kMastHeight - 1.5f, 1});
            if (!night) continue;
            eng::GameObject& beam = Object(s, "floodlight", &mast, {0, kMastHeight, 0});
            auto& light = beam.AddComponent<eng::Light>();
            light.type = eng::Light::Type::Point;
            light.color = {1, 0.92f, 0.75f, 1};
            light.intensity = 4;
            light.range = 110;  // across the deck from its corner
        }
    return masts;
}

// The intro camera hangs off a pivot over the deck's centre that circles slowly, then fast for a win.
eng::Camera& BuildIntroCamera(eng::Scene& s) {
    eng::GameObject& rig = Object(s, "introCameraRig", nullptr, {0, kArenaDeckHeight, 0});
    auto& anim = rig.AddComponent<eng::Animator>();
    eng::Motion orbit{eng::MotionKind::Spin, {0, 0, 0}, {0, 360, 0}, kIntroOrbit, true};
    eng::Motion fast{eng::MotionKind::Spin, {0, 0, 0}, {0, 360, 0}, kWinOrbit, true};
    anim.AddState("Orbit", orbit);
    anim.AddState("Win", fast);
    anim.AddTransition("Orbit", "Win", {{KDX_ArenaHandler::kWinFlag, eng::AnimatorCondition::Mode::If}});
    eng::GameObject& cam = Object(s, "introCamera", &rig, kIntroCameraAt);
    cam.transform().setLocalEulerAngles({kIntroCameraPitch, 0, 0});
    cam.setTag("MainCamera");
    auto& camera = cam.AddComponent<eng::Camera>();
    camera.farClipPlane = 1000;
    cam.AddComponent<eng::AudioListener>();
    cam.SetActive(false);  // the arena handler shows it when it wakes
    return camera;
}

// ---- the HUD: what is left to knock out, the intro's countdown and skip, the driving controls

eng::GameObject& Pedal(eng::Scene& s, const std::string& name, eng::GameObject& hud,
                       eng::UIController::Kind kind, const std::string& caption, glm::vec2 pos,
                       glm::vec4 tint) {
    eng::Image& plate = ui::Panel(s, name, &hud, Place::At({1, 0}, pos, {120, 190}), tint);
    ui::Label(s, "Caption", &plate.gameObject(), Place::Fill(), caption, {.fontSize = 24}).raycastTarget =
        false;
    plate.gameObject().AddComponent<eng::UIController>().kind = kind;
    return plate.gameObject();
}

eng::GameObject& SteerButton(eng::Scene& s, const std::string& name, eng::GameObject& hud,
                             eng::UIController::Kind kind, glm::vec2 pos) {
    eng::Image& disc = ui::Panel(s, name, &hud, Place::At({0, 0}, pos, {150, 150}),
                                 {0.16f, 0.18f, 0.22f, 0.85f}, eng::SpriteShape::Circle);
    ui::Icon(
        s, "arrow", &disc.gameObject(), Place::Fill(30),
        kind == eng::UIController::Kind::Left ? eng::SpriteShape::ArrowLeft : eng::SpriteShape::ArrowRight);
    disc.gameObject().AddComponent<eng::UIController>().kind = kind;
    return disc.gameObject();
}

// The horn, as on the other modes' HUDs: a disc with the speaker and its caption. It tells the
// player's truck to sound its horn; a truck without one does not answer.
void HornButton(eng::Scene& s, eng::GameObject& hud, glm::vec2 centre) {
    constexpr float kSize = 104;
    constexpr glm::vec4 kDisc{0.16f, 0.18f, 0.22f, 0.85f};
    const Place at{{1, 0}, {1, 0}, {0.5f, 0.5f}, centre, {kSize, kSize}};
    eng::GameObject& horn =
        ui::Panel(s, "hornbutton", &hud, at, kDisc, eng::SpriteShape::Circle).gameObject();
    ui::Icon(s, "Icon", &horn, {{0.22f, 0.3f}, {0.78f, 0.86f}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
             eng::SpriteShape::SpeakerOn);
    ui::Label(s, "Caption", &horn, {{0, 0}, {1, 0}, {0.5f, 0.5f}, {0, 18}, {0, 24}}, "HORN",
              {.fontSize = 18});
    auto& button = horn.AddComponent<eng::Button>();
    eng::Ref<KDX_ButtonSiren> siren = &horn.AddComponent<KDX_ButtonSiren>();
    button.onClick.Subscribe([siren] {
        if (KDX_ButtonSiren* live = siren.get()) live->Horn();
    });
}

void BuildHud(eng::Scene& s, KDX_ArenaHandler& arena, KDX_MenuHandlerGameplay& menu) {
    eng::GameObject& hud = eng::Deref(menu.gameplayCanvas.get());
    // No battery and no points in the arena: the counter of cars left takes the top.
    for (const char* gone : {"totalEnergyBar", "energyCaption", "totalPointsLabel"})
        if (eng::Transform* t = hud.transform().Find(gone)) t->gameObject().SetActive(false);
    eng::Text& remaining = ui::Label(s, "remainingText", &hud, Place::At({0.5f, 1}, {0, -94}, {420, 56}),
                                     KDX_ArenaHandler::RemainingCaption(0), {.fontSize = 40, .bold = true});
    remaining.color = ui::palette::kGold;
    arena.remainingText = &remaining;

    menu.totalPointsLabel.reset();
    // The driving controls in a group of their own, which the win show hides as a whole (the
    // steering buttons come and go with the steering option inside it).
    eng::GameObject& driving = ui::Group(s, "drivingControls", &hud, Place::Fill());
    Pedal(s, "brakebutton", driving, eng::UIController::Kind::Brake, "BRAKE", {-330, 120},
          {0.42f, 0.16f, 0.14f, 0.92f});
    Pedal(s, "gasbutton", driving, eng::UIController::Kind::Gas, "GAS", {-170, 135},
          {0.18f, 0.36f, 0.2f, 0.92f});
    auto& touch = hud.AddComponent<TouchControls>();
    touch.leftbutton = &SteerButton(s, "leftbutton", driving, eng::UIController::Kind::Left, {100, 110});
    touch.rightbutton = &SteerButton(s, "rightbutton", driving, eng::UIController::Kind::Right, {270, 110});
    HornButton(s, driving, kHornAt);
    arena.drivingControls = {&driving};
    if (eng::Transform* view = hud.transform().Find("CameraView"))
        arena.drivingControls.emplace_back(&view->gameObject());
    hud.AddComponent<KeyboardControls>();

    // The intro's own elements sit beside the HUD, which the intro hides.
    eng::GameObject& safe = eng::Deref(hud.transform().parent()).gameObject();
    eng::Text& count = ui::Label(s, "countDownText", &safe, Place::At({0.5f, 1}, {0, -120}, {300, 120}),
                                 std::to_string(arena.countDownTimer), {.fontSize = 96, .bold = true});
    count.color = ui::palette::kGold;
    ui::Label(s, "introHint", &count.gameObject(), Place::At({0.5f, 0}, {0, -40}, {900, 50}),
              "Push every truck off the platform!", {.fontSize = 34});
    arena.countDownText = &count;
    eng::Button& skip =
        ui::Button(s, "skipUIButton", &safe, Place::At({1, 0}, {-150, 80}, {220, 70}), "Skip intro");
    skip.gameObject().AddComponent<KDX_ButtonSound>();
    skip.gameObject().AddComponent<KDX_ButtonSkip>();
    eng::Ref<KDX_ArenaHandler> ref = &arena;
    skip.onClick.Subscribe([ref] {
        if (KDX_ArenaHandler* a = ref.get()) a->SkipIntro();
    });
    arena.skipUIButton = &skip.gameObject();

    // The win panel: the arena's title and reward; there is no next level.
    eng::GameObject& win = eng::Deref(menu.gamewinCanvas.get());
    if (eng::Transform* t = win.transform().Find("title"))
        if (auto* text = t->gameObject().GetComponent<eng::Text>()) text->text = "Arena cleared!";
    // With no Next button, Restart and Main menu move up under the reward rather than leave a
    // hole in the panel where it was.
    auto rectOf = [&win](const char* name) -> eng::RectTransform* {
        eng::Transform* t = win.transform().Find(name);
        return t ? t->gameObject().GetComponent<eng::RectTransform>() : nullptr;
    };
    if (eng::RectTransform* next = rectOf("NextClick")) next->gameObject().SetActive(false);
    if (eng::RectTransform* restart = rectOf("RestartScene")) restart->anchoredPosition = kWinRestartAt;
    if (eng::RectTransform* home = rectOf("MainMenu")) home->anchoredPosition = kWinMainMenuAt;
    ui::Label(s, "rewardText", &win, Place::Centre(kWinRewardAt, {500, 50}),
              "+" + std::to_string(KDX_ArenaHandler::kWinReward) + " coins", {.fontSize = 36})
        .color = ui::palette::kGold;
}

// A floodlit night: the sun down to a moonlight, a dark sky; the masts' lamps light the deck.
void Night(eng::Scene& scene) {
    for (auto& go : scene.objects()) {
        if (go->name() != "Directional Light") continue;
        if (auto* sun = go->GetComponent<eng::Light>()) {
            sun->color = {0.45f, 0.55f, 0.85f, 1};
            sun->intensity = 0.2f;
            sun->shadows = false;
            sun->flare.reset();
        }
    }
    eng::RenderEnvironment& env = eng::RenderSettings::current();
    env.skyTopColor = {0.02f, 0.03f, 0.08f};
    env.skyHorizonColor = {0.1f, 0.12f, 0.2f};
    env.groundColor = {0.04f, 0.04f, 0.05f};
    env.ambientLight = {0.16f, 0.17f, 0.22f};
    env.fog = true;
    env.fogMode = eng::RenderEnvironment::FogMode::Linear;
    env.fogColor = {0.06f, 0.07f, 0.12f};
    env.fogStartDistance = 80;
    env.fogEndDistance = 420;
}

}  // namespace

void BuildArenaScene(eng::Scene& scene) {
    const bool night = scene.name() == kArenaNightScene;
    BuildGameplayScene(scene);  // the match, camera, sun and canvases
    Handler* handler = nullptr;
    KDX_MenuHandlerGameplay* menu = nullptr;
    for (auto& go : scene.objects()) {
        if (auto* h = go->GetComponent<Handler>()) handler = h;
        if (auto* m = go->GetComponent<KDX_MenuHandlerGameplay>()) menu = m;
        if (auto* music = go->GetComponent<KDX_Soundtracks>()) {
            music->type = KDX_Soundtracks::Type::Arena;
            music->clips = ArenaSoundtrackClips();
        }
        if (go->name() == "Terrain") {  // the offroad ground gives way to the arena
            go->SetActive(false);
            eng::Destroy(*go);
        }
    }
    if (!handler || !menu) return;
    handler->_gameType = Handler::GameType::arenaMode;
    handler->_dayType = night ? Handler::DayType::night : Handler::DayType::day;
    if (night) Night(scene);

    eng::GameObject& spawn = scene.CreateGameObject("arenaSpawn");
    spawn.transform().setPosition({0, kArenaDeckHeight + kSpawnHeight, kPlayerStartZ});
    handler->spawnPoint.assign(kSpawnPoints, eng::Ref<eng::Transform>(&spawn.transform()));

    BuildPit(scene);
    BuildDeck(scene);
    scene.CreateGameObject("AIWaypointsContainer").AddComponent<eng::AIWaypointsContainer>();

    auto& arena = scene.CreateGameObject("KDX_ArenaHandler").AddComponent<KDX_ArenaHandler>();
    arena.introCamera = &BuildIntroCamera(scene);
    arena.platform = &BuildMasts(scene, night);
    arena.gameplayCanvas = menu->gameplayCanvas;
    // The templates wait out of sight under the pit; the copies are built where the rim says.
    eng::GameObject& templates = scene.CreateGameObject("aiCars");
    templates.transform().setPosition({0, -50, 0});
    for (const eng::PrefabRef& car : ArenaAiCars()) {
        eng::GameObject& placed = eng::Instantiate(car, {0, -50, 0}, glm::quat(1, 0, 0, 0));
        placed.SetActive(false);
        arena.aiCars.emplace_back(&placed);
    }
    eng::GameObject& rim = scene.CreateGameObject("aiSpawnPositions");
    for (int i = 0; i < kArenaSpawnPositions; ++i) {
        const float a = glm::two_pi<float>() * (float(i) + 0.5f) / float(kArenaSpawnPositions);
        eng::GameObject& p = Object(
            scene, "aiSpawn:" + std::to_string(i), &rim,
            {kAiRingRadius * std::sin(a), kArenaDeckHeight + kAiSpawnHeight, kAiRingRadius * std::cos(a)});
        p.transform().setEulerAngles({0, glm::degrees(a) + 180, 0});  // facing the centre
        arena.aiSpawnPositions.emplace_back(&p.transform());
    }
    BuildHud(scene, arena, *menu);
}

}  // namespace content

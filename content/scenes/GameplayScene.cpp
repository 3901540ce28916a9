// The gameplay scenes "gameplay" (day) and "NightGamePlay" (night): ground, fifteen spawn points,
// the match controller, the chase camera, the sun, and the in-match canvases. Objects are named
// after the field that holds them; buttons after the operation they call.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "content/prefabs/Prefabs.h"
#include "content/prefabs/Terrain.h"
#include "content/scenes/Builder.h"
#include "content/scenes/CareerLevels.h"
#include "content/scenes/FreeRoamMaps.h"
#include "content/scenes/Overlays.h"
#include "content/scenes/Scenes.h"
#include "content/scenes/Soundtrack.h"
#include "content/scenes/UiKit.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/Renderer.h"
#include "engine/services/Prefs.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/DashboardReadout.h"
#include "engine/vehicle/UIController.h"
#include "game/levels/AlarmSound.h"
#include "game/levels/CareerTruckSetup.h"
#include "game/levels/CoinBalanceLabel.h"
#include "game/levels/CustomScript.h"
#include "game/levels/DashboardButton.h"
#include "game/levels/GamePlayHandler.h"
#include "game/levels/GoalMarker.h"
#include "game/levels/HintBanner.h"
#include "game/levels/LevelCard.h"
#include "game/levels/NightLevel.h"
#include "game/levels/LevelScore.h"
#include "game/levels/cointext.h"
#include "game/match/CrashJolt.h"
#include "game/match/DriveReadout.h"
#include "game/match/KDX_ButtonSiren.h"
#include "game/match/KDX_CanvasElements.h"
#include "game/match/KDX_GameOverPanel.h"
#include "game/match/KDX_GameplayHandler.h"
#include "game/match/KDX_MenuHandlerGameplay.h"
#include "game/match/KDX_VehicleCamera.h"
#include "game/match/KDX_Viewport.h"
#include "game/match/KDX_WatchVideoToContinue.h"
#include "game/match/KeyboardControls.h"
#include "game/match/OffroadPlaySetup.h"
#include "game/match/PressedLook.h"
#include "game/match/SpawnedPlayerCamera.h"
#include "game/match/TouchControls.h"
#include "game/menu/KDX_ButtonSound.h"
#include "game/replay/GhostTruck.h"
#include "game/replay/ReplayRecorder.h"
#include "game/replay/ReplaySaver.h"
#include "game/replay/ShowMeHow.h"
#include "game/shell/CoinWallet.h"
#include "game/shell/PrefKeys.h"
#include "game/util/CameraShake.h"

namespace content {

namespace {

using Menu = KDX_MenuHandlerGameplay;
using Handler = KDX_GameplayHandler;

constexpr int kSpawnPoints = 15;
constexpr float kGroundSize = 900;    // m, square
constexpr float kGroundDepth = 2;     // m of solid below the surface
constexpr float kSpawnSpacing = 60;   // m between spawn points
constexpr float kSpawnHeight = 0.6f;  // m above the ground
constexpr int kTrafficCarLayer = 8;   // where traffic cars live, if the project names no other
// The depot shed, behind the first row of spawn points and between two of them, off every trail.
constexpr glm::vec3 kWarehousePosition{-60, 0, -150};
constexpr glm::vec3 kWarehouseSize{18, 7, 12};  // m

using B = Builder<Menu>;

// The accelerator's distance from the right edge: left of the offroad dashboard's gear selector
// and power lever, or in the corner where a scene has no dashboard.
constexpr float kDashboardPedals = 470;
constexpr float kCornerPedals = 110;

// A full-screen panel: its controls stay in the safe area, its tint covers the notch as well.
eng::GameObject& Panel(B& b, const std::string& name, eng::GameObject* parent, bool active, glm::vec4 tint,
                       bool catchesPointer = true) {
    eng::RectTransform& rt = b.Ui(name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0}, active);
    auto& image = rt.gameObject().AddComponent<eng::Image>();
    image.color = tint;
    image.raycastTarget = catchesPointer;
    ui::FullScreenBackdrop(b.scene, image);
    return rt.gameObject();
}

eng::Text& Label(B& b, const std::string& name, eng::GameObject* parent, const std::string& text,
                 glm::vec2 aMin, glm::vec2 aMax, glm::vec2 pos, glm::vec2 size, int fontSize = 28) {
    auto& t = b.Ui(name, parent, aMin, aMax, pos, size).gameObject().AddComponent<eng::Text>();
    t.text = text;
    t.fontSize = fontSize;
    return t;
}

// A button whose click runs `op` on the menu handler (nothing once it is gone).
eng::Button& MenuButton(B& b, const std::string& name, eng::GameObject* parent, const std::string& caption,
                        glm::vec2 anchor, glm::vec2 pos, std::function<void(Menu&)> op,
                        glm::vec2 size = {260, 64}) {
    eng::GameObject& go = b.Ui(name, parent, anchor, anchor, pos, size).gameObject();
    go.AddComponent<eng::Image>().color = {0.16f, 0.18f, 0.22f, 0.92f};
    auto& button = go.AddComponent<eng::Button>();
    go.AddComponent<KDX_ButtonSound>();
    b.OnMenuClick(button, std::move(op));
    if (!caption.empty()) Label(b, "Caption", &go, caption, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    return button;
}

// A square button that shows only its icon.
eng::Button& IconButton(B& b, const std::string& name, eng::GameObject* parent, eng::SpriteRef icon,
                        glm::vec2 anchor, glm::vec2 pos, std::function<void(Menu&)> op) {
    eng::Button& button = MenuButton(b, name, parent, "", anchor, pos, std::move(op), {84, 84});
    auto* image = button.gameObject().GetComponent<eng::Image>();
    image->sprite = std::move(icon);
    image->color = {0.95f, 0.95f, 0.95f, 1};
    return button;
}

void BuildWorld(B& b, Handler& handler, bool night) {
    eng::GameObject& sun = b.Object("Directional Light", nullptr);
    sun.transform().setEulerAngles({night ? 35.0f : 50.0f, -30, 0});
    auto& light = sun.AddComponent<eng::Light>();
    light.type = eng::Light::Type::Directional;
    light.color = night ? glm::vec4(0.45f, 0.55f, 0.85f, 1) : glm::vec4(1, 0.96f, 0.88f, 1);
    light.intensity = night ? 0.25f : 1.1f;
    light.shadows = !night;
    if (!night) light.flare = std::make_shared<eng::Flare>();
    // The night scene's sky, haze and moonlight are the night level's: a dim sun alone under a
    // day sky looked like an overcast afternoon.
    // The match handler switches the truck's lights on in this scene.
    if (night) b.Object("NightSky", nullptr).AddComponent<NightLevel>().lightTheTruck = false;

    eng::GameObject& points = b.Object("spawnPoint", nullptr);
    std::vector<glm::vec3> starts;
    for (int i = 0; i < kSpawnPoints; ++i) {
        eng::GameObject& p = b.Object("spawnPoint:" + std::to_string(i), &points);
        // Five rows of three, each facing +z with open ground ahead.
        float x = (float(i % 3) - 1) * kSpawnSpacing * 2;
        float z = (float(i / 3) - 2) * kSpawnSpacing;
        p.transform().setPosition({x, kSpawnHeight, z});
        handler.spawnPoint.emplace_back(&p.transform());
        starts.push_back({x, 0, z});
    }

    // The ground: flat where the chosen level lays out and drives, the biome's relief round it.
    eng::GameObject& ground = b.Object("Terrain", nullptr);
    // The biome's sky and haze by night too: the night sky darkens them from the first frame.
    BuildTerrain(ground, ChosenTerrain(starts), /*night=*/false);
    MakeDrivableGround(ground, {kGroundSize, kGroundDepth, kGroundSize});
    ground.setTag("OffRoad");  // drivable ground: a cab that meets it has rolled

    eng::GameObject& rig = b.Object("vehicleCamera", nullptr);
    rig.transform().setPosition({0, 5, -10});
    rig.AddComponent<KDX_VehicleCamera>();
    rig.AddComponent<SpawnedPlayerCamera>();
    eng::GameObject& cam = b.Object("Main Camera", &rig);
    cam.setTag("MainCamera");
    cam.AddComponent<eng::Camera>().farClipPlane = 1500;
    cam.AddComponent<eng::FlareLayer>();
    cam.AddComponent<eng::PostProcessing>();
    cam.AddComponent<eng::AudioListener>();
    // Crashes and hard landings jolt the view: the shake waits switched off until a knock.
    auto& shake = cam.AddComponent<CameraShake>();
    shake.setEnabled(false);
    rig.AddComponent<CrashJolt>().shake = &shake;
}

// ---- the in-match canvases: playing, paused, game over with the continue offer, won

void BuildPlayingHud(B& b, eng::GameObject& canvas) {
    Menu& m = *b.menu;
    eng::GameObject& hud = b.Ui("gameplayCanvas", &canvas, {0, 0}, {1, 1}).gameObject();
    m.gameplayCanvas = &hud;
    hud.AddComponent<KDX_CanvasElements>();
    auto& bar = b.Ui("totalEnergyBar", &hud, {0, 1}, {0, 1}, {200, -90}, {320, 26})
                    .gameObject()
                    .AddComponent<eng::Slider>();
    bar.interactable = false;
    bar.showHandle = false;  // a gauge, not a control
    bar.fillColor = {0.35f, 0.8f, 0.35f, 1};
    bar.SetValueWithoutNotify(1);
    m.totalEnergyBar = &bar;
    Label(b, "energyCaption", &hud, "Energy", {0, 1}, {0, 1}, {200, -122}, {320, 30}, 22);
    m.totalPointsLabel =
        &Label(b, "totalPointsLabel", &hud, "0", {0.5f, 1}, {0.5f, 1}, {0, -94}, {300, 56}, 40);
    IconButton(b, "OptionsMenu", &hud, eng::MakeSprite("pause", eng::SpriteShape::Pause), {1, 1}, {-60, -110},
               [](Menu& x) { x.OptionsMenu(); });
    MenuButton(b, "CameraView", &hud, "View", {1, 1}, {-170, -110},
               [](Menu&) {
                   if (auto* cam = eng::FindObjectOfType<KDX_VehicleCamera>()) cam->NextView();
               },
               {110, 84});

    eng::GameObject& popup =
        b.Ui("KDX_Viewport", &hud, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 60}).gameObject();
    auto& viewport = popup.AddComponent<KDX_Viewport>();
    viewport.wsRT = hud.GetComponent<eng::RectTransform>();
    eng::Text& points = Label(b, "text", &popup, "", {0, 0}, {1, 1}, {0, 0}, {0, 0}, 34);
    points.color = {1, 0.85f, 0.2f, 1};
    auto& anim = points.gameObject().AddComponent<eng::Animation>();
    anim.clip = "popup";
    anim.clips["popup"] = eng::Motion::Pulse(1.4f, 0.6f);

    eng::GameObject& tilt =
        Label(b, "tiltInfo", &hud, "Tilt to fly", {0.5f, 0}, {0.5f, 0}, {0, 90}, {400, 40}).gameObject();
    tilt.SetActive(false);
    m.tiltInfo = &tilt;
}

void BuildPauseMenu(B& b, eng::GameObject& canvas) {
    Menu& m = *b.menu;
    // The dimming lets the pointer through, so the pause button above still closes the menu.
    eng::GameObject& pause = Panel(b, "optionsMenu", &canvas, false, {0, 0, 0, 0.55f}, false);
    m.optionsMenu = &pause;
    Label(b, "title", &pause, "Paused", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 190}, {400, 70}, 48);
    m.soundsONSprite = eng::MakeSprite("soundsON", eng::SpriteShape::SpeakerOn);
    m.soundsOFFSprite = eng::MakeSprite("soundsOFF", eng::SpriteShape::SpeakerOff);
    eng::Button& sound = IconButton(b, "EnableSound", &pause, m.soundsONSprite, {0.5f, 0.5f}, {0, 100},
                                    [](Menu& x) { x.EnableSound(); });
    m.soundSprite = sound.gameObject().GetComponent<eng::Image>();
    MenuButton(b, "OptionsMenu", &pause, "Resume", {0.5f, 0.5f}, {0, 10}, [](Menu& x) { x.OptionsMenu(); });
    MenuButton(b, "RestartScene", &pause, "Restart", {0.5f, 0.5f}, {0, -70},
               [](Menu& x) { x.RestartScene(); });
    MenuButton(b, "MainMenu", &pause, "Main menu", {0.5f, 0.5f}, {0, -150}, [](Menu& x) { x.MainMenu(); });
    // The run so far as a replay file, for a bug report.
    auto& saver = pause.AddComponent<ReplaySaver>();
    eng::Button& save = MenuButton(b, "SaveReplay", &pause, "Save replay", {0.5f, 0.5f}, {0, -230}, {});
    B::OnClick<ReplaySaver>(save, saver, [](ReplaySaver& r) { r.SaveReplay(); });
    // Right of the rectangle ad the pause shows at the bottom left.
    saver.savedText =
        &Label(b, "savedText", &pause, "", {0.5f, 0.5f}, {0.5f, 0.5f}, {150, -290}, {880, 40}, 24);
}

void BuildGameOver(B& b, eng::GameObject& canvas) {
    Menu& m = *b.menu;
    eng::GameObject& over = Panel(b, "gameoverCanvas", &canvas, false, {0.25f, 0.05f, 0.05f, 0.7f});
    m.gameoverCanvas = &over;
    auto& panel = over.AddComponent<KDX_GameOverPanel>();
    panel.titleText =
        &Label(b, "titleText", &over, "Game over", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 230}, {500, 70}, 52);
    panel.scoreText = &Label(b, "scoreText", &over, "", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 120}, {500, 50}, 34);
    panel.reasonText =
        &Label(b, "reasonText", &over, "", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 170}, {800, 50}, 36);
    panel.reasonText->color = {1, 0.75f, 0.6f, 1};
    MenuButton(b, "RestartScene", &over, "Restart", {0.5f, 0.5f}, {-150, -150},
               [](Menu& x) { x.RestartScene(); });
    MenuButton(b, "MainMenu", &over, "Main menu", {0.5f, 0.5f}, {150, -150}, [](Menu& x) { x.MainMenu(); });

    eng::GameObject& offer =
        b.Ui("KDX_WatchVideoToContinue", &over, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {560, 150}).gameObject();
    auto& watch = offer.AddComponent<KDX_WatchVideoToContinue>();
    eng::GameObject& offerContent = b.Ui("content", &offer, {0, 0}, {1, 1}).gameObject();
    watch.content = &offerContent;
    watch.counterText =
        &Label(b, "counterText", &offerContent, "6", {1, 1}, {1, 1}, {-30, -30}, {60, 60}, 30);
    // A rewarded video first; the offer revives the player only when it was watched to the end.
    eng::Button& cont = MenuButton(b, "ContinueToGame", &offerContent, "Watch a video to continue",
                                   {0.5f, 0.5f}, {0, -20}, {}, {440, 64});
    B::OnClick<KDX_WatchVideoToContinue>(cont, watch,
                                         [](KDX_WatchVideoToContinue& w) { w.ContinueToGame(); });
}

void BuildWinPanel(B& b, eng::GameObject& canvas) {
    Menu& m = *b.menu;
    eng::GameObject& win = Panel(b, "gamewinCanvas", &canvas, false, {0.05f, 0.2f, 0.08f, 0.7f});
    m.gamewinCanvas = &win;
    Label(b, "title", &win, "Level complete", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 220}, {600, 70}, 52);
    MenuButton(b, "NextClick", &win, "Next", {0.5f, 0.5f}, {0, -30}, [](Menu& x) { x.NextClick(); });
    MenuButton(b, "RestartScene", &win, "Restart", {0.5f, 0.5f}, {0, -110},
               [](Menu& x) { x.RestartScene(); });
    MenuButton(b, "MainMenu", &win, "Main menu", {0.5f, 0.5f}, {0, -190}, [](Menu& x) { x.MainMenu(); });
}

// The career result on the win panel: stars, time against par, coins and the best time.
void BuildLevelScore(B& b, eng::GameObject& win, int level, float parTime) {
    auto& score = b.Object("LevelScore", nullptr).AddComponent<LevelScore>();
    score.level = level;
    score.parTime = parTime;
    score.winCanvas = &win;
    for (int i = 0; i < LevelScore::kMaxStars; ++i) {
        auto& star = b.Ui("star:" + std::to_string(i), &win, {0.5f, 0.5f}, {0.5f, 0.5f},
                          {float(i - 1) * 90, 145}, {80, 80})
                         .gameObject()
                         .AddComponent<eng::Image>();
        star.sprite = eng::MakeSprite("star", eng::SpriteShape::Star);
        star.raycastTarget = false;
        score.stars[i] = &star;
    }
    score.timeText = &Label(b, "timeText", &win, "", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 80}, {600, 44}, 32);
    score.coinsText = &Label(b, "coinsText", &win, "", {0.5f, 0.5f}, {0.5f, 0.5f}, {-150, 35}, {300, 40}, 28);
    score.coinsText->color = {1, 0.83f, 0.26f, 1};
    score.bestText = &Label(b, "bestText", &win, "", {0.5f, 0.5f}, {0.5f, 0.5f}, {150, 35}, {300, 40}, 28);
}

// The card a career level opens with, between the energy and heat gauges above (it is wider than
// the gap between them and the coins) and the speedometer below: the title, what the level is
// about, and the par time.
void BuildLevelCard(B& b, eng::GameObject& hud, const CareerLevel& level) {
    eng::GameObject& card =
        b.Ui("levelCard", &hud, {0.5f, 1}, {0.5f, 1}, {0, -320}, {760, 210}, false).gameObject();
    auto& plate = card.AddComponent<eng::Image>();
    plate.color = {0.08f, 0.1f, 0.12f, 0.82f};
    plate.raycastTarget = false;
    const std::string title = "Level " + std::to_string(level.index + 1) + ": " + level.title;
    Label(b, "levelTitle", &card, title, {0, 1}, {1, 1}, {0, -36}, {-40, 50}, 36).raycastTarget = false;
    eng::Text& about = Label(b, "levelAbout", &card, level.about, {0, 0}, {1, 1}, {0, -6}, {-50, -110}, 22);
    about.raycastTarget = false;
    about.color = {0.9f, 0.9f, 0.88f, 1};
    if (level.parTime > 0) {
        eng::Text& par = Label(b, "levelPar", &card, "Par " + LevelScore::Clock(level.parTime), {0, 0},
                               {1, 0}, {0, 26}, {-40, 34}, 24);
        par.raycastTarget = false;
        par.color = {1, 0.83f, 0.26f, 1};
    }
    b.Object("LevelCard", nullptr).AddComponent<LevelCard>().card = &card;
}

void BuildHud(B& b) {
    eng::GameObject& canvas = b.Object("Canvas", nullptr);
    canvas.AddComponent<eng::Canvas>();
    canvas.AddComponent<eng::RectTransform>().Stretch();
    eng::GameObject& safe = ui::SafeArea(b.scene, canvas);
    BuildPlayingHud(b, safe);
    BuildPauseMenu(b, safe);
    BuildGameOver(b, safe);
    BuildWinPanel(b, safe);
}

// ---- the offroad level controller, its dashboard and the level script, for career and free roam

// A sound of the level in its own synthesised voice (content/data/audio/voices.json).
eng::AudioSource& Sound(B& b, const std::string& name, eng::GameObject* parent, float seconds,
                        const char* voice, float hz) {
    auto& s = b.Object(name, parent).AddComponent<eng::AudioSource>();
    auto clip = std::make_shared<eng::AudioClip>(name, seconds);
    clip->voice = voice;
    clip->pitchHz = hz;
    s.clip = clip;
    return s;
}

// A hint arrow pointing at a control; hidden until the controller or a control shows it.
eng::GameObject& Hint(B& b, const std::string& name, eng::GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                      bool active, bool pointsDown) {
    eng::GameObject& go = b.Ui(name, parent, anchor, anchor, pos, {70, 70}, active).gameObject();
    auto& img = go.AddComponent<eng::Image>();
    img.sprite = pointsDown ? eng::MakeSprite("hintArrowDown", eng::SpriteShape::ArrowDown)
                            : eng::MakeSprite("hintArrow", eng::SpriteShape::Play);
    img.color = {1, 0.83f, 0.26f, 1};
    img.raycastTarget = false;
    auto& anim = go.AddComponent<eng::Animation>();
    anim.clip = "hint";
    anim.clips["hint"] = eng::Motion::Pulse(1.25f, 0.8f);
    return go;
}

// A dim plate under a caption that lies over the world, so that it reads on bright sand and
// snow-white sky as well as on grass. Made before its caption, so drawn under it.
void CaptionPlate(B& b, const std::string& name, eng::GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                  glm::vec2 size) {
    auto& plate = b.Ui(name, parent, anchor, anchor, pos, size).gameObject().AddComponent<eng::Image>();
    plate.sprite = eng::MakeSprite("captionPlate", eng::SpriteShape::RoundedRectangle);
    plate.color = {0.08f, 0.1f, 0.12f, 0.55f};
    plate.raycastTarget = false;
}

// A pedal as a foot sees it: a tall plate with grip ribs, held while a finger stays on it.
eng::GameObject& Pedal(B& b, const std::string& name, eng::GameObject* parent, eng::UIController::Kind kind,
                       const std::string& caption, glm::vec2 pos, glm::vec4 tint) {
    constexpr glm::vec2 kPedalSize{120, 190};
    constexpr int kRibs = 4;
    eng::GameObject& pedal = b.Ui(name, parent, {1, 0}, {1, 0}, pos, kPedalSize).gameObject();
    auto& plate = pedal.AddComponent<eng::Image>();
    plate.sprite = eng::MakeSprite("pedal", eng::SpriteShape::RoundedRectangle);
    plate.color = tint;
    for (int i = 0; i < kRibs; ++i) {
        auto& rib = b.Ui("rib", &pedal, {0.5f, 0}, {0.5f, 0}, {0, 50.0f + 26.0f * float(i)}, {84, 8})
                        .gameObject()
                        .AddComponent<eng::Image>();
        rib.color = {0, 0, 0, 0.35f};
        rib.raycastTarget = false;
    }
    Label(b, "Caption", &pedal, caption, {0, 0}, {1, 0}, {0, 24}, {0, 36}, 24).raycastTarget = false;
    auto& control = pedal.AddComponent<eng::UIController>();
    control.kind = kind;
    pedal.AddComponent<PressedLook>();
    return pedal;
}

// A round steering button with its arrow.
eng::GameObject& SteerButton(B& b, const std::string& name, eng::GameObject* parent,
                             eng::UIController::Kind kind, glm::vec2 pos) {
    eng::GameObject& go = b.Ui(name, parent, {0, 0}, {0, 0}, pos, {150, 150}).gameObject();
    auto& disc = go.AddComponent<eng::Image>();
    disc.sprite = eng::MakeSprite("steer", eng::SpriteShape::Circle);
    disc.color = {0.16f, 0.18f, 0.22f, 0.85f};
    auto& arrow = b.Ui("arrow", &go, {0.2f, 0.2f}, {0.8f, 0.8f}).gameObject().AddComponent<eng::Image>();
    arrow.sprite =
        eng::MakeSprite(name, kind == eng::UIController::Kind::Left ? eng::SpriteShape::ArrowLeft
                                                                    : eng::SpriteShape::ArrowRight);
    arrow.color = {0.95f, 0.95f, 0.95f, 1};
    arrow.raycastTarget = false;
    go.AddComponent<eng::UIController>().kind = kind;
    go.AddComponent<PressedLook>();
    return go;
}

// The driving controls a thumb works: steering bottom left, the pedals bottom right of the
// middle, clear of the gear selector and the power lever; and the desktop's keys for them.
// `pedalsRight` is how far the accelerator stands in from the right edge. Returns the brake pedal.
eng::GameObject& BuildDrivingControls(B& b, eng::GameObject& hud, float pedalsRight) {
    constexpr float kPedalSpacing = 150;
    eng::GameObject& brake = Pedal(b, "brakebutton", &hud, eng::UIController::Kind::Brake, "BRAKE",
                                   {-pedalsRight - kPedalSpacing, 120}, {0.42f, 0.16f, 0.14f, 0.92f});
    Pedal(b, "gasbutton", &hud, eng::UIController::Kind::Gas, "GAS", {-pedalsRight, 135},
          {0.18f, 0.36f, 0.2f, 0.92f});
    auto& touch = hud.AddComponent<TouchControls>();
    touch.leftbutton = &SteerButton(b, "leftbutton", &hud, eng::UIController::Kind::Left, {100, 110});
    touch.rightbutton = &SteerButton(b, "rightbutton", &hud, eng::UIController::Kind::Right, {270, 110});
    hud.AddComponent<KeyboardControls>();
    return brake;
}

// A three-way slider (drive / neutral / reverse, or power off / middle / on) with its kind.
DashboardButton& ThreeWay(B& b, const std::string& name, eng::GameObject* parent, glm::vec2 pos,
                          eng::DashboardButton::ButtonType kind, float startValue) {
    eng::GameObject& go = b.Ui(name, parent, {1, 0}, {1, 0}, pos, {70, 220}).gameObject();
    auto& slider = go.AddComponent<eng::Slider>();
    slider.direction = eng::Slider::Direction::TopToBottom;
    slider.SetValueWithoutNotify(startValue);
    auto& control = go.AddComponent<DashboardButton>();
    control._buttonType = kind;
    if (kind == eng::DashboardButton::ButtonType::Gear)
        control.gearSlider = &slider;
    else
        control.wheel_power = &slider;
    return control;
}

// The light rigs the controller picks by level and map; the sun stays as the scene lit it.
void BuildLightRigs(B& b, GamePlayHandler& gph, bool night) {
    for (auto [name, field, colour] :
         {std::tuple{"directionallight", &gph.directionallight, glm::vec4(1, 0.97f, 0.9f, 1)},
          std::tuple{"foresetlight", &gph.foresetlight, glm::vec4(0.75f, 0.95f, 0.75f, 1)},
          std::tuple{"desertlight", &gph.desertlight, glm::vec4(1, 0.85f, 0.6f, 1)}}) {
        eng::GameObject& rig = b.Object(name, nullptr, false);
        rig.transform().setEulerAngles({40, 60, 0});
        auto& fill = rig.AddComponent<eng::Light>();
        fill.type = eng::Light::Type::Directional;
        fill.color = colour;
        fill.intensity = night ? 0.1f : 0.3f;
        fill.shadows = false;
        *field = &rig;
    }
    for (auto& go : b.scene.objects()) {
        if (go->name() == "Directional Light") gph.directionall = go->GetComponent<eng::Light>();
        if (auto* pp = go->GetComponent<eng::PostProcessing>()) gph.postprocessing = pp;
    }
}

// The start button alone shows at first; the driving controls with it.
void BuildDashboard(B& b, GamePlayHandler& gph, eng::GameObject& hud) {
    eng::GameObject& start =
        b.Ui("startenginebutton", &hud, {1, 0}, {1, 0}, {-200, 150}, {150, 150}).gameObject();
    start.AddComponent<eng::Image>().color = {0.78f, 0.23f, 0.2f, 0.95f};
    start.AddComponent<eng::Button>();
    start.AddComponent<KDX_ButtonSound>();
    Label(b, "Caption", &start, "START", {0, 0}, {1, 1}, {0, 0}, {0, 0}, 30);
    auto& starter = start.AddComponent<DashboardButton>();
    starter._buttonType = eng::DashboardButton::ButtonType::Start;
    starter.startenginebutton = &start;

    eng::GameObject& controls =
        b.Ui("controllbutton", &hud, {0, 0}, {1, 1}, {0, 0}, {0, 0}, false).gameObject();
    starter.controllbutton = &controls;
    DashboardButton& gear =
        ThreeWay(b, "gearSlider", &controls, {-300, 170}, eng::DashboardButton::ButtonType::Gear, 0.5f);
    gear.gearDirection = DashboardButton::kNeutral;  // the truck waits in neutral
    for (auto [name, field, y] : {std::tuple{"D", &gear.D, 300.0f}, std::tuple{"N", &gear.N, 260.0f},
                                  std::tuple{"R", &gear.R, 220.0f}}) {
        eng::Text& t = Label(b, name, &controls, name, {1, 0}, {1, 0}, {-360, y}, {40, 40}, 30);
        t.color = {1, 0.83f, 0.26f, 1};
        t.gameObject().SetActive(std::string(name) == "N");
        *field = &t.gameObject();
    }
    ThreeWay(b, "wheel_power", &controls, {-120, 170}, eng::DashboardButton::ButtonType::wheelpower, 0);
    CaptionPlate(b, "powerPlate", &controls, {1, 0}, {-120, 340}, {150, 32});
    eng::Text& powerCaption =
        Label(b, "powerCaption", &controls, "Power OFF", {1, 0}, {1, 0}, {-120, 340}, {160, 30}, 22);

    // The speedometer with the gear, above the steering; the numbers come from the truck.
    auto& readout = hud.AddComponent<DriveReadout>();
    readout.powerLever =
        eng::Deref(controls.transform().Find("wheel_power")).gameObject().GetComponent<eng::Slider>();
    readout.powerCaption = &powerCaption;
    eng::GameObject& dial = b.Ui("speedometer", &hud, {0, 0}, {0, 0}, {185, 250}, {240, 90}).gameObject();
    auto& dialPlate = dial.AddComponent<eng::Image>();
    dialPlate.sprite = eng::MakeSprite("dial", eng::SpriteShape::RoundedRectangle);
    dialPlate.color = {0.08f, 0.1f, 0.12f, 0.75f};
    dialPlate.raycastTarget = false;
    readout.speedText = &Label(b, "speedText", &dial, "0 km/h", {0, 0}, {0.72f, 1}, {0, 0}, {0, 0}, 34);
    readout.gearText = &Label(b, "gearText", &dial, "N", {0.72f, 0}, {1, 1}, {0, 0}, {0, 0}, 38);
    readout.gearText->color = {1, 0.83f, 0.26f, 1};
    CaptionPlate(b, "runCoinsPlate", &hud, {1, 1}, {-140, -190}, {190, 40});
    readout.coinsText = &Label(b, "runCoins", &hud, "Coins +0", {1, 1}, {1, 1}, {-140, -190}, {240, 44}, 28);
    readout.coinsText->color = {1, 0.83f, 0.26f, 1};
    // The big points counter is the highway's score: offroad the run earns coins, shown above,
    // and the counter would sit at 0 for the whole run.
    if (eng::Text* points = b.menu->totalPointsLabel.get()) points->gameObject().SetActive(false);

    gph.brakebutton = &BuildDrivingControls(b, hud, kDashboardPedals);

    // The horn, once the engine runs: above the gap between the accelerator and the gear
    // selector, within reach of the right thumb and clear of the truck, whose front (where the
    // tow line meets it) the chase view shows just over the middle of the screen.
    eng::GameObject& horn =
        b.Ui("Horn", &controls, {1, 0}, {1, 0}, {-kDashboardPedals + 70, 375}, {96, 96}).gameObject();
    auto& hornDisc = horn.AddComponent<eng::Image>();
    hornDisc.sprite = eng::MakeSprite("horn", eng::SpriteShape::Circle);
    hornDisc.color = {0.16f, 0.18f, 0.22f, 0.85f};
    auto& hornIcon =
        b.Ui("Icon", &horn, {0.22f, 0.3f}, {0.78f, 0.86f}).gameObject().AddComponent<eng::Image>();
    hornIcon.sprite = eng::MakeSprite("hornIcon", eng::SpriteShape::SpeakerOn);
    hornIcon.raycastTarget = false;
    Label(b, "Caption", &horn, "HORN", {0, 0}, {1, 0}, {0, 18}, {0, 24}, 18).raycastTarget = false;
    auto& hornButton = horn.AddComponent<eng::Button>();
    horn.AddComponent<KDX_ButtonSound>();
    B::OnClick<KDX_ButtonSiren>(hornButton, horn.AddComponent<KDX_ButtonSiren>(),
                                [](KDX_ButtonSiren& siren) { siren.Horn(); });
}

// The arrows that point the player at the start button, the gear selector and the hook.
void BuildHints(B& b, GamePlayHandler& gph, eng::GameObject& hud) {
    // Above the start button and the gear selector, pointing down at them; left of the hook
    // button, pointing right at it.
    gph.startbutton_direction = &Hint(b, "startbutton_direction", &hud, {1, 0}, {-200, 270}, true, true);
    gph.geardirection = &Hint(b, "geardirection", &hud, {1, 0}, {-300, 330}, false, true);
    gph.hookdirection = &Hint(b, "hookdirection", &hud, {1, 0.5f}, {-200, 110}, false, false);
}

// Where to go and what to mind: the marker over the next gate or the finish (in free roam the
// nearest coin), and the strip the level's hints show in. Neither takes a touch.
void BuildGuidance(B& b, eng::GameObject& hud) {
    // The hint strip first. Over its target the marker moves down clear of the strip; pinned to
    // the top edge it may pass over it, and is drawn on top.
    eng::GameObject& strip =
        b.Ui("hintPanel", &hud, {0.5f, 1}, {0.5f, 1}, {0, -170}, {560, 70}, false).gameObject();
    auto& plate = strip.AddComponent<eng::Image>();
    plate.sprite = eng::MakeSprite("hintPlate", eng::SpriteShape::RoundedRectangle);
    plate.color = {0.08f, 0.1f, 0.12f, 0.8f};
    plate.raycastTarget = false;
    auto& banner = b.Object("HintBanner", nullptr).AddComponent<HintBanner>();
    banner.panel = &strip;
    banner.hintText = &Label(b, "hintText", &strip, "", {0, 0}, {1, 1}, {0, 0}, {-30, 0}, 24);
    banner.hintText->color = {1, 0.93f, 0.7f, 1};

    eng::GameObject& marker =
        b.Ui("goalMarker", &hud, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {90, 110}, false).gameObject();
    auto& guide = b.Object("GoalMarker", nullptr).AddComponent<GoalMarker>();
    guide.marker = marker.GetComponent<eng::RectTransform>();
    guide.staysUnder.emplace_back(strip.GetComponent<eng::RectTransform>());
    auto& arrow = b.Ui("arrow", &marker, {0.5f, 1}, {0.5f, 1}, {0, -32}, {64, 64})
                      .gameObject()
                      .AddComponent<eng::Image>();
    arrow.color = {1, 0.83f, 0.26f, 1};
    arrow.raycastTarget = false;
    guide.arrow = &arrow;
    // The distance sits on a plate of its own, so that it reads over the level's card (which the
    // marker passes over in the first seconds) as well as over a bright sky.
    auto& distancePlate = b.Ui("distancePlate", &marker, {0.5f, 0}, {0.5f, 0}, {0, 18}, {104, 34})
                      .gameObject()
                      .AddComponent<eng::Image>();
    distancePlate.sprite = eng::MakeSprite("distancePlate", eng::SpriteShape::RoundedRectangle);
    distancePlate.color = {0.08f, 0.1f, 0.12f, 0.6f};
    distancePlate.raycastTarget = false;
    guide.distanceText = &Label(b, "distanceText", &marker, "", {0, 0}, {1, 0}, {0, 18}, {40, 36}, 26);
    // Built before the marker: every control it keeps off when pinned to an edge, shown yet or
    // not (the horn, the gear selector and the power lever come up with the engine, the hook
    // button at a bog), the pause and camera buttons as well as what a thumb drives with.
    for (eng::RectTransform* control : hud.GetComponentsInChildren<eng::RectTransform>(true))
        if (control->GetComponent<eng::Selectable>() || control->GetComponent<eng::UIController>())
            guide.keepClearOf.emplace_back(control);
}

// The level script: heat bar and alarm, the hook button, the Next button of the last level.
CustomScript& BuildLevelScript(B& b, GamePlayHandler& gph, eng::GameObject& hud, eng::GameObject& sounds) {
    // The kit's readout stores the truck's temperature for the script; it comes first, so the
    // script never reads what the last level's truck left behind.
    b.Object("Dashboard", nullptr).AddComponent<eng::DashboardReadout>();
    CustomScript& script = b.Object("CustomScript", nullptr).AddComponent<CustomScript>();
    script.hooksound = &Sound(b, "hooksound", &sounds, 0.9f, "winch", 110);
    eng::GameObject& heat = b.Ui("EngineHeat", &hud, {0, 1}, {0, 1}, {200, -162}, {320, 22}).gameObject();
    heat.AddComponent<eng::Image>().color = {0.1f, 0.1f, 0.12f, 0.8f};
    eng::Image& fill = b.Ui("EngineCoolBar", &heat, {0, 0}, {1, 1}).gameObject().AddComponent<eng::Image>();
    fill.type = eng::Image::Type::Filled;
    fill.fillAmount = 0;
    fill.color = {0.95f, 0.45f, 0.12f, 1};
    fill.raycastTarget = false;
    script.EngineCoolBar = &fill;
    Label(b, "heatCaption", &hud, "Engine heat", {0, 1}, {0, 1}, {200, -190}, {320, 30}, 22);
    eng::Text& alarm =
        Label(b, "heatalarm", &hud, "ENGINE HOT", {0.5f, 1}, {0.5f, 1}, {0, -220}, {420, 60}, 40);
    alarm.color = {1, 0.25f, 0.15f, 1};
    auto& blink = alarm.gameObject().AddComponent<eng::Animation>();
    blink.clip = "alarm";
    blink.clips["alarm"] = eng::Motion::Pulse(1.2f, 0.5f);
    auto& siren = alarm.gameObject().AddComponent<eng::AudioSource>();
    auto sirenClip = std::make_shared<eng::AudioClip>("EngineHotAlarm", 0.6f);
    sirenClip->voice = "alarm";
    sirenClip->pitchHz = 880;
    siren.clip = sirenClip;
    siren.volume = 0.6f;
    alarm.gameObject().AddComponent<AlarmSound>();
    alarm.gameObject().SetActive(false);
    script.heatalarm = &alarm.gameObject();
    if (eng::Transform* win = eng::Deref(b.menu->gamewinCanvas.get()).transform().Find("NextClick"))
        script.nextbutton = &win->gameObject();

    eng::GameObject& hook =
        b.Ui("hookbutton", &hud, {1, 0.5f}, {1, 0.5f}, {-90, 110}, {110, 110}, false).gameObject();
    hook.AddComponent<eng::Image>().color = {0.21f, 0.26f, 0.33f, 0.96f};
    Label(b, "Caption", &hook, "Hook", {0, 0}, {1, 1}, {0, 0}, {0, 0}, 24);
    B::OnClick<CustomScript>(hook.AddComponent<eng::Button>(), script,
                             [](CustomScript& s) { s.HookStartClicked(); });
    hook.AddComponent<KDX_ButtonSound>();
    gph.hookbutton = &hook;
    return script;
}

// The "+10" that a coin shows, and the balance panel of free roam. Returns the "+10" label.
eng::GameObject& BuildCoinPanels(B& b, GamePlayHandler& gph, eng::GameObject& hud) {
    eng::Text& add = Label(b, kCoinLabelName, &hud, "+10", {0.5f, 1}, {0.5f, 1}, {0, -160}, {200, 50}, 36);
    add.color = {1, 0.83f, 0.26f, 1};
    add.gameObject().AddComponent<cointext>();
    add.gameObject().SetActive(false);
    // The balance, left of the camera button and clear of it, behind a coin so that it reads as
    // coins and not as a stray number.
    eng::GameObject& coinPanel =
        b.Ui("Coin_panel", &hud, {1, 1}, {1, 1}, {-325, -110}, {180, 50}, false).gameObject();
    auto& coin = b.Ui("coinIcon", &coinPanel, {0, 0.5f}, {0, 0.5f}, {22, 0}, {40, 40})
                     .gameObject()
                     .AddComponent<eng::Image>();
    coin.sprite = eng::MakeSprite("coin", eng::SpriteShape::Coin);
    coin.color = {1, 0.83f, 0.26f, 1};
    coin.raycastTarget = false;
    eng::Text& balance =
        Label(b, "coins", &coinPanel, std::to_string(CoinWallet::Balance()), {0, 0}, {1, 1}, {26, 0}, {-52, 0}, 30);
    balance.alignment = eng::Text::Alignment::MiddleLeft;
    balance.gameObject().AddComponent<CoinBalanceLabel>();
    gph.Coin_panel = &coinPanel;
    gph.coin_offroad = &b.Object("coin_offroad", nullptr, false);
    gph.coin_forest = &b.Object("coin_forest", nullptr, false);
    gph.coin_Desert = &b.Object("coin_Desert", nullptr, false);
    return add.gameObject();
}

// The overheat panel and the rate prompt.
void BuildFailAndRatePanels(B& b, GamePlayHandler& gph, eng::GameObject& canvas) {
    eng::GameObject& failed = Panel(b, "levelfail", &canvas, false, {0.25f, 0.05f, 0.05f, 0.7f});
    Label(b, "title", &failed, "Engine overheated", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 150}, {600, 70}, 48);
    MenuButton(b, "RestartScene", &failed, "Restart", {0.5f, 0.5f}, {0, -40},
               [](Menu& x) { x.RestartScene(); });
    gph.levelfail = &failed;
    eng::GameObject& rate = Panel(b, "rateus", &canvas, false, {0, 0, 0, 0.6f});
    Label(b, "title", &rate, "Enjoying the trails?", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 120}, {600, 60}, 40);
    for (auto [name, caption, x] :
         {std::tuple{"rateus_fun", "Rate", -150.0f}, std::tuple{"Later", "Later", 150.0f}}) {
        eng::GameObject& go = b.Ui(name, &rate, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, -40}, {260, 64}).gameObject();
        go.AddComponent<eng::Image>().color = {0.16f, 0.18f, 0.22f, 0.92f};
        const bool rateNow = std::string(name) == "rateus_fun";
        B::OnClick<GamePlayHandler>(go.AddComponent<eng::Button>(), gph,
                                    [rateNow](GamePlayHandler& h) { rateNow ? h.rateus_fun() : h.Later(); });
        go.AddComponent<KDX_ButtonSound>();
        Label(b, "Caption", &go, caption, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    }
    gph.rateus = &rate;
}

// What the levels are laid out in: the career levels' templates, the depot, and in free roam the
// three maps on their spawn points, each map's coins in its own set.
void BuildLevelContents(B& b, Handler& handler, GamePlayHandler& gph, CustomScript& script,
                        eng::GameObject& coinLabel) {
    // The career levels' contents, one template per level; the script creates the stored one.
    for (int i = 0; i < kCareerLevels; ++i) script.LevelsArray.push_back(CareerLevelPrefab(i));
    // The truck is fitted (engine off, cab guard, tow hook) whatever the level lays out.
    gph.gameObject().AddComponent<CareerTruckSetup>();

    gph.offroadenv = OffroadEnvironmentPrefab();
    // The depot the career trucks start from, off the trails; free roam puts it away.
    eng::GameObject& depot = b.Object("warehouse", nullptr);
    depot.setTag("warehouse");
    depot.transform().setPosition(kWarehousePosition + glm::vec3(0, kWarehouseSize.y / 2, 0));
    PropCollider(depot, kWarehouseSize, false);
    PropLook(depot, kWarehouseSize, {0.55f, 0.5f, 0.42f, 1}, eng::MaterialLook::Plain);

    if (eng::Prefs::getInt(keys::kModeSelection) != 0) return;
    const eng::Ref<eng::GameObject> sets[kFreeRoamMaps] = {gph.coin_offroad, gph.coin_forest,
                                                           gph.coin_Desert};
    for (int m = 0; m < kFreeRoamMaps; ++m) {
        const std::size_t point = std::size_t(Handler::kFreeRoamSpawnPoints[m]);
        std::optional<CareerLevel> map = FindFreeRoamMap(m);
        if (!map || point >= handler.spawnPoint.size()) continue;
        BuildFreeRoamMap(b.scene, *map, eng::Deref(handler.spawnPoint[point].get()), &coinLabel,
                         sets[m].get());
    }
}

void BuildLevelController(B& b, Handler& handler, bool night) {
    eng::GameObject& hud = eng::Deref(b.menu->gameplayCanvas.get());
    eng::GameObject& canvas = eng::Deref(hud.transform().parent()).gameObject();
    GamePlayHandler& gph = b.Object("GamePlayHandler", nullptr).AddComponent<GamePlayHandler>();
    gph.KDXGPH = &handler;
    BuildLightRigs(b, gph, night);

    eng::GameObject& sounds = b.Object("levelSounds", nullptr);
    gph.MudSound = &Sound(b, "MudSound", &sounds, 1.5f, "squelch", 90);
    gph.gearsound = &Sound(b, "gearsound", &sounds, 0.25f, "clunk", 140);
    gph.level_win = &Sound(b, "level_win", &sounds, 1.5f, "fanfare", 523);
    gph.level_fail = &Sound(b, "level_fail", &sounds, 1.5f, "failjingle", 330);
    // The jingles play over the stopped game.
    gph.level_win->ignoreListenerPause = true;
    gph.level_fail->ignoreListenerPause = true;

    // The career level's card goes in first, so that it lies under the rest of the HUD: the
    // controls that come up while it shows (the horn) and the goal marker with its distance stay
    // in sight over it.
    const bool career = eng::Prefs::getInt(keys::kModeSelection) == 1;
    const int index = eng::Prefs::getInt(keys::kLevelIndex);
    const std::optional<CareerLevel> level = career ? FindCareerLevel(index) : std::nullopt;
    if (level) BuildLevelCard(b, hud, *level);
    BuildDashboard(b, gph, hud);
    CustomScript& script = BuildLevelScript(b, gph, hud, sounds);
    BuildHints(b, gph, hud);
    BuildGuidance(b, hud);
    eng::GameObject& coinLabel = BuildCoinPanels(b, gph, hud);
    BuildFailAndRatePanels(b, gph, canvas);
    BuildLevelContents(b, handler, gph, script, coinLabel);
    if (career) {
        if (level) BuildLevelScore(b, eng::Deref(b.menu->gamewinCanvas.get()), index, level->parTime);
        // The level's best run so far drives along as a ghost.
        GhostTruck& ghost = b.Object("GhostTruck", nullptr).AddComponent<GhostTruck>();
        ghost.level = index;
        ghost.buildLook = [](eng::GameObject& root, std::string_view prefab) {
            BuildVehicleGhostLook(root, prefab);
        };
        // Failed twice: the autopilot's run offered as the ghost to follow.
        ShowMeHow& how = b.Object("ShowMeHow", nullptr).AddComponent<ShowMeHow>();
        how.level = index;
        eng::Button& show =
            MenuButton(b, "ShowTheWay", &canvas, "Show me how", {0.5f, 0.5f}, {0, -250}, {}, {360, 64});
        B::OnClick<ShowMeHow>(show, how, [](ShowMeHow& h) { h.ShowTheWay(); });
        how.offer = &show.gameObject();
    }
}

}  // namespace

void AddDrivingControls(eng::Scene& scene, KDX_MenuHandlerGameplay& menu) {
    eng::GameObject* hud = menu.gameplayCanvas.get();
    if (!hud) return;
    B b{scene, &menu};
    BuildDrivingControls(b, *hud, kCornerPedals);
    // The horn, above the pedals where the right thumb rests between them: clear of the steering
    // (bottom left), of the top banner and of the pause and camera buttons (top right). With no
    // engine to start here it shows from the first frame; the kit's horn kind sounds the player's
    // vehicle.
    constexpr float kHornSize = 104;
    constexpr glm::vec2 kHornAt{-kCornerPedals - 75, 320};  // centre, from the bottom-right corner
    eng::GameObject& horn = b.Ui("hornbutton", hud, {1, 0}, {1, 0}, kHornAt, {kHornSize, kHornSize}).gameObject();
    auto& disc = horn.AddComponent<eng::Image>();
    disc.sprite = eng::MakeSprite("horn", eng::SpriteShape::Circle);
    disc.color = {0.16f, 0.18f, 0.22f, 0.85f};
    auto& icon = b.Ui("Icon", &horn, {0.22f, 0.3f}, {0.78f, 0.86f}).gameObject().AddComponent<eng::Image>();
    icon.sprite = eng::MakeSprite("hornIcon", eng::SpriteShape::SpeakerOn);
    icon.raycastTarget = false;
    Label(b, "Caption", &horn, "HORN", {0, 0}, {1, 0}, {0, 18}, {0, 24}, 18).raycastTarget = false;
    horn.AddComponent<eng::Button>();
    horn.AddComponent<eng::DashboardButton>()._buttonType = eng::DashboardButton::ButtonType::Horn;
}

void BuildGameplayScene(eng::Scene& scene) {
    const bool night = scene.name() == "NightGamePlay";
    eng::LayerTable& layers = eng::Engine::Current().layers();
    if (layers.NameToLayer("TrafficCar") < 0) layers.SetName(kTrafficCarLayer, "TrafficCar");
    B b{scene, {}};
    Handler& handler = b.Object("KDX_GameplayHandler", nullptr).AddComponent<Handler>();
    // Every run is recorded: the recent runs, the best of each level and a save for a bug report.
    b.Object("ReplayRecorder", nullptr).AddComponent<ReplayRecorder>().match = &handler;
    handler._gameType = Handler::GameType::freeRoamMode;
    handler._dayType = night ? Handler::DayType::night : Handler::DayType::day;
    b.menu = &b.Object("KDX_MenuHandlerGameplay", nullptr).AddComponent<Menu>();
    BuildWorld(b, handler, night);
    BuildHud(b);
    AddSoundtrack(scene, KDX_Soundtracks::Type::FreeRoam);
    if (night) AddNightAmbience(scene);
    AddOverlays(scene);
    // Offroad play, career level or free-roam map: the level controller, its dashboard and the
    // level script. The truck waits for the start button and the gear selector.
    auto& setup = b.Object("OffroadPlay", nullptr).AddComponent<OffroadPlaySetup>();
    eng::Ref<Menu> menu = b.menu;
    eng::Ref<Handler> match = &handler;
    setup.build = [&scene, menu, match, night] {
        B offroad{scene, menu};
        BuildLevelController(offroad, eng::Deref(match.get()), night);
    };
}

}  // namespace content

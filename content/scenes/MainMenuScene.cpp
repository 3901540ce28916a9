// The "MainMenu" scene: entrance, showroom with the turntable, orbit camera and lights, mode and
// level choice, options, loading panel, quit confirmation and the error panel. Objects are named
// after the menu field that holds them; buttons after the operation they call, with the argument
// after a colon where several buttons share one operation.
//
// The screen is a 1280x720 landscape phone: a sidebar on the left holds the entrance, the
// showroom fills the rest, and the play setup, loading screen and dialogs cover everything.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "content/prefabs/VehicleLooks.h"
#include "content/scenes/ArenaScenes.h"
#include "content/scenes/Builder.h"
#include "content/scenes/HighwayScenes.h"
#include "content/scenes/Overlays.h"
#include "content/scenes/Scenes.h"
#include "content/scenes/Soundtrack.h"
#include "content/scenes/UiKit.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LightGlow.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/services/Prefs.h"
#include "engine/services/Screen.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/MyAdsFunctions.h"
#include "game/menu/ButtonLook.h"
#include "game/menu/KDX_ButtonSlideAnimation.h"
#include "game/menu/KDX_ControllerType.h"
#include "game/menu/KDX_DisplayTotal.h"
#include "game/menu/KDX_Error.h"
#include "game/menu/KDX_FreeCoins.h"
#include "game/menu/KDX_GraphicsHigh.h"
#include "game/menu/KDX_GraphicsLensFlares.h"
#include "game/menu/KDX_GraphicsLow.h"
#include "game/menu/KDX_GraphicsMedium.h"
#include "game/menu/KDX_LevelHandler.h"
#include "game/menu/KDX_LightsShowroom.h"
#include "game/menu/KDX_MenuHandlerMainMenu.h"
#include "game/menu/KDX_OrbitCamera.h"
#include "game/menu/KDX_SelectScene.h"
#include "game/menu/KDX_TextScaler.h"
#include "game/menu/LevelStarsRow.h"
#include "game/menu/PlaySetupPanel.h"
#include "game/menu/ShowroomDressing.h"
#include "game/menu/ShowroomFraming.h"
#include "game/replay/GhostTruck.h"
#include "game/shell/KDX_PlayerVehicles.h"
#include "game/shell/PrefKeys.h"
#include "game/shell/VolumeLevel.h"
#include "game/util/FpsReadoutSwitch.h"

namespace content {

namespace {

using Menu = KDX_MenuHandlerMainMenu;
using ui::Place;
namespace pal = ui::palette;
using Align = eng::Text::Alignment;
using Shape = eng::SpriteShape;

constexpr int kCareerLevels = 15;
constexpr const char* kFreeRoamMaps[] = {"Offroad", "Forest", "Desert"};
constexpr glm::vec4 kMapColors[] = {
    {0.45f, 0.33f, 0.20f, 1}, {0.17f, 0.38f, 0.21f, 1}, {0.72f, 0.56f, 0.30f, 1}};

// The coin balance's pulse when it changes.
constexpr float kCoinPulseScale = 1.25f;
constexpr float kCoinPulseSeconds = 0.4f;

// The sidebar's width; the showroom camera draws the rest of the screen.
constexpr float kSidebarWidth = ShowroomDressing::kSidebarWidth;
// The showroom's centre, in canvas units from the screen's centre.
constexpr float kShowroomCentreX = kSidebarWidth / 2;

// The showroom set: the turntable stands on a floor a little below the spawn point, so vehicles
// placed at the spawn point stand on its top plate.
constexpr float kTurntableRadius = 3.4f;  // wide enough for the longest hauler
constexpr float kTurntableHeight = 0.25f;
constexpr float kOrbitDistance = 13;  // m
constexpr float kOrbitPitch = 15;     // degrees, looking down at the turntable
constexpr float kCameraFov = 50;      // degrees, vertical
constexpr float kLampHeight = 4.6f;   // m above the glow ring
constexpr float kLampSpread = 4.6f;   // m from the centre along x and z
constexpr float kStandYaw = 150;      // degrees, the vehicles' facing on the turntable

// The showroom look of each catalogue template, by its registered name, and its paint.
struct ShowroomLook {
    const char* prefab;
    VehicleKind kind;
    glm::vec4 paint;
};
constexpr ShowroomLook kShowroomLooks[] = {
    {"PickupTruck", VehicleKind::PickupTruck, {0.75f, 0.12f, 0.08f, 1}},
    {"OffroadJeep", VehicleKind::OffroadJeep, {0.30f, 0.42f, 0.22f, 1}},
    {"CargoTruck", VehicleKind::CargoTruck, {0.15f, 0.35f, 0.70f, 1}},
    {"MonsterTruck", VehicleKind::MonsterTruck, {0.95f, 0.62f, 0.10f, 1}},
    {"HeavyHauler", VehicleKind::HeavyHauler, {0.85f, 0.85f, 0.82f, 1}},
    {"ArmyTank", VehicleKind::ArmyTank, {0.33f, 0.36f, 0.24f, 1}},
};

// Dresses `target` in the showroom look of the catalogue template `prefab`, if it has one.
bool DressShowroomLook(eng::GameObject& target, const std::string& prefab) {
    for (const ShowroomLook& look : kShowroomLooks)
        if (prefab == look.prefab) {
            BuildVehicleLook(target, look.kind, look.paint);
            return true;
        }
    return false;
}

using B = Builder<Menu>;

eng::Text& Label(B& b, const std::string& name, eng::GameObject* parent, const Place& place,
                 const std::string& text, const ui::TextStyle& style = {}, bool active = true) {
    return ui::Label(b.scene, name, parent, place, text, style, active);
}

// A button whose click runs `op` on the menu (nothing once the menu is gone).
eng::Button& MenuButton(B& b, const std::string& name, eng::GameObject* parent, const Place& place,
                        const std::string& caption, const ui::ButtonStyle& style,
                        std::function<void(Menu&)> op) {
    eng::Button& button = ui::Button(b.scene, name, parent, place, caption, style);
    b.OnMenuClick(button, std::move(op));
    return button;
}

// A round button that shows only an icon (the arrows, the close cross).
eng::Button& IconButton(B& b, const std::string& name, eng::GameObject* parent, const Place& place,
                        Shape icon, glm::vec4 color, std::function<void(Menu&)> op) {
    ui::ButtonStyle style;
    style.color = color;
    style.shape = Shape::Circle;
    eng::Button& button = MenuButton(b, name, parent, place, "", style, std::move(op));
    float side = place.size.y * 0.5f;
    ui::Icon(b.scene, "Icon", &button.gameObject(), Place::Centre({0, 0}, {side, side}), icon);
    return button;
}

// A centred dialog box drawn first inside a full-screen dimmer.
void DialogBox(B& b, eng::GameObject& dimmer, glm::vec2 size) {
    ui::Card(b.scene, "dialogBox", &dimmer, Place::Centre({0, 0}, size), pal::kCardLight);
}

ui::ButtonStyle Style(glm::vec4 color, int fontSize = 28) {
    ui::ButtonStyle s;
    s.color = color;
    s.fontSize = fontSize;
    return s;
}

ui::ButtonStyle WithIcon(glm::vec4 color, Shape icon, int fontSize = 28) {
    ui::ButtonStyle s = Style(color, fontSize);
    s.hasIcon = true;
    s.icon = icon;
    return s;
}

void SetIconColor(eng::Button& button, glm::vec4 color) {
    if (eng::Transform* icon = button.transform().Find("Icon"))
        if (auto* image = icon->gameObject().GetComponent<eng::Image>()) image->color = color;
}

// A dark studio: a gradient backdrop, the far floor fading into it.
void SetUpShowroomLook() {
    eng::RenderEnvironment& env = eng::RenderSettings::current();
    env.skyTopColor = {0.04f, 0.05f, 0.08f};
    env.skyHorizonColor = {0.20f, 0.23f, 0.30f};
    env.groundColor = {0.06f, 0.06f, 0.07f};
    env.ambientLight = {0.28f, 0.30f, 0.36f};
    env.fog = true;
    env.fogMode = eng::RenderEnvironment::FogMode::Linear;
    env.fogColor = env.skyHorizonColor;
    env.fogStartDistance = 10;
    env.fogEndDistance = 40;
}

eng::MeshRenderer& Draw(eng::GameObject& go, eng::MeshRef mesh, eng::MaterialRef material) {
    go.AddComponent<eng::MeshFilter>().mesh = std::move(mesh);
    auto& r = go.AddComponent<eng::MeshRenderer>();
    r.material = std::move(material);
    return r;
}

eng::MaterialRef Surface(const char* name, eng::MaterialLook look, glm::vec4 color, float smoothness) {
    eng::MaterialRef m = eng::Material::Make(name, look, color);
    m->smoothness = smoothness;
    return m;
}

// The camera of the entrance: it frames the turntable as the showroom camera first sees it,
// shifted so that the turntable stands in the middle of the space right of the sidebar.
void BuildEntranceCamera(B& b) {
    eng::GameObject& camera = b.scene.CreateGameObject("Main Camera");
    camera.setTag("MainCamera");
    camera.AddComponent<eng::AudioListener>();
    auto& cam = camera.AddComponent<eng::Camera>();
    cam.fieldOfView = kCameraFov;
    cam.nearClipPlane = 0.1f;
    cam.farClipPlane = 200;
    camera.AddComponent<eng::PostProcessing>();
    glm::quat pitch = eng::Transform::FromEuler({kOrbitPitch, 0, 0});
    camera.transform().setPosition(pitch * glm::vec3(0, 0, -kOrbitDistance));
    // Pixels per metre at the turntable's distance, from the vertical field of view.
    float focal = 360.0f / std::tan(glm::radians(kCameraFov * 0.5f));
    float shift = kOrbitDistance * kShowroomCentreX / focal;
    camera.transform().LookAt({-shift, 0, 0});
}

void BuildErrorPanel(B& b, eng::GameObject* popupRoot) {
    eng::GameObject& errorRoot = ui::Group(b.scene, "KDX_Error", popupRoot, Place::Fill());
    auto& error = errorRoot.AddComponent<KDX_Error>();
    eng::Image& errorDimmer =
        ui::Panel(b.scene, "content", &errorRoot, Place::Fill(), pal::kDimmer, Shape::Rectangle, false);
    ui::FullScreenBackdrop(b.scene, errorDimmer);
    eng::GameObject& errorPanel = errorDimmer.gameObject();
    error.content = &errorPanel;
    DialogBox(b, errorPanel, {660, 330});
    error.infoText = &Label(b, "infoText", &errorPanel, Place::Centre({0, 50}, {580, 150}), "", {28});
    eng::Button& close =
        ui::Button(b.scene, "Close", &errorPanel, Place::Centre({-135, -100}, {230, 70}), "OK");
    B::OnClick<KDX_Error>(close, error, [](KDX_Error& e) { e.Close(); });
    MenuButton(b, "EnableMenu:getCoinsMenu", &errorPanel, Place::Centre({135, -100}, {230, 70}), "Get coins",
               WithIcon(pal::kAccent, Shape::Coin, 26), [](Menu& x) { x.GetCoinsFromError(); });
}

// Always on screen: the sidebar behind the entrance, and the coin balance. Returns the sidebar's root.
eng::GameObject& BuildBackground(B& b, eng::GameObject* menuRoot, eng::GameObject& hudRoot) {
    Menu& m = *b.menu;
    eng::GameObject& background = ui::Group(b.scene, "backgroundMenu", menuRoot, Place::Fill());
    m.backgroundMenu = &background;
    ui::Panel(b.scene, "sidebar", &background, {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {kSidebarWidth, 0}},
              {0.06f, 0.07f, 0.10f, 1}, Shape::Rectangle)
        .raycastTarget = false;
    ui::Panel(b.scene, "sidebarEdge", &background,
              {{0, 0}, {0, 1}, {0, 0.5f}, {kSidebarWidth - 4, 0}, {4, 0}}, pal::kAccent, Shape::Rectangle)
        .raycastTarget = false;

    eng::GameObject& coinsBadge =
        ui::Panel(b.scene, "coinsBadge", &hudRoot, Place::Pinned({1, 1}, {-24, -18}, {240, 64}), pal::kPanel)
            .gameObject();
    ui::Icon(b.scene, "coinIcon", &coinsBadge, Place::Pinned({0, 0.5f}, {10, 0}, {46, 46}), Shape::Coin,
             pal::kGold);
    m.coinsText = &Label(b, "coinsText", &coinsBadge, {{0, 0}, {1, 1}, {0, 0.5f}, {66, 0}, {-66 - 18, 0}},
                         "0", {34, pal::kGold, Align::MiddleRight, true});
    // The free-coins offer beside the balance: it opens the get-coins panel, and shows only when
    // videos pay coins and the internet answers.
    MenuButton(b, "FreeCoins", &hudRoot, Place::Pinned({1, 1}, {-276, -18}, {180, 64}), "Free coins",
               WithIcon(pal::kGo, Shape::Play, 20), [](Menu& x) { x.EnableMenu(x.getCoinsMenu.get()); })
        .gameObject()
        .AddComponent<KDX_FreeCoins>();
    // The balance pulses whenever it changes: a purchase, a reward.
    eng::GameObject& coins = m.coinsText.get()->gameObject();
    coins.AddComponent<KDX_DisplayTotal>();
    auto& pulse = coins.AddComponent<eng::Animation>();
    pulse.clip = "pulse";
    pulse.clips["pulse"] = eng::Motion::Pulse(kCoinPulseScale, kCoinPulseSeconds);
    pulse.unscaledTime = true;
    coins.AddComponent<KDX_TextScaler>();
    return background;
}

// The showroom set in the world: the floor, the turntable, its camera and its lights.
struct ShowroomSet {
    eng::GameObject& turntable;
    eng::GameObject& camera;
    KDX_LightsShowroom& lights;
    eng::MeshRenderer& glowRing;
};

void BuildTurntable(B& b, eng::GameObject& turntable) {
    // The floor and the turntable's two plates hang below the spawn point, whose height is the
    // top of the turntable.
    eng::GameObject& floor = b.Object("showroomFloor", nullptr);
    floor.transform().setPosition({0, -kTurntableHeight, 0});
    // A grid, not a single quad: the fog is worked out at the vertices, and the floor should
    // fade into the backdrop with distance rather than all at once.
    Draw(floor, eng::Mesh::Heightfield(80, 80, 40, [](float, float) { return 0.0f; }),
         Surface("Showroom floor", eng::MaterialLook::Plain, {0.08f, 0.09f, 0.11f, 1}, 0.55f));
    eng::GameObject& base = b.Object("turntableBase", &turntable);
    base.transform().setLocalPosition({0, -kTurntableHeight * 0.5f - 0.01f, 0});
    Draw(base, eng::Mesh::Cylinder(kTurntableRadius, kTurntableHeight - 0.02f, 48),
         Surface("Turntable base", eng::MaterialLook::Metal, {0.18f, 0.19f, 0.21f, 1}, 0.6f));
    eng::GameObject& plate = b.Object("turntablePlate", &turntable);
    plate.transform().setLocalPosition({0, -0.04f, 0});
    Draw(plate, eng::Mesh::Cylinder(kTurntableRadius - 0.25f, 0.08f, 48),
         Surface("Turntable plate", eng::MaterialLook::Metal, {0.42f, 0.44f, 0.47f, 1}, 0.8f));
}

// The lamps above the turntable and the ring glowing round its foot, in the cycling colour.
ShowroomSet BuildShowroomLights(B& b, eng::GameObject& turntable, eng::GameObject& showroomCamera) {
    eng::GameObject& keyLight = b.Object("showroomKeyLight", nullptr);
    auto& sun = keyLight.AddComponent<eng::Light>();
    sun.type = eng::Light::Type::Directional;
    sun.color = {1.0f, 0.96f, 0.90f, 1};
    sun.intensity = 0.85f;
    keyLight.transform().setEulerAngles({50, 30, 0});

    eng::GameObject& lightsRoot = b.Object("ShowroomLights", nullptr);
    auto& lights = lightsRoot.AddComponent<KDX_LightsShowroom>();
    eng::GameObject& lightsMain = b.Object("lightsMain", &lightsRoot);
    lightsMain.transform().setLocalPosition({0, -kTurntableHeight + 0.04f, 0});
    eng::MeshRenderer& glowRing =
        Draw(lightsMain, eng::Mesh::Cylinder(kTurntableRadius + 0.12f, 0.06f, 48),
             eng::Material::Make("Showroom glow", eng::MaterialLook::Plain, {1, 1, 1, 1}));
    eng::MeshRef lampMesh = eng::Mesh::Sphere(0.16f);
    for (int i = 0; i < 4; ++i) {
        eng::GameObject& lamp = b.Object("Lamp" + std::to_string(i), &lightsMain);
        float sx = (i % 2 == 0) ? -1.0f : 1.0f, sz = (i < 2) ? -1.0f : 1.0f;
        lamp.transform().setLocalPosition({sx * kLampSpread, kLampHeight, sz * kLampSpread});
        auto& light = lamp.AddComponent<eng::Light>();
        light.type = eng::Light::Type::Point;
        light.range = 15;
        light.intensity = 1.3f;
        Draw(lamp, lampMesh,
             eng::Material::Make("Showroom lamp", eng::MaterialLook::Plain, {0.1f, 0.1f, 0.1f, 1}));
        lamp.AddComponent<eng::LightGlow>().light = &light;
    }
    lights.lightsMain = &lightsMain;
    return {turntable, showroomCamera, lights, glowRing};
}

ShowroomSet BuildShowroomSet(B& b) {
    Menu& m = *b.menu;
    eng::GameObject& turntable = b.Object("spawnTransform", nullptr);
    m.spawnTransform = &turntable.transform();
    // Vehicles stand turned towards the camera's first view, nose to the front left.
    turntable.transform().setEulerAngles({0, kStandYaw, 0});
    BuildTurntable(b, turntable);

    eng::GameObject& showroomCamera = b.Object("showroomCamera", nullptr);
    showroomCamera.transform().setPosition({0, 2, -10});
    showroomCamera.transform().setLocalEulerAngles({kOrbitPitch, 0, 0});
    // Drawn over the entrance camera, right of the sidebar, so that the circling turntable
    // stays clear of the entrance buttons.
    auto& cam = showroomCamera.AddComponent<eng::Camera>();
    cam.fieldOfView = kCameraFov;
    cam.nearClipPlane = 0.1f;
    cam.farClipPlane = 200;
    cam.depth = 1;
    auto& orbit = showroomCamera.AddComponent<KDX_OrbitCamera>();
    orbit.target = &turntable.transform();
    orbit.distance = kOrbitDistance;
    showroomCamera.AddComponent<ShowroomFraming>().baseDistance = kOrbitDistance;
    m.showroomCamera = &showroomCamera;
    return BuildShowroomLights(b, turntable, showroomCamera);
}

// The bar under the turntable: the shown vehicle's name and price, then Buy or Select, or a
// notice in their place. Returns the vehicle's name and the Buy button.
std::pair<eng::Text*, eng::Button*> BuildShowroomBar(B& b, eng::GameObject& showroom) {
    Menu& m = *b.menu;
    eng::GameObject& bar = ui::Panel(b.scene, "showroomBar", &showroom,
                                     Place::Centre({kShowroomCentreX, -262}, {760, 124}), pal::kPanel)
                               .gameObject();
    eng::Text& vehicleName = Label(b, "vehicleName", &bar, Place::Pinned({0, 1}, {24, -12}, {400, 44}), "",
                                   {32, pal::kText, Align::MiddleLeft, true});
    m.priceText = &Label(b, "priceText", &bar, Place::Pinned({0, 0}, {24, 16}, {70, 48}), "Price",
                         {20, pal::kMuted, Align::MiddleLeft});
    ui::Icon(b.scene, "priceCoin", &bar, Place::Pinned({0, 0}, {94, 20}, {40, 40}), Shape::Coin, pal::kGold);
    m.truckcoinsText = &Label(b, "truckcoinsText", &bar, Place::Pinned({0, 0}, {142, 16}, {220, 48}), "0",
                              {32, pal::kGold, Align::MiddleLeft, true});
    const Place slot = Place::Pinned({1, 0.5f}, {-20, 0}, {300, 76});
    eng::Button& buy = MenuButton(b, "BuyVehicle", &bar, slot, "Buy", WithIcon(pal::kAccent, Shape::Coin),
                                  [](Menu& x) { x.BuyVehicle(); });
    m.buyThisVehicle = &buy.gameObject();
    m.selectButton =
        &MenuButton(b, "SelectCar", &bar, slot, "Select", WithIcon(pal::kGo, Shape::Check), [](Menu& x) {
             x.SelectCar();
         }).gameObject();
    const Place notice = Place::Pinned({1, 0.5f}, {-20, 0}, {430, 80});
    const ui::TextStyle noticeText{21, pal::kText, Align::MiddleCenter, true};
    for (auto [field, name, text] :
         {std::tuple{&m.cantSelectThisVehicle, "cantSelectThisVehicle",
                     "This vehicle cannot be used in this mode"},
          std::tuple{&m.cantBuyThisVehicle, "cantBuyThisVehicle", "This vehicle is not for sale yet"}}) {
        eng::Text& t = Label(b, name, &bar, notice, text, noticeText, false);
        auto& pill = t.gameObject().AddComponent<eng::Image>();
        pill.color = {0.48f, 0.15f, 0.13f, 0.96f};
        pill.sprite = eng::MakeSprite(name, Shape::RoundedRectangle);
        *field = &t.gameObject();
    }
    return {&vehicleName, &buy};
}

// The garage: the catalogue on the turntable, the arrows that turn through it, the bar, and the
// dressing that keeps the set in step with the menu.
void BuildShowroom(B& b, eng::GameObject* menuRoot, eng::Canvas& menuCanvas, const ShowroomSet& set) {
    Menu& m = *b.menu;
    if (const KDX_PlayerVehicles* catalogue = KDX_PlayerVehicles::Instance()) {
        for (const auto& v : catalogue->vehicles) {
            m.playervehicle.push_back(v.vehicle);
            m.truckcoins.push_back(int(v.price));
        }
    } else {
        eng::Log::error("MainMenu: no vehicle catalogue; the showroom is empty");
    }

    eng::GameObject& showroom = ui::Group(b.scene, "showroom", menuRoot, Place::Fill(), false);
    m.showroom = &showroom;
    IconButton(b, "negativeCarIndex", &showroom, Place::Centre({kShowroomCentreX - 340, 0}, {84, 84}),
               Shape::ArrowLeft, pal::kPanel, [](Menu& x) { x.negativeCarIndex(); });
    IconButton(b, "positiveCarIndex", &showroom, Place::Centre({kShowroomCentreX + 340, 0}, {84, 84}),
               Shape::ArrowRight, pal::kPanel, [](Menu& x) { x.positiveCarIndex(); });
    auto [vehicleName, buy] = BuildShowroomBar(b, showroom);

    // On the lights, which are always out, so that the lamps cycle behind the entrance too.
    auto& dressing = set.lights.gameObject().AddComponent<ShowroomDressing>();
    dressing.stand = &set.turntable.transform();
    dressing.dressLook = DressShowroomLook;
    dressing.showroomView = set.camera.GetComponent<eng::Camera>();
    dressing.canvas = &menuCanvas;
    dressing.FitShowroomView();
    dressing.menu = &m;
    dressing.lights = &set.lights;
    dressing.glowRing = &set.glowRing;
    dressing.vehicleName = vehicleName;
    dressing.price = m.truckcoinsText;
    dressing.buyCaption = ui::CaptionOf(*buy);
}

KDX_ButtonSlideAnimation& SlideIn(eng::Button& button, KDX_ButtonSlideAnimation::SlideFrom from) {
    auto& slide = button.gameObject().AddComponent<KDX_ButtonSlideAnimation>();
    slide.slideFrom = from;
    slide.actWhenEnabled = true;
    return slide;
}

void BuildEntrance(B& b, eng::GameObject* menuRoot, eng::GameObject& background) {
    Menu& m = *b.menu;
    eng::GameObject& entrance = ui::Group(b.scene, "entranceMenu", menuRoot, Place::Fill());
    m.entranceMenu = &entrance;
    Label(b, "gameTitle", &background, Place::Pinned({0, 1}, {48, -30}, {380, 80}), "TOWLINE",
          {66, pal::kAccent, Align::MiddleLeft, true});
    Label(b, "gameTagline", &background, Place::Pinned({0, 1}, {52, -108}, {380, 32}),
          "Trucks, mud and a tow hook", {22, pal::kMuted, Align::MiddleLeft});
    const float column = kSidebarWidth - 2 * 48;
    eng::Button& play = MenuButton(
        b, "EnableMenu:selectVehicleMenu", &entrance, Place::Pinned({0, 0.5f}, {48, 110}, {column, 92}),
        "Start", WithIcon(pal::kAccent, Shape::Play, 36), [](Menu& x) { x.OpenPlaySetup(); });
    eng::Button& garage =
        MenuButton(b, "ShowroomMenu", &entrance, Place::Pinned({0, 0.5f}, {48, 0}, {column, 78}), "Garage",
                   WithIcon(pal::kButton, Shape::Steering, 30), [](Menu& x) { x.ShowroomMenu(); });
    eng::Button& options =
        MenuButton(b, "OptionsMenu", &entrance, Place::Pinned({0, 0.5f}, {48, -96}, {column, 78}), "Options",
                   WithIcon(pal::kButton, Shape::Gear, 30), [](Menu& x) { x.OptionsMenu(); });
    const glm::vec4 small = pal::kPanelLight;
    eng::Button& more = MenuButton(b, "MoreGames", &entrance, Place::Pinned({0, 0}, {48, 40}, {140, 58}),
                                   "More games", Style(small, 18), [](Menu& x) { x.MoreGames(); });
    eng::Button& rate = MenuButton(b, "RateUs", &entrance, Place::Pinned({0, 0}, {196, 40}, {108, 58}),
                                   "Rate us", Style(small, 18), [](Menu& x) { x.RateUs(); });
    eng::Button& exit =
        MenuButton(b, "Exit", &entrance, Place::Pinned({0, 0}, {312, 40}, {kSidebarWidth - 48 - 312, 58}),
                   "Exit", Style(pal::kDanger, 18), [](Menu& x) { x.Exit(); });

    // Each time the entrance opens, the big buttons slide in from the left one after another,
    // then the small row rises from below.
    KDX_ButtonSlideAnimation* before = nullptr;
    for (eng::Button* button : {&play, &garage, &options}) {
        KDX_ButtonSlideAnimation& slide = SlideIn(*button, KDX_ButtonSlideAnimation::SlideFrom::Left);
        slide.playWhenThisEnds = before;
        before = &slide;
    }
    for (eng::Button* button : {&more, &rate, &exit})
        SlideIn(*button, KDX_ButtonSlideAnimation::SlideFrom::Buttom).playWhenThisEnds = before;
}

// The icon child of a button made WithIcon, for the widgets that swap its sprite.
eng::GameObject* IconOf(eng::Button& button) {
    eng::Transform* t = button.transform().Find("Icon");
    return t ? &t->gameObject() : nullptr;
}

// Lit and unlit faces of the options' icons.
constexpr glm::vec4 kIconOn{0.45f, 1.0f, 0.55f, 1};
constexpr glm::vec4 kIconOff{0.55f, 0.58f, 0.62f, 1};

template <class Widget>
Widget& IconWidget(eng::Button& button, Shape on, Shape off) {
    eng::GameObject& icon = eng::Deref(IconOf(button));
    auto& w = icon.AddComponent<Widget>();
    w.onSprite = eng::MakeSprite("on", on, kIconOn);
    w.offSprite = eng::MakeSprite("off", off, kIconOff);
    return w;
}

void BuildOptions(B& b, eng::GameObject* menuRoot) {
    Menu& m = *b.menu;
    eng::GameObject& options = ui::Card(b.scene, "optionsMenu", menuRoot,
                                        Place::Centre({kShowroomCentreX, 0}, {580, 440}), pal::kCard, false);
    m.optionsMenu = &options;
    Label(b, "optionsTitle", &options, Place::Pinned({0.5f, 1}, {0, -16}, {400, 52}), "Options",
          {38, pal::kText, Align::MiddleCenter, true});
    IconButton(b, "OptionsMenu", &options, Place::Pinned({1, 1}, {-14, -14}, {54, 54}), Shape::Cross,
               pal::kButton, [](Menu& x) { x.OptionsMenu(); });
    const ui::TextStyle rowLabel{24, pal::kMuted, Align::MiddleLeft};
    Label(b, "graphicsLabel", &options, Place::Pinned({0, 1}, {32, -66}, {300, 30}), "Graphics", rowLabel);
    const char* names[] = {"LowGraphics", "MedGraphics", "HighGraphics"};
    const char* captions[] = {"Low", "Medium", "High"};
    void (Menu::*ops[])() = {&Menu::LowGraphics, &Menu::MedGraphics, &Menu::HighGraphics};
    for (int i = 0; i < 3; ++i) {
        eng::Button& level = MenuButton(
            b, names[i], &options, Place::Pinned({0, 1}, {32 + i * 176.0f, -96}, {164, 56}), captions[i],
            WithIcon(pal::kButton, Shape::Check, 24), [op = ops[i]](Menu& x) { (x.*op)(); });
        ui::Look(level, false, [i] { return eng::QualitySettings::GetQualityLevel() == i; });
        if (i == 0) IconWidget<KDX_GraphicsLow>(level, Shape::Check, Shape::Ring);
        if (i == 1) IconWidget<KDX_GraphicsMedium>(level, Shape::Check, Shape::Ring);
        if (i == 2) IconWidget<KDX_GraphicsHigh>(level, Shape::Check, Shape::Ring);
    }

    Label(b, "steeringLabel", &options, Place::Pinned({0, 1}, {32, -162}, {300, 30}), "Steering", rowLabel);
    struct Steering {
        const char* name;
        const char* caption;
        KDX_ControllerType::ControllerType type;
        Shape icon;
    };
    const Steering steering[] = {
        {"ControllerType:keypad", "Buttons", KDX_ControllerType::ControllerType::keypad, Shape::Steering},
        {"ControllerType:accelerometer", "Tilt", KDX_ControllerType::ControllerType::accelerometer,
         Shape::Tilt},
    };
    for (int i = 0; i < 2; ++i) {
        const Steering& s = steering[i];
        eng::Button& button =
            MenuButton(b, s.name, &options, Place::Pinned({0, 1}, {32 + i * 264.0f, -192}, {252, 56}),
                       s.caption, WithIcon(pal::kButton, s.icon, 24), nullptr);
        auto& choice = eng::Deref(IconOf(button)).AddComponent<KDX_ControllerType>();
        choice.type = s.type;
        choice.enabledTexture = eng::MakeSprite("enabled", s.icon, kIconOn);
        const int stored = int(s.type);
        ui::Look(button, false, [stored] { return eng::Prefs::getInt(keys::kControllerType) == stored; });
        B::OnClick<KDX_ControllerType>(button, choice, [](KDX_ControllerType& c) { c.Check(); });
    }

    Label(b, "soundLabel", &options, Place::Pinned({0, 1}, {32, -258}, {240, 30}), "Sound", rowLabel);
    eng::GameObject& sound =
        MenuButton(b, "EnableSound", &options, Place::Pinned({0, 1}, {32, -288}, {240, 56}), "",
                   Style(pal::kButton), [](Menu& x) { x.EnableSound(); })
            .gameObject();
    const Place icon = Place::Pinned({0, 0.5f}, {22, 0}, {40, 40});
    const Place state{{1, 0.5f}, {1, 0.5f}, {0, 0.5f}, {16, 0}, {140, 40}};
    const ui::TextStyle stateText{26, pal::kText, Align::MiddleLeft, true};
    eng::GameObject& on =
        ui::Icon(b.scene, "soundsONSprite", &sound, icon, Shape::SpeakerOn, pal::kGo).gameObject();
    Label(b, "soundState", &on, state, "On", stateText);
    eng::GameObject& off =
        ui::Icon(b.scene, "soundsOFFSprite", &sound, icon, Shape::SpeakerOff, pal::kDanger, false)
            .gameObject();
    Label(b, "soundState", &off, state, "Off", stateText);
    m.soundsONSprite = &on;
    m.soundsOFFSprite = &off;

    Label(b, "effectsLabel", &options, Place::Pinned({0, 1}, {288, -258}, {260, 30}), "Extras", rowLabel);
    eng::Button& flares = MenuButton(b, "LensFlares", &options, Place::Pinned({0, 1}, {288, -288}, {88, 56}),
                                     "Flares", WithIcon(pal::kButton, Shape::Flare, 20), nullptr);
    auto& flareIcon = IconWidget<KDX_GraphicsLensFlares>(flares, Shape::Flare, Shape::Flare);
    B::OnClick<KDX_GraphicsLensFlares>(flares, flareIcon, [](KDX_GraphicsLensFlares& f) { f.Check(); });
    eng::Button& fps = MenuButton(b, "ShowFPS", &options, Place::Pinned({0, 1}, {384, -288}, {76, 56}), "FPS",
                                  WithIcon(pal::kButton, Shape::Check, 20), nullptr);
    fps.onClick.Subscribe([] { FpsReadoutSwitch::Toggle(); });
    ui::Look(fps, false, [] { return FpsReadoutSwitch::Shown(); });
    // The career's best run, raced as a ghost truck.
    eng::Button& ghost = MenuButton(b, "GhostCar", &options, Place::Pinned({0, 1}, {468, -288}, {80, 56}),
                                    "Ghost", WithIcon(pal::kButton, Shape::Check, 20), nullptr);
    ghost.onClick.Subscribe([] { GhostTruck::ToggleEnabled(); });
    ui::Look(ghost, false, [] { return GhostTruck::Enabled(); });

    // The music and the effects each at their own level; the sound switch above mutes both.
    for (auto [name, caption, bus, y] :
         {std::tuple{"MusicVolume", "Music", eng::AudioBus::Music, -356.0f},
          std::tuple{"EffectsVolume", "Effects", eng::AudioBus::Effects, -394.0f}}) {
        Label(b, std::string(name) + "Label", &options, Place::Pinned({0, 1}, {32, y}, {150, 30}), caption,
              rowLabel);
        eng::GameObject& go =
            ui::Group(b.scene, name, &options, Place::Pinned({0, 1}, {190, y - 1}, {350, 28}));
        auto& slider = go.AddComponent<eng::Slider>();
        slider.fillColor = pal::kGo;
        auto& level = go.AddComponent<VolumeLevel>();
        level.bus = bus;
        level.slider = &slider;
    }
}

// The stars a level has won, in a row along the bottom of its button, the caption lifted above.
void LevelStars(B& b, eng::Button& button, int level) {
    constexpr float kStar = 22, kGap = 26, kLift = 10;
    if (eng::Text* caption = ui::CaptionOf(button))
        if (auto* rt = caption->gameObject().GetComponent<eng::RectTransform>())
            rt->anchoredPosition.y += kLift;
    auto& row = button.gameObject().AddComponent<LevelStarsRow>();
    row.level = level;
    for (int i = 0; i < LevelStarsRow::kMaxStars; ++i) {
        eng::Image& star =
            ui::Icon(b.scene, "star:" + std::to_string(i), &button.gameObject(),
                     Place::Pinned({0.5f, 0}, {float(i - 1) * kGap, 5}, {kStar, kStar}), Shape::Star);
        star.raycastTarget = false;
        row.stars[i] = &star;
    }
}

// The three game types; the arena's carries the video offer that unlocks it.
void BuildModeButtons(B& b, eng::GameObject& modesPanel, KDX_LevelHandler& modeSelector) {
    Menu& m = *b.menu;
    const char* modeNames[] = {"Offroad", "Highway", "Arena"};
    for (int i = 0; i < 3; ++i) {
        eng::Button& mode =
            MenuButton(b, "SelectMode:" + std::to_string(i), &modesPanel,
                       Place::Pinned({0.5f, 1}, {(i - 1) * 320.0f, 0}, {300, 96}), modeNames[i],
                       Style(pal::kButton, 30), [i](Menu& x) { x.SelectMode(i); });
        // The caption takes the upper part; notes about the mode go underneath it.
        if (auto* caption = ui::CaptionOf(mode)->GetComponent<eng::RectTransform>()) {
            caption->anchorMin.y = 0.38f;
        }
        eng::Text& price = Label(b, KDX_LevelHandler::kPriceLabel, &mode.gameObject(),
                                 Place::Pinned({1, 1}, {-12, 14}, {92, 28}), "Locked", {16, pal::kText});
        auto& pill = price.gameObject().AddComponent<eng::Image>();
        pill.color = {0.48f, 0.15f, 0.13f, 1};
        pill.sprite = eng::MakeSprite("price", Shape::RoundedRectangle);
        if (i == Menu::kArenaMode) {
            // Locked until a rewarded video unlocks it: a lock on the label, and the offer
            // underneath the caption (the mode selector keeps the mode's own button off meanwhile).
            ui::Icon(b.scene, "lockIcon", &price.gameObject(), Place::Pinned({0, 0.5f}, {-28, 0}, {22, 22}),
                     Shape::Lock, pal::kGold);
            eng::Button& offer = MenuButton(b, "WatchVideoToUnlockArena", &mode.gameObject(),
                                            {{0.05f, 0.06f}, {0.95f, 0.4f}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                                            "Watch a video to unlock", WithIcon(pal::kGo, Shape::Play, 18),
                                            [](Menu& x) { x.WatchVideoToUnlockArena(); });
            m.arenaUnlockOffer = &offer.gameObject();
        }
        eng::Ref<Menu> mr = &m;
        ui::Look(mode, false, [mr, i] { return mr && int(mr->gameType()) == i; });
        modeSelector.modes.emplace_back(&mode.gameObject());
    }
}

// Career or free roam, and the list of levels or of maps that goes with the choice.
void BuildLevelAndMapLists(B& b, eng::GameObject& setup, eng::GameObject& modesPanel,
                           KDX_LevelHandler& modeSelector) {
    Menu& m = *b.menu;
    // Shown until the player picks career or free roam (the level and map panels cover it).
    eng::Text& setupHint = Label(b, "setupHint", &setup, Place::Centre({0, -95}, {900, 60}),
                                 "Pick career or free roam", {28, pal::kMuted});
    eng::GameObject& careerLevels =
        ui::Card(b.scene, "levels", &setup, Place::Centre({0, -95}, {960, 270}), pal::kCard, false);
    eng::GameObject& freeModes =
        ui::Card(b.scene, "FreeModes", &setup, Place::Centre({0, -95}, {960, 270}), pal::kCard, false);
    m.levels = &careerLevels;
    m.FreeModes = &freeModes;
    m.freeRideStagesMenu = &freeModes;
    eng::Ref<eng::GameObject> careerRef = &careerLevels, freeRef = &freeModes;
    eng::Button& career =
        MenuButton(b, "Career_mode", &modesPanel, Place::Pinned({0.5f, 0}, {-160, 0}, {300, 72}), "Career",
                   WithIcon(pal::kButton, Shape::Star, 28), [](Menu& x) { x.ChooseCareer(); });
    ui::Look(career, false, [careerRef] { return careerRef && careerRef->activeSelf(); });
    eng::Button& freeRoam = MenuButton(
        b, "FreeModes_selection", &modesPanel, Place::Pinned({0.5f, 0}, {160, 0}, {300, 72}), "Free roam",
        WithIcon(pal::kButton, Shape::Steering, 28), [](Menu& x) { x.ChooseFreeRoam(); });
    ui::Look(freeRoam, false, [freeRef] { return freeRef && freeRef->activeSelf(); });
    // The highway has no career or free roam: these give way to its own choice of scene.
    auto& panel = setup.AddComponent<PlaySetupPanel>();
    panel.offroadOnly = {&setupHint.gameObject(), &career.gameObject(), &freeRoam.gameObject()};
    panel.closedOnHighway = {careerRef, freeRef};
    for (int level = 0; level < kCareerLevels; ++level) {
        int col = level % 5, row = level / 5;
        eng::Button& lb = MenuButton(b, "selectedlevel:" + std::to_string(level), &careerLevels,
                                     Place::Centre({(col - 2) * 188.0f, (1 - row) * 84.0f}, {170, 70}),
                                     "Level " + std::to_string(level + 1), Style(pal::kButton, 24),
                                     [level](Menu& x) { x.selectedlevel(level); });
        lb.interactable = false;  // the menu enables the unlocked ones
        LevelStars(b, lb, level);
        ui::Look(lb, true, [level] { return eng::Prefs::getInt(keys::kLevelIndex) == level; });
        m.levelbuttons.emplace_back(&lb);
        modeSelector.levels.emplace_back(&lb.gameObject());
    }
    for (int map = 0; map < 3; ++map) {
        eng::Button& mb = MenuButton(b, "Freemodes_no:" + std::to_string(map), &freeModes,
                                     Place::Centre({(map - 1) * 310.0f, 0}, {290, 150}), kFreeRoamMaps[map],
                                     Style(kMapColors[map], 32), [map](Menu& x) { x.Freemodes_no(map); });
        ui::Look(mb, false, [map] { return eng::Prefs::getInt(keys::kFreeModes) == map; });
    }
}

// Day or night, Play and Back.
void BuildSceneChoice(B& b, eng::GameObject& setup) {
    // The offroad scenes, or the highway's when the highway is the mode.
    PlaySetupPanel& panel = eng::Deref(setup.GetComponent<PlaySetupPanel>());
    panel.offroadScenes = {"gameplay", "NightGamePlay"};
    panel.highwayScenes = {kHighwayDayScene, kHighwayNightScene};
    panel.arenaScenes = {kArenaDayScene, kArenaNightScene};
    eng::Text& highwayHint = Label(b, "highwayHint", &setup, Place::Centre({0, -95}, {900, 60}),
                                   "Endless traffic: near misses, coins and batteries", {28, pal::kMuted});
    panel.highwayOnly.emplace_back(&highwayHint.gameObject());
    eng::Text& arenaHint = Label(b, "arenaHint", &setup, Place::Centre({0, -95}, {900, 60}),
                                 "Push every AI truck off the platform", {28, pal::kMuted});
    panel.arenaOnly.emplace_back(&arenaHint.gameObject());
    for (const char* sceneName : {"gameplay", "NightGamePlay", kHighwayDayScene, kHighwayNightScene,
                                  kArenaDayScene, kArenaNightScene}) {
        const std::string name = sceneName;
        const bool highwayScene = name.find("Highway") != std::string::npos;
        const bool arenaScene = name.find("Arena") != std::string::npos;
        const bool day = name == "gameplay" || name == kHighwayDayScene || name == kArenaDayScene;
        eng::Button& button = ui::Button(b.scene, std::string("SelectScene:") + sceneName, &setup,
                                         Place::Pinned({0.5f, 0}, {day ? -120.0f : 120.0f, 30}, {220, 70}),
                                         day ? "Day" : "Night", WithIcon(pal::kButton, Shape::Circle));
        SetIconColor(button, day ? pal::kGold : glm::vec4{0.70f, 0.80f, 1.0f, 1});
        button.gameObject().AddComponent<KDX_SelectScene>().sceneName = sceneName;
        std::string chosen = sceneName;
        ui::Look(button, false, [chosen] { return eng::Prefs::getString(keys::kSceneIndex) == chosen; });
        (highwayScene ? panel.highwayOnly
         : arenaScene ? panel.arenaOnly
                      : panel.offroadOnly)
            .emplace_back(&button.gameObject());
    }
    MenuButton(b, "StartScene", &setup, Place::Pinned({1, 0}, {-40, 30}, {240, 70}), "Play",
               WithIcon(pal::kGo, Shape::Play, 32), [](Menu& x) { x.Play(); });
    MenuButton(b, "EnableMenu:entranceMenu", &setup, Place::Pinned({0, 0}, {40, 30}, {180, 70}), "Back",
               WithIcon(pal::kButton, Shape::ArrowLeft), [](Menu& x) { x.EnableMenu(x.entranceMenu.get()); });
}

// The play setup: game type, career or free roam, level or map, day or night.
void BuildPlaySetup(B& b, eng::GameObject* menuRoot) {
    Menu& m = *b.menu;
    eng::Image& setupPanel = ui::Panel(b.scene, "selectVehicleMenu", menuRoot, Place::Fill(),
                                       {0.04f, 0.05f, 0.07f, 1}, Shape::Rectangle, false);
    ui::FullScreenBackdrop(b.scene, setupPanel);
    eng::GameObject& setup = setupPanel.gameObject();
    m.selectVehicleMenu = &setup;
    Label(b, "setupTitle", &setup, Place::Pinned({0.5f, 1}, {0, -24}, {700, 60}), "Choose your run",
          {42, pal::kText, Align::MiddleCenter, true});
    eng::GameObject& modesPanel =
        ui::Group(b.scene, "Modes_Selection", &setup, Place::Centre({0, 150}, {960, 200}));
    m.Modes_Selection = &modesPanel;
    auto& modeSelector = modesPanel.AddComponent<KDX_LevelHandler>();
    BuildModeButtons(b, modesPanel, modeSelector);
    BuildLevelAndMapLists(b, setup, modesPanel, modeSelector);
    BuildSceneChoice(b, setup);
}

void BuildGetCoins(B& b, eng::GameObject* menuRoot) {
    Menu& m = *b.menu;
    eng::GameObject& coins = ui::Card(b.scene, "getCoinsMenu", menuRoot,
                                      Place::Centre({kShowroomCentreX, 0}, {580, 320}), pal::kCard, false);
    m.getCoinsMenu = &coins;
    ui::Icon(b.scene, "coinsIcon", &coins, Place::Pinned({0.5f, 1}, {0, -26}, {76, 76}), Shape::Coin,
             pal::kGold);
    Label(b, "getCoinsInfo", &coins, Place::Centre({0, 30}, {500, 60}), "Watch a video to earn coins",
          {28, pal::kText, Align::MiddleCenter, true});
    MenuButton(b, "WatchVideoForCoins", &coins, Place::Centre({0, -35}, {320, 56}), "Watch video",
               WithIcon(pal::kGo, Shape::Play, 24), [](Menu& x) { x.WatchVideoForCoins(); });
    MenuButton(b, "EnableMenu:entranceMenu", &coins, Place::Pinned({0.5f, 0}, {0, 26}, {200, 66}), "Back",
               WithIcon(pal::kButton, Shape::ArrowLeft), [](Menu& x) { x.EnableMenu(x.entranceMenu.get()); });
}

void BuildLoading(B& b, eng::GameObject* menuRoot) {
    Menu& m = *b.menu;
    eng::Image& loadingPanel = ui::Panel(b.scene, "loadingMenu", menuRoot, Place::Fill(),
                                         {0.03f, 0.04f, 0.06f, 1}, Shape::Rectangle, false);
    ui::FullScreenBackdrop(b.scene, loadingPanel);
    eng::GameObject& loading = loadingPanel.gameObject();
    m.loadingMenu = &loading;
    Label(b, "loadingTitle", &loading, Place::Centre({0, 90}, {600, 90}), "TOWLINE",
          {72, pal::kAccent, Align::MiddleCenter, true});
    eng::Text& loadingText = Label(b, "loadingText", &loading, Place::Centre({0, -20}, {600, 70}),
                                   "Loading...", {40, pal::kText, Align::MiddleCenter, true});
    auto& pulse = loadingText.gameObject().AddComponent<eng::Animation>();
    eng::Motion beat = eng::Motion::Pulse(1.08f, 1.2f);
    beat.loop = true;
    pulse.clips["pulse"] = beat;
    pulse.clip = "pulse";
    pulse.playAutomatically = true;
    pulse.unscaledTime = true;
}

void BuildExitPanel(B& b, eng::GameObject* popupRoot) {
    Menu& m = *b.menu;
    eng::Image& exitDimmer =
        ui::Panel(b.scene, "GameExitpanel", popupRoot, Place::Fill(), pal::kDimmer, Shape::Rectangle, false);
    ui::FullScreenBackdrop(b.scene, exitDimmer);
    eng::GameObject& exitPanel = exitDimmer.gameObject();
    m.GameExitpanel = &exitPanel;
    DialogBox(b, exitPanel, {580, 290});
    Label(b, "exitQuestion", &exitPanel, Place::Centre({0, 55}, {500, 80}), "Do you want to quit?",
          {34, pal::kText, Align::MiddleCenter, true});
    MenuButton(b, "Yes", &exitPanel, Place::Centre({-125, -65}, {210, 70}), "Yes", Style(pal::kDanger),
               [](Menu& x) { x.Yes(); });
    MenuButton(b, "No", &exitPanel, Place::Centre({125, -65}, {210, 70}), "No", Style(pal::kButton),
               [](Menu& x) { x.No(); });
}

}  // namespace

void BuildMainMenu(eng::Scene& scene) {
    SetUpShowroomLook();
    B b{scene, {}};
    BuildEntranceCamera(b);
    eng::Canvas& menuCanvas = ui::Canvas(scene, "MenuCanvas", 0);
    eng::Canvas& hudCanvas = ui::Canvas(scene, "HudCanvas", 5);
    eng::Canvas& popupCanvas = ui::Canvas(scene, "PopupCanvas", 10);
    eng::GameObject* menuRoot = &ui::BelowTheBanner(scene, ui::SafeArea(scene, menuCanvas.gameObject()));
    eng::GameObject* popupRoot = &ui::SafeArea(scene, popupCanvas.gameObject());
    eng::GameObject& hudRoot = ui::BelowTheBanner(scene, ui::SafeArea(scene, hudCanvas.gameObject()));
    b.menu = &b.Object("MainMenu", nullptr).AddComponent<Menu>();

    BuildErrorPanel(b, popupRoot);
    eng::GameObject& background = BuildBackground(b, menuRoot, hudRoot);
    const ShowroomSet set = BuildShowroomSet(b);
    BuildShowroom(b, menuRoot, menuCanvas, set);
    BuildEntrance(b, menuRoot, background);
    BuildOptions(b, menuRoot);
    BuildPlaySetup(b, menuRoot);
    BuildGetCoins(b, menuRoot);
    BuildLoading(b, menuRoot);
    BuildExitPanel(b, popupRoot);
    AddSoundtrack(scene, KDX_Soundtracks::Type::MainMenu);
    AddOverlays(scene);
}

}  // namespace content

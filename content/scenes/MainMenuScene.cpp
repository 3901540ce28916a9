// The "MainMenu" scene: entrance, showroom with the turntable, orbit camera and lights, mode and
// level choice, options, loading panel, quit confirmation and the error panel. Objects are named
// after the menu field that holds them; buttons after the operation they call, with the argument
// after a colon where several buttons share one operation.
#include <functional>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Widgets.h"
#include "game/menu/KDX_Error.h"
#include "game/menu/KDX_LevelHandler.h"
#include "game/menu/KDX_LightsShowroom.h"
#include "content/scenes/Scenes.h"
#include "game/menu/KDX_MenuHandlerMainMenu.h"
#include "game/menu/KDX_OrbitCamera.h"
#include "game/menu/KDX_SelectScene.h"
#include "game/shell/KDX_PlayerVehicles.h"

namespace content {

namespace {

using Menu = KDX_MenuHandlerMainMenu;

constexpr int kCareerLevels = 15;
constexpr const char* kFreeRoamMaps[] = {"Offroad", "Forest", "Desert"};

struct Builder {
    eng::Scene& scene;
    eng::Ref<Menu> menu;

    eng::GameObject& Object(const std::string& name, eng::GameObject* parent, bool active = true) {
        eng::GameObject& go = scene.CreateGameObject(name);
        if (parent) go.transform().SetParent(&parent->transform(), false);
        go.SetActive(active);
        return go;
    }

    eng::Text& Label(const std::string& name, eng::GameObject* parent, const std::string& text,
                     bool active = true) {
        auto& t = Object(name, parent, active).AddComponent<eng::Text>();
        t.text = text;
        return t;
    }

    // A button whose click runs `op` on the menu (nothing once the menu is gone).
    eng::Button& MenuButton(const std::string& name, eng::GameObject* parent, const std::string& caption,
                            std::function<void(Menu&)> op) {
        eng::GameObject& go = Object(name, parent);
        auto& button = go.AddComponent<eng::Button>();
        eng::Ref<Menu> m = menu;
        button.onClick.Subscribe([m, op = std::move(op)] {
            if (Menu* live = m.get()) op(*live);
        });
        Label("Caption", &go, caption);
        return button;
    }
};

}  // namespace

void BuildMainMenu(eng::Scene& scene) {
    eng::GameObject& camera = scene.CreateGameObject("Main Camera");
    camera.setTag("MainCamera");
    camera.AddComponent<eng::AudioListener>();

    Builder b{scene, {}};
    Menu& m = b.Object("MainMenu", nullptr).AddComponent<Menu>();
    b.menu = &m;

    // ---- error panel
    eng::GameObject& errorRoot = b.Object("KDX_Error", nullptr);
    auto& error = errorRoot.AddComponent<KDX_Error>();
    eng::GameObject& errorPanel = b.Object("content", &errorRoot, false);
    error.content = &errorPanel;
    error.infoText = &b.Label("infoText", &errorPanel, "");
    {
        eng::GameObject& close = b.Object("Close", &errorPanel);
        eng::Ref<KDX_Error> e = &error;
        close.AddComponent<eng::Button>().onClick.Subscribe([e] {
            if (KDX_Error* live = e.get()) live->Close();
        });
        b.Label("Caption", &close, "OK");
        b.MenuButton("EnableMenu:getCoinsMenu", &errorPanel, "Get coins", [e](Menu& menu) {
            if (KDX_Error* live = e.get()) live->Close();
            menu.EnableMenu(menu.getCoinsMenu.get());
        });
    }

    // ---- always on screen
    m.backgroundMenu = &b.Object("backgroundMenu", nullptr);
    m.coinsText = &b.Label("coinsText", nullptr, "0");

    // ---- showroom: turntable, camera, lights
    eng::GameObject& turntable = b.Object("spawnTransform", nullptr);
    m.spawnTransform = &turntable.transform();
    eng::GameObject& showroomCamera = b.Object("showroomCamera", nullptr);
    showroomCamera.transform().setPosition({0, 2, -10});
    auto& orbit = showroomCamera.AddComponent<KDX_OrbitCamera>();
    orbit.target = &turntable.transform();
    orbit.distance = 7;
    m.showroomCamera = &showroomCamera;

    eng::GameObject& lightsRoot = b.Object("ShowroomLights", nullptr);
    auto& lights = lightsRoot.AddComponent<KDX_LightsShowroom>();
    eng::GameObject& lightsMain = b.Object("lightsMain", &lightsRoot);
    for (int i = 0; i < 4; ++i) b.Object("Lamp" + std::to_string(i), &lightsMain);
    lights.lightsMain = &lightsMain;

    if (const KDX_PlayerVehicles* catalogue = KDX_PlayerVehicles::Instance()) {
        for (const auto& v : catalogue->vehicles) {
            m.playervehicle.push_back(v.vehicle);
            m.truckcoins.push_back(int(v.price));
        }
    } else {
        eng::Log::error("MainMenu: no vehicle catalogue; the showroom is empty");
    }

    eng::GameObject& showroom = b.Object("showroom", nullptr, false);
    m.showroom = &showroom;
    b.MenuButton("negativeCarIndex", &showroom, "<", [](Menu& x) { x.negativeCarIndex(); });
    b.MenuButton("positiveCarIndex", &showroom, ">", [](Menu& x) { x.positiveCarIndex(); });
    m.truckcoinsText = &b.Label("truckcoinsText", &showroom, "0");
    m.priceText = &b.Label("priceText", &showroom, "Price");
    m.buyThisVehicle =
        &b.MenuButton("BuyVehicle", &showroom, "Buy", [](Menu& x) { x.BuyVehicle(); }).gameObject();
    m.selectButton =
        &b.MenuButton("SelectCar", &showroom, "Select", [](Menu& x) { x.SelectCar(); }).gameObject();
    m.cantSelectThisVehicle =
        &b.Label("cantSelectThisVehicle", &showroom, "This vehicle cannot be used in this mode", false)
             .gameObject();
    m.cantBuyThisVehicle =
        &b.Label("cantBuyThisVehicle", &showroom, "This vehicle is not for sale yet", false).gameObject();

    // ---- entrance
    eng::GameObject& entrance = b.Object("entranceMenu", nullptr);
    m.entranceMenu = &entrance;
    b.MenuButton("EnableMenu:selectVehicleMenu", &entrance, "Start", [](Menu& x) {
        if (x.showroomMenuOn) x.ShowroomMenu();
        x.EnableMenu(x.selectVehicleMenu.get());
    });
    b.MenuButton("ShowroomMenu", &entrance, "Garage", [](Menu& x) { x.ShowroomMenu(); });
    b.MenuButton("OptionsMenu", &entrance, "Options", [](Menu& x) { x.OptionsMenu(); });
    b.MenuButton("MoreGames", &entrance, "More games", [](Menu& x) { x.MoreGames(); });
    b.MenuButton("RateUs", &entrance, "Rate us", [](Menu& x) { x.RateUs(); });
    b.MenuButton("Exit", &entrance, "Exit", [](Menu& x) { x.Exit(); });

    // ---- options
    eng::GameObject& options = b.Object("optionsMenu", nullptr, false);
    m.optionsMenu = &options;
    b.MenuButton("LowGraphics", &options, "Low", [](Menu& x) { x.LowGraphics(); });
    b.MenuButton("MedGraphics", &options, "Medium", [](Menu& x) { x.MedGraphics(); });
    b.MenuButton("HighGraphics", &options, "High", [](Menu& x) { x.HighGraphics(); });
    eng::GameObject& sound =
        b.MenuButton("EnableSound", &options, "Sound", [](Menu& x) { x.EnableSound(); }).gameObject();
    m.soundsONSprite = &b.Label("soundsONSprite", &sound, "On").gameObject();
    m.soundsOFFSprite = &b.Label("soundsOFFSprite", &sound, "Off", false).gameObject();

    // ---- play setup: game type, career or free roam, level or map, day or night
    eng::GameObject& setup = b.Object("selectVehicleMenu", nullptr, false);
    m.selectVehicleMenu = &setup;
    eng::GameObject& modesPanel = b.Object("Modes_Selection", &setup);
    m.Modes_Selection = &modesPanel;
    auto& modeSelector = modesPanel.AddComponent<KDX_LevelHandler>();
    const char* modeNames[] = {"Offroad", "Highway", "Arena"};
    for (int i = 0; i < 3; ++i) {
        eng::Button& mode = b.MenuButton("SelectMode:" + std::to_string(i), &modesPanel, modeNames[i],
                                         [i](Menu& x) { x.SelectMode(i); });
        b.Label(KDX_LevelHandler::kPriceLabel, &mode.gameObject(), "Locked");
        if (i > 0) {
            // Highway and arena have no scenes in this build yet.
            mode.interactable = false;
            b.Label("comingSoon", &mode.gameObject(), "Coming soon");
        }
        modeSelector.modes.emplace_back(&mode.gameObject());
    }

    eng::GameObject& careerLevels = b.Object("levels", &setup, false);
    eng::GameObject& freeModes = b.Object("FreeModes", &setup, false);
    m.FreeModes = &freeModes;
    m.freeRideStagesMenu = &freeModes;
    eng::Ref<eng::GameObject> careerRef = &careerLevels, freeRef = &freeModes;
    b.MenuButton("Career_mode", &modesPanel, "Career", [careerRef, freeRef](Menu& x) {
        x.Career_mode();
        if (careerRef) careerRef->SetActive(true);
        if (freeRef) freeRef->SetActive(false);
    });
    b.MenuButton("FreeModes_selection", &modesPanel, "Free roam", [careerRef, freeRef](Menu& x) {
        x.FreeModes_selection();
        if (freeRef) freeRef->SetActive(true);
        if (careerRef) careerRef->SetActive(false);
    });
    for (int level = 0; level < kCareerLevels; ++level) {
        eng::Button& lb =
            b.MenuButton("selectedlevel:" + std::to_string(level), &careerLevels,
                         "Level " + std::to_string(level + 1), [level](Menu& x) { x.selectedlevel(level); });
        lb.interactable = false;  // the menu enables the unlocked ones
        m.levelbuttons.emplace_back(&lb);
        modeSelector.levels.emplace_back(&lb.gameObject());
    }
    for (int map = 0; map < 3; ++map)
        b.MenuButton("Freemodes_no:" + std::to_string(map), &freeModes, kFreeRoamMaps[map],
                     [map](Menu& x) { x.Freemodes_no(map); });

    for (const char* sceneName : {"gameplay", "NightGamePlay"}) {
        eng::GameObject& day = b.Object(std::string("SelectScene:") + sceneName, &setup);
        day.AddComponent<eng::Button>();
        day.AddComponent<KDX_SelectScene>().sceneName = sceneName;
        b.Label("Caption", &day, std::string(sceneName) == "gameplay" ? "Day" : "Night");
    }
    b.MenuButton("StartScene", &setup, "Play", [](Menu& x) {
        x.EnableMenu(x.loadingMenu.get());
        x.ShowBigBannerLoading();
        x.StartScene();
    });
    b.MenuButton("EnableMenu:entranceMenu", &setup, "Back",
                 [](Menu& x) { x.EnableMenu(x.entranceMenu.get()); });

    // ---- coins, loading, quit
    eng::GameObject& coins = b.Object("getCoinsMenu", nullptr, false);
    m.getCoinsMenu = &coins;
    b.Label("getCoinsInfo", &coins, "Watch a video to earn coins");
    b.MenuButton("EnableMenu:entranceMenu", &coins, "Back",
                 [](Menu& x) { x.EnableMenu(x.entranceMenu.get()); });

    eng::GameObject& loading = b.Object("loadingMenu", nullptr, false);
    m.loadingMenu = &loading;
    b.Label("loadingText", &loading, "Loading...");

    eng::GameObject& exitPanel = b.Object("GameExitpanel", nullptr, false);
    m.GameExitpanel = &exitPanel;
    b.Label("exitQuestion", &exitPanel, "Do you want to quit?");
    b.MenuButton("Yes", &exitPanel, "Yes", [](Menu& x) { x.Yes(); });
    b.MenuButton("No", &exitPanel, "No", [](Menu& x) { x.No(); });
}

}  // namespace content

#pragma once
// The main menu: sound, game speed, the coin balance, the showroom where vehicles are browsed and
// bought, the choice of mode, map or level, the options and the start of play. Everything the
// player picks goes to the stored state at once; the gameplay scene reads it from there.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class KDX_MenuHandlerMainMenu : public eng::Component {
public:
    enum class GameType { freeRoamMode = 0, highwayMode = 1, arenaMode = 2 };

    // ---- scene data
    eng::Ref<eng::Text> coinsText;  // coin balance
    eng::Ref<eng::Text> priceText;  // kept for the scene; the menu never writes it
    eng::Ref<eng::GameObject> backgroundMenu;
    eng::Ref<eng::GameObject> entranceMenu;
    eng::Ref<eng::GameObject> optionsMenu;
    eng::Ref<eng::GameObject> selectVehicleMenu;
    eng::Ref<eng::GameObject> showroom;
    eng::Ref<eng::GameObject> freeRideStagesMenu;
    eng::Ref<eng::GameObject> getCoinsMenu;
    eng::Ref<eng::GameObject> loadingMenu;
    eng::Ref<eng::GameObject> selectButton;           // Select in the showroom
    eng::Ref<eng::GameObject> cantSelectThisVehicle;  // "not in this mode" notice
    eng::Ref<eng::GameObject> buyThisVehicle;         // Buy in the showroom
    // Shown in place of Buy for a vehicle the catalogue does not sell.
    eng::Ref<eng::GameObject> cantBuyThisVehicle;
    bool optionsMenuOn = false;
    bool graphicsMenuOn = false;
    bool showroomMenuOn = false;
    bool soundsOn = false;
    // The sound button's two icons; the one that matches the sound state is shown.
    eng::Ref<eng::GameObject> soundsONSprite;
    eng::Ref<eng::GameObject> soundsOFFSprite;
    eng::Ref<eng::GameObject> showroomCamera;
    eng::Ref<eng::Transform> spawnTransform;    // where showroom vehicles stand
    int vehicleIndex = 0;                       // the vehicle shown in the showroom
    eng::Ref<eng::Text> truckcoinsText;         // price of the shown vehicle
    std::vector<int> truckcoins;                // price in coins, by vehicle index
    std::vector<eng::PrefabRef> playervehicle;  // the vehicles to show, by vehicle index
    eng::Ref<eng::GameObject> GameExitpanel;
    std::vector<eng::Ref<eng::Button>> levelbuttons;  // career levels, by level index
    eng::Ref<eng::GameObject> Modes_Selection;        // carries the mode selector (KDX_LevelHandler)
    eng::Ref<eng::GameObject> FreeModes;
    eng::Ref<eng::GameObject> levels;  // the career level list, beside FreeModes in the play setup
    // "Watch a video to unlock" on the arena mode, shown while the arena is locked.
    eng::Ref<eng::GameObject> arenaUnlockOffer;

    static constexpr int kTargetFrameRate = 50;
    static constexpr int kRewardedCoins = 1500;
    static constexpr int kArenaMode = 2;  // GameType::arenaMode, the mode a rewarded video unlocks
    static constexpr const char* kStoreLinksDocument = "store_links.json";

    // The menu of the loaded scene (null, with an error logged, when there is none).
    static KDX_MenuHandlerMainMenu* Instance();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // ---- operations bound to the menu's controls
    void EnableMenu(eng::GameObject* panel);
    void OptionsMenu();
    void GraphicsMenu();
    void LowGraphics();
    void MedGraphics();
    void HighGraphics();
    void EnableSound();
    void EnableBackground();
    void DisableBackground();
    void ShowroomMenu();
    void positiveCarIndex();
    void negativeCarIndex();
    void SelectCar();
    void BuyVehicle();
    void SpawnCar();
    void Career_mode();
    void FreeModes_selection();
    void Freemodes_no(int map);
    void selectedlevel(int level);
    void SelectScene(const std::string& sceneName);
    void SelectMode(int mode);
    void StartScene();
    void ShowBigBannerLoading();
    void EarnVirtualItem(bool successful);
    // The coins menu's offer: a rewarded video, and the coins only when it was watched to the end.
    void WatchVideoForCoins();
    // The entrance's Start: out of the garage, if it is open, and into the play setup.
    void OpenPlaySetup();
    // The play setup's Career and Free roam: the choice, and its list of levels or of maps.
    void ChooseCareer();
    void ChooseFreeRoam();
    // The play setup's Play: the loading screen and its banner, then the chosen scene.
    void Play();
    // The error panel's Get coins: the panel closes and the coins menu opens.
    void GetCoinsFromError();
    // The arena's offer: a rewarded video, and the unlock only when it was watched to the end.
    void WatchVideoToUnlockArena();
    // Rewarded-video outcome: unlocks the arena for good when successful, otherwise nothing.
    void UnlockArena(bool successful);
    // Whether the arena mode has been unlocked (a stored mode unlock, as the mode selector keeps).
    static bool ArenaUnlocked();
    void Checkunlocklevels();
    void UpdateCoinsText();
    void MoreGames();
    void RateUs();
    void Exit();
    void Yes();
    void No();

    // ---- read by the scene and tests
    GameType gameType() const { return _gameType; }
    const std::vector<eng::Ref<eng::GameObject>>& showroomCopies() const { return spawnedPlayerVehicles; }
    static int playerCoins();
    // "You have to earn 800 tokens too. ..." for a shortfall of 800 coins.
    static std::string NotEnoughCoinsText(float shortfall);

private:
    void SetQuality(int level);
    bool VehicleOwned(int index) const;
    bool VehicleForSale(int index) const;
    static void SetActive(const eng::Ref<eng::GameObject>& go, bool active);

    GameType _gameType = GameType::freeRoamMode;
    eng::Event<int>::Token walletListener_ = 0;  // keeps coinsText on the balance while enabled
    std::vector<eng::Ref<eng::GameObject>> spawnedPlayerVehicles;
};

// The main menu as the player meets it in the menu scene: a fresh install, the showroom and its
// purchases, modes, options, sound and the start of play.
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "engine/render/QualitySettings.h"
#include "engine/services/Application.h"
#include "engine/ui/Image.h"
#include "game/menu/KDX_Error.h"
#include "game/menu/LevelStarsRow.h"
#include "game/shell/KDX_PlayerVehicles.h"
#include "game/shell/PrefKeys.h"
#include "tests/game/menu/MenuFixture.h"

using eng::Prefs;
using Menu = KDX_MenuHandlerMainMenu;

namespace {

// Showroom numbers of the shipped catalogue.
constexpr int kCargoTruck = 2;   // 5000 coins
constexpr int kHeavyHauler = 4;  // 12000, not for the highway
constexpr int kArmyTank = 5;     // 20000
constexpr int kVehicleCount = 6;

// Each test stores its preferences first and then opens the menu, since the menu takes up coins,
// unlocks, selection and sound when its scene loads.
struct MainMenuTest : menu_testing::MenuWorld {
    // Opens the garage and browses forward to `index`.
    void ShowVehicle(int index) {
        // This click toggles the garage, so it has to be closed on entry. The forward clicks count
        // from the current vehicle, so `index` is reached only when the menu starts at vehicle 0,
        // as it does with no stored selection.
        world.Click("ShowroomMenu");
        for (int i = 0; i < index; ++i) world.Click("positiveCarIndex");
    }
    // Gives -1 both when no copy is out and when several are, so a match with an index also proves
    // that the other copies are hidden.
    int ActiveCopy(const Menu& m) {
        int active = -1, count = 0;
        for (std::size_t i = 0; i < m.showroomCopies().size(); ++i)
            if (m.showroomCopies()[i] && m.showroomCopies()[i]->activeSelf()) active = int(i), ++count;
        return count == 1 ? active : -1;
    }
};

TEST_F(MainMenuTest, FreshInstallShowsOptionsVehicleZeroWithSelectAndOnlyTheFirstLevel) {
    Menu& m = OpenMenu();
    world.RunFrames(1);

    // The default of -1 tells a stored 0 apart from a missing key: the menu has to write the
    // starting balance itself.
    EXPECT_EQ(Prefs::getInt(keys::kPlayerCoins, -1), 0);
    EXPECT_TRUE(Prefs::hasKey(keys::kPlayerCoins));
    EXPECT_EQ(TextOf("coinsText"), "0");
    EXPECT_TRUE(IsActive("optionsMenu"));
    EXPECT_TRUE(m.optionsMenuOn);
    EXPECT_EQ(Prefs::getInt(keys::kModeIndex), 1);
    EXPECT_EQ(Prefs::getString(keys::kSceneIndex), "gameplay");
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.2f);
    EXPECT_EQ(eng::Application::targetFrameRate(), 50);
    EXPECT_TRUE(Prefs::hasKey(keys::kPlayerVolume));
    // This key works as a mute flag: 0 means the sound is on and 1 means it is muted.
    EXPECT_EQ(Prefs::getInt(keys::kPlayerVolume), 0);
    EXPECT_TRUE(m.soundsOn);
    // The camera stays off until the garage is opened for the first time.
    EXPECT_FALSE(IsActive("showroomCamera"));

    // One quiet, hidden copy of each vehicle on the turntable.
    ASSERT_EQ(int(m.showroomCopies().size()), kVehicleCount);
    for (const auto& copy : m.showroomCopies()) {
        ASSERT_TRUE(copy);
        EXPECT_FALSE(copy->activeSelf());
    }

    // With no unlock value stored the limit is 0, so of the 15 buttons only number 0 passes the
    // test `i <= 0`.
    ASSERT_EQ(m.levelbuttons.size(), 15u);
    EXPECT_TRUE(m.levelbuttons[0]->interactable);
    for (std::size_t i = 1; i < m.levelbuttons.size(); ++i)
        EXPECT_FALSE(m.levelbuttons[i]->interactable) << i;

    world.Click("ShowroomMenu");
    EXPECT_EQ(m.vehicleIndex, 0);
    // The copies were all hidden a moment ago; opening the garage brings out the current one.
    EXPECT_EQ(ActiveCopy(m), 0);
    EXPECT_TRUE(IsActive("SelectCar"));
    EXPECT_FALSE(IsActive("BuyVehicle"));
    EXPECT_TRUE(world.log().Contains("ownedCarIndex 0"));
}

TEST_F(MainMenuTest, UnlockedLevelButtonsFollowTheStoredValueAndStopAtTheLast) {
    // The stored value is the highest open level, counted from 0: 3 opens buttons 0 to 3, 14 opens
    // all 15, and 40 lies past the last button and must still just open them all.
    for (int unlocked : {3, 14, 40}) {
        SCOPED_TRACE(unlocked);
        Prefs::setInt(keys::kUnlockLevels, unlocked);
        // Loads the scene again on each pass, so the buttons have to be taken from the new menu
        // and not kept from the pass before.
        Menu& m = OpenMenu();
        for (int i = 0; i < int(m.levelbuttons.size()); ++i)
            EXPECT_EQ(m.levelbuttons[std::size_t(i)]->interactable, i <= unlocked) << i;
    }
}

TEST_F(MainMenuTest, ShortOfCoinsShowsTheShortfallAndChangesNothing) {
    Prefs::setInt(keys::kPlayerCoins, 4200);
    OpenMenu();
    ShowVehicle(kCargoTruck);
    EXPECT_EQ(TextOf("truckcoinsText"), "5000");
    world.Click("BuyVehicle");

    EXPECT_TRUE(IsActive("content"));
    // The shortfall is the price less the balance: 5000 - 4200 = 800.
    EXPECT_EQ(TextOf("infoText"), "You have to earn 800 tokens too. Or you can buy tokens from here!");
    EXPECT_EQ(Prefs::getInt(keys::kPlayerCoins), 4200);
    // A refused purchase leaves no ownership key at all, not even one holding 0.
    EXPECT_FALSE(Prefs::hasKey(keys::IndexedKey(keys::kOwnedCarIndex, kCargoTruck)));
    EXPECT_TRUE(IsActive("BuyVehicle"));

    world.Click("Close");
    EXPECT_FALSE(IsActive("content"));
}

// The amount is a float, and the usual conversions would spoil it: default stream output turns
// 1234567 into 1.23457e+06, and std::to_string turns 99.5 into 99.500000.
TEST_F(MainMenuTest, ShortfallIsWrittenAsAPlainNumber) {
    struct Case {
        float shortfall;
        const char* text;
    } cases[] = {{800, "800"}, {1234567, "1234567"}, {99.5f, "99.5"}};
    for (const auto& c : cases)
        EXPECT_EQ(Menu::NotEnoughCoinsText(c.shortfall), std::string("You have to earn ") + c.text +
                                                             " tokens too. Or you can buy tokens from here!");
}

TEST_F(MainMenuTest, BuyingWithExactlyThePriceOwnsTheVehicleAndOffersSelect) {
    // Exactly the price of the truck, so the purchase has to accept equality; 5000 - 5000 leaves
    // 0.
    Prefs::setInt(keys::kPlayerCoins, 5000);
    Menu& m = OpenMenu();
    ShowVehicle(kCargoTruck);
    world.Click("BuyVehicle");

    EXPECT_EQ(Prefs::getInt(keys::kPlayerCoins, -1), 0);
    EXPECT_EQ(Prefs::getInt(keys::IndexedKey(keys::kOwnedCarIndex, kCargoTruck)), 1);
    EXPECT_TRUE(IsActive("SelectCar"));
    EXPECT_FALSE(IsActive("BuyVehicle"));
    EXPECT_FALSE(IsActive("content"));
    // The stored balance changes at once, but the label is read only after another frame has run.
    world.RunFrames(1);
    EXPECT_EQ(TextOf("coinsText"), "0");

    world.Click("SelectCar");
    EXPECT_EQ(Prefs::getInt(keys::kSelectedVehicleIndex), kCargoTruck);
    // Owned: pressing Buy from elsewhere takes nothing more.
    Prefs::setInt(keys::kPlayerCoins, 9000);
    // Called directly because the Buy button is now hidden. 9000 would cover the price a second
    // time, so a missing ownership check would show up as 4000.
    m.BuyVehicle();
    EXPECT_EQ(Prefs::getInt(keys::kPlayerCoins), 9000);
}

// A vehicle the catalogue does not sell (here the tank, taken off sale) can never be owned, so it
// must never be paid for.
TEST_F(MainMenuTest, VehicleNotSoldByTheCatalogueIsNeverCharged) {
    // Run without and with a stored ownership key: even a stored 1 must not make the vehicle
    // selectable while the catalogue does not sell it.
    for (bool keyStored : {false, true}) {
        SCOPED_TRACE(keyStored);
        // Set before the menu opens, on the shared vehicle list that the showroom goes by.
        KDX_PlayerVehicles::Instance()->vehicles[kArmyTank].unlocked = false;
        // More than the tank's 20000, so a lack of coins cannot be what stops the purchase.
        Prefs::setInt(keys::kPlayerCoins, 50000);
        std::string key = keys::IndexedKey(keys::kOwnedCarIndex, kArmyTank);
        if (keyStored) Prefs::setInt(key, 1);
        Menu& m = OpenMenu();
        ShowVehicle(kArmyTank);

        EXPECT_FALSE(IsActive("BuyVehicle"));
        EXPECT_FALSE(IsActive("SelectCar"));
        EXPECT_TRUE(IsActive("cantBuyThisVehicle"));
        // The hidden button is bypassed, and twice, so the refusal has to sit in the method
        // itself. Two charges would leave 10000.
        m.BuyVehicle();
        m.BuyVehicle();
        EXPECT_EQ(Prefs::getInt(keys::kPlayerCoins), 50000);
        // The refusal neither creates the key nor removes one that was there.
        EXPECT_EQ(Prefs::hasKey(key), keyStored);
        EXPECT_TRUE(IsActive("cantBuyThisVehicle"));
        EXPECT_FALSE(IsActive("content"));
        EXPECT_TRUE(world.log().Contains("vehicle 5 is not for sale"));
    }
}

TEST_F(MainMenuTest, BrowsingWrapsAroundBothWays) {
    Menu& m = OpenMenu();
    world.Click("ShowroomMenu");
    // Back from 0 lands on 5, the last vehicle, and forward from 5 returns to 0.
    world.Click("negativeCarIndex");
    EXPECT_EQ(m.vehicleIndex, kVehicleCount - 1);
    EXPECT_EQ(ActiveCopy(m), kVehicleCount - 1);
    world.Click("positiveCarIndex");
    EXPECT_EQ(m.vehicleIndex, 0);
    EXPECT_EQ(ActiveCopy(m), 0);
    world.Click("positiveCarIndex");
    EXPECT_EQ(ActiveCopy(m), 1);
    EXPECT_EQ(TextOf("truckcoinsText"), "2000");
    EXPECT_TRUE(IsActive("BuyVehicle"));
    // Browsing alone never changes the stored choice.
    EXPECT_FALSE(Prefs::hasKey(keys::kSelectedVehicleIndex));
}

TEST_F(MainMenuTest, StoredSelectionBeyondTheShowroomFallsBackToTheFirstVehicle) {
    // The valid indices are 0 to 5. The fallback has to happen while the menu loads, before the
    // garage is opened and a copy is picked by this index.
    Prefs::setInt(keys::kSelectedVehicleIndex, 9);
    Menu& m = OpenMenu();
    EXPECT_EQ(m.vehicleIndex, 0);
    world.Click("ShowroomMenu");
    EXPECT_EQ(ActiveCopy(m), 0);
    // Vehicle 0 counts as owned without any stored key.
    EXPECT_TRUE(IsActive("SelectCar"));
}

TEST_F(MainMenuTest, SelectModeSetsTheShowroomModeOnlyForKnownModes) {
    // Owned from the start, so whether Select is offered depends on the mode alone.
    Prefs::setInt(keys::IndexedKey(keys::kOwnedCarIndex, kHeavyHauler), 1);
    Menu& m = OpenMenu();
    m.SelectMode(5);
    EXPECT_EQ(Prefs::getInt(keys::kModeIndex), 5);
    EXPECT_EQ(m.gameType(), Menu::GameType::freeRoamMode);

    ShowVehicle(kHeavyHauler);
    EXPECT_TRUE(IsActive("SelectCar"));
    EXPECT_FALSE(IsActive("cantSelectThisVehicle"));

    m.SelectMode(1);
    EXPECT_EQ(m.gameType(), Menu::GameType::highwayMode);
    // Shows the current vehicle again, so that its buttons are worked out for the new mode without
    // browsing away and back.
    m.SpawnCar();
    EXPECT_TRUE(IsActive("cantSelectThisVehicle"));
    EXPECT_FALSE(IsActive("SelectCar"));
    // Being barred from a mode is not the same as being unowned, so Buy stays hidden as well.
    EXPECT_FALSE(IsActive("BuyVehicle"));

    m.SelectMode(2);  // the hauler may enter the arena
    m.SpawnCar();
    EXPECT_TRUE(IsActive("SelectCar"));
    EXPECT_FALSE(IsActive("cantSelectThisVehicle"));
}

TEST_F(MainMenuTest, SoundMutedElsewhereStaysMutedAndTogglesBack) {
    Prefs::setInt(keys::kPlayerVolume, 1);  // muted in the gameplay scene
    // Starts the listener at full volume, so the 0 read below can only come from the menu applying
    // the stored flag.
    eng::AudioListener::setVolume(1);
    Menu& m = OpenMenu();
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0);
    EXPECT_FALSE(m.soundsOn);
    EXPECT_FALSE(IsActive("soundsONSprite"));
    EXPECT_TRUE(IsActive("soundsOFFSprite"));

    // One press changes four things together: the stored flag, the listener volume, `soundsOn` and
    // the pair of sprites. Flag and volume run opposite ways, 0 with volume 1 and 1 with volume 0.
    world.Click("EnableSound");
    EXPECT_EQ(Prefs::getInt(keys::kPlayerVolume), 0);
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 1);
    EXPECT_TRUE(m.soundsOn);
    EXPECT_TRUE(IsActive("soundsONSprite"));
    EXPECT_FALSE(IsActive("soundsOFFSprite"));

    world.Click("EnableSound");
    EXPECT_EQ(Prefs::getInt(keys::kPlayerVolume), 1);
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0);
}

TEST_F(MainMenuTest, ClosingTheOptionsOnceKeepsThemClosedOnLaterStarts) {
    Menu& m = OpenMenu();
    // A fresh install starts with the options open, so the first press closes them and stores that
    // they were dismissed.
    world.Click("OptionsMenu");
    EXPECT_FALSE(IsActive("optionsMenu"));
    EXPECT_EQ(Prefs::getInt(keys::kSetting), 1);

    world.Click("OptionsMenu");
    // Set by hand while the options are open. The next press closes them and the one after opens
    // them again, which is the step that has to clear the flag.
    m.graphicsMenuOn = true;
    world.Click("OptionsMenu");
    world.Click("OptionsMenu");
    EXPECT_FALSE(m.graphicsMenuOn);  // opening the options clears the graphics flag
    m.GraphicsMenu();                // and opening graphics closes the options
    EXPECT_TRUE(m.graphicsMenuOn);
    EXPECT_FALSE(IsActive("optionsMenu"));
    EXPECT_FALSE(m.optionsMenuOn);

    // Stands for a later launch: the preferences survive, but the menu scene has to be put on the
    // build list again before it can be loaded. From here on the test uses `again`, not `m`.
    world.Restart();
    world.engine().AddSceneToBuild(menu_testing::kMenuScene, content::BuildMainMenu);
    Menu& again = OpenMenu();
    EXPECT_FALSE(IsActive("optionsMenu"));
    EXPECT_FALSE(again.optionsMenuOn);
}

TEST_F(MainMenuTest, TheGarageClosesTheFirstRunOptions) {
    Menu& m = OpenMenu();
    ASSERT_TRUE(IsActive("optionsMenu"));  // a fresh install shows them first

    world.Click("ShowroomMenu");
    EXPECT_TRUE(IsActive("showroom"));
    EXPECT_FALSE(IsActive("optionsMenu"));
    EXPECT_FALSE(m.optionsMenuOn);
    EXPECT_EQ(Prefs::getInt(keys::kSetting), 1);  // dismissed, so a later start opens without them

    // Closes the garage first, so the options are then opened from the entrance alone.
    world.Click("ShowroomMenu");
    world.Click("OptionsMenu");  // opened by hand they show over the entrance again
    EXPECT_TRUE(IsActive("optionsMenu"));
}

TEST_F(MainMenuTest, GraphicsButtonsStoreAndApplyTheLevel) {
    // With the options already dismissed they start closed, so the single press below opens them
    // instead of closing them.
    Prefs::setInt(keys::kSetting, 1);
    OpenMenu();
    world.Click("OptionsMenu");
    struct Case {
        const char* button;
        // Low comes first and last: the second time the level has to come down from 2, which shows
        // that 0 is really applied and is not just the starting value.
        int level;
    } cases[] = {{"LowGraphics", 0}, {"MedGraphics", 1}, {"HighGraphics", 2}, {"LowGraphics", 0}};
    for (const auto& c : cases) {
        world.Click(c.button);
        EXPECT_EQ(Prefs::getInt(keys::kQuality, -1), c.level) << c.button;
        EXPECT_EQ(eng::QualitySettings::GetQualityLevel(), c.level) << c.button;
    }
}

TEST_F(MainMenuTest, ShowroomCameraStaysOnOnceTheGarageWasOpened) {
    Menu& m = OpenMenu();
    world.Click("ShowroomMenu");
    EXPECT_TRUE(IsActive("showroom"));
    EXPECT_TRUE(IsActive("showroomCamera"));
    // Closing the garage hides its panel and clears the flag but leaves the camera running.
    world.Click("ShowroomMenu");
    EXPECT_FALSE(IsActive("showroom"));
    EXPECT_FALSE(m.showroomMenuOn);
    EXPECT_TRUE(IsActive("showroomCamera"));
}

TEST_F(MainMenuTest, PanelsSwitchAndOnlyTheChosenOneShows) {
    Menu& m = OpenMenu();
    // Takes the panel to show and hides the other panels, the entrance included.
    m.EnableMenu(m.getCoinsMenu.get());
    EXPECT_TRUE(IsActive("getCoinsMenu"));
    for (const char* hidden : {"entranceMenu", "optionsMenu", "selectVehicleMenu", "loadingMenu"})
        EXPECT_FALSE(IsActive(hidden)) << hidden;
    // The background is switched on its own, apart from the choice of panel.
    m.DisableBackground();
    EXPECT_FALSE(IsActive("backgroundMenu"));
    m.EnableBackground();
    EXPECT_TRUE(IsActive("backgroundMenu"));
}

TEST_F(MainMenuTest, ChoicesAreStoredAndStartLoadsTheChosenScene) {
    // Opens levels 0 to 4, so level 4 can be chosen below and level 5 is the first locked one.
    Prefs::setInt(keys::kUnlockLevels, 4);
    OpenMenu();
    world.Click("EnableMenu:selectVehicleMenu");
    EXPECT_FALSE(IsActive("entranceMenu"));
    world.Click("FreeModes_selection");
    world.Click("Freemodes_no:2");
    // Free modes are stored as 0 and career as 1; the default of -1 keeps a missing key from
    // passing as free modes.
    EXPECT_EQ(Prefs::getInt(keys::kModeSelection, -1), 0);
    EXPECT_EQ(Prefs::getInt(keys::kFreeModes), 2);
    world.Click("Career_mode");
    // Choosing career puts the list of free modes away.
    EXPECT_FALSE(IsActive("Freemodes_no:2"));
    world.Click("selectedlevel:4");
    EXPECT_EQ(Prefs::getInt(keys::kModeSelection), 1);
    EXPECT_EQ(Prefs::getInt(keys::kLevelIndex), 4);
    EXPECT_FALSE(ButtonOf("selectedlevel:5")->clickable());

    // Only stores the scene name; nothing is loaded until StartScene is pressed.
    world.Click("SelectScene:NightGamePlay");
    EXPECT_EQ(Prefs::getString(keys::kSceneIndex), "NightGamePlay");
    world.Click("StartScene");
    EXPECT_TRUE(IsActive("loadingMenu"));
    // The scene changes during the next frame, so the loading panel is already up while the menu
    // is still there.
    world.RunFrames(1);
    EXPECT_EQ(world.sceneName(), "NightGamePlay");
}

TEST_F(MainMenuTest, RewardedCoinsOnlyOnSuccess) {
    Prefs::setInt(keys::kPlayerCoins, 100);
    Menu& m = OpenMenu();
    // A failed reward leaves the balance alone; a successful one adds 1500, so 100 becomes 1600.
    m.EarnVirtualItem(false);
    EXPECT_EQ(Prefs::getInt(keys::kPlayerCoins), 100);
    m.EarnVirtualItem(true);
    EXPECT_EQ(Prefs::getInt(keys::kPlayerCoins), 1600);
    world.RunFrames(1);
    EXPECT_EQ(TextOf("coinsText"), "1600");
}

TEST_F(MainMenuTest, StoreButtonsOpenTheAddressesOfTheSettings) {
    OpenMenu();
    world.Click("RateUs");
    world.Click("MoreGames");
    const auto& urls = eng::Application::openedUrls();
    // Has to stop the test when the count is wrong, because the lines below index the list. The
    // entries keep the order of the clicks.
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0], "market://details?id=com.towline.offroad");
    EXPECT_EQ(urls[1], "https://store.towline-games.example/developer/towline-studio");
}

TEST_F(MainMenuTest, ExitAsksAndOnlyYesQuits) {
    OpenMenu();
    world.Click("Exit");
    EXPECT_TRUE(IsActive("GameExitpanel"));
    world.Click("No");
    EXPECT_FALSE(IsActive("GameExitpanel"));
    EXPECT_FALSE(world.engine().quitRequested());
    // No has closed the panel, so Exit must be pressed again before Yes can be reached.
    world.Click("Exit");
    world.Click("Yes");
    EXPECT_TRUE(world.engine().quitRequested());
}

}  // namespace

// The level select shows each level's stored stars, clamped to 0..3, and follows a new result.
TEST_F(MainMenuTest, LevelButtonsShowTheStarsEachLevelHasWon) {
    struct Case {
        int level;
        int stored;
        int lit;
    };
    // 7 is cut to 3 and -2 is raised to 0. No unlock value is stored, so levels 1 to 4 are locked
    // and their stars have to show all the same.
    const Case cases[] = {{0, 3, 3}, {1, 1, 1}, {2, 0, 0}, {3, 7, 3}, {4, -2, 0}};
    for (const Case& c : cases) Prefs::setInt(keys::IndexedKey(keys::kLevelStars, c.level), c.stored);
    OpenMenu();
    world.Click("EnableMenu:selectVehicleMenu");
    world.Click("Career_mode");
    world.RunFrames(1);
    // Counts the gold stars among the children `star:0`, `star:1` and so on of one level button.
    // It looks the button up afresh on each call, so it can be used again after the stored result
    // changes.
    auto litOn = [&](int level) {
        eng::GameObject& button =
            eng::Deref(world.engine().FindByName("selectedlevel:" + std::to_string(level)));
        int lit = 0;
        for (int i = 0; i < LevelStarsRow::kMaxStars; ++i) {
            const eng::Image& star =
                eng::Deref(eng::Deref(button.transform().Find("star:" + std::to_string(i)))
                               .gameObject()
                               .GetComponent<eng::Image>());
            if (star.color.x > 0.9f) ++lit;  // gold, not grey
        }
        EXPECT_TRUE(button.activeInHierarchy()) << "the level list is open";
        return lit;
    };
    for (const Case& c : cases) EXPECT_EQ(litOn(c.level), c.lit) << "level " << c.level;
    // Level 2 had no stars so far, so the 2 counted after one more frame must come from this new
    // value.
    Prefs::setInt(keys::IndexedKey(keys::kLevelStars, 2), 2);
    world.RunFrames(1);
    EXPECT_EQ(litOn(2), 2) << "a new result shows without reopening the menu";
}

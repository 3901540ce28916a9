// The HUD and the in-match panels keep out of the ads' places on the screen: the top banner's
// strip in every mode and state, and, while paused, the rectangle ad the pause menu shows at the
// bottom left. Checked on the rectangles the UI actually lays out, headless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/scenes/ArenaScenes.h"
#include "content/scenes/HighwayScenes.h"
#include "engine/core/Engine.h"
#include "engine/services/Prefs.h"
#include "engine/services/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"
#include "game/ads/AdPlaces.h"
#include "game/match/KDX_GameplayHandler.h"
#include "game/match/KDX_MenuHandlerGameplay.h"
#include "game/shell/PrefKeys.h"
#include "tests/support/TestWorld.h"

namespace {

bool Overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

std::string PathOf(const eng::GameObject& go) {
    std::string path = go.name();
    for (eng::Transform* t = go.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
    return path;
}

// What a player sees on the screen: visible pictures and non-empty texts. A backdrop that spans
// the whole screen (a panel's dimming) is meant to lie under everything and is not counted.
std::vector<eng::UiElement> Visible(eng::Engine& engine) {
    std::vector<eng::UiElement> all, out;
    eng::CollectUi(engine, all);
    const float w = float(eng::Screen::width()), h = float(eng::Screen::height());
    for (const eng::UiElement& e : all) {
        auto* g = e.object->GetComponent<eng::Graphic>();
        if (!g || !g->enabled() || e.alpha * g->color.w < 0.01f) continue;
        if (auto* t = dynamic_cast<eng::Text*>(g); t && t->text.empty()) continue;
        if (e.screen.width >= 0.9f * w && e.screen.height >= 0.9f * h) continue;
        out.push_back(e);
    }
    return out;
}

struct AdPlacesLayoutTest : ::testing::Test {
    testing_support::TestWorld world;

    ~AdPlacesLayoutTest() override {
        eng::Screen::setSize(eng::Screen::kDefaultWidth, eng::Screen::kDefaultHeight);
    }

    // Every visible element clear of `place`; returns how many were looked at.
    int ExpectClear(const eng::Rect& place, const std::string& what) {
        const std::vector<eng::UiElement> seen = Visible(world.engine());
        for (const eng::UiElement& e : seen)
            EXPECT_FALSE(Overlap(e.screen, place)) << PathOf(*e.object) << " lies under " << what;
        return int(seen.size());
    }
    KDX_MenuHandlerGameplay& Menu() { return eng::Deref(KDX_MenuHandlerGameplay::Instance()); }
};

TEST_F(AdPlacesLayoutTest, EveryModeKeepsClearOfTheBannerAndThePauseRectangle) {
    struct Mode {
        const char* what;
        int mode, level, map;
        const char* scene;
        bool offroad;  // ends by the level controller's game over and win
    } modes[] = {
        {"career level 1", 1, 0, 0, "gameplay", true},
        {"career level 9", 1, 8, 0, "gameplay", true},
        {"free roam forest", 0, 0, 1, "gameplay", true},
        {"highway", 0, 0, 0, content::kHighwayDayScene, false},
        {"arena", 0, 0, 0, content::kArenaDayScene, false},
    };
    struct Size {
        int width, height;
    };
    for (Size size : {Size{1280, 720}, Size{2400, 1080}}) {
        eng::Screen::setSize(size.width, size.height);
        const eng::Rect banner = ad_places::StandardBannerOnScreen();
        const eng::Rect rectangle = ad_places::PauseRectangleOnScreen();
        for (const Mode& m : modes) {
            SCOPED_TRACE(std::string(m.what) + " at " + std::to_string(size.width) + "x" +
                         std::to_string(size.height));
            eng::Prefs::setInt(keys::kModeSelection, m.mode);
            eng::Prefs::setInt(keys::kLevelIndex, m.level);
            eng::Prefs::setInt(keys::kFreeModes, m.map);
            world.LoadScene(m.scene);
            world.RunSeconds(0.5);
            if (eng::GameObject* skip = world.engine().FindByName("skipUIButton"); skip && skip->activeInHierarchy()) {
                world.Click("skipUIButton");  // the arena's intro
                world.RunSeconds(0.5);
            }
            const int playing = ExpectClear(banner, "the banner while playing");
            EXPECT_GT(playing, 5);

            world.Click("OptionsMenu");
            world.RunFrames(2);
            ASSERT_TRUE(Menu().optionsMenuOn);
            ExpectClear(banner, "the banner while paused");
            ExpectClear(rectangle, "the pause rectangle");
            EXPECT_GT(Menu().hiddenForAd(), 0);  // the steering was there
            world.Click("OptionsMenu");
            world.RunFrames(1);
            EXPECT_EQ(Menu().hiddenForAd(), 0);
            EXPECT_EQ(int(Visible(world.engine()).size()), playing);  // back as it was

            auto& match = eng::Deref(KDX_GameplayHandler::Instance());
            if (!m.offroad) continue;
            match.GameOver(KDX_GameplayHandler::GameOverState::GameOver);
            world.RunFrames(2);
            ExpectClear(banner, "the banner on the game-over panel");
            world.LoadScene(m.scene);
            world.RunSeconds(0.5);
            eng::Deref(KDX_GameplayHandler::Instance()).GameWinDialouge();
            world.RunFrames(2);
            ExpectClear(banner, "the banner on the win panel");
        }
    }
}

}  // namespace

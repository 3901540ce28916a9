// The main menu laid out on a phone screen, headless: the entrance buttons sit on screen, apart and
// uncovered, and a tap through the pointer (not a click by name) works the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/services/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiTree.h"
#include "game/ads/AdPlaces.h"
#include "game/menu/KDX_ButtonSlideAnimation.h"
#include "game/menu/KDX_OrbitCamera.h"
#include "game/menu/ShowroomDressing.h"
#include "game/menu/ShowroomFraming.h"
#include "game/shell/PrefKeys.h"
#include "tests/game/menu/MenuFixture.h"

namespace {

const char* const kEntranceButtons[] = {"EnableMenu:selectVehicleMenu", "ShowroomMenu", "OptionsMenu"};
// Smallest button a thumb hits reliably, as a share of the landscape screen's height.
constexpr float kMinTouchShare = 0.08f;

bool Overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

struct MenuLayoutTest : menu_testing::MenuWorld {
    ~MenuLayoutTest() override {
        eng::Screen::setSize(eng::Screen::kDefaultWidth, eng::Screen::kDefaultHeight);
    }

    // The menu once its buttons have slid in: a player taps what has arrived.
    KDX_MenuHandlerMainMenu& OpenMenu() {
        KDX_MenuHandlerMainMenu& menu = MenuWorld::OpenMenu();
        const bool settled = world.RunUntil(
            [this] {
                for (auto* slide : world.engine().FindObjectsOfType<KDX_ButtonSlideAnimation>())
                    if (slide->actNow && !slide->endedAnimation) return false;
                return true;
            },
            5);
        EXPECT_TRUE(settled) << "the entrance never finished sliding in";
        return menu;
    }

    // A button directly under an active panel (some operations have a second button elsewhere).
    eng::Button* ButtonIn(const std::string& panel, const std::string& name) {
        eng::GameObject* p = Active(panel);
        eng::Transform* t = p ? p->transform().Find(name) : nullptr;
        return t && t->gameObject().activeInHierarchy() ? t->gameObject().GetComponent<eng::Button>()
                                                        : nullptr;
    }
    static eng::Rect ScreenRect(eng::Button& b) { return b.GetComponent<eng::RectTransform>()->screenRect(); }

    // Whether the pointer at the button's centre reaches that button and may press it.
    bool TakesThePointer(eng::Button& b) {
        std::vector<eng::UiElement> ui;
        eng::CollectUi(world.engine(), ui);
        eng::UiHit hit = eng::UiEventSystem::Raycast(ui, ScreenRect(b).center());
        return hit.control == &b && hit.controlInteractable;
    }
    // A press and a release at the same pixel, a frame apart, as a finger gives them.
    void Tap(glm::vec2 pixel) {
        events.Process(world.engine(), {pixel, true});
        world.RunFrames(1);
        events.Process(world.engine(), {pixel, false});
        world.RunFrames(1);
    }

    eng::UiEventSystem events;
};

TEST_F(MenuLayoutTest, EntranceButtonsAreOnScreenApartAndUncoveredOnCommonScreens) {
    struct Size {
        int width, height;
    };
    for (Size size : {Size{1280, 720}, Size{1920, 1080}, Size{2400, 1080}, Size{1024, 768}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        eng::Screen::setSize(size.width, size.height);
        OpenMenu();
        // A fresh install opens the options beside the entrance: they must not cover it.
        ASSERT_TRUE(IsActive("optionsMenu"));

        std::vector<eng::Rect> rects;
        for (const char* name : kEntranceButtons) {
            SCOPED_TRACE(name);
            eng::Button* b = ButtonIn("entranceMenu", name);
            ASSERT_NE(b, nullptr);
            eng::Rect r = ScreenRect(*b);
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.xMax(), float(size.width));
            EXPECT_LE(r.yMax(), float(size.height));
            EXPECT_GE(r.height, kMinTouchShare * float(size.height));
            EXPECT_TRUE(TakesThePointer(*b));
            rects.push_back(r);
        }
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(Overlap(rects[i], rects[j]))
                    << kEntranceButtons[i] << " and " << kEntranceButtons[j];
    }
}

// The top banner's strip stays free on every panel of the menu: no title, button or counter
// lies under it. Full-screen backdrops are meant to.
TEST_F(MenuLayoutTest, NothingOfTheMenuLiesUnderTheTopBanner) {
    auto expectClear = [this](const char* what) {
        SCOPED_TRACE(what);
        const eng::Rect banner = ad_places::StandardBannerOnScreen();
        const float w = float(eng::Screen::width()), h = float(eng::Screen::height());
        std::vector<eng::UiElement> ui;
        eng::CollectUi(world.engine(), ui);
        int seen = 0;
        for (const eng::UiElement& e : ui) {
            auto* g = e.object->GetComponent<eng::Graphic>();
            if (!g || !g->enabled() || e.alpha * g->color.w < 0.01f) continue;
            if (auto* t = dynamic_cast<eng::Text*>(g); t && t->text.empty()) continue;
            if (e.screen.width >= 0.9f * w && e.screen.height >= 0.9f * h) continue;
            ++seen;
            EXPECT_FALSE(Overlap(e.screen, banner)) << e.object->name() << " lies under the banner";
        }
        EXPECT_GT(seen, 5);
    };
    for (glm::ivec2 size : {glm::ivec2{1280, 720}, glm::ivec2{2400, 1080}}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        eng::Screen::setSize(size.x, size.y);
        OpenMenu();
        expectClear("entrance with the first-run options");
        world.Click("ShowroomMenu");
        world.RunFrames(1);
        expectClear("garage");
        world.Click("EnableMenu:selectVehicleMenu");
        world.Click("Career_mode");
        world.RunFrames(1);
        expectClear("career levels");
    }
}

TEST_F(MenuLayoutTest, ShowroomViewStartsAtTheSidebarsEdgeOnCommonScreens) {
    for (glm::ivec2 size : {glm::ivec2{1280, 720}, glm::ivec2{2400, 1080}, glm::ivec2{1024, 768}}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        eng::Screen::setSize(size.x, size.y);
        OpenMenu();
        world.Click("ShowroomMenu");
        world.RunFrames(1);
        auto* cam = Active("showroomCamera")->GetComponent<eng::Camera>();
        auto* sidebar = Active("sidebar")->GetComponent<eng::RectTransform>();
        ASSERT_TRUE(cam && sidebar);
        // No strip of the entrance camera's still picture between the sidebar and the turntable.
        EXPECT_NEAR(cam->rect.x * float(size.x), sidebar->screenRect().xMax(), 1.0f);
        EXPECT_NEAR(cam->rect.x + cam->rect.width, 1.0f, 1e-5f);
    }
}

TEST_F(MenuLayoutTest, TapOnTheCentreOfStartOpensThePlayPanel) {
    OpenMenu();
    eng::Button* start = ButtonIn("entranceMenu", "EnableMenu:selectVehicleMenu");
    ASSERT_NE(start, nullptr);
    glm::vec2 centre = ScreenRect(*start).center();

    Tap(centre);

    EXPECT_TRUE(IsActive("selectVehicleMenu"));
    EXPECT_FALSE(IsActive("entranceMenu"));
    // The play panel covers the whole screen: the same spot now lands on it, not on the menu below.
    std::vector<eng::UiElement> ui;
    eng::CollectUi(world.engine(), ui);
    eng::UiHit hit = eng::UiEventSystem::Raycast(ui, centre);
    ASSERT_NE(hit.object, nullptr);
    EXPECT_TRUE(hit.object->transform().IsChildOf(Active("selectVehicleMenu")->transform()) ||
                hit.object == Active("selectVehicleMenu"));
}

TEST_F(MenuLayoutTest, GarageControlsSitBesideTheEntranceAndAnswerTaps) {
    KDX_MenuHandlerMainMenu& m = OpenMenu();
    eng::Button* garage = ButtonIn("entranceMenu", "ShowroomMenu");
    ASSERT_NE(garage, nullptr);
    Tap(ScreenRect(*garage).center());
    ASSERT_TRUE(IsActive("showroom"));
    ASSERT_TRUE(IsActive("entranceMenu"));  // the garage opens next to the entrance, not over it

    std::vector<eng::Rect> entrance;
    for (const char* name : kEntranceButtons) entrance.push_back(ScreenRect(*ButtonIn("entranceMenu", name)));
    for (const char* name : {"negativeCarIndex", "positiveCarIndex", "SelectCar"}) {
        SCOPED_TRACE(name);
        eng::Button* b = ButtonOf(name);
        ASSERT_NE(b, nullptr);
        eng::Rect r = ScreenRect(*b);
        EXPECT_GE(r.x, 0);
        EXPECT_LE(r.xMax(), float(eng::Screen::width()));
        EXPECT_TRUE(TakesThePointer(*b));
        for (const eng::Rect& e : entrance) EXPECT_FALSE(Overlap(r, e));
    }

    Tap(ScreenRect(*ButtonOf("positiveCarIndex")).center());
    EXPECT_EQ(m.vehicleIndex, 1);
    Tap(ScreenRect(*ButtonOf("negativeCarIndex")).center());
    Tap(ScreenRect(*ButtonOf("negativeCarIndex")).center());
    EXPECT_EQ(m.vehicleIndex, int(m.showroomCopies().size()) - 1);
}

struct ShowroomStandTest : MenuLayoutTest {
    // Vehicles visible on the turntable: display models and showroom copies that are out.
    int VehiclesOnTheStand(const KDX_MenuHandlerMainMenu& m) {
        int n = 0;
        for (const auto& copy : m.showroomCopies()) n += copy && copy->activeSelf();
        if (eng::Transform* stand = m.spawnTransform.get())
            for (eng::Transform* child : stand->children())
                n += child->gameObject().name() == "displayModel" && child->gameObject().activeSelf();
        return n;
    }
};

TEST_F(ShowroomStandTest, ExactlyOneVehicleStandsOnTheTurntableBeforeDuringAndAfterTheGarage) {
    eng::Prefs::setInt(keys::kSelectedVehicleIndex, 2);
    KDX_MenuHandlerMainMenu& m = OpenMenu();
    world.RunFrames(1);
    EXPECT_EQ(VehiclesOnTheStand(m), 1);  // the selected vehicle's display model

    world.Click("ShowroomMenu");
    world.Click("positiveCarIndex");
    world.RunFrames(1);
    EXPECT_EQ(VehiclesOnTheStand(m), 1);  // the browsed copy, no display beside it

    world.Click("ShowroomMenu");  // closing the garage leaves the last copy out
    world.RunFrames(1);
    EXPECT_EQ(VehiclesOnTheStand(m), 1);
}

TEST_F(MenuLayoutTest, LockedLevelsShowALockAndDimmedCaptionUnlockedOnesDoNot) {
    constexpr int kUnlocked = 2;
    eng::Prefs::setInt(keys::kUnlockLevels, kUnlocked);
    OpenMenu();
    world.Click("EnableMenu:selectVehicleMenu");
    world.Click("Career_mode");
    world.RunFrames(1);
    for (int level : {0, kUnlocked, kUnlocked + 1, 14}) {
        SCOPED_TRACE(level);
        eng::Button* b = ButtonOf("selectedlevel:" + std::to_string(level));
        ASSERT_NE(b, nullptr);
        bool locked = level > kUnlocked;
        eng::Transform* lock = b->transform().Find("lockIcon");
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(lock->gameObject().activeSelf(), locked);
        eng::Text* caption = b->transform().Find("Caption")->gameObject().GetComponent<eng::Text>();
        EXPECT_EQ(caption->color.w < 1.0f, locked);
        EXPECT_EQ(TakesThePointer(*b), !locked);
    }
}

}  // namespace

// Every catalogue vehicle stands whole in the showroom's view: its box, seen from the showroom
// camera once the framing has settled, lies between the garage's arrows, below the top and above
// the name bar, and the larger ones are seen from further back.
TEST_F(MenuLayoutTest, EveryShowroomVehicleIsFramedWhole) {
    KDX_MenuHandlerMainMenu& m = OpenMenu();
    world.Click("ShowroomMenu");
    ASSERT_TRUE(IsActive("showroom"));
    const eng::Camera& cam = eng::Deref(eng::Deref(m.showroomCamera.get()).GetComponent<eng::Camera>());
    const ShowroomFraming& framing = eng::Deref(m.showroomCamera.get()->GetComponent<ShowroomFraming>());
    const float barTop =
        eng::Deref(eng::Deref(world.engine().FindByName("showroomBar")).GetComponent<eng::RectTransform>())
            .screenRect()
            .yMax();
    const float h = float(eng::Screen::height());
    // Between the garage's two arrows, so the vehicle never hides behind them.
    const float left = ScreenRect(*ButtonOf("negativeCarIndex")).xMax();
    const float right = ScreenRect(*ButtonOf("positiveCarIndex")).x;
    std::vector<float> distances;
    for (std::size_t v = 0; v < m.showroomCopies().size(); ++v) {
        world.RunSeconds(2);  // the camera eases to the vehicle's framing and circles a while
        eng::GameObject& copy = eng::Deref(m.showroomCopies()[v].get());
        ASSERT_TRUE(copy.activeInHierarchy()) << v;
        SCOPED_TRACE(copy.name());
        // Check the box at a few points of the orbit, as the player sees it go round.
        for (int look = 0; look < 4; ++look) {
            world.RunSeconds(1.5);
            eng::Bounds box;
            bool any = false;
            for (eng::Renderer* r : copy.GetComponentsInChildren<eng::Renderer>()) {
                if (any)
                    box.Encapsulate(r->bounds());
                else
                    box = r->bounds();
                any = true;
            }
            ASSERT_TRUE(any);
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 p{corner & 1 ? box.max().x : box.min().x,
                                  corner & 2 ? box.max().y : box.min().y,
                                  corner & 4 ? box.max().z : box.min().z};
                const glm::vec3 s = cam.WorldToScreenPoint(p);
                EXPECT_GT(s.z, 0);
                EXPECT_GT(s.x, std::max(left, ShowroomDressing::kSidebarWidth)) << "corner " << corner;
                EXPECT_LT(s.x, right) << "corner " << corner;
                EXPECT_LT(s.y, h) << "corner " << corner << " off the top";
                EXPECT_GT(s.y, barTop * 0.6f) << "corner " << corner << " deep under the name bar";
            }
        }
        distances.push_back(eng::Deref(m.showroomCamera.get()->GetComponent<KDX_OrbitCamera>()).distance);
        EXPECT_GE(distances.back(), framing.baseDistance - 0.01f);
        world.Click("positiveCarIndex");
    }
    EXPECT_GT(*std::max_element(distances.begin(), distances.end()), framing.baseDistance + 0.5f)
        << "the largest vehicle is seen from further back";
}

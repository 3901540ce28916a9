// Where to go and what to mind: the marker follows the gate chain to the finish (in free roam the
// nearest coin), pins itself to the screen's edge for a target off the screen, and a level's hint
// shows once when the truck drives into its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/UIController.h"
#include "game/levels/GoalMarker.h"
#include "game/levels/HintBanner.h"
#include "game/levels/LevelHint.h"
#include "game/levels/LevelObjective.h"
#include "tests/game/levels/CareerFixture.h"

namespace {

using Edge = GoalMarker::Edge;

TEST(GoalMarkerPlace, OverTheTargetOnScreenOnTheEdgeOtherwise) {
    const eng::Rect area{100, 100, 1000, 500};  // centre (600, 350)
    struct Case {
        const char* what;
        glm::vec3 screen;
        Edge edge;
        glm::vec2 position;
    };
    const Case cases[] = {
        {"on screen", {300, 200, 40}, Edge::None, {300, 200}},
        {"on the area's corner", {100, 100, 5}, Edge::None, {100, 100}},
        {"off to the left", {-400, 350, 40}, Edge::Left, {100, 350}},
        {"off to the right and up a little", {1600, 450, 40}, Edge::Right, {1100, 400}},
        {"high above", {600, 2000, 40}, Edge::Top, {600, 600}},
        {"far below", {600, -900, 40}, Edge::Bottom, {600, 100}},
        // Behind the camera the projection mirrors: a point that projects right lies to the left.
        {"behind, projecting right", {900, 350, -10}, Edge::Left, {100, 350}},
        {"behind, projecting on screen above", {600, 500, -10}, Edge::Bottom, {600, 100}},
        {"straight behind", {600, 350, -10}, Edge::Bottom, {600, 100}},
    };
    for (const Case& c : cases) {
        const GoalMarker::Placement p = GoalMarker::Place(c.screen, area);
        EXPECT_EQ(p.edge, c.edge) << c.what;
        EXPECT_NEAR(p.position.x, c.position.x, 0.5f) << c.what;
        EXPECT_NEAR(p.position.y, c.position.y, 0.5f) << c.what;
    }
}

TEST(GoalMarkerPlace, PinnedToAnEdgeItSlidesOffTheDrivingControls) {
    const eng::Rect area{100, 100, 1000, 500};
    const glm::vec2 size{90, 110};
    // Two steering buttons side by side in the bottom-left corner.
    const std::vector<eng::Rect> steering{{25, 35, 150, 150}, {195, 35, 150, 150}};
    struct Case {
        const char* what;
        GoalMarker::Placement at;
        std::vector<eng::Rect> controls;
        glm::vec2 position;
    };
    const Case cases[] = {
        {"over its target, left alone", {{250, 110}, Edge::None}, steering, {250, 110}},
        {"on the bottom edge clear of them", {{600, 100}, Edge::Bottom}, steering, {600, 100}},
        {"over the right button: past it", {{270, 100}, Edge::Bottom}, steering, {390, 100}},
        {"over the left button: past both", {{120, 100}, Edge::Bottom}, steering, {390, 100}},
        {"on the left edge beside them: up", {{100, 150}, Edge::Left}, steering, {100, 240}},
        {"the whole edge taken: inwards", {{600, 100}, Edge::Bottom}, {{0, 0, 1200, 150}}, {600, 205}},
    };
    for (const Case& c : cases) {
        const GoalMarker::Placement p = GoalMarker::KeepClear(c.at, size, area, c.controls);
        EXPECT_EQ(p.edge, c.at.edge) << c.what;
        EXPECT_NEAR(p.position.x, c.position.x, 0.5f) << c.what;
        EXPECT_NEAR(p.position.y, c.position.y, 0.5f) << c.what;
    }
}

TEST(GoalMarkerPlace, OverItsTargetItMovesDownClearOfTheHintStrip) {
    const glm::vec2 size{90, 110};
    // The hint strip across the top middle of a 1280x720 screen, lower-left origin.
    const eng::Rect strip{360, 515, 560, 70};
    struct Case {
        const char* what;
        GoalMarker::Placement at;
        std::vector<eng::Rect> panels;
        glm::vec2 position;
    };
    const Case cases[] = {
        {"below the strip already", {{640, 400}, Edge::None}, {strip}, {640, 400}},
        {"just touching its underside", {{640, 460}, Edge::None}, {strip}, {640, 460}},
        {"over its text: just below it", {{640, 550}, Edge::None}, {strip}, {640, 460}},
        {"beside it", {{250, 550}, Edge::None}, {strip}, {250, 550}},
        {"pinned to the top edge: left there", {{640, 650}, Edge::Top}, {strip}, {640, 650}},
        {"no strip shown", {{640, 550}, Edge::None}, {}, {640, 550}},
        {"two panels stacked: below both", {{640, 550}, Edge::None}, {strip, {560, 420, 160, 60}}, {640, 365}},
    };
    for (const Case& c : cases) {
        const GoalMarker::Placement p = GoalMarker::BelowPanels(c.at, size, c.panels);
        EXPECT_EQ(p.edge, c.at.edge) << c.what;
        EXPECT_NEAR(p.position.x, c.position.x, 0.5f) << c.what;
        EXPECT_NEAR(p.position.y, c.position.y, 0.5f) << c.what;
    }
}

struct GuidanceTest : levels_test::CareerLevelTest {
    GoalMarker& guide() { return eng::Deref(eng::FindObjectOfType<GoalMarker>()); }
    std::string TargetName() {
        eng::GameObject* t = guide().Target();
        return t ? t->name() : "";
    }
    std::string Distance() {
        return eng::Deref(eng::Deref(world.engine().FindByName("distanceText")).GetComponent<eng::Text>())
            .text;
    }
    void PlayLevel(int level) {
        eng::Prefs::setInt(keys::kLevelIndex, level);
        eng::Prefs::setInt(keys::kUnlockLevels, level);
        Play();
        world.RunSeconds(1);
    }
    // The truck put down at a piece's place (its ground under it), then a few steps to notice.
    void DriveInto(eng::GameObject& piece) {
        glm::vec3 at = piece.transform().position();
        at.y = 0.8f;
        vehicle().transform().setPosition(at);
        world.RunFrames(3);
    }
};

TEST_F(GuidanceTest, TheMarkerLeadsThroughTheGatesInTurnThenToTheFinish) {
    PlayLevel(1);
    world.Click("startenginebutton");
    world.RunFrames(2);
    ASSERT_TRUE(Active("goalMarker"));
    EXPECT_EQ(TargetName(), "Checkpoint:cp1");
    const float toGate =
        glm::distance(vehicle().transform().position(), Named("Checkpoint:cp1").transform().position());
    EXPECT_EQ(Distance(), std::to_string(int(std::lround(toGate))) + " m");

    for (const char* gate : {"cp1", "cp2", "cp3", "cp4", "cp5"}) {
        EXPECT_EQ(TargetName(), std::string("Checkpoint:") + gate);
        DriveInto(Named(std::string("Checkpoint:") + gate));
    }
    EXPECT_EQ(TargetName(), "Goal:goal") << "after the last gate, the finish";
    EXPECT_TRUE(Active("goalMarker"));
}

TEST_F(GuidanceTest, TheMarkerGoesToTheEdgeForAGoalBehindAndHidesWithNoGoalLeft) {
    PlayLevel(0);
    world.Click("startenginebutton");
    world.RunFrames(2);
    // Level 0's finish lies ahead: the marker floats over it with the down arrow.
    auto& arrow = eng::Deref(eng::Deref(world.engine().FindByName("goalMarker")).transform().Find("arrow"))
                      .gameObject();
    EXPECT_EQ(eng::Deref(arrow.GetComponent<eng::Image>()).sprite->shape, eng::SpriteShape::ArrowDown);
    // Turned round, the finish is behind the camera: an arrow on the left or right edge.
    vehicle().transform().setRotation(eng::Transform::FromEuler({0, 180, 0}));
    world.RunSeconds(2);  // the chase camera swings round behind the truck
    const eng::SpriteShape behind = eng::Deref(arrow.GetComponent<eng::Image>()).sprite->shape;
    EXPECT_TRUE(behind == eng::SpriteShape::ArrowLeft || behind == eng::SpriteShape::ArrowRight ||
                behind == eng::SpriteShape::ArrowDown)
        << int(behind);
    EXPECT_NE(behind, eng::SpriteShape::ArrowUp);
    // Won: nothing left to point at.
    DriveInto(eng::Deref(eng::FindObjectOfType<LevelObjective>()).gameObject());
    world.RunFrames(2);
    EXPECT_FALSE(Active("goalMarker"));
}

// Pinned to any edge, the marker covers none of the controls shown: the pedals and steering, the
// horn, the gear selector and the power lever, the hook button, the pause and camera buttons.
TEST_F(GuidanceTest, PinnedAnywhereRoundTheEdgeTheMarkerCoversNoControl) {
    PlayLevel(2);
    world.Click("startenginebutton");
    world.RunFrames(2);
    Named("hookbutton").SetActive(true);
    eng::GameObject& goal = eng::Deref(guide().Target());
    eng::RectTransform& marker =
        eng::Deref(eng::Deref(world.engine().FindByName("goalMarker")).GetComponent<eng::RectTransform>());
    std::vector<eng::RectTransform*> controls;
    world.engine().ForEachObject([&](eng::GameObject& go) {
        if ((go.GetComponent<eng::Selectable>() || go.GetComponent<eng::UIController>()) &&
            go.activeInHierarchy())
            controls.push_back(go.GetComponent<eng::RectTransform>());
    });
    for (const char* name : {"Horn", "gearSlider", "wheel_power", "hookbutton", "gasbutton", "OptionsMenu"})
        ASSERT_TRUE(std::any_of(controls.begin(), controls.end(),
                                [&](eng::RectTransform* c) { return c && c->gameObject().name() == name; }))
            << name << " is one of the controls shown";
    auto overlap = [](const eng::Rect& a, const eng::Rect& b) {
        return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
    };
    // The goal moved far off the screen all the way round, in steps of a few degrees.
    for (int deg = 0; deg < 360; deg += 4) {
        const eng::Transform& cam = eng::Deref(eng::Camera::main()).transform();
        const float a = glm::radians(float(deg));
        goal.transform().setPosition(cam.position() + cam.forward() * 5.0f +
                                     (cam.right() * std::cos(a) + cam.up() * std::sin(a)) * 400.0f);
        world.RunFrames(1);
        ASSERT_TRUE(marker.gameObject().activeInHierarchy());
        const eng::Rect at = marker.screenRect();
        for (eng::RectTransform* c : controls) {
            if (c && c->gameObject().activeInHierarchy()) {
                EXPECT_FALSE(overlap(at, c->screenRect()))
                    << "at " << deg << " degrees the marker covers " << c->gameObject().name();
            }
        }
    }
}

TEST_F(GuidanceTest, FreeRoamPointsAtTheNearestCoinStillLying) {
    eng::Prefs::setInt(keys::kModeSelection, 0);
    eng::Prefs::setInt(keys::kFreeModes, 0);
    Play();
    world.RunSeconds(1);
    const std::string first = TargetName();
    ASSERT_EQ(first.rfind("Coin:", 0), 0u) << first;
    DriveInto(Named(first));
    const std::string next = TargetName();
    EXPECT_EQ(next.rfind("Coin:", 0), 0u) << next;
    EXPECT_NE(next, first) << "a taken coin is no target";
}

TEST_F(GuidanceTest, AHintShowsOnceWhereItMattersAndGoesAfterAWhile) {
    PlayLevel(2);
    world.Click("startenginebutton");
    world.RunFrames(2);
    HintBanner& banner = eng::Deref(HintBanner::Instance());
    EXPECT_EQ(banner.showing(), "");
    LevelHint& hint = eng::Deref(eng::FindObjectOfType<LevelHint>());
    DriveInto(hint.gameObject());
    EXPECT_NE(banner.showing().find("press Hook"), std::string::npos) << banner.showing();
    EXPECT_TRUE(Active("hintPanel"));
    world.RunSeconds(hint.seconds + 0.5f);
    EXPECT_FALSE(Active("hintPanel"));
    // Back out and in again: the player has read it.
    vehicle().transform().setPosition(vehicle().transform().position() - glm::vec3(0, 0, 8));
    world.RunFrames(3);
    DriveInto(hint.gameObject());
    EXPECT_EQ(banner.showing(), "");
}

}  // namespace

// UI layout, pointer hit testing, sliders and the animation players, headless.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Prefab.h"
#include "engine/services/Screen.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiTree.h"
#include "engine/vehicle/UIController.h"
#include "tests/support/TestWorld.h"

namespace {

using testing_support::TestWorld;

// An empty scene with one canvas at the reference resolution (1 unit = 1 pixel).
class UiFixture : public ::testing::Test {
protected:
    // The empty scene is registered first, so index 0 loads it, and it must be loaded before Make
    // can create objects in the active scene. Tests then build everything they need under canvas_.
    UiFixture() : world_({.registerContent = false}) {
        engine().AddSceneToBuild("ui", [](eng::Scene&) {});
        engine().LoadSceneNow(0);
        canvas_ = &Make("Canvas", nullptr);
        canvas_->AddComponent<eng::Canvas>();
    }
    eng::Engine& engine() { return world_.engine(); }

    // A null parent leaves the new object at the root of the active scene, outside canvas_.
    eng::GameObject& Make(const std::string& name, eng::GameObject* parent) {
        eng::GameObject& go = engine().activeScene().CreateGameObject(name);
        if (parent) go.transform().SetParent(&parent->transform(), false);
        return go;
    }
    // A null parent here means canvas_, unlike in Make. With both anchors on one point, size is
    // the element's full size and pos runs from that point to its pivot. With the anchors apart,
    // size is added to the span between them.
    eng::RectTransform& Panel(const std::string& name, eng::GameObject* parent, glm::vec2 aMin,
                              glm::vec2 aMax, glm::vec2 pos, glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f}) {
        auto& rt = Make(name, parent ? parent : canvas_).AddComponent<eng::RectTransform>();
        rt.anchorMin = aMin;
        rt.anchorMax = aMax;
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        rt.pivot = pivot;
        return rt;
    }
    eng::Button& ButtonAt(const std::string& name, glm::vec2 center, glm::vec2 size,
                          eng::GameObject* parent = nullptr) {
        // Both anchors sit on the parent's lower-left corner, so under the canvas at the reference
        // resolution the centre is simply a screen pixel.
        auto& rt = Panel(name, parent, {0, 0}, {0, 0}, center, size);
        rt.gameObject().AddComponent<eng::Image>();
        auto& b = rt.gameObject().AddComponent<eng::Button>();
        // The name is captured by value because the parameter may refer to a temporary that is
        // gone when the click comes.
        b.onClick.Subscribe([this, name] { clicks_.push_back(name); });
        return b;
    }
    // One press and release at a pixel, a frame each.
    void Tap(glm::vec2 p) {
        // This feeds events_ directly and runs no engine frame, so animations and deferred
        // destruction do not advance during a tap.
        events_.Process(engine(), {p, true});
        events_.Process(engine(), {p, false});
    }

    TestWorld world_;
    // Not owned here. It is set in the constructor's body, once world_ exists.
    eng::GameObject* canvas_ = nullptr;
    // Driven by hand through Process. Tests that queue pointers in the engine's InputState and run
    // frames reach the UI through the engine instead, but the buttons report to the same clicks_.
    eng::UiEventSystem events_;
    // Names in click order. It builds up over a whole test unless the test clears it, so later
    // expectations include earlier clicks.
    std::vector<std::string> clicks_;
};

// The rect's x and y are its lower-left corner, with y growing upwards. The small tolerance
// absorbs float rounding from anchors and scaling.
void ExpectRect(const eng::Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

TEST_F(UiFixture, AnchorsPivotsAndSizesPlaceElementsOnScreen) {
    struct Case {
        const char* what;
        glm::vec2 aMin, aMax, pos, size, pivot;
        eng::Rect expected;
    };
    // The canvas is 1280 x 720. For the top-right case the anchor is (1280, 720), the offset puts
    // the pivot at (1270, 710), and taking off the full size gives (1170, 660). For the margins
    // case the width is 1280 - 40 = 1240, and centring it leaves 20 on each side. For the top
    // strip the centre is at 720 - 40 = 680, so its lower edge is at 640.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {0.5f, 0.5f}, {540, 310, 200, 100}},
        {"top-right corner, pivot at its own corner",
         {1, 1},
         {1, 1},
         {-10, -10},
         {100, 50},
         {1, 1},
         {1170, 660, 100, 50}},
        {"bottom-left, pivot lower-left", {0, 0}, {0, 0}, {20, 30}, {100, 50}, {0, 0}, {20, 30, 100, 50}},
        {"stretched with margins", {0, 0}, {1, 1}, {0, 0}, {-40, -20}, {0.5f, 0.5f}, {20, 10, 1240, 700}},
        {"stretched horizontally along the top",
         {0, 1},
         {1, 1},
         {0, -40},
         {0, 80},
         {0.5f, 0.5f},
         {0, 640, 1280, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& rt = Panel(c.what, nullptr, c.aMin, c.aMax, c.pos, c.size, c.pivot);
        eng::Rect r = rt.screenRect();
        ExpectRect(r, c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    }
}

TEST_F(UiFixture, NestedPanelsLayOutInTheirParentAndScaleAboutThePivot) {
    auto& outer =
        Panel("outer", nullptr, {0, 0}, {0, 0}, {300, 200}, {400, 200}, {0.5f, 0.5f});  // 100..500 x 100..300
    // The anchor is the outer panel's lower-right corner, (500, 100). The offset moves the pivot
    // to (490, 110), and as the pivot is the inner panel's own lower-right corner, its left edge
    // is 490 - 50 = 440.
    auto& inner = Panel("inner", &outer.gameObject(), {1, 0}, {1, 0}, {-10, 10}, {50, 20}, {1, 0});
    ExpectRect(inner.screenRect(), 440, 110, 50, 20);
    // Doubling the outer panel about its centre (300, 200) doubles the child's offsets from it.
    outer.transform().setLocalScale({2, 2, 1});
    ExpectRect(outer.screenRect(), -100, 0, 800, 400);
    // The child's corner was (140, -90) from the centre (300, 200). Doubled, that is (280, -180),
    // which gives (580, 20), and its size doubles as well.
    ExpectRect(inner.screenRect(), 580, 20, 100, 40);
}

TEST_F(UiFixture, CanvasScalesTheReferenceLayoutToOtherScreens) {
    // Anchor and pivot are both the top-right corner, so the panel must stay flush with that
    // corner on every screen size and only its size shows the scale.
    auto& rt = Panel("corner", nullptr, {1, 1}, {1, 1}, {0, 0}, {100, 100}, {1, 1});
    eng::Screen::setSize(2560, 1440);
    // Both ratios are 2, so 100 units become 200 pixels and the left edge is 2560 - 200 = 2360. No
    // frame runs after the resize: the rect must follow the new size at once.
    ExpectRect(rt.screenRect(), 2360, 1240, 200, 200);
    // A wider screen with match 0.5 scales by the geometric mean of the two ratios.
    eng::Screen::setSize(2560, 720);
    // The width ratio is 2560 / 1280 = 2 and the height ratio 720 / 720 = 1, so the scale is the
    // square root of 2 x 1, about 1.41.
    float s = std::sqrt(2.0f);
    ExpectRect(rt.screenRect(), 2560 - 100 * s, 720 - 100 * s, 100 * s, 100 * s);
}

TEST_F(UiFixture, PointerClicksTheTopmostButtonOnRelease) {
    ButtonAt("Below", {200, 200}, {100, 100});
    ButtonAt("Above", {240, 200}, {100, 100});  // later sibling: drawn on top
    Tap({260, 200});                            // inside both
    Tap({160, 200});                            // only inside Below
    Tap({600, 600});                            // nothing there
    // Comparing the whole list also proves that the tap on empty space added nothing.
    EXPECT_EQ(clicks_, (std::vector<std::string>{"Above", "Below"}));
}

TEST_F(UiFixture, ClickNeedsPressAndReleaseOverTheSameButton) {
    auto& a = ButtonAt("A", {100, 100}, {80, 80});
    ButtonAt("B", {300, 100}, {80, 80});
    events_.Process(engine(), {{100, 100}, true});
    EXPECT_TRUE(a.isPressed());
    // The pointer arrives over B already down. That must not count as a press on B, or the release
    // below would click it.
    events_.Process(engine(), {{300, 100}, true});  // dragged off while held
    events_.Process(engine(), {{300, 100}, false});
    EXPECT_TRUE(clicks_.empty());
    // The press on A has to end with the release even though it happened elsewhere, or A would
    // stay pressed for good.
    EXPECT_FALSE(a.isPressed());
}

// The window queues each pointer change as it comes; the engine hands the whole frame's queue to
// the UI, so a click shorter than a frame is not lost.
TEST_F(UiFixture, PointerChangesWithinOneFrameReachTheUiInOrder) {
    ButtonAt("A", {100, 100}, {80, 80});
    ButtonAt("B", {300, 100}, {80, 80});
    struct Change {
        glm::vec2 at;
        bool down;
    };
    // Each case queues its whole list of changes before a single frame runs. Keeping only the last
    // state of the pointer would lose the press in the first case and both clicks in the second.
    struct Case {
        const char* name;
        std::vector<Change> frame;
        std::vector<std::string> clicks;
    } cases[] = {
        {"press and release", {{{100, 100}, true}, {{100, 100}, false}}, {"A"}},
        {"two quick clicks",
         {{{100, 100}, true}, {{100, 100}, false}, {{300, 100}, true}, {{300, 100}, false}},
         {"A", "B"}},
        {"pressed on A, released on B", {{{100, 100}, true}, {{300, 100}, false}}, {}},
        {"release only", {{{100, 100}, false}}, {}},
    };
    eng::InputState& input = engine().input();
    for (const Case& c : cases) {
        clicks_.clear();
        for (const Change& ch : c.frame) input.SetPointer(eng::kMousePointer, ch.at, ch.down);
        world_.RunFrames(1);
        // Taking the pointer away and running one more frame lets the UI see it gone, so no case
        // starts with a press left over from the one before.
        input.RemovePointer(eng::kMousePointer);
        world_.RunFrames(1);
        EXPECT_EQ(clicks_, c.clicks) << c.name;
    }
}

// Two thumbs: each pointer holds its own pedal, from press to lift, wherever it slides meanwhile.
TEST_F(UiFixture, PedalsAreHeldByEachPointerUntilItLifts) {
    // Each pedal is a square of 120 pixels around its centre, so the accelerator covers x 1040 to
    // 1160 and y 40 to 160.
    auto pedal = [&](const std::string& name, glm::vec2 at) -> eng::UIController& {
        auto& rt = Panel(name, nullptr, {0, 0}, {0, 0}, at, {120, 120});
        rt.gameObject().AddComponent<eng::Image>();
        return rt.gameObject().AddComponent<eng::UIController>();
    };
    eng::UIController& gas = pedal("gas", {1100, 100});
    eng::UIController& right = pedal("right", {300, 100});
    ButtonAt("Pause", {640, 600}, {80, 80});
    eng::InputState& input = engine().input();
    // The ids tell the pointers apart. A hold belongs to an id, not to a position.
    constexpr int kThumbA = 1, kThumbB = 2;

    input.SetPointer(kThumbA, {1100, 100}, true);
    input.SetPointer(kThumbB, {300, 100}, true);
    world_.RunFrames(1);
    EXPECT_TRUE(gas.held());
    EXPECT_TRUE(right.held());

    input.SetPointer(kThumbA, {900, 300}, true);  // the thumb slides off the accelerator
    // A lifted finger is reported as up and then removed, both within one frame. Here only the
    // second thumb lifts, so only its pedal may let go.
    input.SetPointer(kThumbB, {300, 100}, false);
    input.RemovePointer(kThumbB);
    world_.RunFrames(1);
    EXPECT_TRUE(gas.held()) << "a pedal is held until its pointer lifts";
    EXPECT_FALSE(right.held());

    // A second pointer on the held pedal: it stays down until both have lifted.
    input.SetPointer(kThumbB, {1100, 100}, true);
    world_.RunFrames(1);
    // Removed while still down, with no up change first. Removal alone must count as a lift, or
    // the pedal would stay held after the second thumb is removed too.
    input.RemovePointer(kThumbA);
    world_.RunFrames(1);
    EXPECT_TRUE(gas.held());
    input.RemovePointer(kThumbB);
    world_.RunFrames(1);
    EXPECT_FALSE(gas.held());

    // A tap on the pause button while a thumb holds the pedal clicks it and leaves the pedal held.
    input.SetPointer(kThumbA, {1100, 100}, true);
    // Press, release and removal all arrive in one frame, so the click must be worked out before
    // the pointer is forgotten.
    input.SetPointer(kThumbB, {640, 600}, true);
    input.SetPointer(kThumbB, {640, 600}, false);
    input.RemovePointer(kThumbB);
    world_.RunFrames(1);
    EXPECT_EQ(clicks_, std::vector<std::string>{"Pause"});
    EXPECT_TRUE(gas.held());

    // A hidden pedal lets go of its pointer; shown again it waits for a fresh press.
    gas.gameObject().SetActive(false);
    // No frame runs while the pedal is hidden, and the first thumb is still down. The hold must
    // therefore end on deactivation itself, and the old press must not take hold again in the next
    // frame.
    gas.gameObject().SetActive(true);
    world_.RunFrames(1);
    EXPECT_FALSE(gas.held());
}

TEST_F(UiFixture, DisabledOrHiddenButtonsTakeNoClick) {
    // Both buttons cover the same square, so only their order and state decide which one gets the
    // click.
    ButtonAt("Behind", {200, 200}, {100, 100});
    auto& front = ButtonAt("Front", {200, 200}, {100, 100});
    front.interactable = false;
    Tap({200, 200});
    EXPECT_TRUE(clicks_.empty()) << "a non-interactable button swallows the click, behind gets nothing";
    // Clicking from code obeys interactable as well, and reports the refusal by returning false.
    EXPECT_FALSE(front.Click());

    front.gameObject().SetActive(false);
    Tap({200, 200});
    EXPECT_EQ(clicks_, std::vector<std::string>{"Behind"}) << "an inactive button is not there at all";

    // The group sits on the canvas itself, so it covers the button that has just taken a click.
    // The count stays at 1 because that earlier click is still in the list.
    auto& group = canvas_->AddComponent<eng::CanvasGroup>();
    group.interactable = false;
    Tap({200, 200});
    EXPECT_EQ(clicks_.size(), 1u) << "a non-interactable group disables the controls below it";
}

// The canvases are kept in a registry as they are enabled and disabled; the order must still be
// the one a walk over the scenes gives (objects in order, a branch's topmost enabled canvas, the
// persistent scene last, then by sorting order), not the order they were registered in.
TEST_F(UiFixture, CanvasesKeepTheSceneOrderAsTheyAreDisabledAndEnabledAgain) {
    // The holder has no canvas of its own, so a canvas below it still counts as a root, in the
    // holder's place in the scene.
    eng::GameObject& holder = Make("Holder", nullptr);
    eng::GameObject& below = Make("Below", &holder);
    below.AddComponent<eng::Canvas>();
    eng::GameObject& nested = Make("Nested", canvas_);  // laid out as a part of "Canvas"
    // The low order has no effect while the outer canvas is enabled. It matters once that one is
    // disabled: the nested canvas then becomes a root and sorts first.
    nested.AddComponent<eng::Canvas>().sortingOrder = -5;
    eng::GameObject& top = Make("Top", nullptr);
    top.AddComponent<eng::Canvas>().sortingOrder = 5;
    eng::GameObject& back = Make("Back", nullptr);
    back.AddComponent<eng::Canvas>().sortingOrder = -1;
    eng::GameObject& kept = Make("Kept", nullptr);
    kept.AddComponent<eng::Canvas>();
    eng::DontDestroyOnLoad(kept);
    // Overlapping buttons on the two canvases of sorting order 0 in the active scene: the later
    // one in the scene ("Below") is on top.
    ButtonAt("OnCanvas", {200, 200}, {100, 100});
    ButtonAt("OnBelow", {200, 200}, {100, 100}, &below);
    auto* mainCanvas = canvas_->GetComponent<eng::Canvas>();
    auto roots = [&] {
        std::vector<std::string> names;
        for (eng::Canvas* c : engine().ui().canvases().Roots(engine()))
            names.push_back(c->gameObject().name());
        return names;
    };
    using Names = std::vector<std::string>;
    // The order -1 comes first and 5 last. The three canvases with order 0 keep the scene order
    // between them, with the persistent one behind those of the active scene. The nested canvas is
    // absent because it belongs to "Canvas".
    const Names settled{"Back", "Canvas", "Below", "Kept", "Top"};
    struct Step {
        const char* what;
        std::function<void()> change;
        Names expected;
    };
    // The steps build on each other, so their order matters: each starts from the state the last
    // one left. Moving "Back" under the holder only changes its place, since the holder has no
    // canvas. Moving it under "Kept" drops it from the roots, since it then belongs to that
    // canvas.
    const Step steps[] = {
        {"as built", [] {}, settled},
        {"the outer canvas disabled: the nested one stands in its place",
         [&] { mainCanvas->setEnabled(false); },
         {"Nested", "Back", "Below", "Kept", "Top"}},
        {"enabled again", [&] { mainCanvas->setEnabled(true); }, settled},
        {"a branch deactivated", [&] { holder.SetActive(false); }, {"Back", "Canvas", "Kept", "Top"}},
        {"and activated again", [&] { holder.SetActive(true); }, settled},
        {"equal sorting orders keep the scene order",
         [&] {
             // From here on all sorting orders are 0 except the nested canvas's, so the remaining
             // steps show the scene order alone.
             top.GetComponent<eng::Canvas>()->sortingOrder = 0;
             back.GetComponent<eng::Canvas>()->sortingOrder = 0;
         },
         {"Canvas", "Below", "Top", "Back", "Kept"}},
        {"moved below an object that comes earlier",
         [&] { back.transform().SetParent(&holder.transform(), false); },
         {"Canvas", "Below", "Back", "Top", "Kept"}},
        {"moved under another canvas",
         [&] { back.transform().SetParent(&kept.transform(), false); },
         {"Canvas", "Below", "Top", "Kept"}},
        {"destroyed: gone from the call on", [&] { eng::Destroy(top); }, {"Canvas", "Below", "Kept"}},
    };
    // No frame runs between the steps, so the order must be right straight after each change.
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(roots(), step.expected) << step.what;
    }
    // The frame completes the deferred destruction. The roots must not change by it, as the
    // destroyed canvas was already left out.
    engine().RunFrames(1, 1.0 / 60);
    EXPECT_EQ(roots(), (Names{"Canvas", "Below", "Kept"})) << "after the frame";
    // The registry holds more than the roots: the nested canvas and "Back" stay in it although
    // each is now part of another canvas. Only the destroyed "Top" has left.
    EXPECT_EQ(engine().ui().canvases().size(), 5u) << "Canvas, Below, Nested, Back and Kept stay registered";

    // The pointer goes by the same order: "Canvas" was registered again last, yet "Below" is on top.
    Tap({200, 200});
    EXPECT_EQ(clicks_, (std::vector<std::string>{"OnBelow"}));
}

TEST_F(UiFixture, LayoutSeesComponentsAddedOrRemovedAfterItLastRan) {
    auto& panel = Panel("Panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    // One list is reused for all collections, so results kept from an earlier walk would show up
    // in the later ones.
    std::vector<eng::UiElement> out;
    // The result points into the shared list and is good only until the next call, so each check
    // looks the element up again.
    auto element = [&](const std::string& name) -> const eng::UiElement* {
        eng::CollectUi(engine(), out);
        for (const eng::UiElement& e : out)
            if (e.object->name() == name) return &e;
        return nullptr;
    };
    ASSERT_NE(element("Panel"), nullptr);
    EXPECT_EQ(element("Panel")->alpha, 1.0f);
    panel.gameObject().AddComponent<eng::CanvasGroup>().alpha = 0.5f;
    EXPECT_EQ(element("Panel")->alpha, 0.5f) << "a group added since";
    // No frame has run, so the component is only marked for destruction, yet it must stop
    // affecting the alpha at once.
    eng::Destroy(*panel.gameObject().GetComponent<eng::CanvasGroup>());
    EXPECT_EQ(element("Panel")->alpha, 1.0f) << "the group marked for destruction";
    // Another object in the same place of the walk: its own rect, not the one found before.
    eng::Destroy(panel.gameObject());
    // The old panel has to be really gone before the new one is made, so that the new one takes
    // its place in the walk.
    engine().RunFrames(1, 1.0 / 60);
    auto& other = Panel("Other", nullptr, {0, 0}, {0, 0}, {50, 50}, {20, 20});
    ASSERT_NE(element("Other"), nullptr);
    EXPECT_EQ(element("Other")->rectTransform, &other);
    // The centre (50, 50) less half of 20 gives 40 on both axes.
    ExpectRect(element("Other")->screen, 40, 40, 20, 20);
}

TEST_F(UiFixture, TextOnAButtonPassesTheClickToIt) {
    auto& b = ButtonAt("Play", {400, 300}, {200, 80});
    // Anchors stretched over the parent with no size change make the label cover the button
    // exactly, so every press on the button meets the text first.
    auto& label = Panel("Label", &b.gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    label.gameObject().AddComponent<eng::Text>().raycastTarget = true;
    int pointerClicks = 0;
    b.gameObject().GetComponent<eng::RectTransform>()->onPointerClick.Subscribe([&] { ++pointerClicks; });
    Tap({400, 300});
    EXPECT_EQ(clicks_, std::vector<std::string>{"Play"});
    // The button's own click and the one on its RectTransform must both fire, once each.
    EXPECT_EQ(pointerClicks, 1);
}

TEST_F(UiFixture, SliderFollowsTheDragAndReportsChanges) {
    auto& rt = Panel("Volume", nullptr, {0, 0}, {0, 0}, {300, 100}, {200, 20});  // x 200..400
    auto& s = rt.gameObject().AddComponent<eng::Slider>();
    s.minValue = 0;
    s.maxValue = 10;
    std::vector<float> seen;
    s.onValueChanged.Subscribe([&](float v) { seen.push_back(v); });
    events_.Process(engine(), {{250, 100}, true});
    // The pointer is 50 of 200 pixels along, which is 0.25 of the range 0 to 10.
    EXPECT_NEAR(s.value(), 2.5f, 1e-4f);
    events_.Process(engine(), {{900, 100}, true});  // dragged past the end: clamps
    EXPECT_FLOAT_EQ(s.value(), 10);
    events_.Process(engine(), {{900, 100}, false});
    // This is the low end of the track, so the value would drop to 0 if a pointer that is not
    // pressed could drag it.
    events_.Process(engine(), {{200, 100}, false});  // moving without a press changes nothing
    EXPECT_FLOAT_EQ(s.value(), 10);
    // One report for 2.5 and one for 10. The release and the move without a press add none.
    EXPECT_EQ(seen.size(), 2u);

    s.wholeNumbers = true;
    s.direction = eng::Slider::Direction::RightToLeft;
    events_.Process(engine(), {{262, 100}, true});  // 31% from the left = 69% from the right
    // 0.69 of 10 is 6.9, which rounds to 7 as a whole number.
    EXPECT_FLOAT_EQ(s.value(), 7);
}

TEST_F(UiFixture, ScrollbarMapsTheHandleCentreAndSnapsToSteps) {
    auto& rt = Panel("List", nullptr, {0, 0}, {0, 0}, {600, 100}, {400, 20});  // x 400..800
    auto& sb = rt.gameObject().AddComponent<eng::Scrollbar>();
    // The handle takes half of the 400 pixels, so its centre stays 100 pixels from either end.
    sb.size = 0.5f;
    events_.Process(engine(), {{500, 100}, true});  // the handle's centre can travel 500..700
    EXPECT_FLOAT_EQ(sb.value(), 0);
    events_.Process(engine(), {{650, 100}, true});
    // The centre is 150 pixels along a travel of 200.
    EXPECT_FLOAT_EQ(sb.value(), 0.75f);
    sb.numberOfSteps = 3;
    sb.setValue(0.7f);
    // Three steps allow 0, 0.5 and 1, and 0.7 is nearest to 0.5.
    EXPECT_FLOAT_EQ(sb.value(), 0.5f);
}

TEST_F(UiFixture, AnimatorMovesBetweenStatesOnParameterChanges) {
    auto& go = Make("Pistons", nullptr);
    auto& an = go.AddComponent<eng::Animator>();
    an.AddState("idle");
    an.AddState("on", {eng::MotionKind::Move, {0, 0, 0}, {0, 1, 0}, 0.5f});
    an.AddState("fast");
    // An empty source state lets the transition start from any state. Its condition stays true
    // while "on" is playing, so it must not restart that state every frame.
    an.AddTransition("", "on", {{"on", eng::AnimatorCondition::Mode::If}});
    an.AddTransition("on", "idle", {{"on", eng::AnimatorCondition::Mode::IfNot}});
    an.AddTransition("", "fast", {{"Speed", eng::AnimatorCondition::Mode::Greater, 5}});
    world_.RunFrames(2);
    EXPECT_EQ(an.currentState(), "idle");
    an.SetBool("on", true);
    // Twice the length of the motion, so the height of 1 checked below also shows that the motion
    // holds its end pose and does not loop.
    world_.RunSeconds(1);
    EXPECT_EQ(an.currentState(), "on");
    EXPECT_NEAR(go.transform().localPosition().y, 1, 1e-4f);
    an.SetBool("on", false);
    world_.RunFrames(1);
    EXPECT_EQ(an.currentState(), "idle");
    an.SetFloat("Speed", 5);
    world_.RunFrames(1);
    EXPECT_EQ(an.currentState(), "idle") << "Greater is strict";
    an.SetFloat("Speed", 5.5f);
    world_.RunFrames(1);
    EXPECT_EQ(an.currentState(), "fast");
    // Play jumps to the given fraction of the state and poses the object at once: halfway from 0
    // to 1 is 0.5. No frame may run before the checks, because Speed is still above 5 and the
    // transition to "fast" would apply again.
    an.Play("on", 0.5f);
    EXPECT_NEAR(an.normalizedTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(go.transform().localPosition().y, 0.5f, 1e-4f);
}

TEST_F(UiFixture, AnimationPlaysFromTheStartStopsAndRunsOnPausedTimeWhenUnscaled) {
    auto& rt = Panel("coinsText", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 0}, {100, 40});
    auto& anim = rt.gameObject().AddComponent<eng::Animation>();
    anim.clips["pop"] = eng::Motion::Slide({0, 0}, {0, 100}, 1.0f);
    // The clip that Play starts when it is given no name.
    anim.clip = "pop";
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_FALSE(anim.Play("missing"));
    ASSERT_TRUE(anim.Play());
    world_.RunSeconds(0.5);
    EXPECT_TRUE(anim.IsPlaying("pop"));
    // Half of a one-second slide of 100 units. The tolerance of 2 units equals 0.02 seconds of
    // motion, as time advances in whole frames.
    EXPECT_NEAR(rt.anchoredPosition.y, 50, 2);
    ASSERT_TRUE(anim.Play());  // again from the start
    // Read before any frame runs, so Play itself must put the element back at the start of the
    // clip.
    EXPECT_FLOAT_EQ(rt.anchoredPosition.y, 0);
    world_.RunSeconds(1.1);
    EXPECT_FALSE(anim.isPlaying());
    // A clip that runs out leaves the element at its end pose.
    EXPECT_FLOAT_EQ(rt.anchoredPosition.y, 100);
    EXPECT_FLOAT_EQ(rt.anchoredPosition.x, 10) << "motions offset the rest pose";

    engine().time().timeScale = 0;
    anim.Play();
    world_.RunSeconds(0.5);
    EXPECT_FLOAT_EQ(rt.anchoredPosition.y, 0) << "game time stopped";
    // Switched while the clip is playing and without a new Play, so the stalled run must go on
    // from where it stands.
    anim.unscaledTime = true;
    world_.RunSeconds(0.5);
    // Half a second of real time brings it to about 50, so the looser bound only has to prove that
    // it moved.
    EXPECT_GT(rt.anchoredPosition.y, 40);
    anim.Stop();
    EXPECT_FALSE(anim.isPlaying());
    // Stop puts the rest pose back, unlike a clip that ends by itself and keeps its last pose.
    EXPECT_FLOAT_EQ(rt.anchoredPosition.y, 0);
}

}  // namespace

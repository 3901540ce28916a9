// The ads debug panel's window, drawn headless into a UI-toolkit frame of its own and pressed with
// a simulated mouse: every operation has a button on screen, a press calls that operation and no
// other, and the window shows the mirrored log line. --ads-test-panel opens the panel at start.
#include <imgui.h>

#include <map>
#include <set>

#include "app/AdsTestPanelWindow.h"
#include "app/GameApp.h"
#include "content/Content.h"
#include "engine/ui/Button.h"
#include "game/ads/TestingAds.h"
#include "tests/game/ads/AdsFixture.h"

namespace {

using app::AdsTestPanelWindow;

constexpr float kScreenWidth = 1280, kScreenHeight = 720;

// A UI-toolkit context without a window: a display size, the built-in font, a mouse.
struct HeadlessUi {
    ImGuiContext* context = ImGui::CreateContext();
    HeadlessUi() {
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = {kScreenWidth, kScreenHeight};
        io.Fonts->AddFontDefault();
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    ~HeadlessUi() { ImGui::DestroyContext(context); }

    void Frame(AdsTestPanelWindow& window) {
        ImGui::GetIO().DeltaTime = 1.0f / 60;
        ImGui::NewFrame();
        window.Draw();
        ImGui::Render();
    }
    // A press and a release at one spot, a UI frame each, after the pointer got there.
    void ClickAt(AdsTestPanelWindow& window, float x, float y) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = {x, y};
        Frame(window);
        io.MouseDown[0] = true;
        Frame(window);
        io.MouseDown[0] = false;
        Frame(window);
    }
};

struct AdsTestPanelWindowTest : ads_test::AdsFixture {
    HeadlessUi ui;
};

TEST_F(AdsTestPanelWindowTest, EveryOperationHasAButtonOnScreenThatCallsItAlone) {
    StartCore();
    TestingAds& panel = InstallTestingAdsPanel(world.engine().activeScene());
    auto& window = world.engine().AddSystem(std::make_unique<AdsTestPanelWindow>(world.engine()));

    // Counts the presses each of the panel's own buttons receives.
    std::map<std::string, int> presses;
    for (eng::Transform* child : panel.transform().children())
        if (auto* b = child->gameObject().GetComponent<eng::Button>())
            b->onClick.Subscribe([&presses, name = child->gameObject().name()] { ++presses[name]; });
    ASSERT_EQ(presses.size(), 0u);

    ui.Frame(window);
    ui.Frame(window);  // the window settles its size on its second frame
    std::set<std::string> drawn;
    for (const auto& b : window.drawnButtons()) drawn.insert(b.name);
    std::set<std::string> expected;
    for (eng::Transform* child : panel.transform().children())
        if (child->gameObject().GetComponent<eng::Button>()) expected.insert(child->gameObject().name());
    EXPECT_EQ(expected.size(), 21u);
    EXPECT_EQ(drawn, expected);

    const std::vector<AdsTestPanelWindow::DrawnButton> buttons = window.drawnButtons();
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        EXPECT_TRUE(b.visible);
        EXPECT_GE(b.minX, 0);
        EXPECT_GE(b.minY, 0);
        EXPECT_LE(b.maxX, kScreenWidth);
        EXPECT_LE(b.maxY, kScreenHeight);
        std::map<std::string, int> before = presses;
        ui.ClickAt(window, (b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2);
        EXPECT_EQ(presses, before) << "a press is carried out in the game frame, not while drawing";
        world.RunFrames(1);
        ++before[b.name];
        EXPECT_EQ(presses, before);
    }
    // The operations behind them ran: two that leave their own lines in the log.
    EXPECT_TRUE(world.log().Contains("-------- Rewarded Ad Show Call Test Canvas --------"));
    EXPECT_TRUE(world.log().Contains("========== No Rewarded Ad Available =========="));

    eng::Log::info("latest line");
    ui.Frame(window);
    EXPECT_EQ(window.drawnLogLine(), panel.debugText->text);
    EXPECT_NE(window.drawnLogLine().find("latest line"), std::string::npos);
}

TEST_F(AdsTestPanelWindowTest, AClosedPanelDrawsNothing) {
    StartCore();
    TestingAds& panel = InstallTestingAdsPanel(world.engine().activeScene());
    AdsTestPanelWindow window(world.engine());
    panel.gameObject().SetActive(false);  // F9 again
    ui.Frame(window);
    EXPECT_TRUE(window.drawnButtons().empty());
}

TEST(AdsTestPanelOption, OpensThePanelAtStart) {
    for (bool option : {false, true}) {
        SCOPED_TRACE(option);
        testing_support::TempDir dir;
        app::WorldOptions options;
        options.dataDir = dir.path().string();
        options.adsTestPanel = option;
        auto engine = app::CreateGameEngine(options);
        engine->LoadSceneNow(content::kStartupScene);
        engine->Frame(1.0 / 60);
        EXPECT_EQ(engine->FindObjectOfType<TestingAds>() != nullptr, option);
    }
}

}  // namespace

// The window front end end to end, under a virtual display of its own: a camera, a lit box and a
// UI button are drawn and captured, and the picture is checked where the layout says things are.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/support/TestWorld.h"

namespace {

struct Result {
    int code = -1;
    std::string out;
};

struct Pixel {
    int r, g, b;
};

Result RunCommand(const std::string& cmd) {
    Result r;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}


TEST(WindowSmokeTest, DrawsTheLitBoxAndTheButtonWhereItsRectTransformSays) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    testing_support::TempDir dir;
    std::filesystem::path shot = dir.path() / "smoke.png";
    std::string env;
#if defined(__SANITIZE_ADDRESS__)
    // The desktop bus and the software GL driver keep a few allocations to the end that the leak
    // checker cannot attribute (their frames have no symbols); leak checking is off for this one
    // windowed child only. Address errors are still caught.
    env = "ASAN_OPTIONS=detect_leaks=0 ";
#endif
    Result run = RunCommand(env + "xvfb-run -a -s '-screen 0 1280x720x24' " + TOWLINE_RENDER_SMOKE + " " + shot.string());
    const std::string& out = run.out;
    ASSERT_EQ(run.code, 0) << out;

    float bx = 0, by = 0, bw = 0, bh = 0;
    auto at = out.find("button ");
    ASSERT_NE(at, std::string::npos) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "button %f %f %f %f", &bx, &by, &bw, &bh), 4) << out;
    EXPECT_FLOAT_EQ(bx, 1280 - 40 - 200);
    EXPECT_FLOAT_EQ(by, 30);

    int w = 0, h = 0, n = 0;
    unsigned char* img = stbi_load(shot.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(img, nullptr) << "no readable PNG at " << shot;
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    // Screen y runs up from the bottom; image rows run down from the top.
    auto px = [&](float x, float y) {
        const unsigned char* q = img + (std::size_t(h - 1 - int(y)) * std::size_t(w) + std::size_t(x)) * 3;
        return Pixel{q[0], q[1], q[2]};
    };
    Pixel inButton = px(bx + bw * 0.5f, by + bh * 0.5f);
    EXPECT_LT(inButton.r, 20);
    EXPECT_GT(inButton.g, 235);
    EXPECT_LT(inButton.b, 20);
    for (Pixel outside : {px(bx - 5, by + bh * 0.5f), px(bx + bw * 0.5f, by + bh + 5)})
        EXPECT_LT(outside.g, 40) << "the button spills outside its rect";

    // The box fills the middle, lit red over the black background; its faces differ in light.
    Pixel centre = px(640, 360);
    EXPECT_GT(centre.r, 60);
    EXPECT_LT(centre.g, centre.r / 2);
    Pixel corner = px(5, 715);
    EXPECT_LT(corner.r + corner.g + corner.b, 10) << "the background should stay clear";
    int distinctReds = 0, last = -1;
    for (int x = 400; x < 880; x += 4) {
        int r = px(float(x), 360).r;
        if (r > 30 && std::abs(r - last) > 8) ++distinctReds;
        last = r;
    }
    EXPECT_GE(distinctReds, 2) << "a lit box shows faces of different brightness";
    stbi_image_free(img);

    EXPECT_NE(out.find("clicks 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("paused 1 0 1 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("space 1\n"), std::string::npos) << out;
}

TEST(WindowSmokeTest, WithoutADisplayTheGameRunsHeadlessAfterOneLine) {
    testing_support::TempDir dir;
    Result r = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(TOWLINE_BIN) +
                   " --seconds 1 --data-dir " + dir.path().string());
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "towline: no display; running headless\n");
    Result shot = RunCommand("env -u DISPLAY " + std::string(TOWLINE_BIN) + " --headless --screenshot-at 0.5 " +
                      (dir.path() / "x.png").string() + " --data-dir " + dir.path().string());
    EXPECT_EQ(shot.code, 0);
    EXPECT_NE(shot.out.find("no window, so no screenshot"), std::string::npos) << shot.out;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "x.png"));
}

// The picture is taken once the main menu is up, whatever the machine's speed: a loaded machine
// reaches the menu later than the seven seconds a player would wait.
TEST(WindowSmokeTest, ScreenshotStepWritesThePictureOfTheMainMenu) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    testing_support::TempDir dir;
    std::filesystem::path shot = dir.path() / "menu.png";
    std::string env;
#if defined(__SANITIZE_ADDRESS__)
    env = "ASAN_OPTIONS=detect_leaks=0 ";  // as above: the desktop libraries' leftovers
#endif
    std::filesystem::path script = dir.path() / "menu.towline";
    // A fresh install asks for consent first.
    std::ofstream(script) << "wait until active Consent timeout 60\nclick Consent\nwait scene MainMenu timeout 120\nwait 1\nscreenshot " << shot.string() << "\nquit\n";
    Result r = RunCommand(env + "xvfb-run -a -s '-screen 0 1280x720x24' " + std::string(TOWLINE_BIN) + " --log --script " +
                          script.string() + " --data-dir " + dir.path().string());
    ASSERT_EQ(r.code, 0) << r.out;
    auto menu = r.out.find("scene loaded: MainMenu");
    auto written = r.out.find("Screenshot written: " + shot.string());
    ASSERT_NE(menu, std::string::npos) << r.out;
    ASSERT_NE(written, std::string::npos) << r.out;
    EXPECT_LT(menu, written) << "the picture is taken in the main menu";
    int w = 0, h = 0, n = 0;
    unsigned char* img = stbi_load(shot.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(img, nullptr) << r.out;
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    // Not blank: a drawn menu has many colours (text edges, panels, sky).
    std::set<int> colours;
    for (int i = 0; i < w * h; i += 97) colours.insert(img[i * 3] << 16 | img[i * 3 + 1] << 8 | img[i * 3 + 2]);
    EXPECT_GT(colours.size(), 50u);
    stbi_image_free(img);
}

// A picture of an arena match ends the run there, as it would end a highway run, instead of
// playing on for the rest of the match; the result line is that of the moment it was taken.
TEST(WindowSmokeTest, ArenaPlayWithAScreenshotEndsOnceItIsWritten) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a played run in a window is too slow in the sanitizer build";
#endif
    testing_support::TempDir dir;
    const std::filesystem::path shot = dir.path() / "arena.png";
    Result r = RunCommand("xvfb-run -a -s '-screen 0 1280x720x24' " + std::string(TOWLINE_BIN) +
                          " play --mode arena --window --screenshot-at 1 " + shot.string() +
                          " --data-dir " + dir.path().string());
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("result: fail time=1."), std::string::npos) << r.out;
    int w = 0, h = 0, n = 0;
    unsigned char* img = stbi_load(shot.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(img, nullptr) << r.out;
    EXPECT_EQ(w, 1280);
    stbi_image_free(img);
}

}  // namespace

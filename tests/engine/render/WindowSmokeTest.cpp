// The window front end end to end, under a virtual display of its own: a camera, a lit box and a
// UI button are drawn and captured, and the picture is checked where the layout says things are.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/TestWorld.h"

namespace {

struct Pixel {
    int r, g, b;
};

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
    std::string cmd = env + "xvfb-run -a -s '-screen 0 1280x720x24' " + TOWLINE_RENDER_SMOKE + " " + shot.string() + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    std::array<char, 4096> buf;
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;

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
}

}  // namespace

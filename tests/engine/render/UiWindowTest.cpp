// The UI in a real window, under a virtual display: filled shapes and text lie in the order of the
// widgets, a hidden widget leaves no trace and shows again where it was, and a widget moved last
// lies on top; strokes are still drawn.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/TestWorld.h"

namespace {

struct Box {
    int x0, y0, x1, y1;  // picture pixels, top row first, half-open
};

struct Smoke {
    int code = -1;
    std::string out;
    std::map<std::string, Box> rects;
};

Smoke RunUiSmoke(const std::string& args) {
    Smoke r;
    std::string env;
#if defined(__SANITIZE_ADDRESS__)
    env = "ASAN_OPTIONS=detect_leaks=0 ";  // the software GL driver's leftovers
#endif
    std::string command = env + "xvfb-run -a -s '-screen 0 1280x720x24' ";
    command.append(TOWLINE_UI_SMOKE).append(" ").append(args).append(" 2>&1");
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(r.out);
    std::string word;
    while (lines >> word) {
        if (word != "rect") continue;
        std::string name;
        float x = 0, y = 0, w = 0, h = 0;
        lines >> name >> x >> y >> w >> h;
        // Screen rects have the lower-left origin of a 720-pixel window.
        r.rects[name] = {int(x), int(720 - (y + h)), int(x + w), int(720 - y)};
    }
    return r;
}

enum class Hue { Black, Red, Green, Blue, White, Other };

struct Picture {
    int w = 0, h = 0;
    unsigned char* data = nullptr;
    ~Picture() { stbi_image_free(data); }
    Hue At(int x, int y) const {
        const unsigned char* p = data + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3;
        auto hi = [](unsigned char c) { return c > 200; };
        auto lo = [](unsigned char c) { return c < 40; };
        if (lo(p[0]) && lo(p[1]) && lo(p[2])) return Hue::Black;
        if (hi(p[0]) && hi(p[1]) && hi(p[2])) return Hue::White;
        if (hi(p[0]) && lo(p[1]) && lo(p[2])) return Hue::Red;
        if (lo(p[0]) && hi(p[1]) && lo(p[2])) return Hue::Green;
        if (lo(p[0]) && lo(p[1]) && hi(p[2])) return Hue::Blue;
        return Hue::Other;
    }
    int Count(const Box& b, Hue hue) const {
        int n = 0;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x) n += At(x, y) == hue;
        return n;
    }
};

TEST(UiWindowTest, WidgetsKeepTheirOrderAndVisibility) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    testing_support::TempDir dir;
    const std::string files[3] = {(dir.path() / "a.png").string(), (dir.path() / "b.png").string(),
                                  (dir.path() / "c.png").string()};
    Smoke r = RunUiSmoke(files[0] + " " + files[1] + " " + files[2]);
    ASSERT_EQ(r.code, 0) << r.out;
    for (const char* name : {"Plate", "Cover", "Ring"}) ASSERT_TRUE(r.rects.count(name)) << name << "\n" << r.out;
    Picture shot[3];
    for (int i = 0; i < 3; ++i) {
        int n = 0;
        shot[i].data = stbi_load(files[i].c_str(), &shot[i].w, &shot[i].h, &n, 3);
        ASSERT_TRUE(shot[i].data) << files[i] << "\n" << r.out;
    }
    const Box plate = r.rects["Plate"], cover = r.rects["Cover"], ring = r.rects["Ring"];
    // The plate's part the cover leaves free, and the cover's part that lies over the plate.
    const Box plateLeft{plate.x0, plate.y0, cover.x0, plate.y1};
    const Box overlap{cover.x0, plate.y0, plate.x1, plate.y1};
    const int area = (overlap.x1 - overlap.x0) * (overlap.y1 - overlap.y0);
    ASSERT_GT(area, 0);

    struct Case {
        const char* what;
        int shot;
        int leftRed, overlapRed, overlapGreen;  // -1: some (more than 50), else at most that many
    };
    const Case cases[] = {
        // Label over the plate, the cover over both: no red on the cover at all.
        {"cover on top", 0, -1, 0, area * 9 / 10},
        // The cover hidden: the label's right half is back and no green is left behind.
        {"cover hidden", 1, -1, -1, 0},
        // The plate moved last: plate and label over the cover, whose green shows only past them.
        {"plate moved last", 2, -1, -1, area / 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Picture& p = shot[c.shot];
        auto check = [&](const Box& b, Hue hue, int want) {
            const int n = p.Count(b, hue);
            if (want < 0)
                EXPECT_GT(n, 50);
            else
                EXPECT_LE(n, want);
            return n;
        };
        check(plateLeft, Hue::Red, c.leftRed);
        EXPECT_GT(p.Count(plateLeft, Hue::Blue), 1000);  // the plate itself, drawn in its colour
        check(overlap, Hue::Red, c.overlapRed);
        if (c.shot == 0)
            EXPECT_GE(p.Count(overlap, Hue::Green), c.overlapGreen);
        else
            check(overlap, Hue::Green, c.overlapGreen);
        // The ring: a stroke round an empty middle.
        const int midX = (ring.x0 + ring.x1) / 2, midY = (ring.y0 + ring.y1) / 2;
        EXPECT_EQ(p.At(midX, midY), Hue::Black);
        EXPECT_GT(p.Count({ring.x0, midY - 3, ring.x0 + 20, midY + 3}, Hue::White), 6);
    }
}

}  // namespace

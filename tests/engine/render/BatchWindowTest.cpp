// Instanced drawing in a real window, under a virtual display: props that differ only in size
// share one shape and one draw, each keeps its own size on screen, and a mesh rebuilt in place
// leaves the shared shape without changing the others; props lit by the same lamps share the draw
// whichever lamp is nearer.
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

struct Frame {
    int draws = -1, instances = -1;
    long long triangles = -1;
};

struct Smoke {
    int code = -1;
    std::string out;
    std::vector<Frame> frames;
    std::map<std::string, std::pair<int, int>> probes;
};

Smoke RunBatchSmoke(const std::string& args) {
    Smoke r;
    std::string env;
#if defined(__SANITIZE_ADDRESS__)
    env = "ASAN_OPTIONS=detect_leaks=0 ";  // the software GL driver's leftovers
#endif
    FILE* p =
        popen((env + "xvfb-run -a -s '-screen 0 1280x720x24' " + TOWLINE_BATCH_SMOKE + " " + args + " 2>&1")
                  .c_str(),
              "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(r.out);
    std::string word;
    while (lines >> word) {
        if (word == "draws") {
            Frame f;
            std::string skip;
            lines >> f.draws >> skip >> f.instances >> skip >> f.triangles;
            r.frames.push_back(f);
        } else if (word == "probe") {
            std::string name;
            int x = 0, y = 0;
            lines >> name >> x >> y;
            r.probes[name] = {x, y};
        }
    }
    return r;
}

struct Image {
    int w = 0, h = 0;
    unsigned char* data = nullptr;
    ~Image() { stbi_image_free(data); }
    int Lum(std::pair<int, int> at) const {
        const unsigned char* p = data + (std::size_t(at.second) * std::size_t(w) + std::size_t(at.first)) * 3;
        return (p[0] + p[1] + p[2]) / 3;
    }
};

TEST(BatchWindowTest, PostsOfManySizesShareOneDrawAndKeepTheirOwnSize) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    testing_support::TempDir dir;
    const std::string shared = (dir.path() / "shared.png").string(),
                      edited = (dir.path() / "edited.png").string();
    Smoke r = RunBatchSmoke(shared + " " + edited);
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_EQ(r.frames.size(), 3u) << r.out;
    constexpr int kPosts = 20, kTriangles = 64;
    // Twenty posts, twenty meshes, one shape: one draw of twenty instances.
    EXPECT_EQ(r.frames[0].draws, 1) << r.out;
    EXPECT_EQ(r.frames[0].instances, kPosts);
    EXPECT_EQ(r.frames[0].triangles, kPosts * kTriangles);
    // The rebuilt post is a box now (12 triangles) drawn apart from the nineteen others.
    EXPECT_EQ(r.frames[1].draws, 2) << r.out;
    EXPECT_EQ(r.frames[1].triangles, (kPosts - 1) * kTriangles + 12);
    // Lit by the same two lamps, nearer the one or the other, the nineteen still share a draw.
    EXPECT_EQ(r.frames[2].draws, 2) << r.out;
    EXPECT_EQ(r.frames[2].instances, kPosts);

    Image a, b;
    int n = 0;
    a.data = stbi_load(shared.c_str(), &a.w, &a.h, &n, 3);
    b.data = stbi_load(edited.c_str(), &b.w, &b.h, &n, 3);
    ASSERT_TRUE(a.data && b.data) << r.out;
    for (const char* probe : {"tallTop", "shortBody", "aboveShort", "besideShort"})
        ASSERT_TRUE(r.probes.count(probe)) << probe << "\n" << r.out;
    // Each instance is drawn at its own height: the tall post reaches up, the short one stops at 1 m.
    EXPECT_GT(a.Lum(r.probes["tallTop"]), 40);
    EXPECT_GT(a.Lum(r.probes["shortBody"]), 40);
    EXPECT_LT(a.Lum(r.probes["aboveShort"]), 10);
    EXPECT_LT(a.Lum(r.probes["besideShort"]), 10);
    // After the edit the tall post's top is gone and the short post is still the same.
    EXPECT_LT(b.Lum(r.probes["tallTop"]), 10);
    EXPECT_GT(b.Lum(r.probes["shortBody"]), 40);
    EXPECT_LT(b.Lum(r.probes["aboveShort"]), 10);
}

}  // namespace

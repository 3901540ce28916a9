// The replay file: every kind of input change survives the round trip, a damaged or cut file is
// refused with a reason (never a crash), and the library keeps the recent runs, the best win of a
// level and the player's saves under safe names.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/replay/ReplayFile.h"
#include "game/replay/ReplayLibrary.h"
#include "tests/support/TestWorld.h"

namespace {

using K = ReplayOp::Kind;

// Three frames of input that between them use every kind of change.
std::vector<eng::InputFrame> InputFrames() {
    std::vector<eng::InputFrame> f(3);
    // Sample() diffs this frame against an empty one, so all of it has to be written as additions.
    f[0].down = {"w", "space"};
    f[0].pressed = {"w", "space"};
    f[0].axes = {{"Horizontal", 0.123456789f}, {"Vertical", -1.0f}};
    f[0].pointers[900] = {{10.5f, 20.25f}, true, true, 900};
    f[0].pointerQueue = {{{10.5f, 20.25f}, true, true, 900}};
    f[0].controls = {{"startenginebutton", true, 0}, {"gearSlider", false, 0.5f}};
    // What is held (keys, axes, the pointer) carries over, while what belongs to a single frame
    // (presses, queued pointer events, control commands) is cleared. Playback must clear it too,
    // or a press would repeat.
    f[1] = f[0];
    f[1].pressed.clear();
    f[1].pointerQueue.clear();
    f[1].controls.clear();
    f[1].pointers[900].position = {11, 21};
    f[1].axes["Horizontal"] = -0.7071f;
    f[1].acceleration = {0.25f, -0.5f, 0.75f};
    f[2] = f[1];
    f[2].down = {"w"};
    f[2].released = {"space"};
    // An axis that disappears is a different change from one that goes to 0, so removal needs its
    // own case.
    f[2].axes.erase("Vertical");
    f[2].pointers.clear();
    // Two events of the same pointer within one frame: keeping only the last state per pointer
    // would lose the first.
    f[2].pointerQueue = {{{11, 21}, false, true, 900}, {{11, 21}, false, false, 900}};
    return f;
}

Replay Sample() {
    Replay r;
    r.gameVersion = "1.0";
    r.mode = ReplayMode::Career;
    r.index = 3;
    r.vehicle = 2;
    r.scene = "gameplay";
    // Wider than 32 bits, so a hash cut short on the way would not compare equal.
    r.levelHash = 0x1234567890abcdefull;
    r.seed = 7;
    r.randomState = "1 2 3";
    r.clock = {12.5, 10.25, 10.25, 1.2, 12.48, 0.0125, 600};
    r.screenWidth = 2340;
    r.screenHeight = 1080;
    r.safeArea = {140.4f, 43.2f, 2059.2f, 1036.8f};
    // One entry for each of the value types int, float and string; the slots an entry's type does
    // not use stay 0 or empty.
    r.prefs = {{"PlayerCoins", eng::SettingsStore::ValueType::Int, 250, 0, ""},
               {"SFX", eng::SettingsStore::ValueType::Float, 0, 0.5f, ""},
               {"SceneIndex", eng::SettingsStore::ValueType::String, 0, 0, "gameplay"}};
    // Each frame stores only its difference from the one before, starting from empty input, so the
    // frames can only be played back in order and from the first.
    eng::InputFrame before;
    const std::vector<eng::InputFrame> frames = InputFrames();
    // 1.0 / 60 is 16666.67 microseconds, so rounding it would change the step, while 0.016667 is
    // exactly 16667. The round trip must return both unchanged.
    const double dts[] = {1.0 / 60, 1.0 / 60, 0.016667};  // the same, the same, whole microseconds
    for (std::size_t i = 0; i < frames.size(); ++i) {
        ReplayFrame f;
        f.dt = dts[i];
        DiffInput(before, frames[i], f.ops);
        before = frames[i];
        r.frames.push_back(f);
    }
    r.frames.push_back({0.123456789, {}, {}});  // a step no whole number of microseconds: kept raw
    // A driver's publishes inside a frame: a steer, then a click.
    ReplayOp steer{K::Axis, "Horizontal", 0.25f, {}, {}};
    ReplayOp click{K::Click, "hookbutton", 0, {}, {}};
    // One inner list per publish, so this is two publishes of one change each, kept in the order
    // they were made.
    r.frames[1].published = {{steer}, {click}};
    r.path = {{0, {1, 2, 3}, {1, 0, 0, 0}},
              {0.1f, {1.5f, 2, 3.5f}, glm::normalize(glm::quat(0.9f, 0, 0.1f, 0))}};
    r.ending = "win";
    r.time = 41.25;
    r.coins = 250;
    r.hasFinalPose = true;
    r.finalPosition = {1.5f, 2, 3.5f};
    // Its length is slightly under 1 (2 x 0.7071 squared is 0.99998), so normalising it on the way
    // would break the exact comparison.
    r.finalRotation = {0.7071f, 0, 0.7071f, 0};
    return r;
}

TEST(ReplayFile, EveryChangeOfTheInputSurvivesTheRoundTrip) {
    const Replay r = Sample();
    std::string why;
    std::optional<Replay> back = DecodeReplay(EncodeReplay(r), &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->gameVersion, "1.0");
    EXPECT_EQ(back->scene, "gameplay");
    EXPECT_EQ(back->index, 3);
    EXPECT_EQ(back->vehicle, 2);
    EXPECT_EQ(back->levelHash, r.levelHash);
    EXPECT_EQ(back->clock.fixedAccumulator, 0.0125);
    EXPECT_EQ(back->clock.frameCount, 600);
    EXPECT_EQ(back->screenWidth, 2340);
    EXPECT_EQ(back->screenHeight, 1080);
    EXPECT_EQ(back->safeArea.x, 140.4f);
    EXPECT_EQ(back->safeArea.height, 1036.8f);
    ASSERT_EQ(back->prefs.size(), 3u);
    EXPECT_EQ(back->prefs[1].floatValue, 0.5f);
    EXPECT_EQ(back->prefs[2].stringValue, "gameplay");
    ASSERT_EQ(back->frames.size(), r.frames.size());
    // Covers the fourth frame as well, which has a step but no input and is therefore left out of
    // the loop over InputFrames() below.
    for (std::size_t i = 0; i < r.frames.size(); ++i) EXPECT_EQ(back->frames[i].dt, r.frames[i].dt) << i;

    // Played back op by op, each frame's input is the recorded one.
    const std::vector<eng::InputFrame> want = InputFrames();
    // Kept across the loop on purpose: the ops are differences, so a change lost in one frame also
    // spoils the frames after it.
    eng::InputFrame got;
    for (std::size_t i = 0; i < want.size(); ++i) {
        ApplyOps(back->frames[i].ops, got);
        EXPECT_EQ(got.down, want[i].down) << i;
        EXPECT_EQ(got.pressed, want[i].pressed) << i;
        EXPECT_EQ(got.released, want[i].released) << i;
        EXPECT_EQ(got.axes, want[i].axes) << i;
        EXPECT_EQ(got.acceleration, want[i].acceleration) << i;
        ASSERT_EQ(got.pointers.size(), want[i].pointers.size()) << i;
        for (const auto& [id, p] : want[i].pointers) EXPECT_EQ(got.pointers.at(id).position, p.position) << i;
        ASSERT_EQ(got.pointerQueue.size(), want[i].pointerQueue.size()) << i;
        for (std::size_t k = 0; k < want[i].pointerQueue.size(); ++k) {
            EXPECT_EQ(got.pointerQueue[k].down, want[i].pointerQueue[k].down) << i;
            EXPECT_EQ(got.pointerQueue[k].present, want[i].pointerQueue[k].present) << i;
        }
        ASSERT_EQ(got.controls.size(), want[i].controls.size()) << i;
        for (std::size_t k = 0; k < want[i].controls.size(); ++k) {
            EXPECT_EQ(got.controls[k].name, want[i].controls[k].name);
            EXPECT_EQ(got.controls[k].value, want[i].controls[k].value);
        }
    }
    ASSERT_EQ(back->frames[1].published.size(), 2u);
    std::vector<eng::ControlCommand> controls;
    // The steer changes the axis in the input, while the click is collected as a control command.
    // Frame 2 left Horizontal at -0.7071, so reading 0.25 afterwards proves that the publish
    // replaced it.
    for (const auto& ops : back->frames[1].published) ApplyPublished(ops, got, controls);
    EXPECT_EQ(got.axes.at("Horizontal"), 0.25f);
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(controls[0].name, "hookbutton");
    ASSERT_EQ(back->path.size(), 2u);
    // Rotations along the path are allowed a small loss, unlike the final pose.
    EXPECT_NEAR(back->path[1].rotation.y, r.path[1].rotation.y, 1e-4f);
    EXPECT_EQ(back->finalPosition, r.finalPosition);
    EXPECT_EQ(back->finalRotation, r.finalRotation);  // the final pose is kept exact
    EXPECT_EQ(back->ending, "win");
    EXPECT_EQ(back->time, 41.25);
}

// Every cut of the file is refused, and so is each damaged byte: the checksum sees to that.
TEST(ReplayFile, EveryTruncationAndEveryFlippedByteIsRefused) {
    const std::string bytes = EncodeReplay(Sample());
    std::string why;
    // Starts with the empty file and stops one byte short of the whole one, which would be valid.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        EXPECT_FALSE(DecodeReplay(std::string_view(bytes).substr(0, n), &why)) << "cut at " << n;
        EXPECT_FALSE(why.empty());
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::string bad = bytes;
        // Flipping one bit guarantees a changed byte whatever its value was, and the loop reaches
        // the header and the checksum too.
        bad[i] = char(bad[i] ^ 0x20);
        EXPECT_FALSE(DecodeReplay(bad, &why)) << "byte " << i;
    }
}

// A file whose checksum is right but whose content is not a replay (a writer's fault, or made on
// purpose) is refused by the field checks, with a reason that names the field.
TEST(ReplayFile, WellPackedNonsenseIsRefusedByItsFields) {
    // The content before packing. Damaging it here and packing it afterwards gives a matching
    // checksum, so the fault gets as far as the field checks.
    const std::string good = EncodeReplayContent(Sample());
    struct Fault {
        const char* what;
        std::size_t at;
        char value;
        const char* reason;
    };
    // The version takes one length byte and three characters, which puts the mode at offset 4. The
    // byte at mode + 4 = 8 carries the level's sign, so 0xff there makes the level negative.
    const std::size_t mode = 1 + 3;  // the version "1.0"
    const Fault faults[] = {
        {"mode", mode, 7, "unknown mode"},
        {"version length", 0, char(200), "too many characters in the version"},
        {"negative level", mode + 4, char(0xff), "a negative level"},
    };
    std::string why;
    for (const Fault& f : faults) {
        // A fresh copy each time, so that one fault cannot hide behind another.
        std::string bad = good;
        bad[f.at] = f.value;
        EXPECT_FALSE(DecodeReplay(PackReplay(bad), &why)) << f.what;
        EXPECT_NE(why.find(f.reason), std::string::npos) << f.what << ": " << why;
    }
    EXPECT_FALSE(DecodeReplay(PackReplay(good + "junk"), &why));
    EXPECT_NE(why.find("bytes after the end"), std::string::npos) << why;
    // Cut before packing, so the checksum matches and it is the field reader that runs out of
    // bytes.
    EXPECT_FALSE(DecodeReplay(PackReplay(good.substr(0, good.size() / 2)), &why));
    EXPECT_NE(why.find("truncated"), std::string::npos) << why;

    // The packing itself: another format, or a size the packed bytes cannot hold.
    std::string file = PackReplay(good);
    // The last 8 bytes are the checksum of everything before them. It is taken off and computed
    // again, or the edits below would be refused for the checksum and not for the reason under
    // test. The file must have at least 8 bytes.
    auto resum = [](std::string f) {
        f.resize(f.size() - 8);
        const std::uint64_t sum = Fnv1a(f);
        f.append(reinterpret_cast<const char*>(&sum), 8);
        return f;
    };
    std::string other = file;
    // The format number follows the four letters at the start of the file.
    other[4] = 9;
    EXPECT_FALSE(DecodeReplay(resum(other), &why));
    EXPECT_NE(why.find("replay format 9"), std::string::npos) << why;
    std::string bomb = file;
    // The unpacked size starts at offset 6, lowest byte first. 0x7f in its sixth byte means 127 x
    // 2^40, about 140 trillion bytes, which has to be refused from the claim alone.
    bomb[6 + 5] = char(0x7f);  // claims terabytes
    EXPECT_FALSE(DecodeReplay(resum(bomb), &why));
    EXPECT_NE(why.find("claims to unpack"), std::string::npos) << why;
    EXPECT_FALSE(DecodeReplay("TWRP", &why));
    // Long enough for a header but without the opening letters, so the reason is the plain one.
    EXPECT_FALSE(DecodeReplay(std::string(64, '\0'), &why));
    EXPECT_EQ(why, "not a replay file");
}

TEST(ReplayLibrary, KeepsTheLastRunsAndTheFastestWinOfALevel) {
    testing_support::TempDir dir;
    ReplayLibrary lib(dir.path());
    Replay r = Sample();
    std::string why;
    // Seven runs, two more than are kept, so run-1 and run-2 must go. The fastest, 39.5, is the
    // sixth: neither the first win nor the latest passes for the best by accident.
    const double times[] = {50, 40, 45, 60, 41, 39.5, 70};
    for (double t : times) {
        r.time = t;
        ASSERT_FALSE(lib.Keep(r, &why).empty()) << why;
    }
    std::vector<std::string> recent;
    for (const auto& e : std::filesystem::directory_iterator(lib.root() / "recent"))
        recent.push_back(e.path().filename().string());
    // A directory is listed in no particular order. Sorting as text is enough while the run
    // numbers have one digit.
    std::sort(recent.begin(), recent.end());
    EXPECT_EQ(recent, (std::vector<std::string>{"run-3.twrp", "run-4.twrp", "run-5.twrp", "run-6.twrp",
                                                "run-7.twrp"}));
    std::optional<Replay> best = lib.Best(3);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->time, 39.5);
    // A fail, however quick, is not a best.
    r.ending = "fail";
    // Would beat 39.5 if only the time were compared.
    r.time = 1;
    lib.Keep(r, &why);
    EXPECT_EQ(lib.Best(3)->time, 39.5);
    // No run of level 4 was filed, so there is no best to return.
    EXPECT_FALSE(lib.Best(4));
}

TEST(ReplayLibrary, SavesUnderTheNameTypedAndRefusesAPathForOne) {
    // Spaces turn into underscores, but a name of nothing except spaces is refused. So are path
    // separators, a leading dot, a control character and the last name, which is 41 characters
    // long.
    const struct {
        const char* typed;
        const char* stored;  // empty: refused
    } names[] = {
        {"truck stuck in mud", "truck_stuck_in_mud"},
        {"bug-12_b", "bug-12_b"},
        {"../../etc/passwd", ""},
        {"a/b", ""},
        {".hidden", ""},
        {"", ""},
        {"   ", ""},
        {"x\n", ""},
        {"0123456789012345678901234567890123456789x", ""},
    };
    testing_support::TempDir dir;
    ReplayLibrary lib(dir.path());
    for (const auto& n : names) {
        EXPECT_EQ(ReplayLibrary::FileName(n.typed), n.stored) << n.typed;
        std::string why;
        std::optional<std::filesystem::path> saved = lib.Save(Sample(), n.typed, &why);
        // Save must agree with FileName: a name with an empty stored form gives no file and a
        // reason, any other gives a file directly inside the saved folder.
        EXPECT_EQ(saved.has_value(), *n.stored != '\0') << n.typed;
        if (saved)
            EXPECT_EQ(saved->parent_path(), lib.root() / "saved");
        else
            EXPECT_FALSE(why.empty());
    }
}

}  // namespace

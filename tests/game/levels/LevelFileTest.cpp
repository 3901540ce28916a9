// The level and map file reader: a file is checked whole, with ranges, before anything of it is
// built; a level that fails to read or to build is not played.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/scenes/CareerLevels.h"
#include "tests/game/levels/CareerFixture.h"

namespace {

using content::ParseCareerLevel;

// Builds a level from raw JSON text. `rest` holds top-level fields and gets a comma only when
// present, so two empty strings give {"props": []}. Text that is not valid JSON throws from the
// parser here, before the level reader is involved.
nlohmann::json Level(const std::string& props, const std::string& rest = "") {
    return nlohmann::json::parse("{" + rest + (rest.empty() ? "" : ",") + "\"props\": [" + props + "]}");
}

TEST(LevelFileTest, RefusesOutOfRangeValuesWithThePieceAndFieldNamed) {
    // Each entry has one fault, and `reason` is a part of the message that must appear. Some give
    // the piece and field in full, others only the field and its complaint. Numbers such as 1e308
    // are valid JSON, so they reach the range checks.
    const struct {
        std::string props, rest;
        const char* reason;
    } cases[] = {
        {R"({"kind": "traffic", "position": [0, 0, 0], "path": [[0, 0], [9, 9]], "cars": 1000000})", "",
         "piece 0 (traffic) cars is out of range (1 to 32)"},
        {R"({"kind": "traffic", "position": [0, 0, 0], "path": [[0, 0], [9, 9]], "cars": 1e10})", "",
         "cars is not a whole number"},
        {R"({"kind": "traffic", "position": [0, 0, 0], "path": [[0, 0]]})", "",
         "path has 1 points (2 to 256)"},
        {R"({"kind": "goal", "id": "end", "position": [0, 0, 1e308]})", "",
         "piece 'end' (goal) position is out of range (-2000 to 2000)"},
        {R"({"kind": "rock", "position": [0, 0, 0], "colour": "red"})", "",
         "piece 0 (rock) colour is not [r, g, b]"},
        {R"({"kind": "rock", "position": [0, 0, 0], "colour": [1, 2, 0]})", "",
         "colour is out of range (0 to 1)"},
        {R"({"kind": "rock", "position": [0, 0, 0], "size": [0, 1, 1]})", "", "size has a side of 0"},
        {R"({"kind": "rock", "position": [0, 0, 0], "size": [1, 1, 5000]})", "", "size is out of range"},
        {R"({"kind": "hill", "position": [0, 0, 0], "pitch": 1e5})", "", "pitch is out of range"},
        {R"({"kind": "rock", "position": [0, 0]})", "", "position is not [x, y, z]"},
        {R"({"kind": "rock", "position": [0, 0, 0], "anything": {"deep": 1e300}})", "",
         "piece 0 (rock).anything.deep is out of range"},
        {R"({"kind": "beacon", "position": [0, 0, 0], "range": -1})", "", "range is out of range"},
        {R"({"kind": "stones", "position": [0, 0, 0], "rocks": [[0, 1]]})", "",
         "has a point that is not [x, y, z]"},
        {R"({"kind": "load", "position": [0, 0, 0], "mass": 0})", "", "mass is out of range"},
        {R"({"kind": "checkpoint", "position": [0, 0, 0], "next": 3})", "", "next is not a text"},
        {"", R"("parTime": -5)", "parTime is out of range (0 to 3600)"},
        {"", R"("route": [{"to": [0, 1e9]}])", "route leg 0 to is out of range"},
        {"", R"("route": [{"to": [0, 1], "speed": 1e9}])", "route leg 0 speed is out of range"},
        {"", R"("route": [{"to": [0, 1], "do": "wait inf"}])", "\"wait inf\" is not \"wait SECONDS\""},
        {"", R"("route": [{"to": [0, 1], "do": ["start", "wait 1e6"]}])", "\"wait 1e6\" is not"},
        {"", R"("title": 7)", "title is not a text"},
        {"", R"("biome": "swamp")", "biome \"swamp\" is not meadow, forest, desert or canyon"},
    };
    for (const auto& c : cases) {
        // Only std::runtime_error is caught. Any other exception type escapes and fails the test,
        // so the reader has to keep to this one for bad files.
        try {
            ParseCareerLevel(0, Level(c.props, c.rest));
            // Records a failure without stopping, so the remaining cases still run and every
            // wrongly accepted one is listed.
            ADD_FAILURE() << c.props << c.rest << " was accepted";
        } catch (const std::runtime_error& ex) {
            EXPECT_THAT(ex.what(), testing::HasSubstr(c.reason)) << c.props << c.rest;
        }
    }
    // The edges of the ranges are in them.
    const content::CareerLevel edge = ParseCareerLevel(
        0, Level(R"({"kind": "traffic", "position": [0, 0, -2000], "path": [[0, 0], [9, 9]], "cars": 32})",
                 R"("parTime": 3600, "route": [{"to": [2000, 0], "do": "wait 600"}])"));
    // Reaching this line already shows that -2000, 2000, 3600 and a wait of 600 were accepted,
    // since a refusal throws. The piece's fields stay readable through `data`.
    EXPECT_EQ(edge.props[0].data.at("cars"), 32);
    EXPECT_EQ(edge.parTime, 3600);
}

TEST(LevelFileTest, ACoinFieldOfAHundredThousandIsRefusedBeforeAnythingIsBuilt) {
    // Each coin is valid by itself, so only the number of pieces can be refused: 100000 against a
    // limit of 1000.
    std::string coins;
    for (int i = 0; i < 100000; ++i)
        coins += std::string(i ? "," : "") + R"({"kind":"coin","position":[0,1,0]})";
    EXPECT_THAT(
        [&] { ParseCareerLevel(0, Level(coins)); },
        testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr("100000 pieces (at most 1000)")));
}

// A copy of the shipped content with one career level replaced, for the whole game to play.
struct ContentWithLevel {
    // The process id keeps test processes running at the same time out of each other's folder.
    // Tests within one process share the name, so each must remove the folder when done.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("towline_level_file_" + std::to_string(::getpid()));
    std::string saved;
    // Tells a variable that was unset from one that was set to an empty text, so the destructor
    // can restore either state exactly.
    bool hadSaved = false;

    // Has to finish before the game fixture is built. The structs below therefore list this base
    // first: bases are constructed in that order and destroyed in reverse, so the folder also
    // outlives the game.
    explicit ContentWithLevel(const std::string& level0) {
        // Clears what an interrupted run may have left, because the copy reports an error when a
        // file already exists.
        std::filesystem::remove_all(dir);
        std::filesystem::copy(TOWLINE_CONTENT_DIR, dir, std::filesystem::copy_options::recursive);
        // The temporary stream closes at the end of the statement, so the level is fully written
        // before anything reads it.
        std::ofstream(dir / "levels/level0.json") << level0;
        // The value is copied into `saved` before setenv runs, since changing the variable can
        // invalidate the pointer from getenv.
        if (const char* before = std::getenv("TOWLINE_CONTENT_DIR")) {
            saved = before;
            hadSaved = true;
        }
        ::setenv("TOWLINE_CONTENT_DIR", dir.c_str(), 1);
    }
    ~ContentWithLevel() {
        // The environment belongs to the whole process, so without this later tests would look for
        // content in a deleted folder.
        hadSaved ? ::setenv("TOWLINE_CONTENT_DIR", saved.c_str(), 1) : ::unsetenv("TOWLINE_CONTENT_DIR");
        std::filesystem::remove_all(dir);
    }
};

// A checkpoint pointing at a gate that is not there passes the reader (the link is made once
// every piece is built) and fails the build half-way: none of the level stays, and it fails.
struct HalfBuiltLevelTest : ContentWithLevel, levels_test::CareerLevelTest {
    // The rock comes before the faulty checkpoint, so there is something already built when the
    // link fails. Its absence later shows that the build was undone.
    HalfBuiltLevelTest()
        : ContentWithLevel(R"({"props": [{"kind": "rock", "position": [3, 0, 5]},
                                          {"kind": "checkpoint", "position": [0, 0, 9], "next": "nowhere"},
                                          {"kind": "goal", "position": [0, 0, 30]}]})") {}
};

TEST_F(HalfBuiltLevelTest, ALevelThatFailsToBuildIsNotPlayed) {
    eng::Prefs::setInt(keys::kLevelIndex, 0);
    Play();
    world.RunSeconds(1);
    // The reason comes from the build, so it names the level and the missing id, not a file and
    // field as the reader does.
    EXPECT_TRUE(world.log().Contains("Career level 0 cannot be played: level 0: no piece with id 'nowhere'",
                                     eng::LogLevel::Error));
    EXPECT_EQ(world.engine().FindByName("CareerLevel:0"), nullptr) << "no half-built level";
    // Looked up separately from the level's root, in case a piece was left behind outside it.
    EXPECT_EQ(world.engine().FindByName("Rock:0"), nullptr);
    EXPECT_TRUE(world.log().Contains("Level fail"));
}

struct UnreadableLevelTest : ContentWithLevel, levels_test::CareerLevelTest {
    // The goal has no id, so the message has to name it by its position in the list, piece 0.
    UnreadableLevelTest() : ContentWithLevel(R"({"props": [{"kind": "goal", "position": [0, 0, 1e308]}]})") {}
};

TEST_F(UnreadableLevelTest, ALevelOutOfRangeFailsWithTheReadersReason) {
    eng::Prefs::setInt(keys::kLevelIndex, 0);
    Play();
    world.RunSeconds(1);
    // The reader's reason arrives with the file's path in front, which tells whoever edits the
    // levels where to look.
    EXPECT_TRUE(
        world.log().Contains("Career level 0 cannot be played: levels/level0.json: piece 0 (goal) position",
                             eng::LogLevel::Error));
    // The file is refused before building starts, so not even its single piece may exist. The
    // level still ends as a failure.
    EXPECT_EQ(world.engine().FindByName("Goal:0"), nullptr);
    EXPECT_TRUE(world.log().Contains("Level fail"));
}

}  // namespace

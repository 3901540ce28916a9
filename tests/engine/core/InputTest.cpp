// Key state as the frame sees it: a tap whose press and release both arrive between two frames
// is still seen going down (and up) in the next frame, once.
#include <gtest/gtest.h>

#include "engine/core/Input.h"

namespace {

TEST(InputTest, AKeyTappedBetweenTwoFramesIsSeenGoingDownOnce) {
    eng::InputState in;
    in.SetKey("escape", true);
    in.SetKey("escape", false);
    in.Commit();
    EXPECT_TRUE(in.GetKeyDown("escape"));
    EXPECT_TRUE(in.GetKeyUp("escape"));
    EXPECT_FALSE(in.GetKey("escape"));
    in.EndFrame();
    in.Commit();
    EXPECT_FALSE(in.GetKeyDown("escape"));
    EXPECT_FALSE(in.GetKeyUp("escape"));

    // Held across frames: down once, up once when let go.
    in.SetKey("h", true);
    in.Commit();
    EXPECT_TRUE(in.GetKeyDown("h"));
    in.EndFrame();
    in.Commit();
    EXPECT_FALSE(in.GetKeyDown("h"));
    EXPECT_TRUE(in.GetKey("h"));
    in.EndFrame();
    in.SetKey("h", false);
    in.Commit();
    EXPECT_TRUE(in.GetKeyUp("h"));
    EXPECT_FALSE(in.GetKeyDown("h"));
}

}  // namespace

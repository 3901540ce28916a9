// The connectivity probe asks a local server off the main thread and applies the answer when it
// comes: only a 200 counts as a connection; the free-coins offer waits for a yes.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/net/HttpRequest.h"
#include "engine/services/Prefs.h"
#include "game/match/KDX_CheckInternetConnection.h"
#include "game/shell/KDX_Properties.h"
#include "game/shell/PrefKeys.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestWorld.h"

namespace {

using testing_support::LocalHttpServer;
using testing_support::TestWorld;

// The network permission is a global switch, so the fixture turns it on for its tests and off
// again in the destructor, keeping it from leaking into whatever runs next.
struct ConnectivityTest : ::testing::Test {
    TestWorld world;

    ConnectivityTest() {
        eng::HttpRequest::setNetworkAllowed(true);
        world.engine().AddSceneToBuild("a", [](eng::Scene&) {});
        // The second, equally empty scene exists so that a test can change scenes.
        world.engine().AddSceneToBuild("b", [](eng::Scene&) {});
        world.LoadScene("a");
    }
    ~ConnectivityTest() override { eng::HttpRequest::setNetworkAllowed(false); }

    // The address is stored before Instance() is called, so a probe that comes to life there
    // already finds it. A test calls this before running any frames.
    KDX_CheckInternetConnection& Probe(const std::string& address, long timeoutMs = 2000) {
        eng::Prefs::setString(keys::kInternetProbeAddress, address);
        KDX_CheckInternetConnection& p = eng::Deref(KDX_CheckInternetConnection::Instance());
        p.timeoutMs = timeoutMs;
        return p;
    }
    // Frames go on, in real time, until the answer is in (the request runs on its own clock).
    bool Answer(KDX_CheckInternetConnection& p) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Ends on the answer or after 10 s of real time, well beyond the default timeout of 2000
        // ms. A probe that never answers thus gives false and does not hang the run.
        while (!p.answered && std::chrono::steady_clock::now() < deadline) {
            world.RunFrames(1);
            // Gives the request real time to make progress; without the pause the loop would spin
            // through frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return p.answered;
    }
};

TEST_F(ConnectivityTest, OnlyATwoHundredCountsAsAConnection) {
    struct Case {
        const char* what;
        int status;  // of the local server; 0: nobody listens
        bool connected;
    };
    const Case cases[] = {
        {"200", 200, true},
        {"404", 404, false},
        {"refused", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<LocalHttpServer> server;
        // With status 0 no server is created, and the probe gets an address that refuses
        // connections.
        if (c.status) server = std::make_unique<LocalHttpServer>(c.status);
        KDX_CheckInternetConnection& p =
            Probe(server ? server->address() : LocalHttpServer::RefusedAddress());
        ASSERT_TRUE(Answer(p));
        EXPECT_EQ(p.hasConnection, c.connected);
        EXPECT_EQ(p.gameObject().activeSelf(), c.connected) << "no connection deactivates the probe";
        if (server) {
            EXPECT_EQ(server->requests(), 1);
        }
        // The probe survives from case to case, so it is destroyed, and a frame is run to complete
        // that, before the next case. Otherwise Instance() could return the old probe with its old
        // answer.
        eng::Destroy(p.gameObject());
        world.RunFrames(1);
    }
}

TEST_F(ConnectivityTest, AHangingServerNeverHoldsTheFrameAndTimesOutAsNoConnection) {
    LocalHttpServer server(LocalHttpServer::kHang);
    KDX_CheckInternetConnection& p = Probe(server.address(), 400);
    // Both start as the opposite of what is expected, so the checks pass only if the callback
    // really ran and delivered false.
    bool told = false, toldValue = true;
    p.onAnswer.Subscribe([&](bool connected) {
        told = true;
        toldValue = connected;
    });
    const auto start = std::chrono::steady_clock::now();
    world.RunFrames(3);
    const auto frames = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(p.answered) << "the request is still out";
    // The limit of 300 ms lies below the request's own 400 ms, so a frame that waited for the
    // timeout would exceed it.
    EXPECT_LT(frames, std::chrono::milliseconds(300)) << "frames ran while the server hung";
    ASSERT_TRUE(Answer(p));
    EXPECT_FALSE(p.hasConnection);
    EXPECT_TRUE(told);
    EXPECT_FALSE(toldValue);
    EXPECT_TRUE(world.log().Contains("Internet connection: no"));
}

TEST_F(ConnectivityTest, TheProbeAsksOnceAndOutlivesSceneLoads) {
    LocalHttpServer server(200);
    KDX_CheckInternetConnection& p = Probe(server.address());
    ASSERT_TRUE(Answer(p));
    world.LoadScene("b");
    world.RunFrames(2);
    // The same object must still be there after the scene change, with its answer kept and no
    // second request made.
    EXPECT_EQ(KDX_CheckInternetConnection::Instance(), &p);
    EXPECT_TRUE(p.hasConnection);
    EXPECT_EQ(server.requests(), 1);
}

TEST_F(ConnectivityTest, WithTheNetworkOffNothingIsAskedAndTheAnswerIsNo) {
    eng::HttpRequest::setNetworkAllowed(false);
    // The server is running and would answer 200, so a "no" here can only come from the switch,
    // and the request count of 0 confirms it.
    LocalHttpServer server(200);
    KDX_CheckInternetConnection& p = Probe(server.address());
    ASSERT_TRUE(Answer(p));
    EXPECT_FALSE(p.hasConnection);
    EXPECT_EQ(server.requests(), 0);
}

}  // namespace

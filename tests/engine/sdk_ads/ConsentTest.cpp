// The simulated consent SDK: status by geography, the headless and presented answers, the stored
// answer across runs, injectable failures, and reset.
#include <gtest/gtest.h>

#include "engine/sdk/ads/AdNetwork.h"
#include "engine/sdk/ads/Consent.h"
#include "engine/sdk/ads/StoreReview.h"
#include "tests/support/TestWorld.h"

using namespace eng;
using namespace eng::ads;
using testing_support::TestWorld;

namespace {

// Plays the consent flow in a simulated world, with the network's config deciding geography,
// answer and failures. Install applies the fixture's config to the current engine and is called
// again after a restart. RunFlow chains update, load and show, each started from the callback of
// the one before, and reduces the outcome to one string. Tests change the live config through
// AdNetwork::Get() and then read the resulting state from ConsentInformation.
struct ConsentTest : ::testing::Test {
    TestWorld world;
    AdNetworkConfig config;

    void SetUp() override { Install(); }
    void Install() {
        config.consent.latencyMin = config.consent.latencyMax = 0.05;
        AdNetwork::Install(world.engine(), config);
    }

    // Runs update, load and show; returns the first error's message, or "" when dismissed cleanly.
    std::string RunFlow() {
        // Stays empty until some step ends the flow, which keeps "no answer yet" apart from the
        // empty string of a clean dismissal.
        std::optional<std::string> result;
        ConsentInformation::Update({}, [&](const FormError* e) {
            if (e) {
                result = e->message;
                return;
            }
            ConsentForm::Load([&](std::shared_ptr<ConsentForm> form, const FormError* e) {
                if (!form) {
                    result = e ? e->message : "no form";
                    return;
                }
                // The callback holds its own copy of form, so the form stays alive until it is
                // dismissed.
                form->Show([&, form](const FormError* e) { result = e ? e->message : ""; });
            });
        });
        world.RunUntil([&] { return result.has_value(); }, 3);
        return result.value_or("timed out");
    }
};

TEST_F(ConsentTest, TheAnswerIsStoredAndSurvivesARestart) {
    for (bool consents : {false, true}) {
        // Clears the answer of the previous round, so the second one is asked anew.
        ConsentInformation::Reset();
        AdNetwork::Get().config().consent.userConsents = consents;
        EXPECT_EQ(RunFlow(), "");
        // Obtained means that the user answered, not that they agreed; it holds for a refusal too.
        EXPECT_EQ(ConsentInformation::consentStatus(), ConsentStatus::Obtained);
        EXPECT_EQ(ConsentInformation::userConsented(), consents);
        EXPECT_TRUE(std::filesystem::exists(world.dataDir() / ConsentInformation::kFileName));

        world.Restart();
        // The fixture's config never received this round's userConsents, so the answer read below
        // has to come from the stored file.
        Install();
        EXPECT_EQ(ConsentInformation::consentStatus(), ConsentStatus::Obtained);
        EXPECT_EQ(ConsentInformation::userConsented(), consents);
    }
}

TEST_F(ConsentTest, OutsideTheRegulatedAreaTheFormAsksNothing) {
    AdNetwork::Get().config().consent.geography = ConsentGeography::NotRegulated;
    EXPECT_EQ(RunFlow(), "");
    EXPECT_EQ(ConsentInformation::consentStatus(), ConsentStatus::NotRequired);
    // No value at all, which differs from a stored refusal.
    EXPECT_FALSE(ConsentInformation::userConsented().has_value());

    // A debug geography on the request overrides where the device is.
    ConsentRequestParameters p;
    p.debugSettings.debugGeography = DebugGeography::Regulated;
    bool done = false;
    ConsentInformation::Update(p, [&](const FormError*) { done = true; });
    world.RunUntil([&] { return done; }, 1);
    // An update alone asks nobody, so the status stops at Required.
    EXPECT_EQ(ConsentInformation::consentStatus(), ConsentStatus::Required);
}

TEST_F(ConsentTest, FailuresComeFromTheConfig) {
    struct Case {
        bool ConsentBehaviour::*flag;
        const char* message;
    } cases[] = {{&ConsentBehaviour::updateFails, "Consent information could not be updated."},
                 {&ConsentBehaviour::loadFails, "The consent form could not be loaded."},
                 {&ConsentBehaviour::showFails, "The consent form could not be shown."}};
    for (const Case& c : cases) {
        ConsentBehaviour& k = AdNetwork::Get().config().consent;
        // Starts from a clean behaviour, so the flag of the previous case does not stay on and
        // fail an earlier step.
        k = ConsentBehaviour{};
        k.*c.flag = true;
        EXPECT_EQ(RunFlow(), c.message);
        EXPECT_FALSE(ConsentInformation::userConsented().has_value());
    }
    // Checked after all three failures: none of them stored an answer.
    EXPECT_FALSE(std::filesystem::exists(world.dataDir() / ConsentInformation::kFileName));
}

struct FakeDialog : ConsentDialogPresenter {
    std::function<void(bool)> answer;
    // Keeps the callback and returns without answering, which leaves the form open.
    void Present(std::function<void(bool)> a) override { answer = std::move(a); }
};

TEST_F(ConsentTest, APresentedDialogWaitsForTheUser) {
    FakeDialog dialog;
    ConsentInformation::SetPresenter(&dialog);
    std::optional<std::string> result;
    ConsentInformation::Update({}, [&](const FormError*) {
        ConsentForm::Load([&](std::shared_ptr<ConsentForm> form, const FormError*) {
            form->Show([&, form](const FormError* e) { result = e ? e->message : ""; });
        });
    });
    // Long enough for update and load to finish, so only the missing answer can hold the flow
    // back.
    world.RunSeconds(2);
    EXPECT_FALSE(result.has_value());
    ASSERT_TRUE(dialog.answer);
    EXPECT_TRUE(ConsentInformation::formOnScreen());
    dialog.answer(false);
    dialog.answer(true);  // a second press changes nothing
    // The dismissal reaches the Show callback once a frame has run.
    world.RunFrames(1);
    // A refusal is a clean dismissal, not an error.
    EXPECT_EQ(result, "");
    EXPECT_EQ(ConsentInformation::userConsented(), false);
    // The dialog is a local, so its address is withdrawn before it goes out of scope.
    ConsentInformation::SetPresenter(nullptr);
}

TEST(StoreReviewTest, RequestsAreRecorded) {
    TestWorld world;
    StoreReview::RequestReview();
    EXPECT_EQ(StoreReview::requestCount(), 1);
    EXPECT_TRUE(world.log().Contains("store review requested"));
}

}  // namespace

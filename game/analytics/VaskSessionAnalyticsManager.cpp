/*
 * Counts real seconds in a coroutine and, at each enabled milestone, sends an analytics event and
 * then raises the matching static event. Start launches the count, which first waits out
 * kStartDelay and ends at once if there is no analytics manager. The milestone table, the event
 * array and the on…Method accessors are tied together by position, so their order has to stay the
 * same. The analytics gate decides only whether the SDK event is sent; local subscribers are
 * notified either way.
 */
#include "game/analytics/VaskSessionAnalyticsManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/sdk/AnalyticsSdk.h"
#include "game/analytics/VaskAnalysisManager.h"

namespace {

// Slot m belongs to row m of kMilestones: slot 0 is 1 minute, slot 5 is 10 minutes and slot 7 is
// 20 minutes. A new milestone needs a larger array, a table row and a higher loop bound in
// CountSession.
struct SessionEvents {
    eng::Event<> events[8];
};
SessionEvents& Events() {
    static eng::PerEngine<SessionEvents> events;
    return events.get();
}

eng::Ref<VaskSessionAnalyticsManager>& InstanceSlot() {
    static eng::PerEngine<eng::Ref<VaskSessionAnalyticsManager>> slot;
    return slot.get();
}

// The flag is a pointer to member, so one static table serves every instance and each reads its
// own switches through this->*row.flag.
struct Milestone {
    SessionThreshold threshold;
    int seconds;
    int minutes;
    bool VaskSessionAnalyticsManager::*flag;
};

}  // namespace

eng::Event<>& VaskSessionAnalyticsManager::on1minuteMethod() {
    return Events().events[0];
}
eng::Event<>& VaskSessionAnalyticsManager::on2minuteMethod() {
    return Events().events[1];
}
eng::Event<>& VaskSessionAnalyticsManager::on3minuteMethod() {
    return Events().events[2];
}
eng::Event<>& VaskSessionAnalyticsManager::on4minuteMethod() {
    return Events().events[3];
}
eng::Event<>& VaskSessionAnalyticsManager::on5minuteMethod() {
    return Events().events[4];
}
eng::Event<>& VaskSessionAnalyticsManager::on10minuteMethod() {
    return Events().events[5];
}
eng::Event<>& VaskSessionAnalyticsManager::on15minuteMethod() {
    return Events().events[6];
}
eng::Event<>& VaskSessionAnalyticsManager::on20minuteMethod() {
    return Events().events[7];
}

VaskSessionAnalyticsManager* VaskSessionAnalyticsManager::Instance() {
    return InstanceSlot().get();
}

// The returned text is sent as the event name, so changing a literal changes what is reported. The
// literals have static lifetime, and callers need not copy them.
const char* VaskSessionAnalyticsManager::ThresholdName(SessionThreshold threshold) {
    switch (threshold) {
        case SessionThreshold::Session_1_Minutes:
            return "Session_1_Minutes";
        case SessionThreshold::Session_2_Minutes:
            return "Session_2_Minutes";
        case SessionThreshold::Session_3_Minutes:
            return "Session_3_Minutes";
        case SessionThreshold::Session_4_Minutes:
            return "Session_4_Minutes";
        case SessionThreshold::Session_5_Minutes:
            return "Session_5_Minutes";
        case SessionThreshold::Session_10_Minutes:
            return "Session_10_Minutes";
        case SessionThreshold::Session_15_Minutes:
            return "Session_15_Minutes";
        case SessionThreshold::Session_20_Minutes:
            return "Session_20_Minutes";
    }
    return "";
}

// The newest instance takes the slot unconditionally. An earlier one is not destroyed, and its own
// count is not stopped here.
void VaskSessionAnalyticsManager::Awake() {
    InstanceSlot() = this;
}

void VaskSessionAnalyticsManager::Start() {
    StartCoroutine(CountSession());
}

eng::Routine VaskSessionAnalyticsManager::CountSession() {
    static constexpr Milestone kMilestones[] = {
        {SessionThreshold::Session_1_Minutes, 60, 1, &VaskSessionAnalyticsManager::for1minutes},
        {SessionThreshold::Session_2_Minutes, 120, 2, &VaskSessionAnalyticsManager::for2minutes},
        {SessionThreshold::Session_3_Minutes, 180, 3, &VaskSessionAnalyticsManager::for3minutes},
        {SessionThreshold::Session_4_Minutes, 240, 4, &VaskSessionAnalyticsManager::for4minutes},
        {SessionThreshold::Session_5_Minutes, 300, 5, &VaskSessionAnalyticsManager::for5minutes},
        {SessionThreshold::Session_10_Minutes, 600, 10, &VaskSessionAnalyticsManager::for10minutes},
        {SessionThreshold::Session_15_Minutes, 900, 15, &VaskSessionAnalyticsManager::for15inutes},
        {SessionThreshold::Session_20_Minutes, 1200, 20, &VaskSessionAnalyticsManager::for20inutes},
    };
    co_await eng::WaitForSecondsRealtime{kStartDelay};
    currentMinutes = 0;
    // Checked once, after the delay. Without a manager the routine ends for good, so neither SDK
    // events nor the local milestone events follow, even if a manager appears later.
    if (!VaskAnalysisManager::instance()) co_return;
    // Each step waits for the next whole second after the start delay, measured from the routine's
    // own start, so slow frames do not add up over twenty minutes.
    const double origin = eng::Time::state().realtimeSinceStartup;
    // The bound is inclusive because the last row matches i == 1200; stopping one step earlier
    // would lose the 20-minute milestone.
    for (int i = 0; i <= kLastSecond; ++i) {
        // Step i runs once i + 1 seconds have passed since origin, so the row for 60 is handled at
        // 61 s. After a long stall the overdue steps run back to back without waiting, so no
        // milestone is skipped.
        const double due = origin + double(i + 1);
        while (eng::Time::state().realtimeSinceStartup < due - 1e-9) co_await eng::NextFrame{};
        for (int m = 0; m < 8; ++m) {
            const Milestone& row = kMilestones[m];
            // The flag is read when the second comes up, so switching it on afterwards has no
            // effect. A disabled row also leaves currentMinutes unchanged.
            if (i != row.seconds || !(this->*row.flag)) continue;
            SendAnalytics(ThresholdName(row.threshold));
            // Updated before the event is raised, so subscribers already read the new value.
            currentMinutes = row.minutes;
            eng::Event<>& event = Events().events[m];
            if (event.SubscriberCount() > 0) event.Raise();
        }
    }
}

// Looks the manager up again because it may have gone since the count began. Catching the SDK's
// exception here keeps the coroutine alive for the later milestones.
void VaskSessionAnalyticsManager::SendAnalytics(const char* eventName) {
    VaskAnalysisManager* manager = VaskAnalysisManager::instance();
    if (!manager || !manager->sendAnalytics) return;
    try {
        eng::AnalyticsSdk::Get().LogEvent(eventName);
    } catch (const std::exception& ex) {
        eng::Log::info(ex.what());
    }
}

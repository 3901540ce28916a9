#pragma once
// Reports how long the game has been kept open: at 1, 2, 3, 4, 5, 10, 15 and 20 minutes of real
// time from its first frame (pauses and the game time scale do not count), one event named after
// the milestone, through the analytics manager's gate. A milestone reached while the gate is
// closed is not sent later.
#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

enum class SessionThreshold : std::int32_t {
    Session_1_Minutes = 0,
    Session_2_Minutes = 1,
    Session_3_Minutes = 2,
    Session_4_Minutes = 3,
    Session_5_Minutes = 4,
    Session_10_Minutes = 5,
    Session_15_Minutes = 6,
    Session_20_Minutes = 7,
};

class VaskSessionAnalyticsManager : public eng::Component {
public:
    using on1minute = std::function<void()>;
    using on2minute = std::function<void()>;
    using on3minute = std::function<void()>;
    using on4minute = std::function<void()>;
    using on5minute = std::function<void()>;
    using on10minute = std::function<void()>;
    using on15minute = std::function<void()>;
    using on20minute = std::function<void()>;

    static constexpr float kStartDelay = 0.5f;  // s of real time before counting
    static constexpr int kLastSecond = 1200;

    // Which milestones are active, set by the scene builder (the last two names are the game's).
    bool for1minutes = false;
    bool for2minutes = false;
    bool for3minutes = false;
    bool for4minutes = false;
    bool for5minutes = false;
    bool for10minutes = false;
    bool for15inutes = false;
    bool for20inutes = false;

    int currentMinutes = 0;  // the last milestone reached, in minutes

    // Raised when the milestone is reached.
    static eng::Event<>& on1minuteMethod();
    static eng::Event<>& on2minuteMethod();
    static eng::Event<>& on3minuteMethod();
    static eng::Event<>& on4minuteMethod();
    static eng::Event<>& on5minuteMethod();
    static eng::Event<>& on10minuteMethod();
    static eng::Event<>& on15minuteMethod();
    static eng::Event<>& on20minuteMethod();

    // The last instance created.
    static VaskSessionAnalyticsManager* Instance();

    // The event name of a milestone.
    static const char* ThresholdName(SessionThreshold threshold);

    void Awake() override;
    void Start() override;

private:
    eng::Routine CountSession();
    void SendAnalytics(const char* eventName);
};

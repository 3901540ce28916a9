#pragma once
// Fetches the remote values the analytics manager registered, through the remote-config client:
// each value's fetched text (or its default) goes into the entry and the entry's onFetched fires.
// A device-settings document that really came from the remote side is then applied at once by a
// fresh ApplyDeviceSettings, so a tester sees it in the same run.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class RemoteConfigFetcher : public eng::Component {
public:
    bool applyFetchedDeviceSettings = true;

    void Start() override;

private:
    eng::Routine Fetch();
};

#include "game/ads/FullScreenSlot.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/sdk/ads/AdNetwork.h"

namespace {
struct Slot {
    std::uint64_t show = 0;  // the show that holds the screen; 0 when free
    std::uint64_t lastShow = 0;
    std::vector<const void*> appOpenHolders;
};
eng::PerEngine<Slot> g_slot;
}  // namespace

bool FullScreenSlot::Show(eng::ads::FullScreenAd& ad, const char* what, const std::function<void()>& show) {
    Slot& slot = *g_slot;
    if (slot.show != 0) {
        eng::Log::info(std::string(what) + " not shown: another full-screen ad is on screen.");
        return false;
    }
    // A destroyed ad raises no closing event, so it would never give the screen back. (A spent
    // one goes on to the network, whose failure event frees the screen and starts a reload.)
    if (ad.destroyed()) {
        eng::Log::info(std::string(what) + " not shown: the ad has been destroyed.");
        return false;
    }
    const std::uint64_t id = ++slot.lastShow;
    slot.show = id;
    // Each ad is shown once, so these stay subscribed for the ad's life and fire for this show.
    auto release = [id] {
        if (g_slot->show == id) g_slot->show = 0;
    };
    ad.onClosed.Subscribe(release);
    ad.onFailedToOpen.Subscribe([release](const eng::ads::AdError&) { release(); });
    show();
    return true;
}

bool FullScreenSlot::Busy() {
    return g_slot->show != 0;
}

void FullScreenSlot::HoldAppOpen(const void* holder, bool hold) {
    auto& holders = g_slot->appOpenHolders;
    const auto it = std::find(holders.begin(), holders.end(), holder);
    if (hold && it == holders.end()) holders.push_back(holder);
    if (!hold && it != holders.end()) holders.erase(it);
}

bool FullScreenSlot::AppOpenHeldBack() {
    return !g_slot->appOpenHolders.empty();
}

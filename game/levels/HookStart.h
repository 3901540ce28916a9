#pragma once
// The tow hook's shared flags. They are shared by the whole game and survive scene loads (each
// run starts with both false). Writers set both at once: towing is (true, false), released is
// (false, true). The rest of the hook (line, torque) comes with the offroad levels.
#include "engine/core/Component.h"

class HookStart : public eng::Component {
public:
    struct Flags {
        bool hookTrue = false;   // a tow is in progress
        bool hookfalse = false;  // the tow has been released
    };
    static Flags& flags();
    static bool& hookTrue() { return flags().hookTrue; }
    static bool& hookfalse() { return flags().hookfalse; }

    // A new scene's hook starts from "nothing released yet".
    void OnEnable() override;
};

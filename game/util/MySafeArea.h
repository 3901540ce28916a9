#pragma once
// Keeps a UI panel inside the screen's safe area, the part no notch, rounded corner or system bar
// covers: the safe rectangle becomes the panel's anchors, again whenever the safe area, the screen
// size or the orientation changes. For development the safe areas of four phones can be
// simulated (`Sim`), whatever the device profile says.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/services/Screen.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"

class MySafeArea : public eng::Component {
public:
    enum class SimDevice { None = 0, iPhoneX = 1, iPhoneXsMax = 2, Pixel3XL_LSL = 3, Pixel3XL_LSR = 4 };
    // Normalised safe areas (x, y, width, height as fractions of the screen): portrait, landscape.
    using SimAreas = std::array<eng::Rect, 2>;

    static inline SimDevice Sim = SimDevice::None;
    static constexpr SimAreas NSA_iPhoneX{
        {{0, 0.04187192f, 1, 0.90394092f}, {0.054187194f, 0.056f, 0.89162564f, 0.944f}}};
    static constexpr SimAreas NSA_iPhoneXsMax{
        {{0, 0.037946429f, 1, 0.9129464f}, {0.049107142f, 0.050724637f, 0.90178573f, 0.94927537f}}};
    static constexpr SimAreas NSA_Pixel3XL_LSL{{{0, 0, 1, 0.94222975f}, {0, 0, 0.94222975f, 1}}};
    static constexpr SimAreas NSA_Pixel3XL_LSR{{{0, 0, 1, 0.94222975f}, {0.057770271f, 0, 0.94222975f, 1}}};

    eng::Ref<eng::RectTransform> Panel;  // taken at creation
    eng::Rect LastSafeArea{0, 0, 0, 0};
    int LastScreenSize[2] = {0, 0};
    // No real screen reports auto-rotation, so the first check always applies.
    eng::ScreenOrientation LastOrientation = eng::ScreenOrientation::AutoRotation;
    bool ConformX = true;
    bool ConformY = true;
    bool Logging = false;

    // The simulated phone named as in SimDevice ("iPhoneX"...); None for anything else.
    static SimDevice SimDeviceFromName(const char* name);

    void Awake() override;
    void Update() override;
    // In pixels, lower-left origin: the platform's, or the simulated phone's.
    eng::Rect GetSafeArea() const;

private:
    void Refresh();
    void ApplySafeArea(eng::Rect r);
};

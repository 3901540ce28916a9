#pragma once
// The consent form as a dialog: "Consent" and "DoNotConsent" answer it, then it goes away.
#include <functional>

#include "engine/core/Component.h"
#include "engine/sdk/ads/Consent.h"

class ConsentDialogView : public eng::Component, public eng::ads::ConsentDialogPresenter {
public:
    static constexpr int kSortingOrder = 30010;

    void Present(std::function<void(bool consented)> answer) override;
    void OnDestroy() override;
    void Answer(bool consented);
    bool showing() const { return static_cast<bool>(answer_); }

    eng::GameObject* dialog = nullptr;

private:
    std::function<void(bool)> answer_;
};

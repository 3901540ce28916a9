/*
 * Builds the ad screen, the consent dialog and the banner layer on separate persistent canvases
 * and runs them. AdNetwork hands a full-screen ad to Present; Update counts it down, grants any
 * reward and reveals the close button, and Close ends it. The consent dialog holds a callback from
 * Present until Answer passes the choice on. Banners are not pushed: BannerLayer asks the network
 * for the visible ones in each LateUpdate. The sorting orders put banners lowest, the ad above
 * them and the consent dialog on top.
 */
#include "game/ads/AdScreens.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/services/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdPlaces.h"
#include "game/ads/AdScreensBanners.h"
#include "game/ads/AdScreensConsent.h"

namespace {

eng::GameObject& Child(eng::Scene& scene, const std::string& name, eng::GameObject& parent) {
    eng::GameObject& go = scene.CreateGameObject(name);
    go.transform().SetParent(&parent.transform(), false);
    go.AddComponent<eng::RectTransform>();
    return go;
}

// The object must already have a RectTransform, as those from Child do; the pointer is used
// without a test.
eng::RectTransform& Place(eng::GameObject& go, glm::vec2 pos, glm::vec2 size) {
    auto& rt = *go.GetComponent<eng::RectTransform>();
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return rt;
}

eng::GameObject& TopCanvas(eng::Scene& scene, const std::string& name, int order) {
    eng::GameObject& go = scene.CreateGameObject(name);
    go.AddComponent<eng::RectTransform>().Stretch();
    go.AddComponent<eng::Canvas>().sortingOrder = order;
    eng::DontDestroyOnLoad(go);
    return go;
}

eng::Text& Label(eng::GameObject& go, const std::string& text, int size, bool bold = false) {
    auto& t = go.AddComponent<eng::Text>();
    t.text = text;
    t.fontSize = size;
    t.bold = bold;
    t.color = {0.95f, 0.95f, 0.95f, 1};
    return t;
}

// A plain button: a coloured rectangle with a caption child.
eng::Button& MakeButton(eng::Scene& scene, const std::string& name, eng::GameObject& parent,
                        const std::string& caption, glm::vec2 pos, glm::vec2 size, glm::vec4 colour) {
    eng::GameObject& go = Child(scene, name, parent);
    Place(go, pos, size);
    go.AddComponent<eng::Image>().color = colour;
    auto& button = go.AddComponent<eng::Button>();
    eng::GameObject& text = Child(scene, name + ":label", go);
    text.GetComponent<eng::RectTransform>()->Stretch();
    Label(text, caption, 28, true);
    return button;
}

std::string Caption(const eng::ads::AdScreen& s) {
    std::string kind = eng::ads::AdFormatName(s.format());
    // An empty name has no first letter to change. The cast to unsigned char is needed because
    // toupper is undefined for negative char values other than EOF.
    if (!kind.empty()) kind[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(kind[0])));
    return "Test ad - " + kind + (s.rewarded() ? " (watch to the end for your reward)" : "") + "\n" + s.unit();
}

// The view sits on the root, which stays active, and only the panel below it is switched on and
// off. The presenter is registered last, when the view's pointers are set and the panel is hidden,
// so an ad cannot arrive at a half-built screen.
void BuildAdScreen(eng::Scene& scene) {
    eng::GameObject& root = TopCanvas(scene, "AdScreenCanvas", AdScreenView::kSortingOrder);
    auto& view = root.AddComponent<AdScreenView>();
    eng::GameObject& panel = Child(scene, "AdScreenPanel", root);
    panel.GetComponent<eng::RectTransform>()->Stretch();
    panel.AddComponent<eng::Image>().color = {0.02f, 0.02f, 0.03f, 0.96f};  // also swallows clicks
    eng::GameObject& label = Child(scene, "AdScreenLabel", panel);
    Place(label, {0, 60}, {1100, 160});
    view.label = &Label(label, "", 40, true);
    eng::GameObject& count = Child(scene, "AdScreenCountdown", panel);
    Place(count, {0, -80}, {600, 80});
    view.countdown = &Label(count, "", 34);
    eng::Button& close = MakeButton(scene, "AdClose", panel, "X", {0, 0}, {80, 80}, {0.8f, 0.15f, 0.15f, 1});
    auto& closeRect = *close.GetComponent<eng::RectTransform>();
    // MakeButton has placed the button relative to its default anchors. Moving them to the top
    // right corner makes the offset below count inward from that corner at any screen size.
    closeRect.SetAnchors({1, 1}, {1, 1});
    closeRect.anchoredPosition = {-60, -60};
    // The handler keeps a Ref and tests it on each click, since the button's subscription does not
    // itself keep the view alive.
    eng::Ref<AdScreenView> ref = &view;
    close.onClick.Subscribe([ref] {
        if (AdScreenView* v = ref.get()) v->Close();
    });
    view.panel = &panel;
    view.closeButton = &close.gameObject();
    close.gameObject().SetActive(false);
    panel.SetActive(false);
    eng::ads::AdNetwork::Get().SetPresenter(&view);
}

void BuildConsentDialog(eng::Scene& scene) {
    eng::GameObject& root = TopCanvas(scene, "ConsentCanvas", ConsentDialogView::kSortingOrder);
    auto& view = root.AddComponent<ConsentDialogView>();
    eng::GameObject& dim = Child(scene, "ConsentDialog", root);
    dim.GetComponent<eng::RectTransform>()->Stretch();
    dim.AddComponent<eng::Image>().color = {0, 0, 0, 0.7f};
    eng::GameObject& box = Child(scene, "ConsentBox", dim);
    Place(box, {0, 0}, {760, 380});
    box.AddComponent<eng::Image>().color = {0.13f, 0.15f, 0.19f, 1};
    eng::GameObject& title = Child(scene, "ConsentTitle", box);
    Place(title, {0, 130}, {700, 60});
    Label(title, "Your privacy", 38, true);
    eng::GameObject& body = Child(scene, "ConsentText", box);
    Place(body, {0, 30}, {700, 120});
    Label(body, "Towline shows ads to stay free. May our ad partners use\ndata from this device to personalise the ads you see?", 24);
    eng::Ref<ConsentDialogView> ref = &view;
    MakeButton(scene, "Consent", box, "Consent", {-170, -120}, {300, 76}, {0.2f, 0.6f, 0.3f, 1})
        .onClick.Subscribe([ref] {
            if (ConsentDialogView* v = ref.get()) v->Answer(true);
        });
    MakeButton(scene, "DoNotConsent", box, "Do not consent", {170, -120}, {300, 76}, {0.35f, 0.37f, 0.42f, 1})
        .onClick.Subscribe([ref] {
            if (ConsentDialogView* v = ref.get()) v->Answer(false);
        });
    view.dialog = &dim;
    dim.SetActive(false);
    eng::ads::ConsentInformation::SetPresenter(&view);
}

// Unlike the other two, this view registers with no SDK, because it fetches its banners itself.
void BuildBannerLayer(eng::Scene& scene) {
    TopCanvas(scene, "BannerCanvas", BannerLayer::kSortingOrder).AddComponent<BannerLayer>();
}

}  // namespace

// ---- full-screen ad

void AdScreenView::Present(const std::shared_ptr<eng::ads::AdScreen>& screen) {
    screen_ = screen;
    shownAt_ = eng::Engine::Current().time().realtimeSinceStartup;
    if (label) label->text = Caption(*screen);
    if (closeButton) closeButton->SetActive(false);
    if (panel) panel->SetActive(true);
    // Fills in the countdown at once; otherwise the text of the previous ad could stay up until
    // the next Update.
    Update();
}

void AdScreenView::Update() {
    if (!screen_) return;
    if (screen_->closed()) {  // closed from elsewhere (destroyed, or a test)
        Hide();
        return;
    }
    const double left = screen_->length() - (eng::Engine::Current().time().realtimeSinceStartup - shownAt_);
    if (left > 1e-9) {
        // Rounds up, so 4.2 seconds left reads "5 s" and the text never reaches 0. The small slack
        // absorbs floating-point error: 3.0000000001 reads 3 rather than 4, and a remainder that
        // tiny counts as finished in the test above.
        if (countdown) countdown->text = "Ad ends in " + std::to_string(static_cast<int>(std::ceil(left - 1e-9))) + " s";
        return;
    }
    // The visible close button doubles as the mark that the end was already handled. Without this
    // return, EarnReward would be called again on every frame until the player closes the ad. It
    // relies on closeButton being set, as BuildAdScreen does.
    if (closeButton && closeButton->activeSelf()) return;
    if (screen_->rewarded()) screen_->EarnReward();
    if (countdown) countdown->text = screen_->rewarded() ? "Reward earned" : "";
    if (closeButton) closeButton->SetActive(true);
}

// The screen is copied first because Hide drops screen_. Hiding comes before the ad's own Close so
// that, if closing leads straight to another Present, the new ad is not hidden again. A click with
// no ad showing only hides the panel.
void AdScreenView::Close() {
    std::shared_ptr<eng::ads::AdScreen> s = screen_;
    Hide();
    if (s) s->Close();
}

void AdScreenView::Hide() {
    screen_.reset();
    if (closeButton) closeButton->SetActive(false);
    if (panel) panel->SetActive(false);
}

void AdScreenView::OnDestroy() {
    // Only one ad screen is ever installed, so the presenter slot is ours to clear.
    if (auto* net = eng::Engine::Current().GetSystem<eng::ads::AdNetwork>()) net->SetPresenter(nullptr);
}

// ---- consent

void ConsentDialogView::Present(std::function<void(bool consented)> answer) {
    answer_ = std::move(answer);
    if (dialog) dialog->SetActive(true);
}

// The callback is taken out before it is called, so it runs once even if Answer is called twice,
// and it may present the dialog again without its new callback being wiped.
void ConsentDialogView::Answer(bool consented) {
    if (dialog) dialog->SetActive(false);
    auto answer = std::move(answer_);
    // A moved-from std::function is in an unspecified state, and showing() reads this member, so
    // it is emptied explicitly.
    answer_ = nullptr;
    if (answer) answer(consented);
}

void ConsentDialogView::OnDestroy() {
    eng::ads::ConsentInformation::SetPresenter(nullptr);
}

// ---- banners

void BannerLayer::LateUpdate() {
    const auto banners = eng::ads::AdNetwork::Get().VisibleBanners();
    eng::Scene& scene = gameObject().scene();
    // Slots are created on demand and reused by index, never removed. After three banners drop to
    // one, slots 1 and 2 stay in the list and are merely switched off below.
    while (slots_.size() < banners.size()) {
        eng::GameObject& go = Child(scene, "Banner" + std::to_string(slots_.size()), gameObject());
        go.AddComponent<eng::Image>().color = {0.9f, 0.9f, 0.92f, 0.95f};
        // Lets clicks pass through to the controls underneath, whereas the ad screen's panel is
        // meant to stop them.
        go.GetComponent<eng::Image>()->raycastTarget = false;
        eng::GameObject& text = Child(scene, go.name() + ":label", go);
        text.GetComponent<eng::RectTransform>()->Stretch();
        eng::Text& t = Label(text, "", 18, true);
        t.color = {0.1f, 0.1f, 0.12f, 1};
        slots_.push_back({&go, go.GetComponent<eng::RectTransform>(), &t});
    }
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        if (i >= banners.size()) {
            slot.go->SetActive(false);
            continue;
        }
        const eng::ads::BannerView& b = *banners[i];
        const eng::ads::AdSize& size = b.size();
        const bool full = size.width == eng::ads::AdSize::kFullWidth;
        const glm::vec2 anchor = ad_places::AnchorOf(b.position());
        if (full) {
            // The anchors span the canvas from left to right, so a width delta of 0 means exactly
            // the canvas width. In the other branch both anchors meet in one point, and sizeDelta
            // is then the banner's actual size.
            slot.rect->SetAnchors({0, anchor.y}, {1, anchor.y});
            slot.rect->sizeDelta = {0, static_cast<float>(size.height)};
        } else {
            slot.rect->SetAnchors(anchor, anchor);
            slot.rect->sizeDelta = {static_cast<float>(size.width), static_cast<float>(size.height)};
        }
        // With pivot and anchor equal and no offset, a TopRight banner has its top right corner
        // exactly on the canvas corner, the same placement BannerRect computes.
        slot.rect->pivot = anchor;
        slot.rect->anchoredPosition = {0, 0};
        slot.label->text = "Test ad " + size.name + " - " + b.unit();
        slot.go->SetActive(true);
    }
    drawn_ = static_cast<int>(std::min(banners.size(), slots_.size()));
}

// ---- installation

void InstallAdScreens(eng::Scene& scene, bool withConsentDialog) {
    // Each view is looked up on its own, so a first call without the consent dialog and a later
    // one with it adds just the dialog. A second copy would take over the presenter slot from the
    // first.
    if (!eng::FindObjectOfType<AdScreenView>(true)) BuildAdScreen(scene);
    if (withConsentDialog && !eng::FindObjectOfType<ConsentDialogView>(true)) BuildConsentDialog(scene);
    if (!eng::FindObjectOfType<BannerLayer>(true)) BuildBannerLayer(scene);
}

void InstallAdScreensIfWindowed(eng::Scene& scene) {
    if (!eng::Application::isHeadless()) InstallAdScreens(scene, true);
}

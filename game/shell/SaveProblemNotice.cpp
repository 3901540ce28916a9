/*
 * Builds a dialog from code when the settings store reports a problem, and builds nothing
 * otherwise. Start puts a canvas on its own object, then a dimmed backdrop, a box with two texts
 * and an OK button, and keeps the backdrop in `dialog`. The button leads to Dismiss, which
 * switches that backdrop off, and showing() reads the same object's active flag.
 */
#include "game/shell/SaveProblemNotice.h"

#include "engine/core/Engine.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

eng::GameObject& Child(eng::Scene& scene, const std::string& name, eng::GameObject& parent, glm::vec2 pos,
                       glm::vec2 size) {
    eng::GameObject& go = scene.CreateGameObject(name);
    go.transform().SetParent(&parent.transform(), false);
    auto& rt = go.AddComponent<eng::RectTransform>();
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return go;
}

eng::Text& Label(eng::GameObject& go, const std::string& text, int size, bool bold) {
    auto& t = go.AddComponent<eng::Text>();
    t.text = text;
    t.fontSize = size;
    t.bold = bold;
    t.color = {0.95f, 0.95f, 0.95f, 1};
    return t;
}

}  // namespace

void SaveProblemNotice::Start() {
    const eng::SettingsStore& store = eng::Engine::Current().settings();
    // A dialog already built is kept, so a repeated Start adds no second canvas or set of objects.
    if (store.problem().empty() || dialog) return;
    shownReason = store.problem();
    eng::Scene& scene = gameObject().scene();
    // A rect already on the object keeps its layout; only a newly added one is stretched.
    if (!gameObject().GetComponent<eng::RectTransform>())
        gameObject().AddComponent<eng::RectTransform>().Stretch();
    gameObject().AddComponent<eng::Canvas>().sortingOrder = kSortingOrder;
    eng::GameObject& dim = Child(scene, "SaveProblemDialog", gameObject(), {0, 0}, {0, 0});
    dim.GetComponent<eng::RectTransform>()->Stretch();
    dim.AddComponent<eng::Image>().color = {0, 0, 0, 0.7f};
    eng::GameObject& box = Child(scene, "SaveProblemBox", dim, {0, 0}, {900, 380});
    box.AddComponent<eng::Image>().color = {0.19f, 0.13f, 0.13f, 1};
    // The rows are spaced by hand. Taking positions as centres, the title spans 100 to 160, the
    // text -35 to 95 and the button -161 to -89, within a box that reaches 190 either way. A
    // taller text needs the others moved.
    Label(Child(scene, "SaveProblemTitle", box, {0, 130}, {840, 60}), kTitle, 36, true);
    // A store opened to read still has the progress; one that could not be opened has none.
    const std::string what =
        store.opened() ? "You can play on with what was saved before, but what you earn\nthis time will "
                         "be lost when the game closes.\n"
                       : "Your saved progress could not be read. What you earn this time\nwill be lost "
                         "when the game closes.\n";
    Label(Child(scene, "SaveProblemText", box, {0, 30}, {840, 130}), what + shownReason, 20, false);
    eng::GameObject& ok = Child(scene, "SaveProblemOk", box, {0, -125}, {240, 72});
    ok.AddComponent<eng::Image>().color = {0.35f, 0.37f, 0.42f, 1};
    // The callback holds a Ref and tests it instead of capturing a raw `this`, so a click that
    // comes after the component is gone does nothing.
    eng::Ref<SaveProblemNotice> self = this;
    ok.AddComponent<eng::Button>().onClick.Subscribe([self] {
        if (SaveProblemNotice* notice = self.get()) notice->Dismiss();
    });
    eng::GameObject& caption = Child(scene, "SaveProblemOk:label", ok, {0, 0}, {0, 0});
    caption.GetComponent<eng::RectTransform>()->Stretch();
    Label(caption, "OK", 28, true);
    dialog = &dim;
}

// Hides the dialog without destroying it. `dialog` stays set, so showing() turns false while Start
// still sees a dialog that was built.
void SaveProblemNotice::Dismiss() {
    if (eng::GameObject* d = dialog.get()) d->SetActive(false);
}

bool SaveProblemNotice::showing() const {
    const eng::GameObject* d = dialog.get();
    return d && d->activeSelf();
}

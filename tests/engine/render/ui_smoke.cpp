// Draws a small UI in a window and writes three screenshots as its widgets change order and
// visibility: a plate with a label, a cover laid over the label's right half, a ring (a stroke).
// Prints each widget's screen rect (lower-left origin). Usage: ui_smoke A.png B.png C.png
#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/WindowSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

eng::GameObject& Widget(eng::Scene& scene, eng::Transform& parent, const char* name, glm::vec2 centre,
                        glm::vec2 size) {
    eng::GameObject& go = scene.CreateGameObject(name);
    go.transform().SetParent(&parent, false);
    auto& rt = go.AddComponent<eng::RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.anchoredPosition = centre;
    rt.sizeDelta = size;
    return go;
}

void Build(eng::Scene& scene) {
    eng::GameObject& cam = scene.CreateGameObject("Main Camera");
    cam.setTag("MainCamera");
    auto& c = cam.AddComponent<eng::Camera>();
    c.clearFlags = eng::Camera::ClearFlags::SolidColor;
    c.backgroundColor = {0, 0, 0, 1};

    eng::GameObject& canvas = scene.CreateGameObject("Canvas");
    canvas.AddComponent<eng::Canvas>();
    eng::GameObject& plate = Widget(scene, canvas.transform(), "Plate", {400, 360}, {360, 160});
    auto& plateImage = plate.AddComponent<eng::Image>();
    plateImage.sprite = eng::MakeSprite("plate", eng::SpriteShape::RoundedRectangle);
    plateImage.color = {0, 0, 1, 1};
    eng::GameObject& label = scene.CreateGameObject("Label");
    label.transform().SetParent(&plate.transform(), false);
    label.AddComponent<eng::RectTransform>().Stretch();
    auto& text = label.AddComponent<eng::Text>();
    text.text = "MMMMMM";
    text.fontSize = 64;
    text.color = {1, 0, 0, 1};
    // Over the right half of the plate, label and all.
    eng::GameObject& cover = Widget(scene, canvas.transform(), "Cover", {490, 360}, {180, 160});
    cover.AddComponent<eng::Image>().color = {0, 1, 0, 1};
    eng::GameObject& ring = Widget(scene, canvas.transform(), "Ring", {900, 360}, {160, 160});
    auto& ringImage = ring.AddComponent<eng::Image>();
    ringImage.sprite = eng::MakeSprite("ring", eng::SpriteShape::Ring);
    ringImage.color = {1, 1, 1, 1};
}

bool Shot(eng::Engine& engine, eng::RenderSystem& rs, const char* file) {
    rs.RequestScreenshot(file);
    engine.Frame(1.0 / 60);
    if (rs.screenshotError().empty()) return true;
    std::fprintf(stderr, "ui_smoke: %s\n", rs.screenshotError().c_str());
    return false;
}

}  // namespace

int Run(int argc, char** argv);

int main(int argc, char** argv) {
    int code = Run(argc, argv);
    eng::ShutdownPlatform();
    return code;
}

int Run(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: ui_smoke A.png B.png C.png\n");
        return 2;
    }
    eng::Engine engine;
    std::string why;
    auto window = eng::WindowSystem::Create(engine, {}, why);
    if (!window) {
        std::fprintf(stderr, "ui_smoke: %s\n", why.c_str());
        return 3;
    }
    eng::RenderSystem& rs = engine.AddSystem<eng::RenderSystem>(std::move(window));
    engine.AddSceneToBuild("ui", Build);
    engine.LoadSceneNow(0);
    engine.RunFrames(2, 1.0 / 60);
    for (const char* name : {"Plate", "Cover", "Ring"}) {
        eng::Rect r = engine.FindByName(name)->GetComponent<eng::RectTransform>()->screenRect();
        std::printf("rect %s %g %g %g %g\n", name, r.x, r.y, r.width, r.height);
    }
    if (!Shot(engine, rs, argv[1])) return 1;
    // The cover hidden: the label's right half shows again.
    eng::GameObject* cover = engine.FindByName("Cover");
    cover->SetActive(false);
    if (!Shot(engine, rs, argv[2])) return 1;
    // The cover shown again, and the plate moved last: now the plate lies on top of the cover.
    cover->SetActive(true);
    eng::Transform& plate = engine.FindByName("Plate")->transform();
    eng::Transform* canvas = plate.parent();
    plate.SetParent(nullptr, false);
    plate.SetParent(canvas, false);
    if (!Shot(engine, rs, argv[3])) return 1;
    return 0;
}

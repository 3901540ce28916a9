// Opens a window, draws a lit box under a camera and a UI button, and writes a screenshot; the
// smoke test runs it under a virtual display. Usage: render_smoke OUT.png
#include <SDL.h>

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/render/WindowSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

// Builds and renders a small scene, then feeds synthetic SDL events through the same engine,
// running one frame after each so that its effect can be read back. Results go to standard output
// as button, clicks, paused and space lines. They are printed and not compared here, so exit code
// 0 says only that the window opened and the screenshot reported no error. A wrong argument count
// gives 2, a window that can't be made 3, a failed screenshot 1.
int Run(int argc, char** argv);

int main(int argc, char** argv) {
    int code = Run(argc, argv);
    // Run has returned by now, so its engine and the systems that engine owns are destroyed before
    // the platform goes down. Folding Run into main would reverse that order.
    eng::ShutdownPlatform();
    return code;
}

int Run(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_smoke OUT.png\n");
        return 2;
    }
    eng::Engine engine;
    std::string why;
    auto window = eng::WindowSystem::Create(engine, {}, why);
    if (!window) {
        std::fprintf(stderr, "render_smoke: %s\n", why.c_str());
        return 3;
    }
    // The window is moved into the engine's render system, so don't use it after this line. The
    // reference is kept for the screenshot calls below.
    eng::RenderSystem& rs = engine.AddSystem<eng::RenderSystem>(std::move(window));
    engine.AddSceneToBuild("smoke", [](eng::Scene& scene) {
        eng::GameObject& cam = scene.CreateGameObject("Main Camera");
        cam.setTag("MainCamera");
        auto& c = cam.AddComponent<eng::Camera>();
        c.clearFlags = eng::Camera::ClearFlags::SolidColor;
        c.backgroundColor = {0, 0, 0, 1};
        cam.transform().setPosition({0, 0, -5});

        eng::GameObject& box = scene.CreateGameObject("Box");
        box.transform().setLocalEulerAngles({20, 30, 0});
        box.AddComponent<eng::MeshFilter>().mesh = eng::Mesh::Box({2, 2, 2});
        box.AddComponent<eng::MeshRenderer>().material =
            eng::Material::Make("Red", eng::MaterialLook::Plain, {0.9f, 0.1f, 0.1f, 1});

        eng::GameObject& sun = scene.CreateGameObject("Sun");
        sun.transform().setLocalEulerAngles({30, 20, 0});
        auto& l = sun.AddComponent<eng::Light>();
        l.type = eng::Light::Type::Directional;

        eng::GameObject& canvas = scene.CreateGameObject("Canvas");
        canvas.AddComponent<eng::Canvas>();
        eng::GameObject& button = scene.CreateGameObject("Button");
        button.transform().SetParent(&canvas.transform(), false);
        auto& rt = button.AddComponent<eng::RectTransform>();
        // Anchor and pivot share the corner, so the offset is measured from it: the button spans
        // 240 to 40 units left of the canvas's right edge and 30 to 110 units above its bottom.
        rt.anchorMin = rt.anchorMax = {1, 0};  // lower-right corner
        rt.pivot = {1, 0};
        rt.anchoredPosition = {-40, 30};
        rt.sizeDelta = {200, 80};
        button.AddComponent<eng::Image>().color = {0, 1, 0, 1};
        button.AddComponent<eng::Button>();
    });
    engine.LoadSceneNow(0);
    engine.RunFrames(3, 1.0 / 60);
    rs.RequestScreenshot(argv[1]);
    // The request is carried out by a frame, so the error text means something only after this one
    // has run.
    engine.Frame(1.0 / 60);
    if (!rs.screenshotError().empty()) {
        std::fprintf(stderr, "render_smoke: %s\n", rs.screenshotError().c_str());
        return 1;
    }
    eng::Rect r = engine.FindByName("Button")->GetComponent<eng::RectTransform>()->screenRect();
    std::printf("button %g %g %g %g\n", r.x, r.y, r.width, r.height);

    // The mouse as the finger: a press and release over the button clicks it (window y runs down).
    int clicks = 0;
    engine.FindByName("Button")->GetComponent<eng::Button>()->onClick.Subscribe([&] { ++clicks; });
    auto mouse = [&](Uint32 type, float x, float y) {
        SDL_Event ev{};
        ev.type = type;
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.x = int(x);
        // The rect counts y up from the bottom and SDL counts it down from the top. The flip
        // relies on a window 720 high: 40 from the bottom becomes 680.
        ev.button.y = int(720 - y);
        SDL_PushEvent(&ev);
        engine.Frame(1.0 / 60);
    };
    mouse(SDL_MOUSEBUTTONDOWN, r.x + 10, r.y + 10);
    mouse(SDL_MOUSEBUTTONUP, r.x + 10, r.y + 10);
    // Ten units left of the rect's left edge, so this pair should leave the count at 1.
    mouse(SDL_MOUSEBUTTONDOWN, r.x - 10, r.y + 10);  // beside it
    mouse(SDL_MOUSEBUTTONUP, r.x - 10, r.y + 10);
    std::printf("clicks %d\n", clicks);

    // Losing focus is the app's pause, regaining it the resume.
    auto windowEvent = [&](Uint8 what) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = what;
        SDL_PushEvent(&ev);
        engine.Frame(1.0 / 60);
        return engine.paused();
    };
    // Each call changes the pause state, so the results are stored in order first. As arguments of
    // one printf they could be evaluated in any order.
    bool lost = windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    bool back = windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    bool minimised = windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    bool restored = windowEvent(SDL_WINDOWEVENT_RESTORED);
    std::printf("paused %d %d %d %d\n", lost, back, minimised, restored);

    // Keys reach the input state by their lower-case names.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&key);
    engine.Frame(1.0 / 60);
    // No key-up event is sent, so the key still counts as held here.
    std::printf("space %d\n", engine.input().GetKey("space") ? 1 : 0);
    return 0;
}

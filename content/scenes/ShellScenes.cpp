// The scene chain: start-up, loading scene, and the stand-ins for the menu and gameplay scenes
// until their own builders arrive. The stand-ins show a small offroad set and a UI so the window
// has something to show; the behaviour is only the scene chain's.
#include <cmath>

#include "content/Content.h"
#include "content/prefabs/VehicleLooks.h"
#include "content/scenes/Overlays.h"
#include "content/scenes/Scenes.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/services/Prefs.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsObject.h"
#include "game/shell/MySplashScene.h"
#include "game/shell/PrefKeys.h"

namespace content {

namespace {

using eng::Material;
using eng::MaterialLook;
using eng::Mesh;

const glm::vec4 kOrange{0.96f, 0.55f, 0.12f, 1};
const glm::vec4 kPanel{0.08f, 0.09f, 0.11f, 0.78f};
const glm::vec4 kWhite{1, 1, 1, 1};

// Callers fetch the eng::Camera from the returned object and use it without a null check, so that
// component has to be added here.
eng::GameObject& MakeCamera(eng::Scene& scene) {
    eng::GameObject& cam = scene.CreateGameObject("Main Camera");
    cam.setTag("MainCamera");
    cam.AddComponent<eng::AudioListener>();
    cam.AddComponent<eng::Camera>();
    cam.AddComponent<eng::FlareLayer>();
    return cam;
}

// The canvas is a root object: no parent is set, and Element hangs the scene's UI under it.
eng::GameObject& Canvas(eng::Scene& scene) {
    eng::GameObject& go = scene.CreateGameObject("Canvas");
    go.AddComponent<eng::Canvas>();
    go.AddComponent<eng::RectTransform>().Stretch();
    return go;
}

// Both anchors are the same point, so sizeDelta is the element's full size whatever the parent
// measures. On a 1280x720 parent the title's anchor {0.5, 0.6} puts its centre at (640, 432), and
// its 900x140 box spans 190 to 1090 across and 362 to 502 up.
eng::RectTransform& Element(eng::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                            glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f}) {
    eng::GameObject& go = parent.scene().CreateGameObject(name);
    go.transform().SetParent(&parent.transform(), false);
    auto& rt = go.AddComponent<eng::RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    rt.pivot = pivot;
    return rt;
}

// The text gets a child object of its own, stretched over the parent. The parent's RectTransform
// alone therefore sets the box, and whatever scales the parent scales the text with it.
eng::Text& Label(eng::GameObject& parent, const std::string& name, const std::string& text, int size,
                 eng::Text::Alignment align = eng::Text::Alignment::MiddleCenter) {
    eng::GameObject& go = parent.scene().CreateGameObject(name);
    go.transform().SetParent(&parent.transform(), false);
    go.AddComponent<eng::RectTransform>().Stretch();
    auto& t = go.AddComponent<eng::Text>();
    t.text = text;
    t.fontSize = size;
    t.alignment = align;
    t.bold = true;
    return t;
}

}  // namespace

void BuildStartupScene(eng::Scene& scene) {
    // Only the clear mode is set; the background colour stays at the camera's default, unlike in
    // the splash scene.
    MakeCamera(scene).GetComponent<eng::Camera>()->clearFlags = eng::Camera::ClearFlags::SolidColor;
    // The ads object: SDK start-up and the consent flow, which then loads the next scene.
    InstallAdsObject(scene);
    AddWatermark(scene);
}

void BuildSplashScene(eng::Scene& scene) {
    auto* cam = MakeCamera(scene).GetComponent<eng::Camera>();
    cam->clearFlags = eng::Camera::ClearFlags::SolidColor;
    cam->backgroundColor = {0.07f, 0.08f, 0.10f, 1};
    scene.CreateGameObject("Loading").AddComponent<MySplashScene>();

    eng::GameObject& canvas = Canvas(scene);
    Label(Element(canvas, "Title", {0.5f, 0.6f}, {0, 0}, {900, 140}).gameObject(), "Text", "TOWLINE", 110)
        .color = kOrange;
    // On a 720-high parent this box is centred at 252 and spans 222 to 282, which leaves 80 units
    // free below the title's box.
    auto& loading = Element(canvas, "LoadingText", {0.5f, 0.35f}, {0, 0}, {400, 60});
    Label(loading.gameObject(), "Text", "Loading...", 34);
    // The animation goes on the label's parent, so the text follows the pulse as its child.
    auto& pulse = loading.gameObject().AddComponent<eng::Animation>();
    pulse.clips["pulse"] = eng::Motion::Pulse(1.12f, 1.2f);
    // Set this after the assignment above, which replaces the whole entry and its loop flag with
    // it.
    pulse.clips["pulse"].loop = true;
    // This is a key into clips and has to match the name the motion was stored under.
    pulse.clip = "pulse";
    pulse.playAutomatically = true;
}

}  // namespace content

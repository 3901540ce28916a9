/*
 * Finishes the showroom once the menu has made its vehicle copies. Each copy is dressed and gets a
 * hidden display model, which stands on the turntable for the selected vehicle while no copy is
 * active. After that one-time step, the per-frame work picks the display to show, fits the camera
 * beside the sidebar, and carries lamp colours, the vehicle name and the price to what is drawn.
 */
#include "game/menu/ShowroomDressing.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/services/Prefs.h"
#include "engine/services/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/menu/KDX_LightsShowroom.h"
#include "game/menu/KDX_MenuHandlerMainMenu.h"
#include "game/shell/KDX_PlayerVehicles.h"
#include "game/shell/PrefKeys.h"

void ShowroomDressing::LateUpdate() {
    // Dressing is tried each frame until it has run, and comes first so that a new display can
    // show in the same frame.
    if (!dressed_) DressCopies();
    ShowDisplay();
    FitShowroomView();
    if (KDX_LightsShowroom* l = lights.get()) {
        const auto& lamps = l->lights();
        const auto& colors = l->lightColors();
        for (std::size_t i = 0; i < lamps.size() && i < colors.size(); ++i)
            if (eng::GameObject* lamp = lamps[i].get())
                if (auto* light = lamp->GetComponent<eng::Light>()) light->color = colors[i];
        if (eng::MeshRenderer* ring = glowRing.get()) {
            eng::Material& m = ring->OwnMaterial();
            m.color = l->illuminMaterial.color;
            m.emissionColor = glm::vec3(l->illuminMaterial.emission) * kGlowGain;
        }
    }
    KDX_MenuHandlerMainMenu* m = menu.get();
    const KDX_PlayerVehicles* catalogue = KDX_PlayerVehicles::Instance();
    if (eng::Text* name = vehicleName.get(); name && m && catalogue) {
        int i = m->vehicleIndex;
        std::string shown = i >= 0 && i < int(catalogue->vehicles.size())
                                ? catalogue->vehicles[std::size_t(i)].displayName
                                : "";
        if (name->text != shown) name->text = shown;
    }
    if (eng::Text* caption = buyCaption.get(); caption && price.get()) {
        std::string shown = "Buy " + price->text;
        if (caption->text != shown) caption->text = shown;
    }
}

void ShowroomDressing::FitShowroomView() {
    eng::Camera* cam = showroomView.get();
    eng::Canvas* c = canvas.get();
    if (!cam || !c || eng::Screen::width() <= 0) return;
    // Sidebar units times the canvas scale give pixels, and the screen width turns them into a
    // fraction. A sidebar of 300 units at scale 2 on a 2400 pixel screen gives 0.25, so the view
    // takes the right three quarters.
    float left = std::clamp(kSidebarWidth * c->scaleFactor() / float(eng::Screen::width()), 0.0f, 1.0f);
    if (cam->rect.x != left) cam->rect = {left, 0, 1 - left, 1};
}

void ShowroomDressing::DressCopies() {
    KDX_MenuHandlerMainMenu* m = menu.get();
    const KDX_PlayerVehicles* catalogue = KDX_PlayerVehicles::Instance();
    // The menu makes its copies on its first frame.
    if (!m || !catalogue || m->showroomCopies().size() != m->playervehicle.size()) return;
    // Set before the loop, so a copy skipped below is not tried again and has no display.
    dressed_ = true;
    const auto& copies = m->showroomCopies();
    for (std::size_t i = 0; i < copies.size() && i < catalogue->vehicles.size(); ++i) {
        eng::GameObject* copy = copies[i].get();
        if (!copy) continue;
        // Showroom vehicles are models on a stand: physics must not let them fall or roll.
        HoldStill(*copy);
        const std::string& prefab = catalogue->vehicles[i].prefabName;
        // Read before dressLook runs, because it records whether the copy came with renderers;
        // that also decides below how the display is built.
        bool ownLook = copy->GetComponentInChildren<eng::Renderer>(true) != nullptr;
        // A bare body takes the look of its kind; one with no look known is left as it is.
        if (!ownLook && !(dressLook && dressLook(*copy, prefab))) continue;
        if (eng::Transform* at = stand.get()) StandOnTurntable(*copy, at->position().y);
        if (eng::Transform* at = stand.get()) {
            eng::GameObject* display = nullptr;
            if (ownLook) {
                // The display is a fresh instance of the catalogue's vehicle, so the controller,
                // the physics and the height have to be dealt with again on it.
                display = &eng::Instantiate(catalogue->vehicles[i].vehicle, at->position(), at->rotation());
                display->BroadcastMessage("DisableController");
                HoldStill(*display);
                display->setName("displayModel");
                display->setTag("Untagged");
                display->transform().SetParent(at, true);
                StandOnTurntable(*display, at->position().y);
            } else {
                display = &gameObject().scene().CreateGameObject("displayModel");
                display->transform().SetParent(at, false);
                dressLook(*display, prefab);
            }
            display->SetActive(false);
            // Growing to i + 1 keeps the display index equal to the vehicle index. If vehicle 1
            // was skipped, vehicle 2 makes the list three long and entry 1 stays empty.
            displays_.resize(i + 1);
            displays_[i] = display;
        }
    }
}

void ShowroomDressing::ShowDisplay() {
    KDX_MenuHandlerMainMenu* m = menu.get();
    if (!m || displays_.empty()) return;
    bool copyOut = false;
    for (const auto& copy : m->showroomCopies()) copyOut = copyOut || (copy && copy->activeSelf());
    int selected = eng::Prefs::getInt(keys::kSelectedVehicleIndex);
    for (std::size_t i = 0; i < displays_.size(); ++i) {
        // One active copy hides every display, so the two never share the turntable. A selected
        // index without a display shows nothing.
        bool show = !copyOut && int(i) == selected;
        if (eng::GameObject* d = displays_[i].get(); d && d->activeSelf() != show) d->SetActive(show);
    }
}

void ShowroomDressing::StandOnTurntable(eng::GameObject& vehicle, float top) {
    // A vehicle's pivot is its body's, above the wheels: set at the stand's height it sinks into
    // the turntable up to its arches. It is lifted until its lowest drawn part touches the top.
    bool any = false;
    float lowest = 0;
    for (eng::MeshRenderer* r : vehicle.GetComponentsInChildren<eng::MeshRenderer>(true)) {
        const float y = r->bounds().min().y;
        // The first part sets the value outright; compared with the initial 0, a vehicle wholly
        // above 0 would get a wrong lowest point.
        lowest = any ? std::min(lowest, y) : y;
        any = true;
    }
    if (!any) return;
    const glm::vec3 p = vehicle.transform().position();
    // With the top at 1.0 and the lowest part at 0.6 the vehicle rises by 0.4; a lowest part above
    // the top gives a negative shift and lowers it.
    vehicle.transform().setPosition({p.x, p.y + (top - lowest), p.z});
}

void ShowroomDressing::HoldStill(eng::GameObject& vehicle) {
    // Bodies on child objects count too, since one left dynamic could still move away from the
    // rest.
    for (eng::Rigidbody* body : vehicle.GetComponentsInChildren<eng::Rigidbody>(true))
        body->isKinematic = true;
}

#pragma once
// Keeps what the showroom shows in step with the menu: the cycling colour on the lamps and the
// glow ring, the shown vehicle's name and the price on the Buy button. The catalogue's templates
// are bare bodies until the drivable vehicles arrive, so a showroom copy with nothing to draw is
// dressed in the look of its kind; a template that brings its own look is left alone. While no
// copy is out (the garage has not been opened) a display model of the selected vehicle stands on
// the turntable, so the entrance does not look onto an empty stand.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Camera;
class Canvas;
class GameObject;
class MeshRenderer;
class Text;
class Transform;
}  // namespace eng
class KDX_LightsShowroom;
class KDX_MenuHandlerMainMenu;

class ShowroomDressing : public eng::Component {
public:
    // The sidebar's width in canvas units; the showroom camera draws the rest of the screen.
    static constexpr float kSidebarWidth = 440;
    static constexpr float kGlowGain = 2.2f;  // emission of the ring per unit of the cycling colour

    eng::Ref<KDX_MenuHandlerMainMenu> menu;
    eng::Ref<KDX_LightsShowroom> lights;
    eng::Ref<eng::MeshRenderer> glowRing;
    eng::Ref<eng::Text> vehicleName;
    eng::Ref<eng::Text> price;
    eng::Ref<eng::Text> buyCaption;
    eng::Ref<eng::Transform> stand;  // where the display models stand
    eng::Ref<eng::Camera> showroomView;
    eng::Ref<eng::Canvas> canvas;  // the sidebar's canvas
    // Builds the showroom look of the catalogue template `prefab` on `target`; false (and nothing
    // built) when there is no look for that template.
    std::function<bool(eng::GameObject& target, const std::string& prefab)> dressLook;

    void LateUpdate() override;
    // The showroom camera draws right of the sidebar, whose width in pixels follows the canvas scale.
    void FitShowroomView();

private:
    void DressCopies();
    void ShowDisplay();
    static void HoldStill(eng::GameObject& vehicle);
    // Lifts `vehicle` until its lowest drawn part is at the world height `top`.
    static void StandOnTurntable(eng::GameObject& vehicle, float top);

    bool dressed_ = false;
    std::vector<eng::Ref<eng::GameObject>> displays_;
};

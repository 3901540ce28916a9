#pragma once
// The in-match UI: the canvases the match switches between (playing, game over, win), the HUD of
// energy and points, and the in-match buttons (pause, sound, restart, next, main menu).
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "game/match/AdPlaceReserve.h"

namespace eng {
class Slider;
class Text;
}  // namespace eng
class KDX_PlayerHandler;

class KDX_MenuHandlerGameplay : public eng::Component {
public:
    static constexpr float kDisplayInterval = 0.04f;  // s of game time between HUD refreshes

    eng::Ref<KDX_PlayerHandler> playerHandler;
    eng::Ref<eng::Slider> totalEnergyBar;  // 0..1
    eng::Ref<eng::Text> totalPointsLabel;
    eng::Ref<eng::GameObject> gameplayCanvas;
    eng::Ref<eng::GameObject> gameoverCanvas;
    eng::Ref<eng::GameObject> gamewinCanvas;
    eng::Ref<eng::GameObject> optionsMenu;
    eng::Ref<eng::Image> soundSprite;
    eng::SpriteRef soundsONSprite;
    eng::SpriteRef soundsOFFSprite;
    bool optionsMenuOn = false;
    // The HUD elements faded out of the rectangle ad's place while paused (0 when playing).
    int hiddenForAd() const { return adPlace_.hidden(); }
    bool soundsOn = false;
    eng::Ref<eng::GameObject> tiltInfo;  // optional: hint for helicopter pilots

    static KDX_MenuHandlerGameplay* Instance();

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void Update() override;

    // Button handlers.
    void OptionsMenu();
    void EnableMenu(eng::GameObject* panel);
    void EnableSound();
    void RestartScene();
    void NextClick();
    void MainMenu();

private:
    eng::Routine DisplayLoop();
    void OnPlayerSpawned(KDX_PlayerHandler* player);
    // App-open ads wait while the pause, game-over or win panel is up.
    void HoldAppOpenWhilePanelsUp();
    // While paused with ads on, the HUD keeps out of the pause menu's rectangle ad.
    void ReserveAdPlace();

    AdPlaceReserve adPlace_;

    eng::Event<KDX_PlayerHandler*>::Token spawnToken_ = 0;
};

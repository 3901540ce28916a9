/*
 * Puts the main menu scene into a test world under its own name and gives tests short ways to open
 * it and look at it by object name. The constructor registers the scene, so `OpenMenu` can load it
 * at any time, and more than once.
 */
#pragma once
// A test world whose build list carries the menu scene under test, next to the shipped chain.
#include <string>

#include "content/scenes/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/services/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/menu/KDX_MenuHandlerMainMenu.h"
#include "tests/support/TestWorld.h"

namespace menu_testing {

inline constexpr const char* kMenuScene = "MainMenuUnderTest";

struct MenuWorld : ::testing::Test {
    testing_support::TestWorld world;

    MenuWorld() { world.engine().AddSceneToBuild(kMenuScene, content::BuildMainMenu); }

    // Loads the menu and runs its first frame.
    KDX_MenuHandlerMainMenu& OpenMenu() {
        world.LoadScene(kMenuScene);
        world.RunFrames(1);
        KDX_MenuHandlerMainMenu* menu = KDX_MenuHandlerMainMenu::Instance();
        if (!menu) throw std::runtime_error("the menu scene has no menu");
        return *menu;
    }

    // Finds active objects only, which is what lets `IsActive` treat null as hidden.
    eng::GameObject* Active(const std::string& name) { return world.engine().FindByName(name); }
    bool IsActive(const std::string& name) { return Active(name) != nullptr; }
    std::string TextOf(const std::string& name) {
        eng::GameObject* go = Active(name);
        auto* t = go ? go->GetComponent<eng::Text>() : nullptr;
        // The marker names the object, so a failed comparison tells what was not showing.
        return t ? t->text : "<no active text " + name + ">";
    }
    eng::Button* ButtonOf(const std::string& name) {
        eng::GameObject* go = Active(name);
        return go ? go->GetComponent<eng::Button>() : nullptr;
    }
};

}  // namespace menu_testing

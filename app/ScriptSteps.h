#pragma once
// Script steps that the game's subsystems add to the runner's own.
namespace app {

void RegisterMenuScriptSteps();
void RegisterMatchScriptSteps();
void RegisterLevelScriptSteps();
void RegisterHighwayScriptSteps();
// All of them; call once before a script is read.
void RegisterGameScriptSteps();

}  // namespace app

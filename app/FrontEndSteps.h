#pragma once
// Script steps that drive the front end: input and screenshots. They work headless too (input
// is an engine service; a screenshot without a window is skipped with a note in the log).
namespace app {
// Adds `hold INPUT VALUE`, `release INPUT`, `key NAME` and `screenshot FILE` to the script
// runner; safe to call more than once.
void RegisterFrontEndSteps();
}  // namespace app

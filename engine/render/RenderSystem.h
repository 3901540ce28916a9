#pragma once
// The drawing part of the engine. The game never knows which one it has: headless (tests, CI,
// --headless) this base draws nothing; the window front end installs the OpenGL one.
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"

namespace eng {

class RenderSystem : public EngineSystem {
protected:
    int framesDrawn_ = 0;
    Event<> overlays_;

private:
    std::string noError_;

public:
    virtual bool hasWindow() const { return false; }
    // Asks for a PNG of the next drawn frame. False when there is nothing to capture.
    virtual bool RequestScreenshot(const std::filesystem::path& /*file*/) { return false; }
    virtual bool screenshotPending() const { return false; }
    // After a capture: empty when it was written, or why it was not.
    virtual const std::string& screenshotError() const { return noError_; }
    int framesDrawn() const { return framesDrawn_; }

    void OnRender() override { ++framesDrawn_; }
    // The outgoing scene's sky, fog and ambient go with it.
    void OnSceneUnloading(Scene&) override;

    // Debug panels and overlays drawn with the UI toolkit inside each drawn frame.
    Event<>& overlays() { return overlays_; }

    // The engine's render system, or null when none is installed.
    static RenderSystem* Of(Engine& engine) { return engine.GetSystem<RenderSystem>(); }
};

}  // namespace eng

#pragma once
// The desktop front end's render system: an SDL window with an OpenGL 3.3 context standing in for
// the phone's screen. At the start of each frame it polls the window (keys into the input state,
// the mouse as the finger into the UI, focus and minimising as the app's pause); after LateUpdate
// it draws the scene, the UI and any overlays, takes a requested screenshot and shows the frame.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/RenderStats.h"
#include "engine/render/RenderSystem.h"

namespace eng {

class UiEventSystem;

class WindowSystem : public RenderSystem {
public:
    struct Options {
        int width = 1280;
        int height = 720;
        std::string title = "Towline";
        bool visible = true;
    };

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;

public:
    // Opens the window; null with the reason when there is no display or no usable OpenGL.
    static std::unique_ptr<WindowSystem> Create(Engine& engine, const Options& options, std::string& error);
    ~WindowSystem() override;

    bool hasWindow() const override { return true; }
    bool RequestScreenshot(const std::filesystem::path& file) override;
    bool screenshotPending() const override;
    const std::string& screenshotError() const override;

    void OnFrameStart() override;
    void OnRender() override;

    // Minimised: the front end slows its loop down.
    bool minimised() const;
    // Draw calls of the last drawn frame (shadow map, scene, post-processing and UI).
    int drawCalls() const;
    // What the last drawn frame asked of the driver, and the renderer's own time.
    const RenderStats& renderStats() const;
    // Texels a side of the sun's shadow map in the last frame (0: none at this quality level).
    int shadowMapSize() const;
    // Bytes of offscreen targets and shadow map the renderer holds after the last frame.
    std::size_t renderTargetBytes() const;
    // Pixels of the 3D picture of the last frame: the window's times the level's render scale,
    // or the window's own when drawn straight to it.
    int sceneWidth() const;
    int sceneHeight() const;
    // Makes the renderer's offscreen targets fail to build, as on a driver without them.
    void FailOffscreenTargetsForTest();
    UiEventSystem& uiEvents();

private:
    explicit WindowSystem(std::unique_ptr<Impl> impl);
};

// Shuts SDL down for good (its desktop-bus connection, drivers) once no window or sound is left;
// call it at the very end of a run that opened them.
void ShutdownPlatform();

// Writes an RGBA image (top row first) as a PNG; returns an error text or empty.
std::string WritePng(const std::filesystem::path& file, int width, int height, const unsigned char* rgba);

}  // namespace eng

#pragma once
// The one way the renderer talks to GL: every draw, binding and switch goes through here, so the
// frame's figures (RenderStats) are counted where the calls are made, a call that would set what
// is already set never reaches the driver, and the time spent inside the driver is kept apart
// from the renderer's own. Anything else that touches GL between frames (the UI's back end) must
// be followed by Invalidate().
#include <epoxy/gl.h>

#include <chrono>
#include <cstdint>

#include "engine/render/RenderStats.h"

namespace eng::gl {

class GlState {
public:
    static constexpr int kUnits = 8;

private:
    RenderStats stats_;
    unsigned program_ = ~0u;
    unsigned vao_ = ~0u;
    unsigned framebuffer_ = ~0u;
    int activeUnit_ = -1;
    unsigned textures_[kUnits];
    signed char blend_ = -1, depthTest_ = -1, cull_ = -1, scissor_ = -1, polygonOffset_ = -1, depthMask_ = -1;
    GLenum depthFunc_ = 0, blendSrc_ = 0, blendDst_ = 0, cullFace_ = 0, frontFace_ = 0;
    int viewport_[4] = {-1, -1, -1, -1};
    int scissorBox_[4] = {-1, -1, -1, -1};
    std::chrono::steady_clock::time_point frameStart_;
    int driverDepth_ = 0;  // nested scopes count once

public:
    GlState();

    // Zeroes the figures and forgets what is bound: GL may have been used by others since.
    void BeginFrame();
    // Closes the frame's figures: the renderer's own time is the frame's time less the driver's.
    void EndFrame();
    void Invalidate();
    const RenderStats& stats() const { return stats_; }
    RenderStats& stats() { return stats_; }

    void UseProgram(unsigned id);
    void BindVertexArray(unsigned id);
    void BindTexture(int unit, unsigned id);
    void BindFramebuffer(unsigned id);
    void Viewport(int x, int y, int w, int h);
    void Scissor(int x, int y, int w, int h);
    void Blend(bool on);
    void DepthTest(bool on);
    void Cull(bool on);
    void ScissorTest(bool on);
    void PolygonOffsetFill(bool on);
    void DepthMask(bool on);
    void DepthFunc(GLenum f);
    void BlendFunc(GLenum src, GLenum dst);
    void CullFace(GLenum face);
    void FrontFace(GLenum face);
    // Re-points a VAO's per-instance attributes at another run of the instance buffer: one
    // vertex-input change however many attribute calls it takes.
    void CountVertexInputChange() { ++stats_.stateChanges; }

    void Clear(GLbitfield mask);
    void DrawElements(GLenum mode, int count, int instances = 1);
    void DrawArrays(GLenum mode, int first, int count);
    void BufferData(GLenum target, std::int64_t bytes, const void* data, GLenum usage);

    // Times a stretch of driver calls made outside the wrappers (uniforms, attribute set-up).
    class DriverScope {
        GlState& s_;
        std::chrono::steady_clock::time_point t0_;

    public:
        explicit DriverScope(GlState& s) : s_(s) {
            if (s_.driverDepth_++ == 0) t0_ = std::chrono::steady_clock::now();
        }
        ~DriverScope() {
            if (--s_.driverDepth_ == 0)
                s_.stats_.driverMs +=
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0_).count();
        }
        DriverScope(const DriverScope&) = delete;
        DriverScope& operator=(const DriverScope&) = delete;
    };

private:
    void Switch(GLenum cap, bool on, signed char& cached);
};

}  // namespace eng::gl

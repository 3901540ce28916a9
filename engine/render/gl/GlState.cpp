/*
 * Stands between the renderer and OpenGL and skips redundant state changes. Each setter compares
 * the wanted value with the one it last set, and calls GL and counts a change only when they
 * differ. This holds only while GL state is changed through here; after direct GL calls the cache
 * must be dropped with Invalidate. BeginFrame resets counters, cache and clock, and EndFrame turns
 * the elapsed time into the renderer's own share.
 */
#include "engine/render/gl/GlState.h"

namespace eng::gl {

GlState::GlState() {
    Invalidate();
}

void GlState::BeginFrame() {
    stats_ = RenderStats{};
    Invalidate();
    frameStart_ = std::chrono::steady_clock::now();
}

void GlState::EndFrame() {
    double total =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart_).count();
    // With 5 ms elapsed and 2 ms spent in the driver, 3 ms remain; the result is held at zero or
    // above.
    stats_.cpuMs = total > stats_.driverMs ? total - stats_.driverMs : 0;
}

// Object ids become ~0u because 0 is a real value that unbinds. The switches become -1, neither on
// nor off, so the next call gets through whichever way it goes.
void GlState::Invalidate() {
    program_ = vao_ = framebuffer_ = ~0u;
    activeUnit_ = -1;
    for (unsigned& t : textures_) t = ~0u;
    blend_ = depthTest_ = cull_ = scissor_ = polygonOffset_ = depthMask_ = -1;
    depthFunc_ = blendSrc_ = blendDst_ = cullFace_ = frontFace_ = 0;
    for (int i = 0; i < 4; ++i) viewport_[i] = scissorBox_[i] = -1;
}

void GlState::UseProgram(unsigned id) {
    if (program_ == id) return;
    DriverScope d(*this);
    glUseProgram(id);
    program_ = id;
    ++stats_.stateChanges;
}

void GlState::BindVertexArray(unsigned id) {
    if (vao_ == id) return;
    DriverScope d(*this);
    glBindVertexArray(id);
    vao_ = id;
    ++stats_.stateChanges;
}

// When the texture is already bound this returns without selecting the unit, so callers must not
// assume that the unit is active afterwards. A unit outside the cached range is bound anew each
// time.
void GlState::BindTexture(int unit, unsigned id) {
    if (unit >= 0 && unit < kUnits && textures_[unit] == id) return;
    DriverScope d(*this);
    if (activeUnit_ != unit) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        activeUnit_ = unit;
    }
    glBindTexture(GL_TEXTURE_2D, id);
    if (unit >= 0 && unit < kUnits) textures_[unit] = id;
    ++stats_.stateChanges;
}

// GL_FRAMEBUFFER binds for both drawing and reading.
void GlState::BindFramebuffer(unsigned id) {
    if (framebuffer_ == id) return;
    DriverScope d(*this);
    glBindFramebuffer(GL_FRAMEBUFFER, id);
    framebuffer_ = id;
    ++stats_.stateChanges;
}

void GlState::Viewport(int x, int y, int w, int h) {
    if (viewport_[0] == x && viewport_[1] == y && viewport_[2] == w && viewport_[3] == h) return;
    DriverScope d(*this);
    glViewport(x, y, w, h);
    viewport_[0] = x, viewport_[1] = y, viewport_[2] = w, viewport_[3] = h;
    ++stats_.stateChanges;
}

void GlState::Scissor(int x, int y, int w, int h) {
    if (scissorBox_[0] == x && scissorBox_[1] == y && scissorBox_[2] == w && scissorBox_[3] == h) return;
    DriverScope d(*this);
    glScissor(x, y, w, h);
    scissorBox_[0] = x, scissorBox_[1] = y, scissorBox_[2] = w, scissorBox_[3] = h;
    ++stats_.stateChanges;
}

// The cached value has three states: 1 on, 0 off and -1 unknown, which matches neither request.
void GlState::Switch(GLenum cap, bool on, signed char& cached) {
    if (cached == (on ? 1 : 0)) return;
    DriverScope d(*this);
    on ? glEnable(cap) : glDisable(cap);
    cached = on ? 1 : 0;
    ++stats_.stateChanges;
}

void GlState::Blend(bool on) {
    Switch(GL_BLEND, on, blend_);
}
void GlState::DepthTest(bool on) {
    Switch(GL_DEPTH_TEST, on, depthTest_);
}
void GlState::Cull(bool on) {
    Switch(GL_CULL_FACE, on, cull_);
}
void GlState::ScissorTest(bool on) {
    Switch(GL_SCISSOR_TEST, on, scissor_);
}
void GlState::PolygonOffsetFill(bool on) {
    Switch(GL_POLYGON_OFFSET_FILL, on, polygonOffset_);
}

void GlState::DepthMask(bool on) {
    if (depthMask_ == (on ? 1 : 0)) return;
    DriverScope d(*this);
    glDepthMask(on ? GL_TRUE : GL_FALSE);
    depthMask_ = on ? 1 : 0;
    ++stats_.stateChanges;
}

void GlState::DepthFunc(GLenum f) {
    if (depthFunc_ == f) return;
    DriverScope d(*this);
    glDepthFunc(f);
    depthFunc_ = f;
    ++stats_.stateChanges;
}

void GlState::BlendFunc(GLenum src, GLenum dst) {
    if (blendSrc_ == src && blendDst_ == dst) return;
    DriverScope d(*this);
    glBlendFunc(src, dst);
    blendSrc_ = src;
    blendDst_ = dst;
    ++stats_.stateChanges;
}

void GlState::CullFace(GLenum face) {
    if (cullFace_ == face) return;
    DriverScope d(*this);
    glCullFace(face);
    cullFace_ = face;
    ++stats_.stateChanges;
}

void GlState::FrontFace(GLenum face) {
    if (frontFace_ == face) return;
    DriverScope d(*this);
    glFrontFace(face);
    frontFace_ = face;
    ++stats_.stateChanges;
}

// GL applies the depth mask and the scissor test to clears too, so a depth clear needs
// DepthMask(true) beforehand.
void GlState::Clear(GLbitfield mask) {
    DriverScope d(*this);
    glClear(mask);
}

// The null pointer means offset 0 in the element buffer of the bound vertex array, whose indices
// must be 32 bits wide. 36 indices drawn 10 times count as 120 triangles, widened to 64 bits
// before multiplying.
void GlState::DrawElements(GLenum mode, int count, int instances) {
    if (count <= 0 || instances <= 0) return;
    DriverScope d(*this);
    if (instances == 1)
        glDrawElements(mode, count, GL_UNSIGNED_INT, nullptr);
    else
        glDrawElementsInstanced(mode, count, GL_UNSIGNED_INT, nullptr, instances);
    ++stats_.drawCalls;
    stats_.instances += instances;
    if (mode == GL_TRIANGLES) stats_.triangles += std::int64_t(count / 3) * instances;
}

void GlState::DrawArrays(GLenum mode, int first, int count) {
    if (count <= 0) return;
    DriverScope d(*this);
    glDrawArrays(mode, first, count);
    ++stats_.drawCalls;
    if (mode == GL_TRIANGLES) stats_.triangles += count / 3;
}

// Fills whichever buffer is bound to the target; buffer bindings are not cached here, so the
// caller binds first. The bytes count even when data is null and storage is only reserved.
void GlState::BufferData(GLenum target, std::int64_t bytes, const void* data, GLenum usage) {
    DriverScope d(*this);
    glBufferData(target, GLsizeiptr(bytes), data, usage);
    stats_.bufferBytes += bytes;
}

}  // namespace eng::gl

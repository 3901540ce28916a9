/*
 * Runs the SDL window, its OpenGL context and ImGui on behalf of the engine. Create builds them
 * step by step, and the destructor also copes with a set that was only partly built. Each frame
 * OnFrameStart drains SDL's event queue into the engine's input and pause state, then adds what is
 * sampled once a frame: tilt, gamepad and the resting mouse. OnRender draws the scene, paints the
 * UI over it through ImGui's draw lists, takes a pending screenshot and swaps. Both share one
 * Impl, which keeps mouse, fingers, focus and the screenshot request between calls.
 */
#include "engine/render/WindowSystem.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/GamepadInput.h"
#include "engine/render/TiltEmulator.h"
#include "engine/render/gl/SceneRenderer.h"
#include "engine/render/gl/UiPainter.h"
#include "engine/services/Screen.h"
#include "engine/ui/UiEventSystem.h"

namespace eng {

namespace {

constexpr float kUiFontPixels = 48;  // rasterised once; texts scale it
const char* kFontFiles[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
// Touch fingers get pointer ids from here up, clear of the mouse's.
constexpr int kFirstTouchPointer = 1;

// Lower-cases SDL's name, so the left control key becomes "left ctrl". The cast matters because
// tolower is undefined for negative char values, which bytes of non-ASCII key names can be.
std::string KeyName(SDL_Keycode key) {
    std::string n = SDL_GetKeyName(key);
    for (char& c : n) c = char(std::tolower(static_cast<unsigned char>(c)));
    return n;
}

}  // namespace

struct WindowSystem::Impl {
    // Not owned: Create stores the address of the caller's engine, which must outlive the window.
    Engine* engine = nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ImGuiContext* imgui = nullptr;
    std::unique_ptr<gl::SceneRenderer> scene;
    std::unique_ptr<gl::UiPainter> painter;
    std::vector<UiElement> elements;
    glm::vec2 mouse{0, 0};  // pixels, lower-left origin
    bool mouseDown = false;
    bool mouseInside = true;
    // True while a left-button press that began off the UI holds "fire1". It keeps the gun firing
    // when left control is let go first, and lets the button's release end only a shot that the
    // button started.
    bool mouseFire = false;
    std::map<SDL_FingerID, int> fingers;  // touching fingers and their pointer ids
    GamepadInput gamepad;
    bool focused = true;
    bool minimised = false;
    bool suspended = false;
    TiltEmulator tilt;
    std::filesystem::path shotFile;
    bool shotPending = false;
    std::string shotError;
    // The drawable can have more pixels than this on a high-density display, so OnRender asks SDL
    // for that size separately.
    int width = 0, height = 0;  // window size (the UI's pixels)
    // Which ImGui back ends started, so that the destructor shuts down only those.
    bool imguiSdl = false, imguiGl = false;

    // SDL gives touch positions as shares of the window from its top left corner. In a window 720
    // high, y = 0.25 becomes 540 counted from the bottom.
    glm::vec2 FingerPixel(const SDL_TouchFingerEvent& f) const {
        return {f.x * float(width), (1 - f.y) * float(height)};
    }

    // Looking up an unknown finger also registers it. With fingers 1 and 2 down, lifting the first
    // frees id 1 for the next touch while the other keeps id 2.
    int FingerId(SDL_FingerID finger) {
        if (auto it = fingers.find(finger); it != fingers.end()) return it->second;
        // The lowest id no finger holds, so ids stay small however many touches come and go.
        int id = kFirstTouchPointer;
        while (std::any_of(fingers.begin(), fingers.end(), [id](const auto& f) { return f.second == id; }))
            ++id;
        fingers[finger] = id;
        return id;
    }

    // Tells the engine only about a change. Being unfocused and being minimised both suspend, so
    // restoring a window that still lacks focus does not resume the game.
    void UpdatePause() {
        bool nowSuspended = !focused || minimised;
        if (nowSuspended == suspended) return;
        suspended = nowSuspended;
        engine->SetFocused(!nowSuspended);
        engine->SetPaused(nowSuspended);
    }

    // Must run before the buffers are swapped, since the back buffer's contents are undefined
    // afterwards. The parameters are the drawable's size and hide the members of the same name,
    // which hold the window's size.
    void Capture(int width, int height) {
        std::vector<unsigned char> pixels(std::size_t(width) * std::size_t(height) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // GL rows run bottom-up; a PNG runs top-down. Drop the alpha of the framebuffer.
        std::vector<unsigned char> flipped(pixels.size());
        std::size_t row = std::size_t(width) * 4;
        // For a height of 720, output row 0 is copied from GL row 719 and output row 719 from GL
        // row 0.
        for (int y = 0; y < height; ++y)
            std::copy_n(&pixels[std::size_t(height - 1 - y) * row], row, &flipped[std::size_t(y) * row]);
        for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
        shotError = WritePng(shotFile, width, height, flipped.data());
        if (shotError.empty())
            Log::info("Screenshot written: " + shotFile.string());
        else
            Log::error("Screenshot failed: " + shotError);
        // Cleared on failure too, so one request makes one attempt and the outcome is left in
        // shotError.
        shotPending = false;
    }
};

void ShutdownPlatform() {
    SDL_Quit();
}

// An error from creating the folders is not reported by itself: the error code overload keeps it
// from throwing, and the write that follows then fails and gives the message.
std::string WritePng(const std::filesystem::path& file, int width, int height, const unsigned char* rgba) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba, width * 4))
        return "cannot write " + file.string();
    return {};
}

std::unique_ptr<WindowSystem> WindowSystem::Create(Engine& engine, const Options& options,
                                                   std::string& error) {
    // SDL would fall back to an off-screen window without a display; the game goes headless
    // then instead. An explicit SDL_VIDEODRIVER is taken as asked.
    auto set = [](const char* v) { return std::getenv(v) && *std::getenv(v); };
    // A variable that is set but empty counts as unset here.
    if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        error = "no display";
        return nullptr;
    }
    // Touch comes as touch events, each finger a pointer; SDL's mouse made from the first finger
    // would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display (") + SDL_GetError() + ")";
        return nullptr;
    }
    // SDL reads these attributes when the window and the context are created, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    auto impl = std::make_unique<Impl>();
    impl->engine = &engine;
    Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | (options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    options.width, options.height, flags);
    if (!impl->window) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        error = std::string("no OpenGL 3.3 context (") + SDL_GetError() + ")";
        SDL_DestroyWindow(impl->window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    SDL_GL_SetSwapInterval(0);  // the front end paces frames to the target frame rate itself

    // Up to here each failure undoes the earlier steps by hand. From here on ws owns everything,
    // and returning null runs the destructor, which must therefore accept missing parts.
    std::unique_ptr<WindowSystem> ws(new WindowSystem(std::move(impl)));
    Impl& m = *ws->impl_;
    m.scene = std::make_unique<gl::SceneRenderer>();
    if (!m.scene->Init(error)) return nullptr;

    IMGUI_CHECKVERSION();
    m.imgui = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Null names stop ImGui from writing its settings and log files into the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImFont* font = nullptr;
    // The first file that exists and loads wins, so the bold face is preferred. The check comes
    // first because ImGui can assert on a font file it cannot open.
    for (const char* f : kFontFiles)
        if (!font && std::filesystem::exists(f)) font = io.Fonts->AddFontFromFileTTF(f, kUiFontPixels);
    if (!font) {
        Log::warning("UI: no TrueType font found, texts use the built-in bitmap font");
        font = io.Fonts->AddFontDefault();
    }
    m.imguiSdl = ImGui_ImplSDL2_InitForOpenGL(m.window, m.context);
    m.imguiGl = ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!m.imguiGl) {
        error = "the UI renderer did not start";
        return nullptr;
    }
    m.painter = std::make_unique<gl::UiPainter>(font);
    // A gamepad is optional: without the subsystem the game plays on with mouse, touch and keys.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::warning(std::string("Input: no gamepad support (") + SDL_GetError() + ")");
    SDL_GetWindowSize(m.window, &m.width, &m.height);
    Screen::setSize(m.width, m.height);
    Screen::setOrientation(m.width >= m.height ? ScreenOrientation::LandscapeLeft
                                               : ScreenOrientation::Portrait);
    Log::info(std::string("Window: ") + std::to_string(m.width) + "x" + std::to_string(m.height) +
              ", OpenGL " + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return ws;
}

WindowSystem::WindowSystem(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// The context is made current first because the scene and ImGui's OpenGL back end delete GL
// objects, which needs a live context. That is also why both go before SDL_GL_DeleteContext, and
// the back ends before the ImGui context they belong to.
WindowSystem::~WindowSystem() {
    Impl& m = *impl_;
    if (m.context) SDL_GL_MakeCurrent(m.window, m.context);
    m.scene.reset();
    if (m.imguiGl) ImGui_ImplOpenGL3_Shutdown();
    if (m.imguiSdl) ImGui_ImplSDL2_Shutdown();
    if (m.imgui) ImGui::DestroyContext(m.imgui);
    m.gamepad.Close();
    // The gamepad subsystem may have failed to start, and Create carries on without it, so it is
    // quit only if it is running.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (m.context) SDL_GL_DeleteContext(m.context);
    if (m.window) SDL_DestroyWindow(m.window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Only notes the request; the picture is taken at the end of the next OnRender. A second request
// before then replaces the file name, so just the later one is written.
bool WindowSystem::RequestScreenshot(const std::filesystem::path& file) {
    impl_->shotFile = file;
    impl_->shotPending = true;
    impl_->shotError.clear();
    return true;
}
bool WindowSystem::screenshotPending() const {
    return impl_->shotPending;
}
const std::string& WindowSystem::screenshotError() const {
    return impl_->shotError;
}
bool WindowSystem::minimised() const {
    return impl_->minimised;
}
int WindowSystem::drawCalls() const {
    return impl_->scene ? impl_->scene->drawCalls() : 0;
}
// The result is a reference, so without a scene it needs an empty object that outlives the call.
const RenderStats& WindowSystem::renderStats() const {
    static const RenderStats kNone;
    return impl_->scene ? impl_->scene->stats() : kNone;
}
int WindowSystem::shadowMapSize() const {
    return impl_->scene ? impl_->scene->shadowMapSize() : 0;
}
std::size_t WindowSystem::renderTargetBytes() const {
    return impl_->scene ? impl_->scene->targetBytes() : 0;
}
int WindowSystem::sceneWidth() const {
    return impl_->scene ? impl_->scene->sceneWidth() : 0;
}
int WindowSystem::sceneHeight() const {
    return impl_->scene ? impl_->scene->sceneHeight() : 0;
}
void WindowSystem::FailOffscreenTargetsForTest() {
    if (impl_->scene) impl_->scene->FailTargetsForTest();
}
UiEventSystem& WindowSystem::uiEvents() {
    return impl_->engine->ui();
}

namespace {
// ImGui works this flag out in NewFrame, so while events are polled it still describes the last
// drawn frame.
bool mouseOnPanel() {
    return ImGui::GetCurrentContext() && ImGui::GetIO().WantCaptureMouse;
}
}  // namespace

void WindowSystem::OnFrameStart() {
    Impl& m = *impl_;
    InputState& input = m.engine->input();
    ImGui::SetCurrentContext(m.imgui);
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        // ImGui sees every event before the game does, so debug panels get their input even where
        // the switch below ignores an event.
        ImGui_ImplSDL2_ProcessEvent(&ev);
        switch (ev.type) {
            case SDL_QUIT:
                m.engine->Quit();
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Key repeats are dropped because the key is already down from its first press.
                if (ev.key.repeat) break;
                bool down = ev.type == SDL_KEYDOWN;
                input.SetKey(KeyName(ev.key.keysym.sym), down);
                // The tank gun: left control, as well as the mouse off the UI.
                if (ev.key.keysym.sym == SDLK_LCTRL) input.SetKey("fire1", down || m.mouseFire);
                break;
            }
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                // SDL counts y downwards and the input state upwards: in a window 720 high, y = 20
                // becomes 700.
                m.mouse = {float(ev.motion.x), float(m.height - ev.motion.y)};
                m.tilt.MoveMouse(float(ev.motion.x));
                m.mouseInside = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID) break;
                if (ev.button.button == SDL_BUTTON_RIGHT) {
                    if (ev.type == SDL_MOUSEBUTTONDOWN)
                        m.tilt.PressMouse(float(ev.button.x));
                    else
                        m.tilt.ReleaseMouse();
                    break;
                }
                if (ev.button.button != SDL_BUTTON_LEFT) break;
                m.mouse = {float(ev.button.x), float(m.height - ev.button.y)};
                m.mouseDown = ev.type == SDL_MOUSEBUTTONDOWN;
                // Queued now, so that a press and release within one frame are both seen.
                if (!mouseOnPanel()) input.SetPointer(kMousePointer, m.mouse, m.mouseDown);
                // A press over the game's UI works the UI and does not fire. The release is
                // matched against mouseFire instead of the position, so a shot ends even if the
                // pointer has moved onto a button meanwhile.
                if (m.mouseDown && !m.engine->ui().pointerOverUi(kMousePointer)) {
                    m.mouseFire = true;
                    input.SetKey("fire1", true);
                } else if (!m.mouseDown && m.mouseFire) {
                    m.mouseFire = false;
                    input.SetKey("fire1", false);
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
                input.SetPointer(m.FingerId(ev.tfinger.fingerId), m.FingerPixel(ev.tfinger), true);
                break;
            case SDL_FINGERUP: {
                // The order matters: the release is queued at its last position, then the pointer
                // is removed, and only then is the id freed for another finger.
                const int id = m.FingerId(ev.tfinger.fingerId);
                input.SetPointer(id, m.FingerPixel(ev.tfinger), false);
                input.RemovePointer(id);
                m.fingers.erase(ev.tfinger.fingerId);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                m.gamepad.OnEvent(ev, input);
                break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    // Releases that happen while another window has the focus may never arrive
                    // here, so whatever is held is let go now and cannot stick.
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        m.focused = false;
                        m.mouseDown = false;
                        m.tilt.ReleaseMouse();
                        m.fingers.clear();
                        input.ReleaseAll();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        m.focused = true;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        m.minimised = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        m.minimised = false;
                        break;
                    case SDL_WINDOWEVENT_LEAVE:
                        m.mouseInside = false;
                        break;
                    case SDL_WINDOWEVENT_ENTER:
                        m.mouseInside = true;
                        break;
                    // SDL sends this event for resizes by the user and by the program alike. A
                    // square window counts as landscape.
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        m.width = ev.window.data1;
                        m.height = ev.window.data2;
                        Screen::setSize(m.width, m.height);
                        Screen::setOrientation(m.width >= m.height ? ScreenOrientation::LandscapeLeft
                                                                   : ScreenOrientation::Portrait);
                        break;
                }
                break;
        }
    }
    // Runs after the whole queue is drained, so losing and regaining focus within one frame does
    // not pause the game.
    m.UpdatePause();

    // Tilt, for the tilt steering option: the steering keys or a right-button drag lean the phone.
    glm::vec3 lean;
    // The time step is capped at 0.1 s, so after a long stall the key tilt covers at most 6 * 0.1
    // = 0.6 of its remaining way in one frame. When Step returns false, lean is unset and must not
    // be used.
    if (m.tilt.Step(float(std::min(m.engine->time().unscaledDeltaTime, 0.1)), input.GetAxis("Horizontal"),
                    float(m.width), lean))
        input.SetAcceleration(lean);

    m.gamepad.Read(input);

    // The mouse is one finger: present while inside the window (or held down), and kept from the
    // game's UI while a debug panel is under it.
    if ((m.mouseInside || m.mouseDown) && !mouseOnPanel())
        input.SetPointer(kMousePointer, m.mouse, m.mouseDown);
    else
        input.RemovePointer(kMousePointer);
}

void WindowSystem::OnRender() {
    RenderSystem::OnRender();
    Impl& m = *impl_;
    SDL_GL_MakeCurrent(m.window, m.context);
    int w = 0, h = 0;
    // The scene, the final viewport and the screenshot use these drawable pixels, while the UI is
    // laid out in window units.
    SDL_GL_GetDrawableSize(m.window, &w, &h);
    m.scene->BeginFrame();
    m.scene->Draw(*m.engine, w, h);

    ImGui::SetCurrentContext(m.imgui);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // ImGui draws this list behind its own windows, which puts the game's UI under any debug
    // panel. Flares are added first, so the UI covers them.
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    m.painter->PaintFlares(*dl, m.scene->cameras(), m.scene->lights(), m.width, m.height);
    CollectUi(*m.engine, m.elements);
    m.painter->Paint(*dl, m.elements, m.height);
    // Sits between NewFrame and Render, the only span in which ImGui windows can be submitted.
    overlays_.Raise();
    ImGui::Render();
    {
        // The UI's back end draws one call per command of its lists.
        gl::GlState& state = m.scene->state();
        gl::GlState::DriverScope driver(state);
        // Goes straight to GL, so GlState's remembered viewport no longer holds until its cache is
        // invalidated.
        glViewport(0, 0, w, h);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        const ImDrawData* data = ImGui::GetDrawData();
        for (int i = 0; data && i < data->CmdListsCount; ++i)
            for (const ImDrawCmd& cmd : data->CmdLists[i]->CmdBuffer) {
                // Callbacks and empty commands draw no triangles and are left out of the counts.
                // Otherwise three indices make a triangle: 600 of them add 200.
                if (cmd.UserCallback || cmd.ElemCount == 0) continue;
                ++state.stats().drawCalls;
                state.stats().triangles += cmd.ElemCount / 3;
            }
    }
    m.scene->EndFrame();

    // Comes after the UI and before the swap, so the picture shows the complete frame.
    if (m.shotPending) m.Capture(w, h);
    SDL_GL_SwapWindow(m.window);
}

}  // namespace eng

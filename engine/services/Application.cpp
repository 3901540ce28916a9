/*
 * Keeps the application's settings and opened addresses in a per-engine state, and passes quit
 * requests to the current engine. The URL opener is the exception: it is one global shared by all
 * engines.
 */
#include "engine/services/Application.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {

namespace {
struct AppState {
    int targetFrameRate = -1;
    std::vector<std::string> urls;
    std::string identifier = "com.towline.offroad";
    // Starts true, so no address reaches the opener until setHeadless(false) is called.
    bool headless = true;
};
PerEngine<AppState> g_app;
std::function<void(const std::string&)> g_opener;
}  // namespace

int Application::targetFrameRate() {
    return g_app->targetFrameRate;
}
void Application::setTargetFrameRate(int fps) {
    g_app->targetFrameRate = fps;
}
void Application::Quit() {
    Engine::Current().Quit();
}

void Application::OpenURL(std::string_view url) {
    std::string u(url);
    // Recorded before any choice is made, so openedUrls also lists addresses that were only
    // logged.
    g_app->urls.push_back(u);
    bool web = u.rfind("http://", 0) == 0 || u.rfind("https://", 0) == 0;
    if (web && g_opener && !g_app->headless) {
        g_opener(u);
    } else {
        Log::info("OpenURL: " + u);
    }
}

const std::vector<std::string>& Application::openedUrls() {
    return g_app->urls;
}
std::string Application::identifier() {
    return g_app->identifier;
}
void Application::setIdentifier(std::string id) {
    g_app->identifier = std::move(id);
}
std::string Application::version() {
    return "1.0";
}
bool Application::isHeadless() {
    return g_app->headless;
}
void Application::setHeadless(bool headless) {
    g_app->headless = headless;
}
void Application::setUrlOpener(std::function<void(const std::string&)> opener) {
    g_opener = std::move(opener);
}

}  // namespace eng

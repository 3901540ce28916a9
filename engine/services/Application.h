#pragma once
// Application services: quit, target frame rate, URLs, identity. The front end reads the frame
// rate and the quit request; opened URLs are recorded for tests and, in a window, handed on.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Application {
public:
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
    static void Quit();
    static void OpenURL(std::string_view url);
    static const std::vector<std::string>& openedUrls();
    static std::string identifier();
    static std::string version();
    static bool isHeadless();

    // Set by the front end: what to do with an http(s) address (a window hands it to the desktop).
    static void setUrlOpener(std::function<void(const std::string&)> opener);
    static void setHeadless(bool headless);
    static void setIdentifier(std::string id);
};

}  // namespace eng

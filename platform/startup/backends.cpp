// The choice of display and the window backend's loading (see backends.h).
#include "startup/backends.h"

#include <windows.h>

#include <dlfcn.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "user/icons.h"
#include "user/window.h"

namespace platform {

namespace {

// The folder of the running program, from the kernel (never from argv[0] or the environment).
std::string ProgramFolder()
{
    std::string path(4096, '\0');
    ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    // readlink adds no terminator and cuts a long path without an error, so a completely filled
    // buffer counts as a failure.
    if (n <= 0 || size_t(n) >= path.size())
        return {};
    path.resize(size_t(n));
    return path.substr(0, path.rfind('/'));
}

}  // namespace

Backend ChooseBackend(bool windowAsked, bool inTerminal, bool displayNamed)
{
    // The request for a window wins even inside a terminal. Whether a display is named is not
    // looked at here; main() checks that for Window.
    if (windowAsked)
        return Backend::Window;
    if (inTerminal)
        return Backend::Terminal;
    return displayNamed ? Backend::WindowIfPossible : Backend::None;
}

std::unique_ptr<Display> OpenWindowBackend(const WindowRequest& request, std::string& error)
{
    std::string folder = ProgramFolder();
    void* module = nullptr;
    std::string why;
    for (const char* place : {"/tavro-window.so", "/../lib/tavro/tavro-window.so"}) {
        // RTLD_NOW resolves the module's functions at once, so a missing one fails here with a
        // message and not later, at its first call.
        module = dlopen((folder + place).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module)
            break;
        // Keeps the most telling reason: the first failure stands unless the second place does
        // have the file. If nothing lies beside the program but the installed module lacks a
        // library, the message names that library.
        if (why.empty() || access((folder + place).c_str(), F_OK) == 0)
            why = dlerror();
    }
    if (!module) {
        error = "the window backend could not be loaded: " + why;
        return nullptr;
    }
    auto open = reinterpret_cast<OpenWindowFunction>(dlsym(module, kOpenWindowSymbol));
    if (!open) {
        error = "the window backend could not be loaded: no entry point";
        return nullptr;
    }
    // The module stays loaded to the end: the display's code is in it.
    return std::unique_ptr<Display>(open(request, error));
}

WindowRequest MakeWindowRequest()
{
    WindowRequest request;
    HICON icon = LoadIconW(ProgramInstance(), u"Tavro");
    for (int size : {32, 16}) {
        const IconImage* image = FindIconImage(icon, size);
        // An image of another width is skipped, so a size without its own image adds nothing to
        // the request.
        if (!image || image->width != size)
            continue;
        // Each image is its width, its height, then its pixels, one per unsigned long: a 32 by 32
        // image adds 1026 entries. Xlib takes 32-bit property data as longs, even where a long has
        // 64 bits.
        request.icon.push_back(static_cast<unsigned long>(image->width));
        request.icon.push_back(static_cast<unsigned long>(image->height));
        for (IconPixel pixel : image->pixels) {
            // Alpha is the top byte: dark and light pixels are opaque, the others fully
            // transparent.
            unsigned long argb = pixel == IconPixel::Dark ? 0xFF000000ul : pixel == IconPixel::Light ? 0xFFFFFFFFul : 0;
            request.icon.push_back(argb);
        }
    }
    return request;
}

}  // namespace platform

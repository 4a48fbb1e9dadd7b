// Window classes: the platform's own, with their painters, and those the program registers.
#include "user/window_manager.h"

namespace platform {
namespace {

// Fills and searches the class table. Names are folded to ASCII lower case first, so "Edit" and
// "EDIT" share an entry. Platform classes bring a painter and replace an existing entry; program
// classes have none and are refused on a duplicate.
std::u16string Lowercase(std::u16string_view s)
{
    std::u16string out(s);
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    return out;
}

}  // namespace

void RegisterPlatformClass(std::u16string_view name, WNDPROC proc, PaintFn paint, UINT style)
{
    WM().classes[Lowercase(name)] = WindowClassInfo{std::u16string(name), proc, paint, style};
}

const WindowClassInfo* FindWindowClass(LPCWSTR name)
{
    WindowManager& wm = WM();
    if (!name)
        return nullptr;
    auto cls = wm.classes.find(Lowercase(name));
    // Points into the table itself, so it must not be kept across ResetWindowManager, which erases
    // program classes.
    return cls == wm.classes.end() ? nullptr : &cls->second;
}

}  // namespace platform

using namespace platform;

ATOM RegisterClassW(const WNDCLASSW* wc)
{
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc)
        return 0;
    std::u16string key = Lowercase(wc->lpszClassName);
    if (WM().classes.count(key))
        return 0;
    WM().classes[key] = WindowClassInfo{wc->lpszClassName, wc->lpfnWndProc, nullptr, wc->style};
    return ATOM(WM().classes.size());
}

// Fonts and stock objects. A terminal has one font; a font handle remembers what was
// asked for so that WM_GETFONT can hand it back.
#include <windows.h>

#include <memory>
#include <vector>

namespace {

std::vector<std::unique_ptr<LOGFONTW>>& Fonts()
{
    static std::vector<std::unique_ptr<LOGFONTW>> fonts;
    return fonts;
}

// Stock objects are distinct non-null handles that name nothing to free.
struct StockObject {
    int unused;
};
StockObject g_stock[SYSTEM_FONT + 1];

}  // namespace

HFONT CreateFontIndirectW(const LOGFONTW* font)
{
    if (!font)
        return nullptr;
    Fonts().push_back(std::make_unique<LOGFONTW>(*font));
    return reinterpret_cast<HFONT>(Fonts().back().get());
}

HGDIOBJ GetStockObject(int i)
{
    if (i < 0 || i > SYSTEM_FONT)
        return nullptr;
    return &g_stock[i];
}

BOOL DeleteObject(HGDIOBJ object)
{
    auto& fonts = Fonts();
    for (auto it = fonts.begin(); it != fonts.end(); ++it) {
        if (it->get() == object) {
            fonts.erase(it);
            return TRUE;
        }
    }
    return object != nullptr;
}

// Fonts and stock objects. A terminal has one font; a font handle remembers what was
// asked for so that WM_GETFONT can hand it back.
#include "user/gdi.h"

#include <memory>

#include "kernel/handle_table.h"

namespace platform {
namespace {

using FontTable = HandleTable<LOGFONTW, HFONT, HandleKind::Font>;

FontTable& Fonts()
{
    static FontTable fonts;
    return fonts;
}

// Stock objects are distinct non-null handles that name nothing to free.
struct StockObject {
    int unused;
};
StockObject g_stock[SYSTEM_FONT + 1];

}  // namespace

void ForgetFonts()
{
    Fonts() = {};
}

}  // namespace platform

using namespace platform;

HFONT CreateFontIndirectW(const LOGFONTW* font)
{
    if (!font)
        return nullptr;
    return Fonts().insert(std::make_unique<LOGFONTW>(*font));
}

HGDIOBJ GetStockObject(int i)
{
    if (i < 0 || i > SYSTEM_FONT)
        return nullptr;
    return &g_stock[i];
}

BOOL DeleteObject(HGDIOBJ object)
{
    // Deleting a stock object, or anything else that is not a font, succeeds and does nothing.
    return Fonts().take(static_cast<HFONT>(object)) || object != nullptr;
}

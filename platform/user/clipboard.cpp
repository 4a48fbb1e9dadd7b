// The platform clipboard (see clipboard.h).
#include "user/clipboard.h"

#include <optional>

#include <windows.h>

#include "text/display.h"

namespace platform {
namespace {
std::optional<std::u16string> g_text;
}

void SetClipboardText(std::u16string_view text)
{
    g_text = std::u16string(text);
    if (Display* d = CurrentDisplay())
        d->offerClipboard(text);
}

const std::u16string* ClipboardText() { return g_text ? &*g_text : nullptr; }

void ClearClipboard() { g_text.reset(); }

}  // namespace platform

BOOL IsClipboardFormatAvailable(UINT format)
{
    return (format == CF_TEXT || format == CF_UNICODETEXT) && platform::ClipboardText() != nullptr;
}

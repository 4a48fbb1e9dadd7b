// The platform clipboard (see clipboard.h).
#include "user/clipboard.h"

#include <optional>

#include <windows.h>

#include "text/display.h"

namespace platform {
namespace {
// Keeps the program's own text in g_text and passes each new text on to the display as well. Reads
// go to the desktop when the display has a host clipboard, and g_text is then not consulted, even
// if the desktop gives no text. Otherwise g_text answers alone.
std::optional<std::u16string> g_text;
}

void SetClipboardText(std::u16string_view text)
{
    g_text = std::u16string(text);
    if (Display* d = CurrentDisplay())
        d->offerClipboard(text);
}

const std::u16string* ClipboardText(ClipboardSource* source)
{
    if (source)
        *source = ClipboardSource::Program;
    Display* d = CurrentDisplay();
    if (!d || !d->hasHostClipboard())
        return g_text ? &*g_text : nullptr;
    // The desktop's answer, kept until the next question.
    static std::optional<std::u16string> desktop;
    // Replaces the string an earlier call returned, so a caller that needs it longer must copy it.
    desktop = d->hostClipboardText();
    if (source)
        *source = ClipboardSource::Desktop;
    return desktop ? &*desktop : nullptr;
}

void ClearClipboard()
{
    g_text.reset();
}

}  // namespace platform

BOOL IsClipboardFormatAvailable(UINT format)
{
    if (format != CF_TEXT && format != CF_UNICODETEXT)
        return FALSE;
    platform::Display* d = platform::CurrentDisplay();
    if (d && d->hasHostClipboard())
        return d->hostClipboardHasText();
    return platform::ClipboardText() != nullptr;
}

// Accelerator tables and their translation (see accelerators.h).
#include "user/accelerators.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "text/input_event.h"
#include "kernel/handle_table.h"
#include "user/resource_formats.h"
#include "user/resources.h"
#include "user/window.h"

namespace platform {
namespace {

// Turns accelerator resources into tables named by handle, and key messages into WM_COMMAND.
// LoadAcceleratorsW parses a resource's bytes, puts the entries in the handle table and records
// the handle under the address of those bytes. TranslateAcceleratorW finds the table by its
// handle, gathers the modifier state and leaves the choice of entry to MatchAccelerator, which
// touches no shared state.
struct AcceleratorTables {
    HandleTable<std::vector<ACCEL>, HACCEL, HandleKind::Accelerators> tables;
    // Loading the same resource again gives the same handle, as it does on the original.
    std::map<const BYTE*, HACCEL> loaded;
};

AcceleratorTables& Tables()
{
    static AcceleratorTables tables;
    return tables;
}

const std::vector<ACCEL>* FindTable(HACCEL handle)
{
    return Tables().tables.find(handle);
}

}  // namespace

void ForgetAcceleratorTables()
{
    // Both members go together: a handle left in `loaded` would be given out again after its table
    // is gone.
    Tables() = {};
}

std::optional<WORD> MatchAccelerator(std::span<const ACCEL> table, UINT message, WPARAM wParam, uint8_t mods)
{
    bool isChar = message == WM_CHAR;
    bool isKey = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    if (!isChar && !isKey)
        return std::nullopt;
    BYTE held = BYTE(((mods & ModShift) ? FSHIFT : 0) | ((mods & ModCtrl) ? FCONTROL : 0) |
                     ((mods & ModAlt) ? FALT : 0));
    for (const ACCEL& a : table) {
        bool virtualKey = (a.fVirt & FVIRTKEY) != 0;
        if (isChar && !virtualKey && a.key == wParam)
            return a.cmd;
        // The modifiers must be equal, not merely included: with Ctrl and Shift down, held is
        // FCONTROL | FSHIFT, so an entry with FCONTROL alone does not match. The mask keeps
        // FVIRTKEY out of the comparison.
        if (isKey && virtualKey && a.key == wParam && (a.fVirt & (FSHIFT | FCONTROL | FALT)) == held)
            return a.cmd;
    }
    return std::nullopt;
}

}  // namespace platform

using namespace platform;

HACCEL LoadAcceleratorsW(HINSTANCE, LPCWSTR name)
{
    std::span<const BYTE> bytes = FindResourceBytes(name, RT_ACCELERATOR);
    if (bytes.empty())
        return nullptr;
    AcceleratorTables& t = Tables();
    if (auto it = t.loaded.find(bytes.data()); it != t.loaded.end())
        return it->second;
    auto entries = ParseAcceleratorTable(bytes);
    if (!entries)
        return nullptr;
    HACCEL handle = t.tables.insert(std::make_unique<std::vector<ACCEL>>(std::move(*entries)));
    t.loaded[bytes.data()] = handle;
    return handle;
}

int CopyAcceleratorTableW(HACCEL handle, LPACCEL out, int count)
{
    const std::vector<ACCEL>* table = FindTable(handle);
    if (!table)
        return 0;
    // Without a buffer the answer is the number of entries, whatever count says.
    if (!out)
        return int(table->size());
    int n = std::min(count, int(table->size()));
    if (n <= 0)
        return 0;
    std::copy_n(table->begin(), n, out);
    return n;
}

int TranslateAcceleratorW(HWND hwnd, HACCEL handle, LPMSG msg)
{
    const std::vector<ACCEL>* table = FindTable(handle);
    if (!table || !msg || !IsWindow(hwnd))
        return 0;
    uint8_t mods = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        mods |= ModShift;
    if (GetKeyState(VK_CONTROL) < 0)
        mods |= ModCtrl;
    // Alt counts as held if either the key state or the message's own Alt bit says so.
    if (GetKeyState(VK_MENU) < 0 || (msg->lParam & KF_ALTDOWN_LPARAM))
        mods |= ModAlt;
    std::optional<WORD> command = MatchAccelerator(*table, msg->message, msg->wParam, mods);
    if (!command)
        return 0;
    // The 1 in the high word marks the command as coming from an accelerator. The window's own
    // result is dropped: a match returns 1 even if the handler ignores it.
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(*command, 1), 0);
    return 1;
}

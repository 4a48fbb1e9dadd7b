// Accelerator tables: owned by a handle table, named by checked HACCEL handles, and the
// matching rule TranslateAcceleratorW applies (exposed for tests).
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>

namespace platform {

// The command an accelerator table binds to a key message, given the Shift, Ctrl and Alt
// state (ModShift | ModCtrl | ModAlt) as of that message. Character entries match WM_CHAR
// by the character code, whatever the modifiers (Ctrl+N arrives as character 14);
// virtual-key entries match WM_KEYDOWN and WM_SYSKEYDOWN by the key and exactly the entry's
// Shift, Ctrl and Alt flags. The first matching entry wins.
std::optional<WORD> MatchAccelerator(std::span<const ACCEL> table, UINT message, WPARAM wParam, uint8_t mods);

// Drops every loaded table (tests run many programs; see ResetWindowManager).
void ForgetAcceleratorTables();

}  // namespace platform

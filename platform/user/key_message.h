// The character a key message carries. On this platform a WM_KEYDOWN's lParam holds, in
// bits 32..52, the character its key produces (0 for none), which TranslateMessage posts
// as the WM_CHAR; the low 32 bits are the repeat count and flags such as KF_ALTDOWN_LPARAM.
#pragma once

#include <cstdint>

#include <windows.h>

namespace platform {

constexpr LPARAM WithKeyCharacter(LPARAM flags, char32_t ch)
{
    return flags | (LPARAM(ch) << 32);
}
constexpr char32_t KeyCharacterOf(LPARAM lParam)
{
    return char32_t((uint64_t(lParam) >> 32) & 0x1FFFFF);
}
constexpr LPARAM KeyFlagsOf(LPARAM lParam)
{
    return lParam & 0xFFFFFFFF;
}

}  // namespace platform

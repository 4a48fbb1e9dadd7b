// Input events: what a display backend delivers, before they become window messages.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace platform {

enum Modifier : uint8_t {
    ModNone = 0,
    ModShift = 1,
    ModCtrl = 2,
    ModAlt = 4,
};

// A key press. vk is the virtual-key code (VK_* or 'A'..'Z', '0'..'9'); ch is the
// character the key produces (0 for none): Ctrl+letter gives 1..26, Backspace 8,
// Enter 13, Tab 9, Esc 27, Alt+letter the letter itself.
struct KeyEvent {
    unsigned vk = 0;
    char32_t ch = 0;
    uint8_t mods = ModNone;
    bool operator==(const KeyEvent&) const = default;
};

enum class MouseButton : uint8_t { Left, Middle, Right, None };
enum class MouseAction : uint8_t { Press, Release, Move, WheelUp, WheelDown, WheelLeft, WheelRight };

// A mouse event in screen cells, 0-based. Move with a button held is a drag.
struct MouseEvent {
    MouseAction action = MouseAction::Press;
    MouseButton button = MouseButton::Left;
    int x = 0;
    int y = 0;
    uint8_t mods = ModNone;
    bool operator==(const MouseEvent&) const = default;
};

// A bracketed paste, its text as UTF-8 bytes exactly as the terminal sent them (capped).
struct PasteEvent {
    std::string text;
    bool operator==(const PasteEvent&) const = default;
};

struct ResizeEvent {
    int cols = 0;
    int rows = 0;
    bool operator==(const ResizeEvent&) const = default;
};

struct FocusEvent {
    bool gained = true;
    bool operator==(const FocusEvent&) const = default;
};

// Requests from outside: Close asks the program to close politely (SIGTERM, SIGINT);
// Hangup ends it at once, writing nothing (SIGHUP, or the input ended).
enum class SignalKind : uint8_t { Close, Hangup, Redraw };
struct SignalEvent {
    SignalKind kind = SignalKind::Close;
    bool operator==(const SignalEvent&) const = default;
};

using InputEvent = std::variant<KeyEvent, MouseEvent, PasteEvent, ResizeEvent, FocusEvent, SignalEvent>;

}  // namespace platform

// The terminal input decoder: bytes as terminals send them, to key, mouse, paste and focus
// events. One table of encodings; every row is also fed split at every point and byte by
// byte, which must not change the result. Then the timeouts, the paste cap and garbage.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <windows.h>

#include "terminal/input_decoder.h"

using namespace platform;

namespace {

// Turns one event into text for failure messages. Equality is decided by the events' own ==, so a
// change here alters what a failure prints, not whether it fails. Each get_if yields null unless
// the event holds that type, so the chain falls through until one branch matches and returns.
std::string Describe(const InputEvent& e)
{
    // Shared by the key, mouse and paste branches. snprintf stops at sizeof buf and still
    // terminates the string, so an unexpectedly long value is cut short instead of running past
    // the end.
    char buf[128];
    if (const auto* k = std::get_if<KeyEvent>(&e)) {
        // The 4 in %04X is a minimum width: U+0061 keeps its leading zeros, while U+1F600 prints
        // all five digits. The casts match the unsigned int that %X and %u read from the variable
        // arguments.
        std::snprintf(buf, sizeof buf, "Key{vk=0x%X ch=U+%04X mods=%u}", k->vk, unsigned(k->ch), unsigned(k->mods));
        return buf;
    }
    if (const auto* m = std::get_if<MouseEvent>(&e)) {
        // Action and button appear as the numbers behind their enumerators. The position is
        // zero-based, as in the expected events, so it reads one less on each axis than the
        // numbers in an SGR report: a report at 10;5 prints x=9 y=4.
        std::snprintf(buf, sizeof buf, "Mouse{action=%d button=%d x=%d y=%d mods=%u}", int(m->action), int(m->button),
                      m->x, m->y, unsigned(m->mods));
        return buf;
    }
    if (const auto* p = std::get_if<PasteEvent>(&e)) {
        // The text is assembled in a string instead of buf, because escaping can make each byte
        // four characters long and 40 of them would need 160, more than buf holds.
        std::string s = "Paste{";
        // Only the first 40 bytes are shown, since a paste can be as large as the decoder's cap.
        // The loop variable is unsigned char on purpose: with a signed char, byte 0xFF would be
        // negative and %02X would print it as FFFFFFFF. The temporary that substr returns lives
        // until the loop ends.
        for (unsigned char c : p->text.substr(0, 40)) {
            // Printable ASCII, 0x20 to 0x7E, is copied as it is. Controls, DEL and bytes from 0x80
            // up are written as hex, so an ESC inside a paste shows up as \x1B and cannot act on
            // the terminal that displays the test log.
            if (c >= 0x20 && c < 0x7F) {
                s += char(c);
            } else {
                std::snprintf(buf, sizeof buf, "\\x%02X", c);
                s += buf;
            }
        }
        // The dots depend on the raw size, not on the escaped length: a text of exactly 40 bytes
        // closes with a plain brace, one of 41 bytes gets the dots.
        return s + (p->text.size() > 40 ? "...}" : "}");
    }
    if (const auto* f = std::get_if<FocusEvent>(&e))
        return f->gained ? "Focus{in}" : "Focus{out}";
    // Reached only when the event holds none of the four types above. It keeps the message
    // readable if the variant has or gains another alternative.
    return "other";
}

// Joins the single descriptions in order of arrival. Each is followed by a space, so one focus
// event gives "[Focus{in} ]" and an empty list gives "[]", which is how a row whose bytes should
// vanish prints its wanted side.
std::string Describe(const std::vector<InputEvent>& events)
{
    std::string s = "[";
    for (const InputEvent& e : events)
        s += Describe(e) + " ";
    return s + "]";
}

// Builds the expected event for a key known by its virtual key code. Arrows and function keys
// leave ch at 0; keys that also carry a character must name it, as Key(VK_BACK, 8) or
// Key(VK_RETURN, 13) do, because comparison covers the character too. Returning InputEvent lets
// one braced list mix keys, clicks, pastes and focus changes.
InputEvent Key(unsigned vk, char32_t ch = 0, uint8_t mods = ModNone)
{
    return KeyEvent{vk, ch, mods};
}
// Builds the expected event for typed text and derives the virtual key from the character.
// Modifiers are not inferred: Char('Q') carries no Shift, since a plain byte Q does not tell how
// it was typed. A space gets key code 0 here, which is why the space row uses Key(VK_SPACE, ' ')
// instead.
InputEvent Char(char32_t ch, uint8_t mods = ModNone)
{
    unsigned vk = 0;
    // Windows gives letter and digit keys the ASCII codes of the capitals and digits, so 'a' (97)
    // becomes 97 - 32 = 65, the code of 'A', while 'Q' and '7' stand for themselves.
    if (ch >= 'a' && ch <= 'z')
        vk = unsigned(ch - 32);
    else if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'))
        vk = unsigned(ch);
    // Anything outside those ranges, such as '~', U+00E9 or U+FFFD, keeps key code 0 and is
    // identified by its character alone.
    return KeyEvent{vk, ch, mods};
}
InputEvent Ctrl(char letter)
{
    // The casts are required because brace initialisation refuses narrowing, and letter - '@' is
    // computed as an int.
    return KeyEvent{unsigned(letter), char32_t(letter - '@'), ModCtrl};
}
// Takes zero-based cells. An SGR report at 10;5 becomes 9, 4. X10 sends each number as a byte
// raised by 32, so '+' (43) is column 11 and becomes 10. The button number is a sum: 4 Shift, 8
// Alt, 16 Ctrl, 32 movement, 64 wheel. Thus 81 = 64 + 16 + 1 is the wheel turning down with Ctrl
// held, and 32 is a drag with the left button.
InputEvent Mouse(MouseAction action, MouseButton button, int x, int y, uint8_t mods = ModNone)
{
    return MouseEvent{action, button, x, y, mods};
}
// Takes the string by value and moves it into the event, so a caller may pass a literal or a
// temporary. A literal ends at its first zero byte; a paste containing one would need a
// std::string with an explicit length.
InputEvent Paste(std::string text)
{
    return PasteEvent{std::move(text)};
}

// Short forms for the tables. In key sequences the modifier parameter is one plus a sum of 1 for
// Shift, 2 for Alt, 4 for Ctrl and 8 for Meta: in "\x1b[1;6H" the 6 is 1 + 5, so Ctrl and Shift,
// and 9 is 1 + 8, Meta, expected as Alt. Caps Lock adds 64, so 65 in a CSI u sequence means no
// modifier that counts.
constexpr uint8_t Shift = ModShift;
constexpr uint8_t Alt = ModAlt;
// Ctrl is already the name of the helper function above, so the modifier constant needs a
// different one.
constexpr uint8_t CtrlMod = ModCtrl;

using MA = MouseAction;
using MB = MouseButton;

// What the input does after a row's bytes: goes on, stays quiet past the timeout, or ends
// (the terminal hung up).
enum class After { More, Quiet, End };

// One encoding and its outcome. Every row runs through EncodingsToEvents and
// SplitReadsChangeNothing, so a new row gets the split and byte by byte checks without further
// code. Rows are independent of each other because Decode makes a new decoder for each run.
struct Row {
    // Shown through SCOPED_TRACE when a check fails. It is the only pointer from a failure back to
    // its row, so it should be recognisable on its own.
    std::string name;
    // A std::string, not a char pointer, because some inputs contain a zero byte: Ctrl+Space is
    // that single byte, and one X10 row has it as a coordinate. Such bytes must be added as
    // std::string(1, '\0') or '\0', since a string built from a literal stops at the first zero.
    std::string bytes;
    // The complete list in order; extra events fail as well as missing ones. An empty list means
    // the bytes must disappear without typing anything. The bytes "\xe0\x80\xaf" yield three
    // U+FFFD, one per byte, while "\xe2\x82" followed by quiet yields a single one for the
    // unfinished character.
    std::vector<InputEvent> expected;
    // With the default, neither a timeout nor an end of input is signalled, so the row's last byte
    // must complete its last event. A row that ends in the middle of a sequence needs Quiet or
    // End, otherwise the idle check in Decode fails.
    After after = After::More;
};

// Builds the hand-written table once, on the first call. Some literals are split, as in "\x9b"
// "A", because a hex escape swallows every hex digit after it and "\x9bA" would be one oversized
// escape. A few rows pin limits: the coordinate 99999999999 must saturate at 0x7FFFFF, then lose
// one for the zero base. The rows with 300 repeated bytes exceed the length the decoder accepts
// and must be swallowed up to their final byte, leaving just the z after it.
const std::vector<Row>& Rows()
{
    // A table laid out by hand, a case a line:
    // clang-format off
    static const std::vector<Row> rows = {
        // Characters and control keys.
        {"letter", "a", {Char('a')}},
        {"capital", "Q", {Char('Q')}},
        {"digit", "7", {Char('7')}},
        {"space", " ", {Key(VK_SPACE, ' ')}},
        {"punctuation", "~", {Char('~')}},
        {"Ctrl+A", "\x01", {Ctrl('A')}},
        {"Ctrl+C, Ctrl+O, Ctrl+Q, Ctrl+S, Ctrl+V, Ctrl+Z", "\x03\x0f\x11\x13\x16\x1a",
         {Ctrl('C'), Ctrl('O'), Ctrl('Q'), Ctrl('S'), Ctrl('V'), Ctrl('Z')}},
        {"Ctrl+Space", std::string(1, '\0'), {Key(VK_SPACE, 0, CtrlMod)}},
        {"Backspace as DEL", "\x7f", {Key(VK_BACK, 8)}},
        {"Backspace as BS", "\x08", {Key(VK_BACK, 8)}},
        {"Enter", "\r", {Key(VK_RETURN, 13)}},
        {"Tab", "\t", {Key(VK_TAB, 9)}},
        {"Ctrl+J", "\n", {Ctrl('J')}},
        {"Ctrl+backslash", "\x1c", {Key(0, 0x1C, CtrlMod)}},
        {"two-byte UTF-8", "\xc3\xa9", {Char(0xE9)}},
        {"wide character", "\xe6\x97\xa5", {Char(0x65E5)}},
        {"four-byte UTF-8", "\xf0\x9f\x98\x80", {Char(0x1F600)}},
        {"text", "hi!", {Char('h'), Char('i'), Char('!')}},
        // Invalid UTF-8: U+FFFD per bad byte, never a control.
        {"byte FF", "\xff", {Char(0xFFFD)}},
        {"lone continuation byte", "\x80", {Char(0xFFFD)}},
        {"lead byte then ASCII", "\xc3(", {Char(0xFFFD), Char('(')}},
        {"overlong slash", "\xc0\xaf", {Char(0xFFFD), Char(0xFFFD)}},
        {"overlong three bytes", "\xe0\x80\xaf", {Char(0xFFFD), Char(0xFFFD), Char(0xFFFD)}},
        {"encoded surrogate", "\xed\xa0\x80", {Char(0xFFFD), Char(0xFFFD), Char(0xFFFD)}},
        {"C1 as raw byte", "\x9b" "A", {Char(0xFFFD), Char('A')}},
        {"C1 encoded in UTF-8 dropped", "\xc2\x9b" "A", {Char('A')}},
        // Alt as an ESC prefix.
        {"Alt+x", "\x1bx", {Char('x', Alt)}},
        {"Alt+X", "\x1bX", {Char('X', Alt)}},
        {"Alt+Backspace", "\x1b\x7f", {Key(VK_BACK, 8, Alt)}},
        {"Alt+Backspace as BS", "\x1b\x08", {Key(VK_BACK, 8, Alt)}},
        {"Alt+Enter", "\x1b\r", {Key(VK_RETURN, 13, Alt)}},
        {"Ctrl+Alt+A", "\x1b\x01", {Key('A', 1, CtrlMod | Alt)}},
        {"Alt+e-acute", "\x1b\xc3\xa9", {Char(0xE9, Alt)}},
        {"Alt+Up (rxvt)", "\x1b\x1b[A", {Key(VK_UP, 0, Alt)}},
        {"Alt+F1 (SS3 after ESC)", "\x1b\x1bOP", {Key(VK_F1, 0, Alt)}},
        {"Esc then Alt+x", "\x1b\x1bx", {Key(VK_ESCAPE, 27), Char('x', Alt)}},
        // Cursor and editing keys, CSI and SS3.
        {"Up Down Right Left", "\x1b[A\x1b[B\x1b[C\x1b[D",
         {Key(VK_UP), Key(VK_DOWN), Key(VK_RIGHT), Key(VK_LEFT)}},
        {"Home End CSI", "\x1b[H\x1b[F", {Key(VK_HOME), Key(VK_END)}},
        {"arrows SS3", "\x1bOA\x1bOD", {Key(VK_UP), Key(VK_LEFT)}},
        {"Home End SS3", "\x1bOH\x1bOF", {Key(VK_HOME), Key(VK_END)}},
        {"Shift+Up", "\x1b[1;2A", {Key(VK_UP, 0, Shift)}},
        {"Alt+Left", "\x1b[1;3D", {Key(VK_LEFT, 0, Alt)}},
        {"Ctrl+Right", "\x1b[1;5C", {Key(VK_RIGHT, 0, CtrlMod)}},
        {"Ctrl+Shift+Home", "\x1b[1;6H", {Key(VK_HOME, 0, CtrlMod | Shift)}},
        {"Ctrl+Alt+Shift+End", "\x1b[1;8F", {Key(VK_END, 0, CtrlMod | Alt | Shift)}},
        {"Meta counts as Alt", "\x1b[1;9A", {Key(VK_UP, 0, Alt)}},
        {"modifier without the 1", "\x1b[5D", {Key(VK_LEFT, 0, CtrlMod)}},
        {"modifier in SS3", "\x1bO5C", {Key(VK_RIGHT, 0, CtrlMod)}},
        {"Insert Delete PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
         {Key(VK_INSERT), Key(VK_DELETE), Key(VK_PRIOR), Key(VK_NEXT)}},
        {"Home End VT220/console", "\x1b[1~\x1b[4~", {Key(VK_HOME), Key(VK_END)}},
        {"Home End rxvt", "\x1b[7~\x1b[8~", {Key(VK_HOME), Key(VK_END)}},
        {"Shift+Delete", "\x1b[3;2~", {Key(VK_DELETE, 0, Shift)}},
        {"Ctrl+Delete", "\x1b[3;5~", {Key(VK_DELETE, 0, CtrlMod)}},
        {"Alt+Delete", "\x1b[3;3~", {Key(VK_DELETE, 0, Alt)}},
        {"Ctrl+Insert", "\x1b[2;5~", {Key(VK_INSERT, 0, CtrlMod)}},
        {"Shift+Insert", "\x1b[2;2~", {Key(VK_INSERT, 0, Shift)}},
        {"Ctrl+PgDn", "\x1b[6;5~", {Key(VK_NEXT, 0, CtrlMod)}},
        {"Shift+Tab", "\x1b[Z", {Key(VK_TAB, 9, Shift)}},
        // Function keys.
        {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {Key(VK_F1), Key(VK_F2), Key(VK_F3), Key(VK_F4)}},
        {"F1-F4 modified", "\x1b[1;2P\x1b[1;5S", {Key(VK_F1, 0, Shift), Key(VK_F4, 0, CtrlMod)}},
        {"F1-F5 rxvt/VT220", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
         {Key(VK_F1), Key(VK_F2), Key(VK_F3), Key(VK_F4), Key(VK_F5)}},
        {"F6-F12", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
         {Key(VK_F6), Key(VK_F7), Key(VK_F8), Key(VK_F9), Key(VK_F10), Key(VK_F11), Key(VK_F12)}},
        {"Ctrl+F5", "\x1b[15;5~", {Key(VK_F5, 0, CtrlMod)}},
        {"Linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
         {Key(VK_F1), Key(VK_F2), Key(VK_F3), Key(VK_F4), Key(VK_F5)}},
        {"F13 and up are dropped", "\x1b[25~\x1b[34~", {}},
        // rxvt's modified keys.
        {"rxvt Shift+arrows", "\x1b[a\x1b[d", {Key(VK_UP, 0, Shift), Key(VK_LEFT, 0, Shift)}},
        {"rxvt Ctrl+arrows", "\x1bOb\x1bOc", {Key(VK_DOWN, 0, CtrlMod), Key(VK_RIGHT, 0, CtrlMod)}},
        {"rxvt Shift+Delete", "\x1b[3$", {Key(VK_DELETE, 0, Shift)}},
        {"rxvt Ctrl+Delete", "\x1b[3^", {Key(VK_DELETE, 0, CtrlMod)}},
        {"rxvt Ctrl+Shift+Insert", "\x1b[2@", {Key(VK_INSERT, 0, CtrlMod | Shift)}},
        {"rxvt Ctrl+Home", "\x1b[7^", {Key(VK_HOME, 0, CtrlMod)}},
        // Keypad in application mode.
        {"keypad Enter and digits", "\x1bOM\x1bOp\x1bOy\x1bOk", {Key(VK_RETURN, 13), Char('0'), Char('9'), Char('+')}},
        // xterm modifyOtherKeys.
        {"mOK Ctrl+a", "\x1b[27;5;97~", {Ctrl('A')}},
        {"mOK Ctrl+Shift+A", "\x1b[27;6;65~", {Key('A', 1, CtrlMod | Shift)}},
        {"mOK Shift+Tab", "\x1b[27;2;9~", {Key(VK_TAB, 9, Shift)}},
        {"mOK Ctrl+Enter", "\x1b[27;5;13~", {Key(VK_RETURN, 13, CtrlMod)}},
        {"mOK Alt+Backspace", "\x1b[27;3;127~", {Key(VK_BACK, 8, Alt)}},
        {"mOK Ctrl+Esc", "\x1b[27;5;27~", {Key(VK_ESCAPE, 27, CtrlMod)}},
        {"mOK surrogate code dropped", "\x1b[27;5;55296~", {}},
        {"mOK C1 code dropped", "\x1b[27;1;155~", {}},
        // kitty / fixterms CSI u.
        {"CSI u Ctrl+a", "\x1b[97;5u", {Ctrl('A')}},
        {"CSI u Esc", "\x1b[27u", {Key(VK_ESCAPE, 27)}},
        {"CSI u Shift+Enter", "\x1b[13;2u", {Key(VK_RETURN, 13, Shift)}},
        {"CSI u Ctrl+Backspace", "\x1b[127;5u", {Key(VK_BACK, 8, CtrlMod)}},
        {"CSI u Ctrl+Tab", "\x1b[9;5u", {Key(VK_TAB, 9, CtrlMod)}},
        {"CSI u Shift+a", "\x1b[97;2u", {Char('A', Shift)}},
        {"CSI u shifted key given", "\x1b[97:65;2u", {Char('A', Shift)}},
        {"CSI u repeat is a press", "\x1b[97;5:2u", {Ctrl('A')}},
        {"CSI u release dropped", "\x1b[97;5:3u", {}},
        {"CSI u with text field", "\x1b[97;1;97u", {Char('a')}},
        {"CSI u caps lock ignored", "\x1b[97;65u", {Char('a')}},
        {"kitty keypad 0 and Enter", "\x1b[57399u\x1b[57414u", {Char('0'), Key(VK_RETURN, 13)}},
        {"kitty keypad Left with Shift", "\x1b[57417;2u", {Key(VK_LEFT, 0, Shift)}},
        {"kitty F1 code", "\x1b[57364u", {Key(VK_F1)}},
        {"kitty Left Shift alone dropped", "\x1b[57441;2u", {}},
        {"kitty F13 dropped", "\x1b[57376u", {}},
        {"CSI u without code dropped", "\x1b[u", {}},
        {"CSI u C1 code dropped", "\x1b[155u", {}},
        {"CSI u beyond Unicode dropped", "\x1b[1114112u", {}},
        // Focus.
        {"focus in and out", "\x1b[I\x1b[O", {FocusEvent{true}, FocusEvent{false}}},
        // SGR mouse (1006).
        {"SGR left press and release", "\x1b[<0;10;5M\x1b[<0;10;5m",
         {Mouse(MA::Press, MB::Left, 9, 4), Mouse(MA::Release, MB::Left, 9, 4)}},
        {"SGR middle and right", "\x1b[<1;3;4M\x1b[<2;1;1M",
         {Mouse(MA::Press, MB::Middle, 2, 3), Mouse(MA::Press, MB::Right, 0, 0)}},
        {"SGR drag with left", "\x1b[<32;11;5M", {Mouse(MA::Move, MB::Left, 10, 4)}},
        {"SGR move without button", "\x1b[<35;11;5M", {Mouse(MA::Move, MB::None, 10, 4)}},
        {"SGR wheel up down left right", "\x1b[<64;5;6M\x1b[<65;5;6M\x1b[<66;5;6M\x1b[<67;5;6M",
         {Mouse(MA::WheelUp, MB::None, 4, 5), Mouse(MA::WheelDown, MB::None, 4, 5),
          Mouse(MA::WheelLeft, MB::None, 4, 5), Mouse(MA::WheelRight, MB::None, 4, 5)}},
        {"SGR wheel release ignored", "\x1b[<64;5;6m", {}},
        {"SGR Shift, Alt, Ctrl", "\x1b[<4;1;1M\x1b[<8;1;1M\x1b[<16;1;1M",
         {Mouse(MA::Press, MB::Left, 0, 0, Shift), Mouse(MA::Press, MB::Left, 0, 0, Alt),
          Mouse(MA::Press, MB::Left, 0, 0, CtrlMod)}},
        {"SGR Ctrl+wheel", "\x1b[<81;2;2M", {Mouse(MA::WheelDown, MB::None, 1, 1, CtrlMod)}},
        {"SGR far coordinates", "\x1b[<0;300;1000M", {Mouse(MA::Press, MB::Left, 299, 999)}},
        {"SGR huge coordinate saturates", "\x1b[<0;99999999999;1M", {Mouse(MA::Press, MB::Left, 0x7FFFFF - 1, 0)}},
        {"SGR button 8 dropped", "\x1b[<128;1;1M", {}},
        {"SGR two parameters dropped", "\x1b[<0;1M", {}},
        {"SGR four parameters dropped", "\x1b[<0;1;1;1M", {}},
        // X10 mouse (no 1006), coordinates as bytes.
        {"X10 press and release", "\x1b[M !!\x1b[M#!!",
         {Mouse(MA::Press, MB::Left, 0, 0), Mouse(MA::Release, MB::Left, 0, 0)}},
        {"X10 right press and release", "\x1b[M\"+,\x1b[M#+,",
         {Mouse(MA::Press, MB::Right, 10, 11), Mouse(MA::Release, MB::Right, 10, 11)}},
        {"X10 drag", "\x1b[M@\"\"", {Mouse(MA::Move, MB::Left, 1, 1)}},
        {"X10 wheel", "\x1b[M`!!\x1b[Ma!!", {Mouse(MA::WheelUp, MB::None, 0, 0), Mouse(MA::WheelDown, MB::None, 0, 0)}},
        {"X10 Ctrl+press", "\x1b[M0!!", {Mouse(MA::Press, MB::Left, 0, 0, CtrlMod)}},
        {"X10 high coordinates", "\x1b[M \xff\xfe", {Mouse(MA::Press, MB::Left, 222, 221)}},
        {"X10 out-of-range coordinate dropped", std::string("\x1b[M ") + '\0' + "!", {}},
        {"X10 bad button byte dropped whole", "\x1b[M\x01!!z", {Char('z')}},
        // urxvt mouse (1015).
        {"urxvt press", "\x1b[32;10;5M", {Mouse(MA::Press, MB::Left, 9, 4)}},
        // Bracketed paste: one event, bytes exactly as sent.
        {"paste", "\x1b[200~hello\x1b[201~", {Paste("hello")}},
        {"paste with controls", "\x1b[200~a\x01" "b\x1b" "c\r\n\x7f\x03\x1b[201~",
         {Paste("a\x01" "b\x1b" "c\r\n\x7f\x03")}},
        {"paste with a false end", "\x1b[200~x\x1b[201\x1b[20x\x1b[201~", {Paste("x\x1b[201\x1b[20x")}},
        {"paste with a nested start", "\x1b[200~\x1b[200~in\x1b[201~", {Paste("\x1b[200~in")}},
        {"paste with sequences inside", "\x1b[200~\x1b[A\x1b]52;c;eA==\x07\x1b[201~",
         {Paste("\x1b[A\x1b]52;c;eA==\x07")}},
        {"empty paste", "\x1b[200~\x1b[201~", {Paste("")}},
        {"paste keeps invalid UTF-8", "\x1b[200~\xff\xc3\x1b[201~", {Paste("\xff\xc3")}},
        {"keys around a paste", "a\x1b[200~b\x1b[201~c", {Char('a'), Paste("b"), Char('c')}},
        {"stray paste end dropped", "\x1b[201~", {}},
        // Control strings (terminal replies) are dropped whole.
        {"OSC ended by BEL", "\x1b]52;c;aGVsbG8=\x07x", {Char('x')}},
        {"OSC ended by ST", "\x1b]11;rgb:0000/0000/0000\x1b\\x", {Char('x')}},
        {"DCS reply", "\x1bP1$r0m\x1b\\y", {Char('y')}},
        {"APC", "\x1b_Gi=1;OK\x1b\\", {}},
        {"ESC ^ and ESC X are Alt keys", "\x1b^\x1bXy", {Char('^', Alt), Char('X', Alt), Char('y')}},
        {"string cut by a new sequence", "\x1b]0;t\x1b[A", {Key(VK_UP)}},
        // Garbage: unknown and malformed sequences vanish without typing anything.
        {"unknown tilde key", "\x1b[99~", {}},
        {"unknown final", "\x1b[5x", {}},
        {"many parameters", "\x1b[1;2;3;4;5;6;7;8;9;10;11A", {Key(VK_UP, 0, Shift)}},
        {"device attributes reply", "\x1b[?1;2c", {}},
        {"private marker in the middle", "\x1b[1;5<A", {}},
        {"intermediate byte", "\x1b[1 q", {}},
        {"SGR with an intermediate among its numbers", "\x1b[<0;-5;3Mz", {Char('z')}},
        {"parameter after an intermediate", "\x1b[1 5~z", {Char('z')}},
        {"private marker after an intermediate", "\x1b[1!?2;3Hz", {Char('z')}},
        {"SS3 with parameters after an intermediate", "\x1bO1 5Az", {Char('z')}},
        {"SS3 with a private marker", "\x1bO?5Az", {Char('z')}},
        {"rxvt ending after an intermediate", "\x1b[3 $~z", {Char('z')}},
        {"sequence broken by a control", "\x1b[1;2\x01", {Ctrl('A')}},
        {"sequence broken by ESC", "\x1b[1;\x1b[B", {Key(VK_DOWN)}},
        {"keypad begin dropped", "\x1b[E\x1bOE", {}},
        {"Linux console bad letter", "\x1b[[Z", {}},
        {"over-long sequence", "\x1b[" + std::string(300, '1') + "Az", {Char('z')}},
        {"over-long sequence with bytes out of order", "\x1b[" + std::string(300, '"') + "2<~z", {Char('z')}},
        {"over-long Alt sequence", "\x1b\x1b[" + std::string(300, '1') + "Az", {Char('z')}},
        {"over-long SS3", "\x1bO" + std::string(300, '5') + "Az", {Char('z')}},
        {"over-long sequence broken by a control", "\x1b[" + std::string(300, ';') + "\rz",
         {Key(VK_RETURN, 13), Char('z')}},
        // A quiet input after an unfinished sequence.
        {"lone Esc", "\x1b", {Key(VK_ESCAPE, 27)}, After::Quiet},
        {"two Esc", "\x1b\x1b", {Key(VK_ESCAPE, 27), Key(VK_ESCAPE, 27)}, After::Quiet},
        {"Alt+[", "\x1b[", {Char('[', Alt)}, After::Quiet},
        {"Alt+O", "\x1bO", {Char('O', Alt)}, After::Quiet},
        {"Alt+]", "\x1b]", {Char(']', Alt)}, After::Quiet},
        {"Alt+P", "\x1bP", {Char('P', Alt)}, After::Quiet},
        {"Esc and Alt+[", "\x1b\x1b[", {Key(VK_ESCAPE, 27), Char('[', Alt)}, After::Quiet},
        {"unfinished CSI dropped", "\x1b[1;", {}, After::Quiet},
        {"unfinished X10 dropped", "\x1b[M ", {}, After::Quiet},
        {"unfinished UTF-8", "\xe2\x82", {Char(0xFFFD)}, After::Quiet},
        {"unfinished Alt+UTF-8 dropped", "\x1b\xe2\x82", {}, After::Quiet},
        {"unfinished Alt+two-byte UTF-8 dropped", "A\x1b\xde", {Char('A')}, After::Quiet},
        {"unterminated string dropped", "\x1b]0;title", {}, After::Quiet},
        {"over-long sequence then quiet", "\x1b[" + std::string(300, '1'), {}, After::Quiet},
        // The end of input: a paste left open is delivered as it stands.
        {"unterminated paste at the end of input", "\x1b[200~abc\x0e", {Paste("abc\x0e")}, After::End},
        {"paste cut inside its end at the end of input", "\x1b[200~abc\x1b[20", {Paste("abc\x1b[20")}, After::End},
        {"lone Esc at the end of input", "\x1b", {Key(VK_ESCAPE, 27)}, After::End},
    };
    // clang-format on
    return rows;
}

// What real terminals send for every key and click the README promises, recorded with their
// default settings after the modes the terminal backend sets (application cursor keys and
// keypad, Alt sending ESC, SGR mouse): each terminal under Xvfb, keys pressed with xdotool,
// the bytes read in raw mode. tmux and GNU screen ran inside xterm. The Linux console cannot
// run here: its rows come from console_codes(4) and the `linux` terminfo entry. A key a
// terminal keeps for itself has no row; the comment after the terminal's rows names them.
struct TerminalRow {
    // Used only to build the row's name. The decoder is not told which terminal it serves, so the
    // encodings of all of them must be understood at once: Home is "\x1bOH", "\x1b[1~" or
    // "\x1b[7~" depending on the sender.
    const char* terminal;
    // The keys that were pressed, which need not be what the program can learn. Where the bytes
    // carry less, the expected event follows the bytes: Ctrl+Home in st arrives as "\x1b[1~" and
    // is expected as plain Home.
    const char* key;
    std::string bytes;
    std::vector<InputEvent> expected;
    // Must not be null: AllRows reads its first character to decide whether there is a story to
    // append. The empty default satisfies that for rows that leave it out.
    const char* story = "";  // why the key arrives as it does, where that is not plain
};

// The same bytes recur under several terminals on purpose, so a failure names each terminal it
// affects. In the 8-bit Alt rows the terminal adds 0x80 to the character and sends the result as
// UTF-8: 'f' is 0x66, plus 0x80 gives U+00E6, sent as C3 A6. Nothing in those bytes says Alt, so a
// plain character is expected. The Linux click uses X10 bytes: '+' is 43 - 33 = column 10 and the
// apostrophe is 39 - 33 = row 6, zero-based.
const std::vector<TerminalRow>& TerminalRows()
{
    // A table laid out by hand, a case a line:
    // clang-format off
    static const std::vector<TerminalRow> rows = {
        // xterm 379, Debian defaults: Alt sends ESC only once asked to.
        {"xterm", "Up", "\x1bOA", {Key(VK_UP)}},
        {"xterm", "Down", "\x1bOB", {Key(VK_DOWN)}},
        {"xterm", "Left", "\x1bOD", {Key(VK_LEFT)}},
        {"xterm", "Right", "\x1bOC", {Key(VK_RIGHT)}},
        {"xterm", "Shift+Up", "\x1b[1;2A", {Key(VK_UP, 0, Shift)}},
        {"xterm", "Shift+Down", "\x1b[1;2B", {Key(VK_DOWN, 0, Shift)}},
        {"xterm", "Shift+Left", "\x1b[1;2D", {Key(VK_LEFT, 0, Shift)}},
        {"xterm", "Shift+Right", "\x1b[1;2C", {Key(VK_RIGHT, 0, Shift)}},
        {"xterm", "Ctrl+Left", "\x1b[1;5D", {Key(VK_LEFT, 0, CtrlMod)}},
        {"xterm", "Ctrl+Right", "\x1b[1;5C", {Key(VK_RIGHT, 0, CtrlMod)}},
        {"xterm", "Ctrl+Shift+Left", "\x1b[1;6D", {Key(VK_LEFT, 0, CtrlMod | Shift)}},
        {"xterm", "Ctrl+Shift+Right", "\x1b[1;6C", {Key(VK_RIGHT, 0, CtrlMod | Shift)}},
        {"xterm", "Home", "\x1bOH", {Key(VK_HOME)}},
        {"xterm", "End", "\x1bOF", {Key(VK_END)}},
        {"xterm", "Shift+Home", "\x1b[1;2H", {Key(VK_HOME, 0, Shift)}},
        {"xterm", "Shift+End", "\x1b[1;2F", {Key(VK_END, 0, Shift)}},
        {"xterm", "Ctrl+Home", "\x1b[1;5H", {Key(VK_HOME, 0, CtrlMod)}},
        {"xterm", "Ctrl+End", "\x1b[1;5F", {Key(VK_END, 0, CtrlMod)}},
        {"xterm", "Ctrl+Shift+Home", "\x1b[1;6H", {Key(VK_HOME, 0, CtrlMod | Shift)}},
        {"xterm", "Ctrl+Shift+End", "\x1b[1;6F", {Key(VK_END, 0, CtrlMod | Shift)}},
        {"xterm", "PgUp", "\x1b[5~", {Key(VK_PRIOR)}},
        {"xterm", "PgDn", "\x1b[6~", {Key(VK_NEXT)}},
        {"xterm", "Delete", "\x1b[3~", {Key(VK_DELETE)}},
        {"xterm", "Shift+Delete", "\x1b[3;2~", {Key(VK_DELETE, 0, Shift)}},
        {"xterm", "Ctrl+Insert", "\x1b[2;5~", {Key(VK_INSERT, 0, CtrlMod)}},
        {"xterm", "Backspace", "\x7f", {Key(VK_BACK, 8)}},
        {"xterm", "Alt+Backspace", "\x1b\x7f", {Key(VK_BACK, 8, Alt)}},
        {"xterm", "Alt+F", "\x1b" "f", {Char('f', Alt)}},
        {"xterm", "Alt+E", "\x1b" "e", {Char('e', Alt)}},
        {"xterm", "Alt+H", "\x1bh", {Char('h', Alt)}},
        {"xterm", "F10", "\x1b[21~", {Key(VK_F10)}},
        {"xterm", "Ctrl+N", "\x0e", {Ctrl('N')}},
        {"xterm", "Ctrl+O", "\x0f", {Ctrl('O')}},
        {"xterm", "Ctrl+S", "\x13", {Ctrl('S')}},
        {"xterm", "Ctrl+Z", "\x1a", {Ctrl('Z')}},
        {"xterm", "Ctrl+Y", "\x19", {Ctrl('Y')}},
        {"xterm", "Ctrl+X", "\x18", {Ctrl('X')}},
        {"xterm", "Ctrl+C", "\x03", {Ctrl('C')}},
        {"xterm", "Ctrl+V", "\x16", {Ctrl('V')}},
        {"xterm", "Esc", "\x1b", {Key(VK_ESCAPE, 27)}},
        {"xterm", "Enter", "\r", {Key(VK_RETURN, 13)}},
        {"xterm", "Tab", "\t", {Key(VK_TAB, 9)}},
        {"xterm", "click", "\x1b[<0;17;8M\x1b[<0;17;8m", {Mouse(MA::Press, MB::Left, 16, 7), Mouse(MA::Release, MB::Left, 16, 7)}},
        {"xterm", "wheel", "\x1b[<65;17;8M", {Mouse(MA::WheelDown, MB::None, 16, 7)}},
        {"xterm", "drag", "\x1b[<0;17;8M\x1b[<32;22;8M\x1b[<0;22;8m", {Mouse(MA::Press, MB::Left, 16, 7), Mouse(MA::Move, MB::Left, 21, 7), Mouse(MA::Release, MB::Left, 21, 7)}},
        // xterm keeps Shift+PgUp and Shift+PgDn (its history), Shift+Insert (pastes its selection), Shift+click.
        // rxvt-unicode 9.30: Shift, Ctrl and Ctrl+Shift as the $ ^ @ endings and a..d letters.
        {"urxvt", "Up", "\x1bOA", {Key(VK_UP)}},
        {"urxvt", "Down", "\x1bOB", {Key(VK_DOWN)}},
        {"urxvt", "Left", "\x1bOD", {Key(VK_LEFT)}},
        {"urxvt", "Right", "\x1bOC", {Key(VK_RIGHT)}},
        {"urxvt", "Shift+Up", "\x1b[a", {Key(VK_UP, 0, Shift)}},
        {"urxvt", "Shift+Down", "\x1b[b", {Key(VK_DOWN, 0, Shift)}},
        {"urxvt", "Shift+Left", "\x1b[d", {Key(VK_LEFT, 0, Shift)}},
        {"urxvt", "Shift+Right", "\x1b[c", {Key(VK_RIGHT, 0, Shift)}},
        {"urxvt", "Ctrl+Left", "\x1bOd", {Key(VK_LEFT, 0, CtrlMod)}},
        {"urxvt", "Ctrl+Right", "\x1bOc", {Key(VK_RIGHT, 0, CtrlMod)}},
        {"urxvt", "Ctrl+Shift+Left", "\x1b[d", {Key(VK_LEFT, 0, Shift)}, "urxvt sends it as Shift+Left"},
        {"urxvt", "Ctrl+Shift+Right", "\x1b[c", {Key(VK_RIGHT, 0, Shift)}, "urxvt sends it as Shift+Right"},
        {"urxvt", "Home", "\x1b[7~", {Key(VK_HOME)}},
        {"urxvt", "End", "\x1b[8~", {Key(VK_END)}},
        {"urxvt", "Shift+Home", "\x1b[7$", {Key(VK_HOME, 0, Shift)}},
        {"urxvt", "Shift+End", "\x1b[8$", {Key(VK_END, 0, Shift)}},
        {"urxvt", "Ctrl+Home", "\x1b[7^", {Key(VK_HOME, 0, CtrlMod)}},
        {"urxvt", "Ctrl+End", "\x1b[8^", {Key(VK_END, 0, CtrlMod)}},
        {"urxvt", "Ctrl+Shift+Home", "\x1b[7@", {Key(VK_HOME, 0, CtrlMod | Shift)}},
        {"urxvt", "Ctrl+Shift+End", "\x1b[8@", {Key(VK_END, 0, CtrlMod | Shift)}},
        {"urxvt", "PgUp", "\x1b[5~", {Key(VK_PRIOR)}},
        {"urxvt", "PgDn", "\x1b[6~", {Key(VK_NEXT)}},
        {"urxvt", "Delete", "\x1b[3~", {Key(VK_DELETE)}},
        {"urxvt", "Shift+Delete", "\x1b[3$", {Key(VK_DELETE, 0, Shift)}},
        {"urxvt", "Ctrl+Insert", "\x1b[2^", {Key(VK_INSERT, 0, CtrlMod)}},
        {"urxvt", "Backspace", "\x7f", {Key(VK_BACK, 8)}},
        {"urxvt", "Alt+Backspace", "\x1b\x7f", {Key(VK_BACK, 8, Alt)}},
        {"urxvt", "Alt+F", "\x1b" "f", {Char('f', Alt)}},
        {"urxvt", "Alt+E", "\x1b" "e", {Char('e', Alt)}},
        {"urxvt", "Alt+H", "\x1bh", {Char('h', Alt)}},
        {"urxvt", "F10", "\x1b[21~", {Key(VK_F10)}},
        {"urxvt", "Ctrl+N", "\x0e", {Ctrl('N')}},
        {"urxvt", "Ctrl+O", "\x0f", {Ctrl('O')}},
        {"urxvt", "Ctrl+S", "\x13", {Ctrl('S')}},
        {"urxvt", "Ctrl+Z", "\x1a", {Ctrl('Z')}},
        {"urxvt", "Ctrl+Y", "\x19", {Ctrl('Y')}},
        {"urxvt", "Ctrl+X", "\x18", {Ctrl('X')}},
        {"urxvt", "Ctrl+C", "\x03", {Ctrl('C')}},
        {"urxvt", "Ctrl+V", "\x16", {Ctrl('V')}},
        {"urxvt", "Esc", "\x1b", {Key(VK_ESCAPE, 27)}},
        {"urxvt", "Enter", "\r", {Key(VK_RETURN, 13)}},
        {"urxvt", "Tab", "\t", {Key(VK_TAB, 9)}},
        {"urxvt", "click", "\x1b[<0;15;8M\x1b[<0;15;8m", {Mouse(MA::Press, MB::Left, 14, 7), Mouse(MA::Release, MB::Left, 14, 7)}},
        {"urxvt", "wheel", "\x1b[<65;15;8M", {Mouse(MA::WheelDown, MB::None, 14, 7)}},
        {"urxvt", "drag", "\x1b[<0;15;8M\x1b[<32;20;8M\x1b[<0;20;8m", {Mouse(MA::Press, MB::Left, 14, 7), Mouse(MA::Move, MB::Left, 19, 7), Mouse(MA::Release, MB::Left, 19, 7)}},
        // urxvt keeps Shift+PgUp and Shift+PgDn (its history), Shift+Insert (pastes its selection), Shift+click.
        // st 0.9: editing keys as xterm sends them only with the application keypad on.
        {"st", "Up", "\x1bOA", {Key(VK_UP)}},
        {"st", "Down", "\x1bOB", {Key(VK_DOWN)}},
        {"st", "Left", "\x1bOD", {Key(VK_LEFT)}},
        {"st", "Right", "\x1bOC", {Key(VK_RIGHT)}},
        {"st", "Shift+Up", "\x1b[1;2A", {Key(VK_UP, 0, Shift)}},
        {"st", "Shift+Down", "\x1b[1;2B", {Key(VK_DOWN, 0, Shift)}},
        {"st", "Shift+Left", "\x1b[1;2D", {Key(VK_LEFT, 0, Shift)}},
        {"st", "Shift+Right", "\x1b[1;2C", {Key(VK_RIGHT, 0, Shift)}},
        {"st", "Ctrl+Left", "\x1b[1;5D", {Key(VK_LEFT, 0, CtrlMod)}},
        {"st", "Ctrl+Right", "\x1b[1;5C", {Key(VK_RIGHT, 0, CtrlMod)}},
        {"st", "Ctrl+Shift+Left", "\x1b[1;6D", {Key(VK_LEFT, 0, CtrlMod | Shift)}},
        {"st", "Ctrl+Shift+Right", "\x1b[1;6C", {Key(VK_RIGHT, 0, CtrlMod | Shift)}},
        {"st", "Home", "\x1b[1~", {Key(VK_HOME)}},
        {"st", "End", "\x1b[4~", {Key(VK_END)}},
        {"st", "Shift+Home", "\x1b[1;2H", {Key(VK_HOME, 0, Shift)}},
        {"st", "Shift+End", "\x1b[1;2F", {Key(VK_END, 0, Shift)}},
        {"st", "Ctrl+Home", "\x1b[1~", {Key(VK_HOME)}, "st has no Ctrl+Home: it sends Home"},
        {"st", "Ctrl+End", "\x1b[1;5F", {Key(VK_END, 0, CtrlMod)}},
        {"st", "Ctrl+Shift+End", "\x1b[4~", {Key(VK_END)}, "st sends it as End"},
        {"st", "PgUp", "\x1b[5~", {Key(VK_PRIOR)}},
        {"st", "PgDn", "\x1b[6~", {Key(VK_NEXT)}},
        {"st", "Shift+PgUp", "\x1b[5;2~", {Key(VK_PRIOR, 0, Shift)}},
        {"st", "Shift+PgDn", "\x1b[6;2~", {Key(VK_NEXT, 0, Shift)}},
        {"st", "Delete", "\x1b[3~", {Key(VK_DELETE)}},
        {"st", "Shift+Delete", "\x1b[3;2~", {Key(VK_DELETE, 0, Shift)}},
        {"st", "Ctrl+Insert", "\x1b[2;5~", {Key(VK_INSERT, 0, CtrlMod)}},
        {"st", "Backspace", "\x7f", {Key(VK_BACK, 8)}},
        {"st", "Alt+Backspace", "\x1b\x7f", {Key(VK_BACK, 8, Alt)}},
        {"st", "Alt+F", "\x1b" "f", {Char('f', Alt)}},
        {"st", "Alt+E", "\x1b" "e", {Char('e', Alt)}},
        {"st", "Alt+H", "\x1bh", {Char('h', Alt)}},
        {"st", "F10", "\x1b[21~", {Key(VK_F10)}},
        {"st", "Ctrl+N", "\x0e", {Ctrl('N')}},
        {"st", "Ctrl+O", "\x0f", {Ctrl('O')}},
        {"st", "Ctrl+S", "\x13", {Ctrl('S')}},
        {"st", "Ctrl+Z", "\x1a", {Ctrl('Z')}},
        {"st", "Ctrl+Y", "\x19", {Ctrl('Y')}},
        {"st", "Ctrl+X", "\x18", {Ctrl('X')}},
        {"st", "Ctrl+C", "\x03", {Ctrl('C')}},
        {"st", "Ctrl+V", "\x16", {Ctrl('V')}},
        {"st", "Esc", "\x1b", {Key(VK_ESCAPE, 27)}},
        {"st", "Enter", "\r", {Key(VK_RETURN, 13)}},
        {"st", "Tab", "\t", {Key(VK_TAB, 9)}},
        {"st", "click", "\x1b[<0;15;8M\x1b[<0;15;8m", {Mouse(MA::Press, MB::Left, 14, 7), Mouse(MA::Release, MB::Left, 14, 7)}},
        {"st", "wheel", "\x1b[<65;15;8M", {Mouse(MA::WheelDown, MB::None, 14, 7)}},
        {"st", "drag", "\x1b[<0;15;8M\x1b[<32;19;8M\x1b[<0;19;8m", {Mouse(MA::Press, MB::Left, 14, 7), Mouse(MA::Move, MB::Left, 18, 7), Mouse(MA::Release, MB::Left, 18, 7)}},
        // st keeps Ctrl+Shift+Home (resets its font size), Shift+Insert (pastes its selection), Shift+click.
        // alacritty 0.11 (software rendering).
        {"alacritty", "Up", "\x1bOA", {Key(VK_UP)}},
        {"alacritty", "Down", "\x1bOB", {Key(VK_DOWN)}},
        {"alacritty", "Left", "\x1bOD", {Key(VK_LEFT)}},
        {"alacritty", "Right", "\x1bOC", {Key(VK_RIGHT)}},
        {"alacritty", "Shift+Up", "\x1b[1;2A", {Key(VK_UP, 0, Shift)}},
        {"alacritty", "Shift+Down", "\x1b[1;2B", {Key(VK_DOWN, 0, Shift)}},
        {"alacritty", "Shift+Left", "\x1b[1;2D", {Key(VK_LEFT, 0, Shift)}},
        {"alacritty", "Shift+Right", "\x1b[1;2C", {Key(VK_RIGHT, 0, Shift)}},
        {"alacritty", "Ctrl+Left", "\x1b[1;5D", {Key(VK_LEFT, 0, CtrlMod)}},
        {"alacritty", "Ctrl+Right", "\x1b[1;5C", {Key(VK_RIGHT, 0, CtrlMod)}},
        {"alacritty", "Ctrl+Shift+Left", "\x1b[1;6D", {Key(VK_LEFT, 0, CtrlMod | Shift)}},
        {"alacritty", "Ctrl+Shift+Right", "\x1b[1;6C", {Key(VK_RIGHT, 0, CtrlMod | Shift)}},
        {"alacritty", "Home", "\x1bOH", {Key(VK_HOME)}},
        {"alacritty", "End", "\x1bOF", {Key(VK_END)}},
        {"alacritty", "Shift+Home", "\x1b[1;2H", {Key(VK_HOME, 0, Shift)}},
        {"alacritty", "Shift+End", "\x1b[1;2F", {Key(VK_END, 0, Shift)}},
        {"alacritty", "Ctrl+Home", "\x1b[1;5H", {Key(VK_HOME, 0, CtrlMod)}},
        {"alacritty", "Ctrl+End", "\x1b[1;5F", {Key(VK_END, 0, CtrlMod)}},
        {"alacritty", "Ctrl+Shift+Home", "\x1b[1;6H", {Key(VK_HOME, 0, CtrlMod | Shift)}},
        {"alacritty", "Ctrl+Shift+End", "\x1b[1;6F", {Key(VK_END, 0, CtrlMod | Shift)}},
        {"alacritty", "PgUp", "\x1b[5~", {Key(VK_PRIOR)}},
        {"alacritty", "PgDn", "\x1b[6~", {Key(VK_NEXT)}},
        {"alacritty", "Shift+PgUp", "\x1b[5;2~", {Key(VK_PRIOR, 0, Shift)}},
        {"alacritty", "Shift+PgDn", "\x1b[6;2~", {Key(VK_NEXT, 0, Shift)}},
        {"alacritty", "Delete", "\x1b[3~", {Key(VK_DELETE)}},
        {"alacritty", "Shift+Delete", "\x1b[3;2~", {Key(VK_DELETE, 0, Shift)}},
        {"alacritty", "Ctrl+Insert", "\x1b[2;5~", {Key(VK_INSERT, 0, CtrlMod)}},
        {"alacritty", "Shift+Insert", "\x1b[200~\x1b[201~", {Paste("")}, "alacritty pastes its own selection, empty here"},
        {"alacritty", "Backspace", "\x7f", {Key(VK_BACK, 8)}},
        {"alacritty", "Alt+Backspace", "\x1b\x7f", {Key(VK_BACK, 8, Alt)}},
        {"alacritty", "Alt+F", "\x1b" "f", {Char('f', Alt)}},
        {"alacritty", "Alt+E", "\x1b" "e", {Char('e', Alt)}},
        {"alacritty", "Alt+H", "\x1bh", {Char('h', Alt)}},
        {"alacritty", "F10", "\x1b[21~", {Key(VK_F10)}},
        {"alacritty", "Ctrl+N", "\x0e", {Ctrl('N')}},
        {"alacritty", "Ctrl+O", "\x0f", {Ctrl('O')}},
        {"alacritty", "Ctrl+S", "\x13", {Ctrl('S')}},
        {"alacritty", "Ctrl+Z", "\x1a", {Ctrl('Z')}},
        {"alacritty", "Ctrl+Y", "\x19", {Ctrl('Y')}},
        {"alacritty", "Ctrl+X", "\x18", {Ctrl('X')}},
        {"alacritty", "Ctrl+C", "\x03", {Ctrl('C')}},
        {"alacritty", "Ctrl+V", "\x16", {Ctrl('V')}},
        {"alacritty", "Esc", "\x1b", {Key(VK_ESCAPE, 27)}},
        {"alacritty", "Enter", "\r", {Key(VK_RETURN, 13)}},
        {"alacritty", "Tab", "\t", {Key(VK_TAB, 9)}},
        {"alacritty", "click", "\x1b[<0;12;5M\x1b[<0;12;5m", {Mouse(MA::Press, MB::Left, 11, 4), Mouse(MA::Release, MB::Left, 11, 4)}},
        {"alacritty", "wheel", "\x1b[<65;12;5M\x1b[<65;12;5M", {Mouse(MA::WheelDown, MB::None, 11, 4), Mouse(MA::WheelDown, MB::None, 11, 4)}},
        {"alacritty", "drag", "\x1b[<0;12;5M\x1b[<32;15;5M\x1b[<0;15;5m", {Mouse(MA::Press, MB::Left, 11, 4), Mouse(MA::Move, MB::Left, 14, 4), Mouse(MA::Release, MB::Left, 14, 4)}},
        // alacritty keeps Shift+click.
        // kitty 0.26 (software rendering).
        {"kitty", "Up", "\x1bOA", {Key(VK_UP)}},
        {"kitty", "Down", "\x1bOB", {Key(VK_DOWN)}},
        {"kitty", "Left", "\x1bOD", {Key(VK_LEFT)}},
        {"kitty", "Right", "\x1bOC", {Key(VK_RIGHT)}},
        {"kitty", "Shift+Up", "\x1b[1;2A", {Key(VK_UP, 0, Shift)}},
        {"kitty", "Shift+Down", "\x1b[1;2B", {Key(VK_DOWN, 0, Shift)}},
        {"kitty", "Shift+Left", "\x1b[1;2D", {Key(VK_LEFT, 0, Shift)}},
        {"kitty", "Shift+Right", "\x1b[1;2C", {Key(VK_RIGHT, 0, Shift)}},
        {"kitty", "Ctrl+Left", "\x1b[1;5D", {Key(VK_LEFT, 0, CtrlMod)}},
        {"kitty", "Ctrl+Right", "\x1b[1;5C", {Key(VK_RIGHT, 0, CtrlMod)}},
        {"kitty", "Home", "\x1bOH", {Key(VK_HOME)}},
        {"kitty", "End", "\x1bOF", {Key(VK_END)}},
        {"kitty", "Shift+Home", "\x1b[1;2H", {Key(VK_HOME, 0, Shift)}},
        {"kitty", "Shift+End", "\x1b[1;2F", {Key(VK_END, 0, Shift)}},
        {"kitty", "Ctrl+Home", "\x1b[1;5H", {Key(VK_HOME, 0, CtrlMod)}},
        {"kitty", "Ctrl+End", "\x1b[1;5F", {Key(VK_END, 0, CtrlMod)}},
        {"kitty", "PgUp", "\x1b[5~", {Key(VK_PRIOR)}},
        {"kitty", "PgDn", "\x1b[6~", {Key(VK_NEXT)}},
        {"kitty", "Shift+PgUp", "\x1b[5;2~", {Key(VK_PRIOR, 0, Shift)}},
        {"kitty", "Shift+PgDn", "\x1b[6;2~", {Key(VK_NEXT, 0, Shift)}},
        {"kitty", "Delete", "\x1b[3~", {Key(VK_DELETE)}},
        {"kitty", "Shift+Delete", "\x1b[3;2~", {Key(VK_DELETE, 0, Shift)}},
        {"kitty", "Ctrl+Insert", "\x1b[2;5~", {Key(VK_INSERT, 0, CtrlMod)}},
        {"kitty", "Backspace", "\x7f", {Key(VK_BACK, 8)}},
        {"kitty", "Alt+Backspace", "\x1b\x7f", {Key(VK_BACK, 8, Alt)}},
        {"kitty", "Alt+F", "\x1b" "f", {Char('f', Alt)}},
        {"kitty", "Alt+E", "\x1b" "e", {Char('e', Alt)}},
        {"kitty", "Alt+H", "\x1bh", {Char('h', Alt)}},
        {"kitty", "F10", "\x1b[21~", {Key(VK_F10)}},
        {"kitty", "Ctrl+N", "\x0e", {Ctrl('N')}},
        {"kitty", "Ctrl+O", "\x0f", {Ctrl('O')}},
        {"kitty", "Ctrl+S", "\x13", {Ctrl('S')}},
        {"kitty", "Ctrl+Z", "\x1a", {Ctrl('Z')}},
        {"kitty", "Ctrl+Y", "\x19", {Ctrl('Y')}},
        {"kitty", "Ctrl+X", "\x18", {Ctrl('X')}},
        {"kitty", "Ctrl+C", "\x03", {Ctrl('C')}},
        {"kitty", "Ctrl+V", "\x16", {Ctrl('V')}},
        {"kitty", "Esc", "\x1b", {Key(VK_ESCAPE, 27)}},
        {"kitty", "Enter", "\r", {Key(VK_RETURN, 13)}},
        {"kitty", "Tab", "\t", {Key(VK_TAB, 9)}},
        {"kitty", "click", "\x1b[<0;12;6M\x1b[<0;12;6m", {Mouse(MA::Press, MB::Left, 11, 5), Mouse(MA::Release, MB::Left, 11, 5)}},
        {"kitty", "wheel", "\x1b[<65;12;6M", {Mouse(MA::WheelDown, MB::None, 11, 5)}},
        {"kitty", "drag", "\x1b[<0;12;6M\x1b[<32;15;6M\x1b[<0;15;6m", {Mouse(MA::Press, MB::Left, 11, 5), Mouse(MA::Move, MB::Left, 14, 5), Mouse(MA::Release, MB::Left, 14, 5)}},
        // kitty keeps Ctrl+Shift with arrows, Home, End, PgUp, PgDn (its shortcuts), Shift+Insert, Shift+click.
        // tmux 3.3a in xterm: tmux does not pass the Alt mode on, so xterm sends Alt as 8-bit characters.
        {"tmux", "Up", "\x1bOA", {Key(VK_UP)}},
        {"tmux", "Down", "\x1bOB", {Key(VK_DOWN)}},
        {"tmux", "Left", "\x1bOD", {Key(VK_LEFT)}},
        {"tmux", "Right", "\x1bOC", {Key(VK_RIGHT)}},
        {"tmux", "Shift+Up", "\x1b[1;2A", {Key(VK_UP, 0, Shift)}},
        {"tmux", "Shift+Down", "\x1b[1;2B", {Key(VK_DOWN, 0, Shift)}},
        {"tmux", "Shift+Left", "\x1b[1;2D", {Key(VK_LEFT, 0, Shift)}},
        {"tmux", "Shift+Right", "\x1b[1;2C", {Key(VK_RIGHT, 0, Shift)}},
        {"tmux", "Ctrl+Left", "\x1b[1;5D", {Key(VK_LEFT, 0, CtrlMod)}},
        {"tmux", "Ctrl+Right", "\x1b[1;5C", {Key(VK_RIGHT, 0, CtrlMod)}},
        {"tmux", "Ctrl+Shift+Left", "\x1b[1;6D", {Key(VK_LEFT, 0, CtrlMod | Shift)}},
        {"tmux", "Ctrl+Shift+Right", "\x1b[1;6C", {Key(VK_RIGHT, 0, CtrlMod | Shift)}},
        {"tmux", "Home", "\x1b[1~", {Key(VK_HOME)}},
        {"tmux", "End", "\x1b[4~", {Key(VK_END)}},
        {"tmux", "Shift+Home", "\x1b[1;2H", {Key(VK_HOME, 0, Shift)}},
        {"tmux", "Shift+End", "\x1b[1;2F", {Key(VK_END, 0, Shift)}},
        {"tmux", "Ctrl+Home", "\x1b[1;5H", {Key(VK_HOME, 0, CtrlMod)}},
        {"tmux", "Ctrl+End", "\x1b[1;5F", {Key(VK_END, 0, CtrlMod)}},
        {"tmux", "Ctrl+Shift+Home", "\x1b[1;6H", {Key(VK_HOME, 0, CtrlMod | Shift)}},
        {"tmux", "Ctrl+Shift+End", "\x1b[1;6F", {Key(VK_END, 0, CtrlMod | Shift)}},
        {"tmux", "PgUp", "\x1b[5~", {Key(VK_PRIOR)}},
        {"tmux", "PgDn", "\x1b[6~", {Key(VK_NEXT)}},
        {"tmux", "Delete", "\x1b[3~", {Key(VK_DELETE)}},
        {"tmux", "Shift+Delete", "\x1b[3;2~", {Key(VK_DELETE, 0, Shift)}},
        {"tmux", "Ctrl+Insert", "\x1b[2;5~", {Key(VK_INSERT, 0, CtrlMod)}},
        {"tmux", "Backspace", "\x7f", {Key(VK_BACK, 8)}},
        {"tmux", "Alt+Backspace", "\xc3\xbf", {Char(0xFF)}, "xterm outside sends 8-bit Alt: y-diaeresis"},
        {"tmux", "Alt+F", "\xc3\xa6", {Char(0xE6)}, "xterm outside sends 8-bit Alt: ae"},
        {"tmux", "Alt+E", "\xc3\xa5", {Char(0xE5)}, "xterm outside sends 8-bit Alt: a-ring"},
        {"tmux", "Alt+H", "\xc3\xa8", {Char(0xE8)}, "xterm outside sends 8-bit Alt: e-grave"},
        {"tmux", "F10", "\x1b[21~", {Key(VK_F10)}},
        {"tmux", "Ctrl+N", "\x0e", {Ctrl('N')}},
        {"tmux", "Ctrl+O", "\x0f", {Ctrl('O')}},
        {"tmux", "Ctrl+S", "\x13", {Ctrl('S')}},
        {"tmux", "Ctrl+Z", "\x1a", {Ctrl('Z')}},
        {"tmux", "Ctrl+Y", "\x19", {Ctrl('Y')}},
        {"tmux", "Ctrl+X", "\x18", {Ctrl('X')}},
        {"tmux", "Ctrl+C", "\x03", {Ctrl('C')}},
        {"tmux", "Ctrl+V", "\x16", {Ctrl('V')}},
        {"tmux", "Esc", "\x1b", {Key(VK_ESCAPE, 27)}},
        {"tmux", "Enter", "\r", {Key(VK_RETURN, 13)}},
        {"tmux", "Tab", "\t", {Key(VK_TAB, 9)}},
        {"tmux", "click", "\x1b[<0;17;8M\x1b[<0;17;8m", {Mouse(MA::Press, MB::Left, 16, 7), Mouse(MA::Release, MB::Left, 16, 7)}},
        {"tmux", "wheel", "\x1b[<65;17;8M", {Mouse(MA::WheelDown, MB::None, 16, 7)}},
        {"tmux", "drag", "\x1b[<0;17;8M\x1b[<32;22;8M\x1b[<0;22;8m", {Mouse(MA::Press, MB::Left, 16, 7), Mouse(MA::Move, MB::Left, 21, 7), Mouse(MA::Release, MB::Left, 21, 7)}},
        // xterm outside keeps Shift+PgUp, Shift+PgDn, Shift+Insert and Shift+click.
        // GNU screen 4.9 in xterm: as tmux, and a lone Esc waits in screen for the next key.
        {"screen", "Up", "\x1bOA", {Key(VK_UP)}},
        {"screen", "Down", "\x1bOB", {Key(VK_DOWN)}},
        {"screen", "Left", "\x1bOD", {Key(VK_LEFT)}},
        {"screen", "Right", "\x1bOC", {Key(VK_RIGHT)}},
        {"screen", "Shift+Up", "\x1b[1;2A", {Key(VK_UP, 0, Shift)}},
        {"screen", "Shift+Down", "\x1b[1;2B", {Key(VK_DOWN, 0, Shift)}},
        {"screen", "Shift+Left", "\x1b[1;2D", {Key(VK_LEFT, 0, Shift)}},
        {"screen", "Shift+Right", "\x1b[1;2C", {Key(VK_RIGHT, 0, Shift)}},
        {"screen", "Ctrl+Left", "\x1b[1;5D", {Key(VK_LEFT, 0, CtrlMod)}},
        {"screen", "Ctrl+Right", "\x1b[1;5C", {Key(VK_RIGHT, 0, CtrlMod)}},
        {"screen", "Ctrl+Shift+Left", "\x1b[1;6D", {Key(VK_LEFT, 0, CtrlMod | Shift)}},
        {"screen", "Ctrl+Shift+Right", "\x1b[1;6C", {Key(VK_RIGHT, 0, CtrlMod | Shift)}},
        {"screen", "Home", "\x1b[1~", {Key(VK_HOME)}},
        {"screen", "End", "\x1b[4~", {Key(VK_END)}},
        {"screen", "Shift+Home", "\x1b[1;2H", {Key(VK_HOME, 0, Shift)}},
        {"screen", "Shift+End", "\x1b[1;2F", {Key(VK_END, 0, Shift)}},
        {"screen", "Ctrl+Home", "\x1b[1;5H", {Key(VK_HOME, 0, CtrlMod)}},
        {"screen", "Ctrl+End", "\x1b[1;5F", {Key(VK_END, 0, CtrlMod)}},
        {"screen", "Ctrl+Shift+Home", "\x1b[1;6H", {Key(VK_HOME, 0, CtrlMod | Shift)}},
        {"screen", "Ctrl+Shift+End", "\x1b[1;6F", {Key(VK_END, 0, CtrlMod | Shift)}},
        {"screen", "PgUp", "\x1b[5~", {Key(VK_PRIOR)}},
        {"screen", "PgDn", "\x1b[6~", {Key(VK_NEXT)}},
        {"screen", "Delete", "\x1b[3~", {Key(VK_DELETE)}},
        {"screen", "Shift+Delete", "\x1b[3;2~", {Key(VK_DELETE, 0, Shift)}},
        {"screen", "Ctrl+Insert", "\x1b[2;5~", {Key(VK_INSERT, 0, CtrlMod)}},
        {"screen", "Backspace", "\x7f", {Key(VK_BACK, 8)}},
        {"screen", "Alt+Backspace", "\xc3\xbf", {Char(0xFF)}, "xterm outside sends 8-bit Alt: y-diaeresis"},
        {"screen", "Alt+F", "\xc3\xa6", {Char(0xE6)}, "xterm outside sends 8-bit Alt: ae"},
        {"screen", "Alt+E", "\xc3\xa5", {Char(0xE5)}, "xterm outside sends 8-bit Alt: a-ring"},
        {"screen", "Alt+H", "\xc3\xa8", {Char(0xE8)}, "xterm outside sends 8-bit Alt: e-grave"},
        {"screen", "F10", "\x1b[21~", {Key(VK_F10)}},
        {"screen", "Ctrl+N", "\x0e", {Ctrl('N')}},
        {"screen", "Ctrl+O", "\x0f", {Ctrl('O')}},
        {"screen", "Ctrl+S", "\x13", {Ctrl('S')}},
        {"screen", "Ctrl+Z", "\x1a", {Ctrl('Z')}},
        {"screen", "Ctrl+Y", "\x19", {Ctrl('Y')}},
        {"screen", "Ctrl+X", "\x18", {Ctrl('X')}},
        {"screen", "Ctrl+C", "\x03", {Ctrl('C')}},
        {"screen", "Ctrl+V", "\x16", {Ctrl('V')}},
        {"screen", "Esc", "\x1b\x1b", {Key(VK_ESCAPE, 27), Key(VK_ESCAPE, 27)}, "screen holds a lone Esc until the next key: pressed twice"},
        {"screen", "Enter", "\r", {Key(VK_RETURN, 13)}},
        {"screen", "Tab", "\t", {Key(VK_TAB, 9)}},
        {"screen", "click", "\x1b[<0;17;8M\x1b[<0;17;8m", {Mouse(MA::Press, MB::Left, 16, 7), Mouse(MA::Release, MB::Left, 16, 7)}},
        {"screen", "wheel", "\x1b[<65;17;8M", {Mouse(MA::WheelDown, MB::None, 16, 7)}},
        {"screen", "drag", "\x1b[<0;17;8M\x1b[<32;22;8M\x1b[<0;22;8m", {Mouse(MA::Press, MB::Left, 16, 7), Mouse(MA::Move, MB::Left, 21, 7), Mouse(MA::Release, MB::Left, 21, 7)}},
        // xterm outside keeps Shift+PgUp, Shift+PgDn, Shift+Insert and Shift+click.
        // The Linux console, from console_codes(4) and `infocmp linux`: cursor keys as SS3 in
        // application mode, editing keys as CSI n ~, Alt as an ESC prefix, and no Shift or Ctrl
        // on any of them; X10 mouse reports (no SGR) where gpm runs, presses and releases only.
        {"linux", "Up", "\x1bOA", {Key(VK_UP)}},
        {"linux", "Down", "\x1bOB", {Key(VK_DOWN)}},
        {"linux", "Left", "\x1bOD", {Key(VK_LEFT)}},
        {"linux", "Right", "\x1bOC", {Key(VK_RIGHT)}},
        {"linux", "Shift+Up", "\x1bOA", {Key(VK_UP)}, "the console sends no Shift"},
        {"linux", "Shift+Down", "\x1bOB", {Key(VK_DOWN)}, "the console sends no Shift"},
        {"linux", "Shift+Left", "\x1bOD", {Key(VK_LEFT)}, "the console sends no Shift"},
        {"linux", "Shift+Right", "\x1bOC", {Key(VK_RIGHT)}, "the console sends no Shift"},
        {"linux", "Ctrl+Left", "\x1bOD", {Key(VK_LEFT)}, "the console sends no Ctrl"},
        {"linux", "Ctrl+Right", "\x1bOC", {Key(VK_RIGHT)}, "the console sends no Ctrl"},
        {"linux", "Ctrl+Shift+Left", "\x1bOD", {Key(VK_LEFT)}, "the console sends neither"},
        {"linux", "Ctrl+Shift+Right", "\x1bOC", {Key(VK_RIGHT)}, "the console sends neither"},
        {"linux", "Home", "\x1b[1~", {Key(VK_HOME)}},
        {"linux", "End", "\x1b[4~", {Key(VK_END)}},
        {"linux", "Shift+Home", "\x1b[1~", {Key(VK_HOME)}, "the console sends no Shift"},
        {"linux", "Shift+End", "\x1b[4~", {Key(VK_END)}, "the console sends no Shift"},
        {"linux", "Ctrl+Home", "\x1b[1~", {Key(VK_HOME)}, "the console sends no Ctrl"},
        {"linux", "Ctrl+End", "\x1b[4~", {Key(VK_END)}, "the console sends no Ctrl"},
        {"linux", "Ctrl+Shift+Home", "\x1b[1~", {Key(VK_HOME)}, "the console sends neither"},
        {"linux", "Ctrl+Shift+End", "\x1b[4~", {Key(VK_END)}, "the console sends neither"},
        {"linux", "PgUp", "\x1b[5~", {Key(VK_PRIOR)}},
        {"linux", "PgDn", "\x1b[6~", {Key(VK_NEXT)}},
        {"linux", "Delete", "\x1b[3~", {Key(VK_DELETE)}},
        {"linux", "Shift+Delete", "\x1b[3~", {Key(VK_DELETE)}, "the console sends no Shift"},
        {"linux", "Ctrl+Insert", "\x1b[2~", {Key(VK_INSERT)}, "the console sends no Ctrl"},
        {"linux", "Shift+Insert", "\x1b[2~", {Key(VK_INSERT)}, "the console sends no Shift"},
        {"linux", "Backspace", "\x7f", {Key(VK_BACK, 8)}},
        {"linux", "Alt+Backspace", "\x1b\x7f", {Key(VK_BACK, 8, Alt)}},
        {"linux", "Alt+F", "\x1b" "f", {Char('f', Alt)}},
        {"linux", "Alt+E", "\x1b" "e", {Char('e', Alt)}},
        {"linux", "Alt+H", "\x1bh", {Char('h', Alt)}},
        {"linux", "F1", "\x1b[[A", {Key(VK_F1)}},
        {"linux", "F10", "\x1b[21~", {Key(VK_F10)}},
        {"linux", "Ctrl+N", "\x0e", {Ctrl('N')}},
        {"linux", "Ctrl+O", "\x0f", {Ctrl('O')}},
        {"linux", "Ctrl+S", "\x13", {Ctrl('S')}},
        {"linux", "Ctrl+Z", "\x1a", {Ctrl('Z')}},
        {"linux", "Ctrl+Y", "\x19", {Ctrl('Y')}},
        {"linux", "Ctrl+X", "\x18", {Ctrl('X')}},
        {"linux", "Ctrl+C", "\x03", {Ctrl('C')}},
        {"linux", "Ctrl+V", "\x16", {Ctrl('V')}},
        {"linux", "Esc", "\x1b", {Key(VK_ESCAPE, 27)}},
        {"linux", "Enter", "\r", {Key(VK_RETURN, 13)}},
        {"linux", "Tab", "\t", {Key(VK_TAB, 9)}},
        {"linux", "click", "\x1b[M +'\x1b[M#+'", {Mouse(MA::Press, MB::Left, 10, 6), Mouse(MA::Release, MB::Left, 10, 6)}},
        // The console keeps Shift+PgUp and Shift+PgDn (its scrollback, where the kernel has one).
    };
    // clang-format on
    return rows;
}

// Both tables as one: a recorded key is followed by quiet, as a person's key press is.
const std::vector<Row>& AllRows()
{
    // Filled by a lambda that runs once, on the first call, and is then shared by the tests. Since
    // all three tables are statics inside functions, each is built when first asked for and none
    // depends on the initialisation order of globals.
    static const std::vector<Row> all = [] {
        // Deliberately a copy: Rows() returns a reference to its const table, and the terminal
        // rows have to be appended to something that can be changed.
        std::vector<Row> rows = Rows();
        // Recasts each recorded key as a Row. The name joins terminal and key, with the story in
        // brackets when its first character is not the terminator: "xterm: Up", but "st:
        // Ctrl+Shift+End (st sends it as End)". Quiet is needed for the lone Esc, which is only
        // settled by a timeout; for complete sequences it also proves that the timeout adds no
        // event of its own.
        for (const TerminalRow& t : TerminalRows())
            rows.push_back(
                {std::string(t.terminal) + ": " + t.key + (*t.story ? std::string(" (") + t.story + ")" : ""), t.bytes,
                 t.expected, After::Quiet});
        return rows;
    }();
    // The table lives until the program ends, so the tests may hold string_views into the bytes of
    // its rows.
    return all;
}

// Feeds the chunks in order to one decoder, then signals what follows them and returns all events.
// The chunks are only views, so the caller's bytes must outlive the call. Both table tests go
// through here, which makes their results comparable: only the places where the input is cut
// differ.
std::vector<InputEvent> Decode(const std::vector<std::string_view>& chunks, After after)
{
    // New for every call, because a decoder carries state between feeds, such as an unfinished
    // sequence or the button last pressed in X10 mode. Sharing one would let a failing row spoil
    // the rows after it.
    InputDecoder decoder;
    std::vector<InputEvent> out;
    // All chunks add to the same vector, so events completed by different reads end up in one
    // ordered list. No timeout is signalled between chunks: an ESC that ends one chunk still
    // belongs with the bytes of the next.
    for (std::string_view chunk : chunks)
        decoder.feed(chunk, out);
    // The timeout is signalled by a direct call instead of waiting, so the tests do not depend on
    // real time. After::More matches neither branch and adds nothing.
    if (after == After::Quiet)
        decoder.flushTimeout(out);
    else if (after == After::End)
        decoder.endOfInput(out);
    // Applies to all three endings: whatever was pending must have become events or been dropped
    // by now. Otherwise the leftover bytes would attach themselves to the next key. It is an
    // EXPECT, so the events are still returned and compared.
    EXPECT_TRUE(decoder.idle()) << "still pending after the row";
    return out;
}

// Feeds each row in one piece. The checks are EXPECTs, so one run reports all the rows that fail
// instead of stopping at the first.
TEST(InputDecoderTest, EncodingsToEvents)
{
    for (const Row& row : AllRows()) {
        SCOPED_TRACE(row.name);
        // The list holds a single view of the row's string. The view takes its length from the
        // string, so rows with a zero byte are passed whole.
        std::vector<InputEvent> got = Decode({row.bytes}, row.after);
        EXPECT_EQ(got, row.expected) << "got " << Describe(got) << "\nwant " << Describe(row.expected);
    }
}

// A read from a terminal can end at any byte, so a sequence may arrive in pieces. A row of n bytes
// is decoded n times here: at n - 1 cuts in two, then once in single bytes. The time grows with
// the square of the row's length, which matters before adding very long rows.
TEST(InputDecoderTest, SplitReadsChangeNothing)
{
    for (const Row& row : AllRows()) {
        SCOPED_TRACE(row.name);
        // Cutting a view copies nothing; substr on the string itself would return temporaries, and
        // views of those would dangle.
        std::string_view bytes = row.bytes;
        // Runs from 1 to size - 1, so neither half is empty. "\x1b[A" is cut after the ESC and
        // after the bracket; a row of one byte has no cut and skips the loop.
        for (size_t cut = 1; cut < bytes.size(); ++cut) {
            std::vector<InputEvent> got = Decode({bytes.substr(0, cut), bytes.substr(cut)}, row.after);
            // An ASSERT, unlike the checks around it: a row that breaks at one cut tends to break
            // at many, and a row with 300 repeated bytes would fill the log. It leaves the whole
            // test, so later rows are not tried in that run.
            ASSERT_EQ(got, row.expected) << "split at " << cut << ": got " << Describe(got);
        }
        // One view per byte, the hardest split: the decoder must carry its state across every
        // position of the sequence, where the loop above interrupts it only once.
        std::vector<std::string_view> single;
        for (size_t i = 0; i < bytes.size(); ++i)
            single.push_back(bytes.substr(i, 1));
        std::vector<InputEvent> got = Decode(single, row.after);
        EXPECT_EQ(got, row.expected) << "byte by byte: got " << Describe(got);
    }
}

// The decoder does no waiting itself: timeoutMs() tells its caller how long to wait for more bytes
// before calling flushTimeout. The test checks which wait applies after each kind of unfinished
// input.
TEST(InputDecoderTest, TimeoutsFollowWhatIsPending)
{
    struct Case {
        const char* name;
        std::string bytes;
        // The expected value of timeoutMs(); -1 means wait without a limit. That is not the same
        // as idle: within a paste the decoder still holds bytes and yet asks for no timeout,
        // because a pause must not end the paste.
        int timeout;
    };
    // The Esc timeout applies where the bytes may already be complete key presses: "\x1b" may be
    // Esc, and "\x1b]" may be Alt+] or the start of a string. One more byte settles it, so
    // "\x1b]0;x" is under the sequence timeout. "\x1b[" is under the sequence timeout as well,
    // although quiet turns it into Alt+[. Expecting the named constants keeps the cases valid when
    // the durations are tuned.
    const Case cases[] = {
        {"nothing", "", -1},
        {"complete key", "a", -1},
        {"lone ESC", "\x1b", InputDecoder::kEscTimeoutMs},
        {"two ESC", "\x1b\x1b", InputDecoder::kEscTimeoutMs},
        {"started CSI", "\x1b[1;", InputDecoder::kSequenceTimeoutMs},
        {"ESC [", "\x1b[", InputDecoder::kSequenceTimeoutMs},
        {"split UTF-8", "\xe6\x97", InputDecoder::kSequenceTimeoutMs},
        {"inside a string", "\x1b]0;x", InputDecoder::kSequenceTimeoutMs},
        {"ESC ] (Alt+] or a string)", "\x1b]", InputDecoder::kEscTimeoutMs},
        {"ESC P (Alt+P or a string)", "\x1bP", InputDecoder::kEscTimeoutMs},
        {"inside a paste: none, however long the link stalls", "\x1b[200~abc", -1},
        {"inside a paste's closing sequence", "\x1b[200~abc\x1b[20", -1},
        {"after a paste", "\x1b[200~abc\x1b[201~", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh decoder; most of them leave something pending, which would
        // change the answer for the next one.
        InputDecoder decoder;
        std::vector<InputEvent> out;
        decoder.feed(c.bytes, out);
        // Asked right after feeding and before any flush, the moment at which a caller would
        // choose how long to wait. The decoded events themselves are not checked here.
        EXPECT_EQ(decoder.timeoutMs(), c.timeout);
    }
}

// A paste whose bytes stall (a slow link) stays a paste across any quiet, wherever the stall
// falls: the bytes after it are pasted text too, never keys.
TEST(InputDecoderTest, PasteOutlastsAnyQuiet)
{
    struct Case {
        const char* name;
        // Must open a paste without completing it, because the test requires that no event has
        // come out and that the decoder is not idle after these bytes.
        std::string beforeQuiet;
        std::string afterQuiet;
        std::vector<InputEvent> expected;
    };
    // With "\x1b[20" held back at the pause, "1~c" completes the closing sequence and gives the
    // paste "ab" followed by the key c. An "x" instead shows it was no end, so the held bytes
    // return to the text: "ab\x1b[20x". The first case breaks its literal after \x0e because the
    // letters d and e would be read as further hex digits.
    const Case cases[] = {
        {"in the text",
         "\x1b[200~abc\x0e",
         "de\x0e f\x1b[201~",
         {Paste("abc\x0e"
                "de\x0e f")}},
        {"in the closing sequence", "\x1b[200~ab\x1b[20", "1~c", {Paste("ab"), Char('c')}},
        {"after a false end", "\x1b[200~ab\x1b[20", "x\x1b[201~", {Paste("ab\x1b[20x")}},
        {"right after the start", "\x1b[200~", " \x1b[201~", {Paste(" ")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputDecoder decoder;
        std::vector<InputEvent> out;
        decoder.feed(c.beforeQuiet, out);
        // A paste is delivered as one event when it ends, so nothing may come out early, not even
        // the text already received.
        EXPECT_TRUE(out.empty()) << Describe(out);
        // Shows that the decoder knows it is inside something, which is what separates this state
        // from an ordinary pause between keys.
        EXPECT_FALSE(decoder.idle());
        decoder.flushTimeout(out);  // as a backend whose clock ran out anyway would
        // The vector is not emptied after the flush, so an event wrongly produced by the timeout
        // would show up in the comparison below, ahead of the paste.
        decoder.feed(c.afterQuiet, out);
        EXPECT_EQ(out, c.expected) << "got " << Describe(out) << "\nwant " << Describe(c.expected);
        EXPECT_TRUE(decoder.idle());
    }
}

// The counterpart of the Alt+x row. The same two bytes mean Alt+x when they arrive without a
// timeout between them, even in separate reads, and Esc followed by x when the timeout falls in
// between.
TEST(InputDecoderTest, EscThenQuietThenKeyIsNotAlt)
{
    InputDecoder decoder;
    std::vector<InputEvent> out;
    decoder.feed("\x1b", out);
    // A lone ESC may be the key or the first byte of a sequence, so it has to be held back and not
    // reported at once.
    EXPECT_TRUE(out.empty());
    // The quiet settles the question as the Esc key. The flush must also forget the held ESC; if
    // it stayed pending, the next byte would turn into Alt+x.
    decoder.flushTimeout(out);
    decoder.feed("x", out);
    std::vector<InputEvent> want = {Key(VK_ESCAPE, 27), Char('x')};
    EXPECT_EQ(out, want) << Describe(out);
}

// A paste larger than the limit must be cut to the limit, and the decoder must go on watching for
// the closing sequence while it discards the rest. If it stopped watching, later keys would be
// taken for pasted text.
TEST(InputDecoderTest, PasteIsCappedAndStillEnds)
{
    InputDecoder decoder;
    std::vector<InputEvent> out;
    // Exceeds the cap by 100000 bytes, so many reads arrive when the text is already full, not
    // just one.
    const size_t total = InputDecoder::kMaxPasteBytes + 100000;
    decoder.feed("\x1b[200~", out);
    std::string chunk(4093, 'p');  // an odd size, so the end sequence falls across reads
    // The last piece is shortened so that exactly total bytes are sent. The subtraction cannot
    // wrap around, because the loop runs only while sent is below total.
    for (size_t sent = 0; sent < total; sent += chunk.size())
        decoder.feed(std::string_view(chunk).substr(0, std::min(chunk.size(), total - sent)), out);
    // The closing sequence comes in two reads, after the cap was passed. This checks that its
    // beginning is still remembered when the decoder no longer stores text. The z behind it shows
    // that normal typing resumes.
    decoder.feed("\x1b[2", out);
    decoder.feed("01~z", out);
    // An ASSERT, because the lines below index both elements; going on with fewer would read
    // beyond the vector.
    ASSERT_EQ(out.size(), 2u) << Describe(out);
    const auto* paste = std::get_if<PasteEvent>(&out[0]);
    ASSERT_NE(paste, nullptr);
    // Exactly the cap: the excess is cut off, but the part that fits is neither shortened further
    // nor thrown away.
    EXPECT_EQ(paste->text.size(), InputDecoder::kMaxPasteBytes);
    // No byte other than p may be in the text. A trace of the opening or closing sequence, such as
    // a stray ESC, would be found here even though the size is right.
    EXPECT_EQ(paste->text.find_first_not_of('p'), std::string::npos);
    EXPECT_EQ(out[1], Char('z'));
    EXPECT_TRUE(decoder.idle());
}

// In X10 reports a release carries code 3 whatever the button, so the decoder has to remember
// which one went down. That makes the result depend on earlier reports, unlike SGR, where the
// release repeats the button number.
TEST(InputDecoderTest, X10ReleaseNamesTheButtonPressed)
{
    InputDecoder decoder;
    std::vector<InputEvent> out;
    // The bytes are offset by 32: '!' is 33, so as a button it is 1, the middle one, and '#' is
    // 35, so 3, a release. As a coordinate '!' is 1, which becomes 0. The first release uses up
    // the remembered button, so the second has none to name and is expected with MB::None.
    decoder.feed("\x1b[M!!!\x1b[M#!!\x1b[M#!!", out);  // middle press, release, a stray release
    std::vector<InputEvent> want = {Mouse(MA::Press, MB::Middle, 0, 0), Mouse(MA::Release, MB::Middle, 0, 0),
                                    Mouse(MA::Release, MB::None, 0, 0)};
    EXPECT_EQ(out, want) << Describe(out);
}

// Random bytes from an alphabet rich in sequence starts never leave the decoder stuck,
// never type a control character as text, and leave it idle at the end of input.
TEST(InputDecoderTest, GarbageNeverTypesControls)
{
    // Introducers, digits, separators and final letters are over-represented compared with
    // uniformly random bytes, so many rounds get deep into sequences, strings and mouse reports.
    // The array also holds the literal's terminating zero, which the "- 1" at the point of use
    // keeps out of the choice.
    static constexpr char kAlphabet[] = "\x1b[O]P_;:<?$~^@0123456789ABCDHMmuIZabc\x07\\\x01\x7f\xc3\xa9\xff\x80";
    // The fixed seed makes each run produce the same inputs, so a failure can be repeated. The C++
    // standard defines the output of mt19937 exactly; reducing it with % instead of a distribution
    // class avoids results that differ between libraries.
    std::mt19937 rng(1234);
    // Adding, removing or reordering a call to rng changes all later inputs, not just those of the
    // current round.
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        // 0 to 63 bytes. Length 0 is a valid round: nothing is fed, and the end of input reaches
        // an untouched decoder.
        size_t length = rng() % 64;
        for (size_t i = 0; i < length; ++i)
            bytes += kAlphabet[rng() % (sizeof kAlphabet - 1)];
        InputDecoder decoder;
        std::vector<InputEvent> out;
        size_t pos = 0;
        while (pos < bytes.size()) {
            // Reads of 1 to 8 bytes, so sequences are often cut. The minimum of 1 guarantees that
            // the loop advances. Near the end n may exceed what is left; substr then shortens the
            // piece, and pos passes the size, which ends the loop.
            size_t n = 1 + rng() % 8;
            decoder.feed(std::string_view(bytes).substr(pos, n), out);
            pos += n;
        }
        // The end of input is used instead of the timeout because the random bytes can open a
        // paste, and a paste stays open across any quiet. Only this call can be required to leave
        // the decoder idle whatever came before.
        decoder.endOfInput(out);
        ASSERT_TRUE(decoder.idle());
        // Only key events are examined. A paste may contain any control bytes, since its text is
        // delivered as sent, and mouse and focus events carry no text.
        for (const InputEvent& e : out) {
            if (const auto* k = std::get_if<KeyEvent>(&e)) {
                // A character below space or DEL only ever comes as its control key.
                if (k->ch < 0x20 && k->ch != 0) {
                    // Characters 8, 9, 13 and 27 may come without Ctrl when they belong to
                    // Backspace, Tab, Enter or Esc; any other code below 0x20 must carry Ctrl, as
                    // byte 1 does when it arrives as Ctrl+A. A character of 0 is let through,
                    // because arrows and function keys have none.
                    bool named = k->vk == VK_BACK || k->vk == VK_TAB || k->vk == VK_RETURN || k->vk == VK_ESCAPE ||
                                 (k->mods & ModCtrl);
                    EXPECT_TRUE(named) << Describe(e);
                }
                // Holds with or without modifiers. DEL must arrive as Backspace with character 8,
                // and the C1 range 0x80 to 0x9F must not come through at all: a raw byte 0x80
                // becomes U+FFFD, which lies outside the range.
                EXPECT_FALSE(k->ch >= 0x7F && k->ch <= 0x9F) << Describe(e);
            }
        }
    }
}

}  // namespace

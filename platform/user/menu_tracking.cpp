// The menu loop (see menu_tracking.h).
#include "user/menu_tracking.h"

#include "text/input_event.h"
#include "text/rect.h"
#include "text/text_measure.h"
#include "user/key_message.h"
#include "user/menu.h"
#include "user/menu_bar.h"
#include "user/menu_popup.h"
#include "user/window.h"

namespace platform {
namespace {

// Runs a command bar's menu as a modal loop from first highlight to posted command. TrackMenuBar
// admits one loop at a time and hands over to a tracker, whose filter turns key and mouse messages
// into three kinds of step: opening a title's popup, moving the selection, or choosing an item.
// These steps set the done flag when the menu is to end, and the loop stops on it or when the
// bar's window is gone. Cleanup then runs in a fixed order, with the command posted last.
bool g_menuLoopActive = false;

constexpr UINT kLastKeyMessage = 0x0109;  // the key and character messages end here

bool IsKeyMessage(UINT m)
{
    return m >= WM_KEYDOWN && m <= kLastKeyMessage;
}
bool IsMouseMessage(UINT m)
{
    return m >= WM_MOUSEMOVE && m <= WM_MOUSEHWHEEL;
}

// The character a key message carries, else the key
// itself for letters and digits.
char32_t KeyCharacter(const MSG& msg)
{
    char32_t ch = KeyCharacterOf(msg.lParam);
    // Control characters, and keys that carry no character, fall through to the key code. For
    // letters and digits that code equals the ASCII character, so F without a character still
    // gives 'F'.
    if (ch >= 0x20)
        return ch;
    if ((msg.wParam >= 'A' && msg.wParam <= 'Z') || (msg.wParam >= '0' && msg.wParam <= '9'))
        return char32_t(msg.wParam);
    return 0;
}

// Serves a single run: the flags and the chosen id are not reset afterwards.
class MenuTracker {
public:
    MenuTracker(HWND bar, MenuInput input) : bar_(bar), owner_(TopLevelOf(bar)), input_(input) {}

    UINT run(int index, MenuStart start)
    {
        // With the capture on the bar, mouse input outside the program's menu windows still
        // arrives, so a press elsewhere can end the menu.
        SetCapture(bar_);
        startedOnBar_ = start == MenuStart::Bar;
        if (start == MenuStart::Popup)
            open(index, input_ == MenuInput::Keyboard);
        else
            highlight(index);
        // open may already have finished the menu, for instance when the title has no submenu.
        if (!done_)
            RunModalLoop([this] { return done_ || !IsWindow(bar_); }, [this](MSG& msg) { return filter(msg); });
        closePopup();
        SetMenuBarActiveTitle(bar_, -1);
        // Another window may have taken the capture meanwhile, and it must keep it.
        if (GetCapture() == bar_)
            ReleaseCapture();
        // Posted, not sent, so the owner handles the command after this loop has unwound and may
        // open a menu or dialog itself.
        if (chosen_ && IsWindow(owner_))
            PostMessageW(owner_, WM_COMMAND, MAKEWPARAM(chosen_, 0), 0);
        return chosen_;
    }

private:
    HMENU barMenu() const { return MenuBarMenu(bar_); }
    Menu* popupMenu() const { return popup_ ? FindMenu(MenuPopupMenu(popup_)) : nullptr; }

    void highlight(int index)
    {
        index_ = index;
        SetMenuBarActiveTitle(bar_, index);
    }

    void closePopup()
    {
        // The popup can already be gone, since destroying its owner destroys it too.
        if (popup_ && IsWindow(popup_))
            DestroyWindow(popup_);
        popup_ = nullptr;
    }

    // Opens title index's popup; the owner may change item state before it shows.
    void open(int index, bool selectFirst)
    {
        closePopup();
        highlight(index);
        HMENU sub = GetSubMenu(barMenu(), index);
        if (!sub) {
            done_ = true;
            return;
        }
        SendMessageW(owner_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(index, 0));
        // The owner's handler can run any code, including destroying these windows or the menu, so
        // all three are checked again. The popup is created after it, and so is sized from the
        // items as the handler left them.
        if (!IsWindow(bar_) || !IsWindow(owner_) || !FindMenu(sub)) {
            done_ = true;
            return;
        }
        RECT title = MenuBarTitleScreenRect(bar_, index);
        // The title's bottom is exclusive, so it is already the first row below the bar.
        popup_ = CreateMenuPopup(owner_, sub, POINT{title.left, title.bottom});
        if (!popup_) {
            done_ = true;
            return;
        }
        if (selectFirst)
            moveSelection(+1, -1);
    }

    // Steps from `from` in direction step to the next item that is not a separator.
    void moveSelection(int step, int from)
    {
        Menu* m = popupMenu();
        if (!m || m->items.empty())
            return;
        int n = int(m->items.size());
        int at = from;
        for (int tries = 0; tries < n; ++tries) {
            // Adding n before the second % is needed because C++ gives a negative remainder for a
            // negative value: with 5 items, Up from 0 gives -1, then 4. Home starts from -1 and
            // End from n, so their first step lands on the first or last item. The n tries end the
            // search when the menu holds nothing but separators.
            at = ((at + step) % n + n) % n;
            if (!m->items[size_t(at)].isSeparator()) {
                SetMenuPopupSelection(popup_, at);
                return;
            }
        }
    }

    void choose(int position)
    {
        Menu* m = popupMenu();
        if (!m || position < 0 || position >= int(m->items.size()))
            return;
        const MenuItem& item = m->items[size_t(position)];
        // The menu stays open for an item that cannot be chosen. Greyed items can still be
        // selected, so this is where they are refused.
        if (item.isSeparator() || item.isPopup() || !item.isEnabled())
            return;
        chosen_ = item.id;
        done_ = true;
    }

    void switchTitle(int step)
    {
        int n = MenuBarTitleCount(bar_);
        if (n == 0)
            return;
        // Wraps at both ends: with 4 titles, Left from 0 gives 3 and Right from 3 gives 0.
        int next = ((index_ + step) % n + n) % n;
        // An open popup carries over to the next title; with none open, just the highlight moves.
        if (popup_)
            open(next, true);
        else
            highlight(next);
    }

    // A letter: an item of the open popup by its mnemonic, else (with Alt, or on the bar)
    // a title by its mnemonic.
    void onLetter(char32_t key, bool alt)
    {
        if (Menu* m = popupMenu()) {
            for (size_t i = 0; i < m->items.size(); ++i) {
                if (!m->items[i].isSeparator() && MnemonicOf(m->items[i].text) == key) {
                    // The first match wins and ends the search even when choose refuses it; a
                    // greyed item is then left selected.
                    SetMenuPopupSelection(popup_, int(i));
                    choose(int(i));
                    return;
                }
            }
            // An open popup swallows a plain letter that matches nothing, while Alt+letter goes on
            // to the bar's titles.
            if (!alt)
                return;
        }
        if (Menu* bar = FindMenu(barMenu()))
            for (size_t i = 0; i < bar->items.size(); ++i)
                if (MnemonicOf(bar->items[i].text) == key) {
                    open(int(i), true);
                    return;
                }
    }

    void onKey(const MSG& msg)
    {
        input_ = MenuInput::Keyboard;
        int selected = popup_ ? MenuPopupSelection(popup_) : -1;
        switch (msg.wParam) {
        case VK_ESCAPE:
            // Esc steps back to the bar only when the bar was entered first (F10);
            // a popup opened straight away (Alt+letter, a click) closes the menu.
            if (popup_ && startedOnBar_ && !openedByMouse_) {
                // The title stays highlighted, so Left and Right still move along the bar and Down
                // opens the popup again.
                closePopup();
            } else {
                done_ = true;
            }
            return;
        case VK_F10:
        case VK_MENU:
            done_ = true;
            return;
        case VK_LEFT:
            switchTitle(-1);
            return;
        case VK_RIGHT:
            switchTitle(+1);
            return;
        case VK_UP:
        case VK_DOWN:
            if (!popup_)
                open(index_, true);
            else
                moveSelection(msg.wParam == VK_DOWN ? +1 : -1, selected);
            return;
        case VK_HOME:
            if (popup_)
                moveSelection(+1, -1);
            return;
        case VK_END:
            if (Menu* m = popupMenu())
                moveSelection(-1, int(m->items.size()));
            return;
        case VK_RETURN:
            if (!popup_)
                open(index_, true);
            else
                choose(selected);
            // With nothing selected this passes -1, which choose ignores.
            return;
        default:
            break;
        }
        if ((CurrentModifiers() & ModCtrl) != 0)
            return;  // Ctrl+letter is no mnemonic
        if (char32_t ch = KeyCharacter(msg))
            onLetter(MnemonicKey(ch), msg.message == WM_SYSKEYDOWN);
    }

    void onMouse(const MSG& msg)
    {
        // Screen cells, as the title and popup lookups below expect.
        POINT p = msg.pt;
        bool press = msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK ||
                     msg.message == WM_RBUTTONDOWN || msg.message == WM_MBUTTONDOWN;
        bool release = msg.message == WM_LBUTTONUP;
        bool move = msg.message == WM_MOUSEMOVE;
        int title = MenuBarTitleAt(bar_, p);
        RECT popupRect{};
        bool inPopup = popup_ && GetWindowRect(popup_, &popupRect) && PointInRect(popupRect, p);
        int item = inPopup ? MenuPopupItemAt(popup_, p) : -1;

        if (press) {
            input_ = MenuInput::Mouse;
            if (title >= 0) {
                if (title == index_ && popup_) {
                    done_ = true;  // the open title again closes the menu
                } else {
                    openedByMouse_ = true;
                    open(title, false);
                }
            } else if (inPopup) {
                // A press only selects; the choice waits for the release, so the pointer can be
                // dragged to another item first. On the frame the item is -1, which clears the
                // selection.
                selectUnlessSeparator(item);
            } else {
                done_ = true;  // anywhere else leaves the menu
            }
            return;
        }
        if (release) {
            // A release on a title does nothing, so the click that opened a popup leaves it open.
            if (inPopup && item >= 0)
                choose(item);
            return;
        }
        if (move) {
            if (inPopup)
                selectUnlessSeparator(item);
            else if (title >= 0 && title != index_ && popup_)
                open(title, false);
        }
    }

    void selectUnlessSeparator(int item)
    {
        Menu* m = popupMenu();
        // The frame and separators clear the selection, so the highlight does not stay on an item
        // the pointer has left.
        if (m && item >= 0 && item < int(m->items.size()) && !m->items[size_t(item)].isSeparator())
            SetMenuPopupSelection(popup_, item);
        else if (popup_)
            SetMenuPopupSelection(popup_, -1);
    }

    // Takes every key and mouse message; the rest is dispatched as usual.
    bool filter(MSG& msg)
    {
        if (IsKeyMessage(msg.message)) {
            // Key-ups and character messages are taken without effect, so a keystroke acts once
            // and does not reach the focused window.
            if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)
                onKey(msg);
            return true;
        }
        if (IsMouseMessage(msg.message)) {
            onMouse(msg);
            return true;
        }
        return false;
    }

    HWND bar_;
    HWND owner_;
    MenuInput input_;
    // Set by a press on a title and kept until the run ends; from then on Esc leaves the menu
    // instead of stepping back to the bar.
    bool openedByMouse_ = false;
    bool startedOnBar_ = false;
    int index_ = -1;
    // Null while only the bar is active; the key and mouse handlers test it to tell the two states
    // apart.
    HWND popup_ = nullptr;
    bool done_ = false;
    UINT chosen_ = 0;
};

}  // namespace

UINT TrackMenuBar(HWND bar, int index, MenuStart start, MenuInput input)
{
    // A bar without a menu has a count of 0, so this turns away every index for it.
    if (g_menuLoopActive || index < 0 || index >= MenuBarTitleCount(bar))
        return 0;
    g_menuLoopActive = true;
    // Clears the flag on every way out, exceptions included; left set, it would block all later
    // menus.
    struct ActiveGuard {
        ~ActiveGuard() { g_menuLoopActive = false; }
    } guard;
    MenuTracker tracker(bar, input);
    return tracker.run(index, start);
}

bool MenuLoopActive()
{
    return g_menuLoopActive;
}

}  // namespace platform

// The menu table and the menu functions of the API (see menu.h).
#include "user/menu.h"

#include <algorithm>
#include <memory>

#include "kernel/handle_table.h"
#include "user/resources.h"
#include "user/window.h"

namespace platform {
namespace {

using MenuTable = HandleTable<Menu, HMENU, HandleKind::Menu>;

MenuTable& Menus()
{
    static MenuTable table;
    return table;
}

// The item addressed by command id (searching submenus, depth first) or by position.
MenuItem* LocateItem(HMENU menu, UINT item, UINT flags, int depth = 0)
{
    // The recursion stops once depth passes 8, so a submenu chain that loops back on itself cannot
    // recurse without end.
    Menu* m = FindMenu(menu);
    if (!m || depth > 8)
        return nullptr;
    // A position counts only within the menu passed in: this returns before any submenu is
    // searched. Because item is unsigned, one bound check is enough.
    if (flags & MF_BYPOSITION)
        return item < m->items.size() ? &m->items[item] : nullptr;
    for (MenuItem& it : m->items) {
        // A popup item is searched through but never matched by its own id, so a command id of 0
        // cannot find one.
        if (it.isPopup()) {
            if (MenuItem* found = LocateItem(it.submenu, item, flags, depth + 1))
                return found;
        } else if (!it.isSeparator() && it.id == item) {
            return &it;
        }
    }
    return nullptr;
}

constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED;

}  // namespace

Menu* FindMenu(HMENU menu)
{
    return Menus().find(menu);
}

void ForgetMenus()
{
    Menus() = {};
}

HMENU CreateMenuFromTemplate(const std::vector<MenuTemplateItem>& items)
{
    // The menu enters the table empty and its items collect in a local vector, because each popup
    // item recurses and inserts further menus before this one is complete.
    HMENU handle = Menus().insert(std::make_unique<Menu>());
    std::vector<MenuItem> built;
    for (const MenuTemplateItem& t : items) {
        MenuItem item;
        item.id = t.id;
        item.text = t.text;
        item.flags = t.flags;
        if (t.flags & MF_POPUP)
            item.submenu = CreateMenuFromTemplate(t.items);
        built.push_back(std::move(item));
    }
    // Look the menu up only now: building submenus inserted into the table.
    FindMenu(handle)->items = std::move(built);
    return handle;
}

// The result is a view into text, so text must outlive it. "&Open\tCtrl+O" gives "&Open", with the
// mnemonic mark still in it.
std::u16string_view MenuItemLabel(std::u16string_view text)
{
    size_t tab = text.find(u'\t');
    return tab == std::u16string_view::npos ? text : text.substr(0, tab);
}

std::u16string_view MenuItemKeyName(std::u16string_view text)
{
    size_t tab = text.find(u'\t');
    return tab == std::u16string_view::npos ? std::u16string_view() : text.substr(tab + 1);
}

}  // namespace platform

using namespace platform;

// Each call builds a new menu tree, even for the same name, so every handle returned needs its own
// DestroyMenu.
HMENU LoadMenuW(HINSTANCE, LPCWSTR name)
{
    std::span<const BYTE> bytes = FindResourceBytes(name, RT_MENU);
    if (bytes.empty())
        return nullptr;
    auto items = ParseMenuTemplate(bytes);
    return items ? CreateMenuFromTemplate(*items) : nullptr;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable)
{
    // enable does two jobs: its MF_BYPOSITION bit picks the lookup and its grey and disable bits
    // give the new state.
    MenuItem* it = LocateItem(menu, item, enable);
    if (!it)
        return -1;
    UINT previous = it->flags & kStateFlags;
    // Only the two state bits change; MF_POPUP and MF_SEPARATOR survive. MF_ENABLED is 0, so it
    // clears both.
    it->flags = (it->flags & ~kStateFlags) | (enable & kStateFlags);
    if (previous != (enable & kStateFlags))
        InvalidateFrame();  // an open popup shows the change
    return BOOL(previous);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    MenuItem* it = LocateItem(menu, item, flags);
    if (!it)
        return UINT(-1);
    UINT state = it->flags & 0xFF & ~UINT(MF_END);
    // MF_SEPARATOR is 0x800, outside the low byte kept above, so it is added separately. An
    // enabled popup of three items reports 0x310: the count 3 in the high byte and MF_POPUP, 0x10.
    state |= it->flags & MF_SEPARATOR;
    // A popup reports its number of items in the high byte of the low word.
    if (it->isPopup())
        if (Menu* sub = FindMenu(it->submenu))
            state |= UINT(sub->items.size() & 0xFF) << 8;
    return state;
}

HMENU GetSubMenu(HMENU menu, int pos)
{
    Menu* m = FindMenu(menu);
    if (!m || pos < 0 || size_t(pos) >= m->items.size())
        return nullptr;
    const MenuItem& it = m->items[size_t(pos)];
    return it.isPopup() ? it.submenu : nullptr;
}

int GetMenuItemCount(HMENU menu)
{
    Menu* m = FindMenu(menu);
    return m ? int(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int pos)
{
    Menu* m = FindMenu(menu);
    if (!m || pos < 0 || size_t(pos) >= m->items.size())
        return UINT(-1);
    const MenuItem& it = m->items[size_t(pos)];
    return it.isPopup() ? UINT(-1) : it.id;
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int cchMax, UINT flags)
{
    MenuItem* it = LocateItem(menu, item, flags);
    if (!it)
        return 0;
    if (!buffer || cchMax <= 0)
        return int(it->text.size());
    // One place is kept for the terminator: with cchMax 5, a text of seven characters is cut to
    // four and 4 is returned.
    size_t n = std::min(it->text.size(), size_t(cchMax) - 1);
    std::copy_n(it->text.data(), n, buffer);
    buffer[n] = 0;
    return int(n);
}

BOOL DestroyMenu(HMENU menu)
{
    // Taking the record out first makes the handle stale and keeps the items alive in this local
    // while the recursion removes submenus from the same table.
    std::unique_ptr<Menu> owned = Menus().take(menu);
    if (!owned)
        return FALSE;
    for (const MenuItem& it : owned->items)
        if (it.submenu)
            DestroyMenu(it.submenu);
    InvalidateFrame();
    return TRUE;
}

// The program's embedded resources read back through the platform's loaders: the menu,
// the accelerator table, the icon group and the About box template, lookup by name without
// case, and the readers' refusal of damaged bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <windows.h>

#include "resources/resource.h"
#include "user/dialog_template.h"
#include "user/resource_formats.h"
#include "user/resources.h"

// The compiled resource file, as the build embeds it.
extern const unsigned char g_tavroResources[];
extern const size_t g_tavroResourcesSize;

using namespace platform;

namespace {

// Makes UTF-16 text comparable with the plain string literals in the tables. Each unit outside
// ASCII becomes one '?', so a surrogate pair gives two.
std::string Narrow(std::u16string_view s)
{
    std::string out;
    for (char16_t c : s)
        out.push_back(c < 0x80 ? char(c) : '?');
    return out;
}

// Goes through find, load and lock as a program would. The span only points at the resource's
// bytes and owns nothing; a resource that is not found gives an empty span.
std::span<const BYTE> Bytes(LPCWSTR name, LPCWSTR type)
{
    HRSRC found = FindResourceW(nullptr, name, type);
    if (!found)
        return {};
    auto* data = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
    return {data, SizeofResource(nullptr, found)};
}

// ---- Menu ----------------------------------------------------------------

struct MenuRow {
    int popup;
    // Separators take up positions too: in File the separator is at 4, so Exit is at 5.
    int position;
    UINT id;  // 0 for separators
    const char* text;
};

// The texts are the stored ones, with '&' before the mnemonic letter and a tab before the
// shortcut. The rows per popup must agree with the counts in the test below: 6, 8 and 1.
const MenuRow kMenuRows[] = {
    {0, 0, IDM_NEW, "&New\tCtrl+N"},
    {0, 1, IDM_OPEN, "&Open...\tCtrl+O"},
    {0, 2, IDM_SAVE, "&Save\tCtrl+S"},
    {0, 3, IDM_SAVEAS, "Save &As..."},
    {0, 4, 0, ""},
    {0, 5, IDM_EXIT, "E&xit"},
    {1, 0, IDM_UNDO, "&Undo\tCtrl+Z"},
    {1, 1, 0, ""},
    {1, 2, IDM_CUT, "Cu&t\tCtrl+X"},
    {1, 3, IDM_COPY, "&Copy\tCtrl+C"},
    {1, 4, IDM_PASTE, "&Paste\tCtrl+V"},
    {1, 5, IDM_DELETE, "De&lete\tDel"},
    {1, 6, 0, ""},
    {1, 7, IDM_SELECTALL, "&Select All"},
    {2, 0, IDM_ABOUT, "&About Tavro..."},
};

TEST(ResourcesTest, MenuReadsBackWithPopupsItemsAndSeparators)
{
    HMENU bar = LoadMenuW(nullptr, u"Tavro");
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(GetMenuItemCount(bar), 3);
    const char* titles[] = {"&File", "&Edit", "&Help"};
    const int counts[] = {6, 8, 1};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(titles[p]);
        WCHAR buffer[64];
        // The returned length leaves out the terminator, so "&File" gives 5.
        ASSERT_EQ(GetMenuStringW(bar, UINT(p), buffer, 64, MF_BYPOSITION), int(strlen(titles[p])));
        EXPECT_EQ(Narrow(buffer), titles[p]);
        EXPECT_EQ(GetMenuItemID(bar, p), UINT(-1));  // popups have no command
        EXPECT_TRUE(GetMenuState(bar, UINT(p), MF_BYPOSITION) & MF_POPUP);
        ASSERT_NE(GetSubMenu(bar, p), nullptr);
        EXPECT_EQ(GetMenuItemCount(GetSubMenu(bar, p)), counts[p]);
    }
    for (const MenuRow& row : kMenuRows) {
        SCOPED_TRACE(std::to_string(row.popup) + "/" + std::to_string(row.position) + " " + row.text);
        HMENU popup = GetSubMenu(bar, row.popup);
        EXPECT_EQ(GetMenuItemID(popup, row.position), row.id);
        UINT state = GetMenuState(popup, UINT(row.position), MF_BYPOSITION);
        EXPECT_EQ((state & MF_SEPARATOR) != 0, row.id == 0);
        EXPECT_EQ(state & (MF_GRAYED | MF_DISABLED), 0u) << "every item starts enabled";
        // Zeroed first, so a separator reads as an empty text whether or not the call writes to
        // the buffer.
        WCHAR buffer[64] = {};
        GetMenuStringW(popup, UINT(row.position), buffer, 64, MF_BYPOSITION);
        EXPECT_EQ(Narrow(buffer), row.text);
        // Separators all have id 0, which can't single one out by command.
        if (row.id != 0) {
            // By command the same item is found from the bar, through the submenus.
            WCHAR byCommand[64] = {};
            GetMenuStringW(bar, row.id, byCommand, 64, MF_BYCOMMAND);
            EXPECT_EQ(Narrow(byCommand), row.text);
        }
    }
    EXPECT_TRUE(DestroyMenu(bar));
}

TEST(ResourcesTest, MenuItemStateByCommandAndByPosition)
{
    HMENU bar = LoadMenuW(nullptr, u"TAVRO");
    ASSERT_NE(bar, nullptr);
    // This handle is taken while the bar is alive and used again after the bar is destroyed, to
    // show that it has gone stale.
    HMENU edit = GetSubMenu(bar, 1);
    // The previous state comes back; an item that is not there gives -1.
    EXPECT_EQ(EnableMenuItem(edit, IDM_CUT, MF_BYCOMMAND | MF_GRAYED), int(MF_ENABLED));
    // Graying twice tells the previous state from the new one: the first call reported enabled,
    // this one reports grayed. MF_ENABLED is 0, so a missing item needs -1 to be told apart from
    // an enabled one.
    EXPECT_EQ(EnableMenuItem(edit, IDM_CUT, MF_BYCOMMAND | MF_GRAYED), int(MF_GRAYED));
    EXPECT_EQ(GetMenuState(edit, IDM_CUT, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    // The popup and the bar reach the same item, so a change made through one is seen through the
    // other.
    EXPECT_EQ(GetMenuState(bar, IDM_CUT, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED) << "found from the bar";
    EXPECT_EQ(EnableMenuItem(edit, IDM_CUT, MF_BYCOMMAND | MF_ENABLED), int(MF_GRAYED));
    EXPECT_EQ(GetMenuState(edit, IDM_CUT, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // The search goes down from the given menu into its submenus, not up or sideways: New is in
    // File, so Edit doesn't find it.
    EXPECT_EQ(EnableMenuItem(edit, IDM_NEW, MF_BYCOMMAND | MF_GRAYED), -1) << "New is not in Edit";
    EXPECT_EQ(EnableMenuItem(edit, 99, MF_BYCOMMAND | MF_GRAYED), -1);
    EXPECT_EQ(EnableMenuItem(edit, 0, MF_BYPOSITION | MF_GRAYED), int(MF_ENABLED));
    EXPECT_EQ(GetMenuState(edit, IDM_UNDO, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED) << "position 0 is Undo";
    // Edit has eight items at positions 0 to 7, so 8 is the first position past the end.
    EXPECT_EQ(EnableMenuItem(edit, 8, MF_BYPOSITION | MF_GRAYED), -1);
    // This failure value has every bit set, so a caller that tests only MF_GRAYED would take a
    // missing item for a grayed one.
    EXPECT_EQ(GetMenuState(edit, 99, MF_BYCOMMAND), UINT(-1));

    // A second load is a separate menu with its own state.
    HMENU other = LoadMenuW(nullptr, u"tavro");
    // Undo was grayed in the first menu just above, and is still enabled in this one.
    EXPECT_EQ(GetMenuState(GetSubMenu(other, 1), IDM_UNDO, MF_BYCOMMAND) & MF_GRAYED, 0u);

    // Destroying the bar destroys its popups; their handles then find nothing.
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_EQ(GetMenuItemCount(bar), -1);
    EXPECT_EQ(GetMenuItemCount(edit), -1);
    EXPECT_EQ(EnableMenuItem(edit, IDM_CUT, MF_BYCOMMAND), -1);
    EXPECT_FALSE(DestroyMenu(bar));
    // The other menu keeps its eight items after the first is destroyed, so the two share no
    // popups.
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(other, 1)), 8);
    DestroyMenu(other);
}

TEST(ResourcesTest, MenuStringIsCutToTheBufferAndCountedWithoutOne)
{
    HMENU bar = LoadMenuW(nullptr, u"Tavro");
    // Filled with a marker so that the terminator must really be written: five units hold the four
    // of "Save" and the zero.
    WCHAR buffer[5] = {u'x', u'x', u'x', u'x', u'x'};
    EXPECT_EQ(GetMenuStringW(bar, IDM_SAVEAS, buffer, 5, MF_BYCOMMAND), 4);
    EXPECT_EQ(std::u16string(buffer), u"Save");
    // With no buffer the call gives the full length without the terminator, 11 for "Save &As...",
    // so a caller has to add one when allocating.
    EXPECT_EQ(GetMenuStringW(bar, IDM_SAVEAS, nullptr, 0, MF_BYCOMMAND), 11);
    EXPECT_EQ(GetMenuStringW(bar, 99, buffer, 5, MF_BYCOMMAND), 0);
    DestroyMenu(bar);
}

// ---- Accelerators ------------------------------------------------------------

TEST(ResourcesTest, AcceleratorTableHasTwelveEntriesInOrder)
{
    struct Row {
        BYTE flags;
        WORD key;
        WORD cmd;
        const char* keys;
    };
    // Flags of 0 mark an entry matched by character, and its key is then a control character such
    // as 14 for Ctrl+N. FVIRTKEY entries hold a key code with the modifiers they need. Undo, Cut,
    // Copy and Paste have two entries each, and the order counts because the loop compares by
    // index.
    const Row expected[] = {
        {0, 14, IDM_NEW, "Ctrl+N"},
        {0, 15, IDM_OPEN, "Ctrl+O"},
        {0, 19, IDM_SAVE, "Ctrl+S"},
        {0, 26, IDM_UNDO, "Ctrl+Z"},
        {FVIRTKEY | FALT, VK_BACK, IDM_UNDO, "Alt+Backspace"},
        {0, 24, IDM_CUT, "Ctrl+X"},
        {FVIRTKEY | FSHIFT, VK_DELETE, IDM_CUT, "Shift+Delete"},
        {0, 3, IDM_COPY, "Ctrl+C"},
        {FVIRTKEY | FCONTROL, VK_INSERT, IDM_COPY, "Ctrl+Insert"},
        {0, 22, IDM_PASTE, "Ctrl+V"},
        {FVIRTKEY | FSHIFT, VK_INSERT, IDM_PASTE, "Shift+Insert"},
        {FVIRTKEY, VK_DELETE, IDM_DELETE, "Delete"},
    };
    HACCEL table = LoadAcceleratorsW(nullptr, u"Tavro");
    ASSERT_NE(table, nullptr);
    // Loading the same table again gives the same handle, whatever the case of the name.
    EXPECT_EQ(LoadAcceleratorsW(nullptr, u"tavro"), table) << "one resource, one table";
    ASSERT_EQ(CopyAcceleratorTableW(table, nullptr, 0), 12);
    ACCEL entries[16] = {};
    // The result is the number of entries copied, not the room offered: 16 slots receive 12.
    ASSERT_EQ(CopyAcceleratorTableW(table, entries, 16), 12);
    for (size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(expected[i].keys);
        EXPECT_EQ(entries[i].fVirt, expected[i].flags);
        EXPECT_EQ(entries[i].key, expected[i].key);
        EXPECT_EQ(entries[i].cmd, expected[i].cmd);
    }
    // With less room than entries, the copy stops at the room given.
    EXPECT_EQ(CopyAcceleratorTableW(table, entries, 3), 3);
    // The pointer leads to readable memory that even holds ACCEL entries, yet it was not handed
    // out as a table, so the count is 0.
    EXPECT_EQ(CopyAcceleratorTableW(reinterpret_cast<HACCEL>(entries), nullptr, 0), 0) << "not a table";
}

// ---- Icon ----------------------------------------------------------------

// The picture sources the icon file is generated from.
std::vector<std::string> ReadPicture(const std::string& name)
{
    // A file that can't be opened yields no rows, which the row count check in the icon test then
    // reports.
    std::ifstream in(std::string(TAVRO_SOURCE_DIR) + "/resources/icon/" + name);
    std::vector<std::string> rows;
    // Blank lines and lines starting with ';' are not picture rows. A fully clear row therefore
    // needs some character for its pixels and can't be left empty.
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != ';')
            rows.push_back(line);
    return rows;
}

TEST(ResourcesTest, IconGroupHoldsA32AndA16PixelBlackAndWhiteImage)
{
    auto group = ParseIconGroup(Bytes(u"Tavro", RT_GROUP_ICON));
    ASSERT_TRUE(group);
    ASSERT_EQ(group->size(), 2u);
    // The larger image comes first in the group, and the loop relies on that order.
    const int sizes[] = {32, 16};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(sizes[i]);
        const IconGroupEntry& e = (*group)[i];
        EXPECT_EQ(e.width, sizes[i]);
        EXPECT_EQ(e.height, sizes[i]);
        EXPECT_EQ(e.bitCount, 1);
        EXPECT_EQ(e.colorCount, 2);
        // A group entry holds only a description and an id; the pixels are a separate RT_ICON
        // resource under that id. The entry's byte count must equal that resource's size.
        std::span<const BYTE> bytes = Bytes(MAKEINTRESOURCEW(e.id), RT_ICON);
        EXPECT_EQ(bytes.size(), e.bytes);
        auto image = ParseIconImage(bytes);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, sizes[i]);
        // An icon's bitmap header stores twice the height, to cover the colour and the mask part.
        // The parsed height is that of the picture alone.
        EXPECT_EQ(image->height, sizes[i]);
        EXPECT_EQ(image->bitCount, 1);

        // The committed icon file matches its picture source, pixel for pixel.
        auto rows = ReadPicture("tavro" + std::to_string(sizes[i]) + ".txt");
        // Must hold before the loops index the rows, hence an assertion that ends the test.
        ASSERT_EQ(rows.size(), size_t(sizes[i]));
        for (int y = 0; y < sizes[i]; ++y) {
            for (int x = 0; x < sizes[i]; ++x) {
                char c = rows[size_t(y)][size_t(x)];
                // '#' is dark and 'o' is light; any other character stands for a clear pixel. Row
                // 0 is the top line of the text, so at() has to count rows from the top as well.
                IconPixel want = c == '#' ? IconPixel::Dark : c == 'o' ? IconPixel::Light : IconPixel::Clear;
                ASSERT_EQ(image->at(x, y), want) << "pixel " << x << "," << y;
            }
        }
    }
}

// ---- About box template --------------------------------------------------------

TEST(ResourcesTest, AboutBoxTemplateHasItsFiveItems)
{
    HRSRC found = FindResourceW(nullptr, u"ABOUTBOX", RT_DIALOG);
    ASSERT_NE(found, nullptr);
    // The loaded handle is used directly as a pointer to the template, and this form of the parser
    // gets no size. The test with a template built in memory passes one.
    auto* tmpl = static_cast<LPCDLGTEMPLATEW>(LoadResource(nullptr, found));
    auto dialog = ParseDialogTemplate(tmpl);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->style, WS_POPUP | WS_DLGFRAME);
    EXPECT_EQ(dialog->exStyle, 0u);
    EXPECT_EQ((std::vector<int>{dialog->x, dialog->y, dialog->cx, dialog->cy}), (std::vector<int>{0, 0, 120, 80}));
    EXPECT_TRUE(dialog->title.empty());
    EXPECT_TRUE(dialog->menu.empty());
    EXPECT_TRUE(dialog->windowClass.empty());
    // The style has no DS_SETFONT, so the template carries no point size or face name.
    EXPECT_FALSE(dialog->hasFont);

    struct Row {
        const char* className;
        WORD id;
        const char* text;
        short x, y, cx, cy;
        DWORD style;
    };
    const DWORD child = WS_CHILD | WS_VISIBLE;
    // The four static items share the id 0xFFFF, so they can be told apart only by their order.
    // The first two even share a text: for the SS_ICON item "Tavro" names an icon, for the next it
    // is the words shown. The icon's 0 by 0 size is expected just as stored.
    const Row expected[] = {
        {"static", 0xFFFF, "Tavro", 8, 8, 0, 0, child | SS_ICON},
        {"static", 0xFFFF, "Tavro", 0, 12, 120, 8, child | SS_CENTER | WS_GROUP},
        {"static", 0xFFFF, "Editor for Microsoft Windows CE", 0, 36, 120, 8, child | SS_CENTER | WS_GROUP},
        {"static", 0xFFFF, "Copyright (c) 2026 the Tavro developers", 0, 48, 120, 8, child | SS_CENTER | WS_GROUP},
        {"button", IDOK, "OK", 45, 60, 32, 14, child | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    };
    ASSERT_EQ(dialog->items.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(expected[i].text);
        const DialogItemTemplate& item = dialog->items[i];
        EXPECT_EQ(Narrow(item.className), expected[i].className);
        EXPECT_EQ(item.id, expected[i].id);
        // Even the icon is referred to by name, not by number.
        EXPECT_FALSE(item.text.ordinal);
        EXPECT_EQ(Narrow(item.text.text), expected[i].text);
        EXPECT_EQ(item.x, expected[i].x);
        EXPECT_EQ(item.y, expected[i].y);
        EXPECT_EQ(item.cx, expected[i].cx);
        EXPECT_EQ(item.cy, expected[i].cy);
        EXPECT_EQ(item.style, expected[i].style);
        EXPECT_EQ(item.exStyle, 0u);
        EXPECT_TRUE(item.creationData.empty());
    }
}

// A template built in memory, as an application may hand one over: a font, a class by
// name, an ordinal text and creation data, which the resource script does not use.
TEST(ResourcesTest, DialogTemplateWithFontClassNameAndOrdinalText)
{
    // The format is a run of 16-bit words, so only the items' DWORD alignment needs care here.
    std::vector<uint16_t> words;
    // The low half goes first, the little-endian order of a DWORD in the template.
    auto dword = [&](uint32_t v) {
        words.push_back(uint16_t(v));
        words.push_back(uint16_t(v >> 16));
    };
    // Strings are stored with their terminator and without a length.
    auto str = [&](std::u16string_view s) {
        for (char16_t c : s)
            words.push_back(c);
        words.push_back(0);
    };
    // DS_SETFONT announces the point size and face name that follow the title; without it a reader
    // would take those words for the first item.
    dword(WS_POPUP | WS_CAPTION | DS_SETFONT);
    dword(0);
    words.insert(words.end(), {2, 10, 20, 200, 100});  // count, x, y, cx, cy
    // The word 0xFFFF announces an ordinal in place of a string.
    words.insert(words.end(), {0xFFFF, 7});            // menu by ordinal
    str(u"MyClass");
    str(u"Title");
    words.push_back(8);
    str(u"Tahoma");
    // An odd number of words ends halfway through a DWORD. The header takes 33 words here, so one
    // is added and the first item starts at word 34.
    if (words.size() % 2)
        words.push_back(0);  // items start on a DWORD
    dword(WS_CHILD | WS_VISIBLE | SS_ICON);
    dword(0);
    words.insert(words.end(), {1, 2, 3, 4, 0xFFFF});                    // x, y, cx, cy, id
    // 0x0082 is the predefined number of the static class, and the parser is expected to give back
    // its name. The 2 counts the bytes of creation data that follow.
    words.insert(words.end(), {0xFFFF, 0x0082, 0xFFFF, 5, 2, 0xABCD});  // static, icon 5, 2 bytes
    // The first item ends after word 49, so this adds one more and the second item starts at word
    // 50.
    if (words.size() % 2)
        words.push_back(0);
    dword(WS_CHILD);
    dword(0);
    words.insert(words.end(), {5, 6, 7, 8, 300});
    str(u"MyControl");
    str(u"Text");
    // The zero says that the second item has no creation data, and it is still required. The whole
    // template is 75 words or 150 bytes, so the cuts at 148 and 149 bytes below must fail too.
    words.push_back(0);

    auto t = ParseDialogTemplate(words.data(), words.size() * 2);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->menu.ordinal, std::optional<WORD>(7));
    EXPECT_EQ(t->windowClass.text, u"MyClass");
    EXPECT_EQ(t->title, u"Title");
    EXPECT_TRUE(t->hasFont);
    EXPECT_EQ(t->pointSize, 8);
    EXPECT_EQ(t->faceName, u"Tahoma");
    ASSERT_EQ(t->items.size(), 2u);
    EXPECT_EQ(t->items[0].className, u"static");
    EXPECT_EQ(t->items[0].text.ordinal, std::optional<WORD>(5));
    // The word 0xABCD lies in memory low byte first.
    EXPECT_EQ(t->items[0].creationData, (std::vector<BYTE>{0xCD, 0xAB}));
    EXPECT_EQ(t->items[1].className, u"MyControl");
    EXPECT_EQ(t->items[1].id, 300);
    EXPECT_EQ(t->items[1].text.text, u"Text");

    // Any truncation fails cleanly instead of reading past the end.
    for (size_t n = 0; n < words.size() * 2; ++n)
        EXPECT_FALSE(ParseDialogTemplate(words.data(), n)) << "cut at " << n;
}

// ---- Lookup and damaged bytes ------------------------------------------------

TEST(ResourcesTest, NamesMatchWithoutCaseAndTypesMustAgree)
{
    struct Row {
        LPCWSTR name;
        LPCWSTR type;
        bool found;
    };
    // The whole name has to match, so a shorter name or a trailing space finds nothing. A string
    // such as "#1" means the number 1, and "#4" is the number of RT_MENU, while the word "MENU" is
    // just another type name.
    const Row rows[] = {
        {u"Tavro", RT_MENU, true},
        {u"TAVRO", RT_MENU, true},
        {u"tavro", RT_ACCELERATOR, true},
        {u"tAvRo", RT_GROUP_ICON, true},
        {u"aboutbox", RT_DIALOG, true},
        {u"AboutBox", RT_DIALOG, true},
        {u"Tavro", RT_DIALOG, false},
        {u"ABOUTBOX", RT_MENU, false},
        {u"Tavr", RT_MENU, false},
        {u"Tavro ", RT_MENU, false},
        {u"#1", RT_ICON, true},
        {MAKEINTRESOURCEW(2), RT_ICON, true},
        {MAKEINTRESOURCEW(3), RT_ICON, false},
        {u"Tavro", u"#4", true},
        {u"Tavro", u"MENU", false},
    };
    for (const Row& row : rows) {
        // A name made from a number is not a pointer. It is printed as a number, because Narrow
        // would read memory at that address.
        SCOPED_TRACE(IS_INTRESOURCE(row.name) ? std::to_string(uintptr_t(row.name)) : Narrow(row.name));
        EXPECT_EQ(FindResourceW(nullptr, row.name, row.type) != nullptr, row.found);
    }
    // Loading the null result of a failed lookup gives null again, and the size of an unknown
    // handle is 0.
    EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, reinterpret_cast<HRSRC>(uintptr_t(0x12345678))), 0u);
}

TEST(ResourcesTest, DamagedBytesAreRefusedWithoutReadingPastTheEnd)
{
    // Every cut of the menu and accelerator resources fails; none reads beyond it
    // (the sanitizer build would see that).
    std::span<const BYTE> menu = Bytes(u"Tavro", RT_MENU);
    // The uncut resource has to parse first; otherwise the refusals below would prove nothing
    // about the cuts.
    ASSERT_TRUE(ParseMenuTemplate(menu));
    for (size_t n = 0; n < menu.size(); ++n)
        EXPECT_FALSE(ParseMenuTemplate(menu.first(n))) << "menu cut at " << n;
    std::span<const BYTE> accel = Bytes(u"Tavro", RT_ACCELERATOR);
    // Entries are 8 bytes long: a cut at 16 gives a table of two entries, one at 12 is refused,
    // and one at 0 is an empty table.
    for (size_t n = 0; n < accel.size(); ++n) {
        auto parsed = ParseAcceleratorTable(accel.first(n));
        // A cut on an entry boundary is a shorter table; anywhere else it is refused.
        EXPECT_EQ(bool(parsed), n % 8 == 0) << "accelerators cut at " << n;
        if (parsed) {
            EXPECT_EQ(parsed->size(), n / 8);
        }
    }
    for (LPCWSTR id : {MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(2)}) {
        std::span<const BYTE> icon = Bytes(id, RT_ICON);
        for (size_t n = 0; n < icon.size(); ++n)
            EXPECT_FALSE(ParseIconImage(icon.first(n))) << "icon cut at " << n;
    }

    // The resource file itself: a cut inside a record is refused, a cut between records
    // reads the records before it.
    std::span<const BYTE> file(g_tavroResources, g_tavroResourcesSize);
    // The data of each entry points into the file's own bytes. The loop relies on this when it
    // compares addresses and works out offsets, and the bytes must outlive the entries.
    auto all = ParseResourceFile(file);
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 6u) << "menu, accelerators, two icon images, icon group, dialog";
    for (size_t n = 0; n < file.size(); ++n) {
        auto part = ParseResourceFile(file.first(n));
        if (!part)
            continue;
        // Ends the test before the comparison below could index past the full list.
        ASSERT_LE(part->size(), all->size()) << "cut at " << n;
        for (size_t i = 0; i < part->size(); ++i)
            EXPECT_EQ((*part)[i].data.data(), (*all)[i].data.data()) << "cut at " << n;
        const ResourceEntry* lastRead = part->empty() ? nullptr : &part->back();
        constexpr size_t kMarkerRecord = 32;  // the leading empty record
        // The offset where reading ended: the end of the last entry's data or, with no entry yet,
        // the end of the leading record if the cut leaves it whole.
        size_t readTo = lastRead ? size_t(lastRead->data.data() + lastRead->data.size() - file.data())
                                 : (n >= kMarkerRecord ? kMarkerRecord : 0);
        EXPECT_LE(readTo, n);
        // Up to three bytes may be left over, as padding to the next DWORD: data that ends at
        // offset 46 and a cut at 48 leave two. Four or more would mean that the parser stopped
        // early and still reported success.
        EXPECT_LT(n - readTo, 4u) << "a whole header or data block was dropped at cut " << n;
    }
}

}  // namespace

// The handle table behind every kind of handle: which handles find their object and which
// find nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "kernel/handle_table.h"

using namespace platform;

namespace {

using Windows = HandleTable<int, HWND, HandleKind::Window>;
using Menus = HandleTable<int, HMENU, HandleKind::Menu>;

// Both tables hold plain ints and differ only in handle type and kind, and the four values differ
// so that a wrong hit shows which object was reached.
struct Tables {
    Windows windows;
    Menus menus;
    HWND live = nullptr;     // names 1
    HWND removed = nullptr;  // named 2, taken out; its slot now holds 3
    HWND reused = nullptr;   // names 3, in the slot 2 had
    HMENU menu = nullptr;    // names 4, in the menu table's first slot
};

Tables Filled()
{
    Tables t;
    t.live = t.windows.insert(std::make_unique<int>(1));
    t.removed = t.windows.insert(std::make_unique<int>(2));
    // The take has to come before the insert of 3. That insert then gets the freed slot, and the
    // removed handle points at a slot in use instead of an empty one.
    t.windows.take(t.removed);
    t.reused = t.windows.insert(std::make_unique<int>(3));
    // First insert into its table, just as live was in the window table, so the slot alone cannot
    // tell the two handles apart.
    t.menu = t.menus.insert(std::make_unique<int>(4));
    return t;
}

struct Row {
    const char* name;
    HWND (*handle)(const Tables&);
    int found;  // the object's value, 0 for nothing
};

const Row kRows[] = {
    {"a live handle", [](const Tables& t) { return t.live; }, 1},
    {"the handle of a taken object", [](const Tables& t) { return t.removed; }, 0},
    {"a new object in the taken one's slot", [](const Tables& t) { return t.reused; }, 3},
    {"a menu handle", [](const Tables& t) { return reinterpret_cast<HWND>(t.menu); }, 0},
    {"NULL", [](const Tables&) { return HWND(nullptr); }, 0},
    {"INVALID_HANDLE_VALUE", [](const Tables&) { return reinterpret_cast<HWND>(INVALID_HANDLE_VALUE); }, 0},
    {"a made-up number", [](const Tables&) { return reinterpret_cast<HWND>(uintptr_t(1)); }, 0},
};

TEST(HandleTable, FindsOnlyLiveHandlesOfItsKind)
{
    Tables t = Filled();
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        int* found = t.windows.find(row.handle(t));
        // 0 can stand for nothing because no table holds an object of value 0.
        EXPECT_EQ(found ? *found : 0, row.found);
    }
}

TEST(HandleTable, HandlesAreNeitherNullNorInvalidNorGivenTwice)
{
    Tables t = Filled();
    std::vector<HWND> seen{t.live, t.removed, t.reused};
    for (HWND h : seen) {
        EXPECT_NE(h, nullptr);
        EXPECT_NE(reinterpret_cast<HANDLE>(h), INVALID_HANDLE_VALUE);
    }
    EXPECT_NE(t.removed, t.reused);
}

TEST(HandleTable, AFreshTableForgetsEveryObject)
{
    Tables t = Filled();
    // The handles in t keep their old values while the objects go with the replaced table, so both
    // find and take must come back empty.
    t.windows = {};
    EXPECT_EQ(t.windows.find(t.live), nullptr);
    EXPECT_EQ(t.windows.take(t.reused), nullptr);
}

}  // namespace

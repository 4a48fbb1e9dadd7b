// The text under an open menu: the terminal's cursor does not show through the menu, and
// a paste that arrives while the menu is open does not go into the text behind it.
#include <gtest/gtest.h>

#include "support/editor_fixture.h"

using namespace tavro_test;

namespace {

class OpenMenu : public EditorTest {};

TEST_F(OpenMenu, HidesTheCaretOnlyWhereItCoversIt)
{
    auto& s = start();
    s.type(u"abc");
    platform::CaretPos caret = s.caret();
    ASSERT_TRUE(caret.visible);
    s.alt('f');  // the File menu opens over the start of the text
    EXPECT_FALSE(s.caret().visible) << s.screenText();
    s.escape();
    EXPECT_EQ(s.caret(), caret);
    s.alt('e');  // the Edit menu opens further right and leaves the caret clear
    EXPECT_EQ(s.caret(), caret) << s.screenText();
    s.escape();
}

TEST_F(OpenMenu, APasteWhileItIsOpenIsDropped)
{
    auto& s = start();
    s.type(u"abc");
    s.alt('e');
    s.paste("pasted");
    s.escape();
    EXPECT_EQ(viewText(), "abc");
    s.paste("later");
    EXPECT_EQ(viewText(), "abclater");
}

}  // namespace

// The editor names its files in messages escaped as every quoted input is.
#include <gtest/gtest.h>

#include "editor.h"

namespace {

TEST(QuotedMessages, TheEditorNamesItsFilesEscaped)
{
    set_editor_file("dir\x1b[2J\xFF/cre\nature.txt");
    EXPECT_EQ(editor_file(), "dir\\x1b[2J\\xff/cre\\nature.txt");
    EXPECT_EQ(editor_output(), "dir\\x1b[2J\\xff/creature.new");
    set_editor_file("creature.txt");
    EXPECT_EQ(editor_file(), "creature.txt");
    EXPECT_EQ(editor_output(), "creature.new");
}

} // namespace

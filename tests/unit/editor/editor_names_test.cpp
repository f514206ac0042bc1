// The editor names its files in messages escaped as every quoted input is.
#include <gtest/gtest.h>

#include "editor.h"

namespace {

TEST(QuotedMessages, TheEditorNamesItsFilesEscaped)
{
    editor ed;
    set_editor_file(ed, "dir\x1b[2J\xFF/cre\nature.txt");
    EXPECT_EQ(editor_file(ed), "dir\\x1b[2J\\xff/cre\\nature.txt");
    EXPECT_EQ(editor_output(ed), "dir\\x1b[2J\\xff/creature.new");
    set_editor_file(ed, "creature.txt");
    EXPECT_EQ(editor_file(ed), "creature.txt");
    EXPECT_EQ(editor_output(ed), "creature.new");
}

} // namespace

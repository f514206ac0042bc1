// The one keymap: the manual page's KEYS, --help and the ? box list every
// row of it, and no key is claimed twice.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "keymap.h"

namespace {

// The tags of the .TP paragraphs of the manual page's KEYS section, as
// plain text (".B s S Ctrl\-S" -> "s S Ctrl-S").
std::vector<std::string> manual_keys()
{
    // A manual page that cannot be opened gives no lines, so the result is empty and not an error;
    // the caller asserts on that before it compares.
    std::ifstream in(TEST_SOURCE_DIR "/doc/creature-editor.1");
    std::vector<std::string> tags;
    std::string line;
    bool inside = false, tag_next = false;
    while (std::getline(in, line)) {
        if (line.starts_with(".SH ")) {
            // Each heading decides anew: only the exact line ".SH KEYS" opens the section, and the
            // next .SH closes it.
            inside = line == ".SH KEYS";
        } else if (inside && line.starts_with(".TP")) {
            // The tag stands on the line after .TP, so the flag carries over to the next turn of
            // the loop.
            tag_next = true;
        } else if (tag_next) {
            tag_next = false;
            std::string tag = line.starts_with(".B ") ? line.substr(3) : line;
            // Each replacement takes out a backslash, so the text shrinks and the loop must end.
            for (size_t at; (at = tag.find("\\-")) != std::string::npos;)
                tag.replace(at, 2, "-");
            tags.push_back(tag);
        }
    }
    return tags;
}

std::vector<std::string> keymap_keys()
{
    std::vector<std::string> keys;
    for (const key_binding &b : keymap())
        keys.emplace_back(b.keys);
    return keys;
}

TEST(Keymap, TheManualPageListsEveryRowInOrder)
{
    const std::vector<std::string> tags = manual_keys();
    ASSERT_FALSE(tags.empty()) << "no KEYS section read";
    EXPECT_EQ(tags, keymap_keys());
}

TEST(Keymap, HelpOfTheProgramIsTheTablesList)
{
    FILE *p = popen(EDITOR_BIN " --help", "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    // Read to the end before pclose, so that a long help text cannot block the program on a full
    // pipe.
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    ASSERT_EQ(pclose(p), 0);
    const std::string keys = "\nKeys:\n" + keymap_help() + "\n";
    EXPECT_NE(out.find(keys), std::string::npos) << out;
    // Each row starts a line of its own, its text beside it.
    for (const key_binding &b : keymap()) {
        // Two blanks and the keys, filled up to 24 columns: "s S Ctrl-S" takes 12 and gets 12
        // blanks more. Keys of over 22 characters would be cut here and then not be found.
        std::string start = std::string("  ") + b.keys;
        start.resize(24, ' ');
        // Only the help's first line is looked for, as later lines have no keys beside them.
        const std::string first(b.help, std::string_view(b.help).find('\n') == std::string_view::npos
                                            ? std::string_view(b.help).size()
                                            : std::string_view(b.help).find('\n'));
        EXPECT_NE(keys.find("\n" + start + first + "\n"), std::string::npos) << b.keys;
    }
}

TEST(Keymap, EveryCodeHasOneRowAndEveryDispatchedRowAnAction)
{
    std::set<int> seen;
    for (const key_binding &b : keymap()) {
        SCOPED_TRACE(b.keys);
        const bool dispatched = b.codes[0] != 0;
        EXPECT_EQ(dispatched, b.act != nullptr);
        EXPECT_EQ(dispatched, b.scope != key_scope::page && b.scope != key_scope::terminal);
        // Zero marks an unused place in codes, so it is skipped and may recur.
        for (int c : b.codes)
            if (c != 0) {
                EXPECT_TRUE(seen.insert(c).second) << "code " << c << " in two rows";
                // Compared by address: the lookup must return the table's own row, not a copy.
                EXPECT_EQ(keymap_row(c), &b);
            }
    }
    EXPECT_EQ(keymap_row(0), nullptr);
    EXPECT_EQ(keymap_row('x'), nullptr);
}

TEST(Keymap, TheBoxListsItsRowsAndTheCompareOnesOnlyWhileComparing)
{
    for (bool comparing : {false, true}) {
        SCOPED_TRACE(comparing ? "comparing" : "alone");
        std::string text;
        for (const std::string &line : keymap_box_lines(comparing)) {
            EXPECT_LE(line.size(), 76u) << line; // no wrap at 80 columns
            text += line + "\n";
        }
        EXPECT_TRUE(text.starts_with("Keys: ")) << text;
        for (const key_binding &b : keymap()) {
            if (!b.box_keys)
                continue;
            // The lines were joined with newlines, so an item broken over two lines of the box
            // counts as missing.
            const std::string item = std::string(b.box_keys) + " " + b.box_text;
            const bool shown = text.find(item) != std::string::npos;
            EXPECT_EQ(shown, comparing || b.scope != key_scope::compare) << item << "\n" << text;
        }
    }
}

} // namespace

// The journal of unsaved edits: its lines as edits, undos and redos are
// made, its removal by a save, its reading (hostile journals too), the fit
// check, and the question at start restoring or keeping it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "boxes.h"
#include "codes.h"
#include "driver_fixture.h"
#include "editor.h"
#include "journal_text.h"

namespace fs = std::filesystem;

namespace {

using driver_test::read_file;

// Relative, so it is found in the scratch directory that SetUp makes the current one.
constexpr const char *JOURNAL = "creature.new.unsaved";
// The path by which a journal line names a value: the page titles and the item's name, in lower
// case with dashes. It stands for values[5].
const std::string HEALTH = "creature-variables/basic-stats-for-wizard/health";

// The base fixture loads its sample from memory; these tests also need creature.txt on disk.
class JournalTest : public driver_test::EditorFixture {
protected:
    JournalTest() : EditorFixture("journal_test_") {}

    void SetUp() override
    {
        // Must come first, since it moves into the scratch directory. Written before it,
        // creature.txt would land in the directory the tests were started from.
        EditorFixture::SetUp();
        std::ofstream("creature.txt", std::ios::binary) << driver_test::sample_file();
    }
    // Wizard's health, 1005 as loaded, set to 10057.
    void edit_health() { keys({13, 13, 13, '7', 13}); }
    // The header names the file by its full path, though the editor was given only a relative
    // name.
    std::string header() const { return journal_header(fs::current_path().string() + "/creature.txt"); }
    // A fresh editor at start, as main leaves it before the first frame.
    void start_again()
    {
        // Removes creature.new but not the journal, so one written beforehand is still there for
        // show_start_notices to find.
        reset();
        show_start_notices(*ed);
    }
};

TEST_F(JournalTest, EveryEditUndoAndRedoIsALineAtOnceAndASaveRemovesIt)
{
    EXPECT_FALSE(fs::exists(JOURNAL)); // none before the first edit
    edit_health();
    EXPECT_EQ(read_file(JOURNAL), header() + HEALTH + ": 1005 -> 10057\n");
    // An undo and a redo are appended as edits of their own, with old and new value in the
    // direction of the change. No earlier line is taken back.
    keys({'u', 18});
    EXPECT_EQ(read_file(JOURNAL), header() + HEALTH + ": 1005 -> 10057\n" + HEALTH + ": 10057 -> 1005\n" +
                                      HEALTH + ": 1005 -> 10057\n");
    keys({'q'});
    EXPECT_TRUE(fs::exists(JOURNAL)); // quitting leaves it
    // Lets the same editor go on after the quit, with its edit and its undo history intact.
    ed->finished = false;
    keys({'s'});
    EXPECT_FALSE(fs::exists(JOURNAL));
    // Edits after a save start from the saved file, which the next journal names.
    keys({'u'});
    // The undo reaches back past the save. The file on disk now holds 10057, so that is the old
    // value, and the header names creature.new as the file the edits start from.
    EXPECT_EQ(read_file(JOURNAL), journal_header(fs::current_path().string() + "/creature.new") + HEALTH +
                                      ": 10057 -> 1005\n");
}

TEST_F(JournalTest, ReadingKeepsWholeLinesAndRefusesWhatIsNoJournal)
{
    struct read_case {
        const char *name;
        std::string text;
        bool reads;
        size_t entries;
    };
    const std::string h = journal_header("/x/creature.txt");
    // A last line without its newline is dropped because its value may be incomplete: the 1 in "12
    // -> 1" could be the start of a longer number. A whole line that is no edit makes the entire
    // journal unreadable, while a blank line is skipped.
    const read_case cases[] = {
        {"header and two edits", h + "a/b: 1 -> 2\n\nc/d: Yes -> No\n", true, 2},
        {"cut short mid-line: the part is left out", h + "a/b: 1 -> 2\nc/d: 12 -> 1", true, 1},
        {"cut short in the header", "# creature-editor: unsaved edits of /x/cre", false, 0},
        {"no header", "a/b: 1 -> 2\n", false, 0},
        {"another program's comment", "# a patch\na/b: 1 -> 2\n", false, 0},
        {"a setting, not an edit", h + "a/b = 2\n", false, 0},
        {"garbage", h + "a/b: 1 -> 2\n\x01\x02 garbage\n", false, 0},
        {"no old value", h + "a/b:  -> 2\n", false, 0},
    };
    for (const read_case &c : cases) {
        SCOPED_TRACE(c.name);
        journal_contents j;
        // read_journal returns an error text, empty on success, so empty() is compared with
        // whether the case should read.
        EXPECT_EQ(read_journal(c.text, j).empty(), c.reads);
        if (c.reads) {
            EXPECT_EQ(j.file, "/x/creature.txt");
            EXPECT_EQ(j.entries.size(), c.entries);
        }
    }
}

// Each line's old value is checked against what the lines before it left, and the first against
// the file. After 1005 -> 7 a line starting from 8 fails, because the value would be 7 by then.
TEST_F(JournalTest, FitsOnlyWhereEveryOldValueIsWhatTheFileHolds)
{
    struct fit_case {
        const char *name;
        std::string lines;
        bool fits;
        size_t edits;
    };
    const fit_case cases[] = {
        {"one edit", HEALTH + ": 1005 -> 7\n", true, 1},
        {"set and set back: no edit", HEALTH + ": 1005 -> 7\n" + HEALTH + ": 7 -> 1005\n", true, 0},
        {"the file changed since", HEALTH + ": 1006 -> 7\n", false, 0},
        {"a later line's old value breaks the chain", HEALTH + ": 1005 -> 7\n" + HEALTH + ": 8 -> 9\n", false, 0},
        {"no such value", "creature-variables/no-such/health: 1005 -> 7\n", false, 0},
        {"a value it cannot take", HEALTH + ": 1005 -> lots\n", false, 0},
    };
    for (const fit_case &c : cases) {
        SCOPED_TRACE(c.name);
        journal_contents j;
        ASSERT_EQ(read_journal(header() + c.lines, j), "");
        // Receives one edit for each value that ends up different from the file, so 1005 -> 7 ->
        // 1005 leaves it empty.
        std::vector<std::pair<std::string, std::string>> net;
        // The check must not apply anything: all cases share one loaded file, and the second again
        // starts from 1005 after the first fitted.
        EXPECT_EQ(journal_fits(ed->file, j, net), c.fits);
        if (c.fits) {
            EXPECT_EQ(net.size(), c.edits);
        }
    }
}

TEST_F(JournalTest, EnterRestoresAsUnsavedEditsAndEscKeepsTheJournalAside)
{
    const std::string text = header() + HEALTH + ": 1005 -> 7\n";
    for (int answer : {key::ENTER, key::ESC}) {
        SCOPED_TRACE(answer);
        // Clears what an earlier round may have set aside, so that the file found at the end was
        // made by this one.
        fs::remove(std::string(JOURNAL) + "~");
        std::ofstream(JOURNAL, std::ios::binary) << text;
        start_again();
        ASSERT_TRUE(ed->popup);
        editor_key(*ed, answer);
        EXPECT_FALSE(ed->popup);
        const int32_t health = ed->file.store.data.values[5];
        if (answer == key::ENTER) {
            EXPECT_EQ(health, 7);
            // A restored journal counts as one unsaved change, which a single undo takes back.
            EXPECT_EQ(change_count(*ed), 1u);
            // The journal goes on from its own lines; an undo is one more.
            keys({'u'});
            EXPECT_EQ(ed->file.store.data.values[5], 1005);
            EXPECT_EQ(read_file(JOURNAL), text + HEALTH + ": 7 -> 1005\n");
        } else {
            EXPECT_EQ(health, 1005);
            // Esc moves the journal to the name with "~" and its bytes unchanged, so the edits are
            // not lost and the next start does not ask about them again.
            EXPECT_FALSE(fs::exists(JOURNAL));
            EXPECT_EQ(read_file(std::string(JOURNAL) + "~"), text);
        }
    }
}

TEST_F(JournalTest, AJournalThatDoesNotFitIsNamedAndLeftAsItIs)
{
    const std::string lines = HEALTH + ": 1005 -> 7\n";
    // The three reasons for refusal are an old value that is not in the file, a header naming
    // another file although its line would fit, and a body that cannot be read. None of them may
    // lead to the question.
    const std::string cases[] = {
        header() + HEALTH + ": 1006 -> 7\n",                      // the file changed since
        journal_header("/no/such/creature.txt") + lines,          // another file's
        header() + "garbage\n",                                   // not a journal
    };
    for (const std::string &text : cases) {
        SCOPED_TRACE(text);
        std::ofstream(JOURNAL, std::ios::binary) << text;
        start_again();
        EXPECT_FALSE(ed->popup);
        EXPECT_NE(ed->save_line.find("Unsaved edits in creature.new.unsaved "), std::string::npos);
        EXPECT_NE(ed->save_line.find(": not restored"), std::string::npos);
        EXPECT_EQ(ed->file.store.data.values[5], 1005);
        // The refused journal stays under its own name, byte for byte, and the store keeps its
        // loaded values.
        EXPECT_EQ(read_file(JOURNAL), text);
    }
}

} // namespace

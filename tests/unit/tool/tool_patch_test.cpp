// The patch reader: what each line or CSV row becomes, the refusals and the
// place they name, and files no one would write on purpose.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "hostile_bytes.h"
#include "tool/patch.h"
#include "tool/text_out.h"

using namespace std::string_literals;
using tool::patch;
using tool::patch_entry;
using tool::patch_kind;
using tool::read_patch;

namespace {

using hostile::pick_bytes;
using hostile::repeat;

// "LINE|path|value" for a setting, "LINE|path|+=value" for one with an
// operator, "LINE|path|old|value" for a condition.
std::string describe(const patch_entry &e)
{
    // Puts an entry on one line so that whole lists can be compared, and a failure shows the
    // place, the path and the values together.
    std::string s = std::to_string(e.line) + "|" + e.path + "|";
    if (e.kind == patch_kind::conditional)
        s += e.old_value + "|";
    // An entry without an operator has a zero here, which must not end up in the text.
    if (e.op)
        s += std::string(1, e.op) + "=";
    return s + e.value;
}

// Keeps the order of the entries, so a comparison checks the order as well.
std::vector<std::string> describe(const patch &p)
{
    std::vector<std::string> out;
    for (const auto &e : p.entries)
        out.push_back(describe(e));
    return out;
}

// The canonical lines of p read back to the same paths, values and kinds.
void expect_reprints_the_same(const patch &p)
{
    // Prints the entries one a line and reads that text again. A path or value that patch_line
    // writes in a way the reader splits elsewhere shows up as a difference.
    std::string text;
    for (const auto &e : p.entries)
        text += tool::patch_line(e) + "\n";
    patch again;
    ASSERT_EQ(read_patch(text, "again", again), "") << text;
    // Stops here when the counts differ, as the loop indexes both lists.
    ASSERT_EQ(again.entries.size(), p.entries.size());
    for (size_t k = 0; k < p.entries.size(); ++k) {
        const patch_entry &a = p.entries[k], &b = again.entries[k];
        EXPECT_EQ(a.kind, b.kind) << tool::patch_line(a);
        EXPECT_EQ(a.path, b.path);
        EXPECT_EQ(a.old_value, b.old_value);
        EXPECT_EQ(a.value, b.value);
        EXPECT_EQ(a.op, b.op);
        // Comments, blank lines and line breaks inside quotes are not printed, so the second
        // reading numbers the entries 1, 2, 3 whatever their first lines were.
        EXPECT_EQ(b.line, k + 1);
    }
}

// Shared by the text and the CSV tests; `entries` holds the form that describe() gives.
struct ReadCase {
    const char *name;
    std::string input;
    std::vector<std::string> entries;
};

// GoogleTest finds this by the type's namespace and prints the name instead of the raw bytes of
// the case.
void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.name; }

class PatchTextRead : public ::testing::TestWithParam<ReadCase> {};

// An empty return from read_patch means success. The check of `csv` makes sure that the form was
// recognised by the contents, including first lines that look much like a header.
TEST_P(PatchTextRead, GivesTheEntriesWritten)
{
    const ReadCase &c = GetParam();
    patch p;
    ASSERT_EQ(read_patch(c.input, "p.txt", p), "");
    EXPECT_FALSE(p.csv);
    EXPECT_EQ(p.file_name, "p.txt");
    EXPECT_EQ(describe(p), c.entries);
    expect_reprints_the_same(p);
}

// A condition splits at its first arrow and at the last colon before it: "Spells > Cost:: 4 -> 5"
// has the path "Spells > Cost:", and "a: 1 -> 2 -> x:y" the new value "2 -> x:y". Skipped lines
// still count, hence 9 for the entry after eight lines of remarks and blanks. Some literals are
// split after a \x escape because a following hex digit, such as a, b or 5, would be read as part
// of it.
const ReadCase TEXT_READS[] = {
    {"slugged_path", "creature-variables/basic-stats-for-wizard/health = 300\n",
     {"1|creature-variables/basic-stats-for-wizard/health|300"}},
    {"display_form", "Creature variables > Basic stats for Wizard > Health = 300\n",
     {"1|Creature variables > Basic stats for Wizard > Health|300"}},
    {"no_spaces", "a=5\nb:4->5\n", {"1|a|5", "2|b|4|5"}},
    {"number_forms_kept_as_written", "a = -5\nb = +5\nc = 0x10\nd = - 5\ne = 99999999999\nf = 1  2\n",
     {"1|a|-5", "2|b|+5", "3|c|0x10", "4|d|- 5", "5|e|99999999999", "6|f|1  2"}},
    {"index_paths", "#12 = 5\n#0: 4 -> 5\n", {"1|#12|5", "2|#0|4|5"}},
    {"comments_and_blank_lines",
     "; a remark\n# another\n#\n   ; indented\n\t# tab first\n#x = 5\n\n \t \nlast = 1\n", {"9|last|1"}},
    // '#' is a number's name only as digits followed by the end, a space or
    // tab, '=' or ':'; anything else after it makes the line a comment.
    {"hash_number_or_comment",
     "#1st pass\n#12=5\n#12\t= 6\n#3: 1 -> 2\n#12x = 5\n# 12 = 5\n#-1 = 5\n#007 = 1\n##1 = 2\n",
     {"2|#12|5", "3|#12|6", "4|#3|1|2", "8|#007|1"}},
    {"set_path_with_colons", "Spell: Cost: = 5\n", {"1|Spell: Cost:|5"}},
    {"condition_path_with_colon", "Spells > Cost:: 4 -> 5\n", {"1|Spells > Cost:|4|5"}},
    {"condition_display_form", "Creature variables > Basic stats for Wizard > Health: 250 -> 300\n",
     {"1|Creature variables > Basic stats for Wizard > Health|250|300"}},
    {"condition_new_value_holds_arrow_and_colon", "a: 1 -> 2 -> x:y\n", {"1|a|1|2 -> x:y"}},
    {"set_value_holds_equals", "a = b = c\n", {"1|a|b = c"}},
    {"condition_value_holds_equals", "a: b=c -> d=e\n", {"1|a|b=c|d=e"}},
    {"labels_as_values", "room: None -> Melee\n", {"1|room|None|Melee"}},
    {"trailing_spaces_and_tabs", "a = 5 \t \nb: 1  ->  2\t\n", {"1|a|5", "2|b|1|2"}},
    {"crlf", "a = 1\r\n; x\r\nb: 1 -> 2\r\n", {"1|a|1", "3|b|1|2"}},
    {"mixed_line_ends", "a = 1\nb = 2\r\nc = 3", {"1|a|1", "2|b|2", "3|c|3"}},
    {"cr_before_end_of_input", "a = 1\r", {"1|a|1"}},
    {"byte_order_mark", "\xEF\xBB\xBF" "a = 1\n", {"1|a|1"}},
    {"byte_order_mark_before_comment", "\xEF\xBB\xBF; x\na = 1\n", {"2|a|1"}},
    {"utf8_and_high_bytes_kept", "Caf\xC3\xA9 > \xFF = \xE2\x82\xAC" "5\n", {"1|Caf\xC3\xA9 > \xFF|\xE2\x82\xAC" "5"}},
    {"empty_input", "", {}},
    {"only_a_mark", "\xEF\xBB\xBF", {}},
    {"byte_order_marks_of_joined_files", "a = 1\n\xEF\xBB\xBF; x\n\xEF\xBB\xBF" "b = \xEF\xBB\xBF" "2\xEF\xBB\xBF\n",
     {"1|a|1", "3|b|2\xEF\xBB\xBF"}},
    {"first_line_with_comma_but_no_header", "path, values = 3\n", {"1|path, values|3"}},
    {"entry_naming_path_and_value_columns", "a = 1,path,value\n\"b\",path: 1 -> 2,value\n",
     {"1|a|1,path,value", "2|\"b\",path|1|2,value"}},
    {"arrow_naming_path_and_value_columns", "path,value: 1 -> 2\n", {"1|path,value|1|2"}},
    // The byte directly before the first '=' is the operator; a space keeps
    // a pattern's last '*' in the path.
    {"operators", "a += 100\nb-=5%\nc *=1.1\nd/= 2\n#12+=1\n",
     {"1|a|+=100", "2|b|-=5%", "3|c|*=1.1", "4|d|/=2", "5|#12|+=1"}},
    {"star_before_equals_multiplies", "a/*=2\nbasic-stats-for-*/health*=1.1\n",
     {"1|a/|*=2", "2|basic-stats-for-*/health|*=1.1"}},
    {"star_and_space_before_equals_sets_a_pattern", "a/* = 2\nb* =3\n", {"1|a/*|2", "2|b*|3"}},
    {"space_between_operator_and_equals", "a + = 5\n", {"1|a +|5"}},
    {"operator_values_kept_as_written", "a += 1e3\nb *= --1\nc += %\nd -= =5\n",
     {"1|a|+=1e3", "2|b|*=--1", "3|c|+=%", "4|d|-==5"}},
    {"only_the_first_equals_splits", "a = +=5\nb == 5\n", {"1|a|+=5", "2|b|= 5"}},
};

// GoogleTest needs test names that are unique in the suite and made of letters, digits and
// underscores, so the names in the table must keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, PatchTextRead, ::testing::ValuesIn(TEXT_READS),
                         [](const auto &info) { return std::string(info.param.name); });

// `error` is the whole message, from the file name and line to the quoted text.
struct RefuseCase {
    const char *name;
    std::string input;
    std::string error;
};

void PrintTo(const RefuseCase &c, std::ostream *os) { *os << c.name; }

class PatchRefused : public ::testing::TestWithParam<RefuseCase> {};

// The entries must be empty even when good lines came before the bad one, as in "a = 1" followed
// by a NUL byte: a refused patch leaves nothing to apply by half.
TEST_P(PatchRefused, NamesThePlace)
{
    const RefuseCase &c = GetParam();
    patch p;
    EXPECT_EQ(read_patch(c.input, "p.txt", p), c.error);
    EXPECT_TRUE(p.entries.empty());
}

// As long as the longest quotation in a message. It must stand above REFUSALS, which copies it at
// start-up: objects in one source file are initialised in the order they are written.
const std::string X60 = std::string(60, 'x');

const RefuseCase REFUSALS[] = {
    {"operator_without_path", "+= 5\n", "p.txt:1: not a patch line: '+= 5'"},
    {"operator_without_operand", "a +=\n", "p.txt:1: a: no value"},
    {"csv_value_is_an_operator", "path,value\na,-=5\n",
     "p.txt:2: a: a CSV value is a value, not an operator: '-=5' (operators go in lines `path += 5`)"},
    {"sheet_row_making_an_arrow", "a-*,b\n>x,1\n", "p.txt:2: not a row name: '>x'"},
    {"sheet_column_twice", "a*,b, b\n", "p.txt:1: the header names column 'b' twice"},
    {"sheet_field_past_the_header", "a*,b\nx,1,2\n", "p.txt:2: a field past the header's 2 columns"},
    // text form
    {"nul_byte", "a = 1\nb\0 = 2\n"s, "p.txt:2: NUL byte"},
    {"nul_byte_in_a_comment", "; \0\n"s, "p.txt:1: NUL byte"},
    {"control_character", "a = 1\x01\n", "p.txt:1: control character 0x01"},
    {"escape_in_a_comment", "a = 1\n; \x1b[1m\n", "p.txt:2: control character 0x1B"},
    {"delete", "a\x7f = 1\n", "p.txt:1: control character 0x7F"},
    {"lone_cr_line_ends", "a = 1\rb = 2\r", "p.txt:1: CR without LF (lines must end in LF or CRLF)"},
    {"utf16_little_endian", "\xFF\xFE" "a\0 \0=\0"s, "p.txt:1: UTF-16 text (save it as UTF-8)"},
    {"utf16_big_endian", "\xFE\xFF\0a"s, "p.txt:1: UTF-16 text (save it as UTF-8)"},
    {"utf16_mark_without_nul_is_text", "\xFF\xFE" "a\n", "p.txt:1: not a patch line: '\\xff\\xfea'"},
    {"not_a_patch_line", "a = 1\n\nhealth 300\n", "p.txt:3: not a patch line: 'health 300'"},
    {"arrow_without_colon", "a -> b\n", "p.txt:1: not a patch line: 'a -> b'"},
    {"setting_with_arrow_value", "a = 1 -> 2\n", "p.txt:1: not a patch line: 'a = 1 -> 2'"},
    {"colon_after_arrow_only", "a -> b: c\n", "p.txt:1: not a patch line: 'a -> b: c'"},
    {"index_without_value", "#12\n", "p.txt:1: not a patch line: '#12'"},
    {"no_path", "  = 5\n", "p.txt:1: not a patch line: '= 5'"},
    {"condition_without_path", ": 1 -> 2\n", "p.txt:1: not a patch line: ': 1 -> 2'"},
    {"condition_path_with_equals", "a = b: 1 -> 2\n", "p.txt:1: not a patch line: 'a = b: 1 -> 2'"},
    {"no_value", "a = 1\nhealth = \t\n", "p.txt:2: health: no value"},
    {"no_old_value", "a:  -> 2\n", "p.txt:1: a: no old value"},
    {"no_new_value", "a: 1 ->\n", "p.txt:1: a: no new value"},
    {"long_line_cut_to_60_characters", X60 + "yyyy\n", "p.txt:1: not a patch line: '" + X60 + "...'"},
    {"cut_after_whole_characters", std::string(59, 'x') + "\xC3\xA9zz\n",
     "p.txt:1: not a patch line: '" + std::string(59, 'x') + "\xC3\xA9...'"},
    {"invalid_utf8_escaped", "a\xC3(b\xFF\n", "p.txt:1: not a patch line: 'a\\xc3(b\\xff'"},
    {"first_error_wins", "a\nb\0\n"s, "p.txt:1: not a patch line: 'a'"},
    // CSV form
    {"csv_unterminated_quote", "path,value\na,\"5\nb,6\n", "p.txt:2: unterminated quoted field"},
    {"semicolon_csv_text_after_quote", "path;value\n\"a\"x;5\n", "p.txt:2: text after the closing quote of a field"},
    {"semicolon_csv_no_path", "path;value\n;5\n", "p.txt:2: no path"},
    {"semicolons_without_the_columns_are_text", "path;values\n", "p.txt:1: not a patch line: 'path;values'"},
    {"csv_unterminated_quote_after_quoted_lines", "path,value,display\na,1,\"x\ny\"\nb,2,\"z\n",
     "p.txt:4: unterminated quoted field"},
    {"csv_text_after_closing_quote", "path,value\na,\"5\"x\n", "p.txt:2: text after the closing quote of a field"},
    {"csv_nul_in_quoted_field", "path,value,display\na,1,\"x\ny\0\"\n"s, "p.txt:3: NUL byte"},
    {"csv_nul_in_header", "path,value\0\n"s, "p.txt:1: NUL byte"},
    {"csv_lone_cr", "path,value\ra,1\r", "p.txt:1: CR without LF (lines must end in LF or CRLF)"},
    {"csv_control_character", "path,value\na,\x02\n", "p.txt:2: control character 0x02"},
    {"csv_no_path", "path,value\n,5\n", "p.txt:2: no path"},
    {"csv_row_too_short_for_path", "value,type,path\n5,number\n", "p.txt:2: no path"},
    {"csv_row_too_short_for_value", "path,value\na\n", "p.txt:2: a: no value"},
    {"csv_blank_value", "path,value\na,  \n", "p.txt:2: a: no value"},
    {"csv_line_break_in_path", "path,value\n\"a\nb\",1\n", "p.txt:2: line break in the path"},
    {"csv_line_break_in_value", "path,value\na,\"1\r\n\"\n", "p.txt:2: a: line break in the value"},
    {"csv_arrow_in_value", "path,value\na,1 -> 2\n", "p.txt:2: a: a value cannot hold '->'"},
    {"csv_equals_in_path", "path,value\na=b,1\n", "p.txt:2: not a path: 'a=b'"},
    {"csv_arrow_in_path", "path,value\na->b,1\n", "p.txt:2: not a path: 'a->b'"},
    {"csv_comment_as_path", "path,value\n; a,1\n", "p.txt:2: not a path: '; a'"},
    {"csv_two_path_columns", "path,value,Path\na,1,b\n", "p.txt:1: the header names a path or value column twice"},
};

// "Cases" can be used for each of the three suites, as the suite's own name tells them apart.
INSTANTIATE_TEST_SUITE_P(Cases, PatchRefused, ::testing::ValuesIn(REFUSALS),
                         [](const auto &info) { return std::string(info.param.name); });

class PatchCsvRead : public ::testing::TestWithParam<ReadCase> {};

// The same checks as for the text form, plus the kind: a CSV row states a value and has no place
// for an old one.
TEST_P(PatchCsvRead, GivesTheRowsAsSettings)
{
    const ReadCase &c = GetParam();
    patch p;
    ASSERT_EQ(read_patch(c.input, "p.csv", p), "");
    EXPECT_TRUE(p.csv);
    EXPECT_EQ(describe(p), c.entries);
    for (const auto &e : p.entries)
        EXPECT_EQ(e.kind, patch_kind::set);
    // patch_line writes the text form, so this also shows that each row has a text line with the
    // same meaning.
    expect_reprints_the_same(p);
}

const ReadCase CSV_READS[] = {
    {"listing_columns",
     "path,value,type,limits,index,line,column,display\n"
     "creature-variables/basic-stats-for-wizard/health,300,number,-2147483648..2147483647,17,3,9,"
     "Creature variables > Basic stats for Wizard > Health\n"
     "rooms/lair/kind,Melee,choice,\"None, Melee, Ranged\",40,12,2,Rooms > Lair > Kind\n",
     {"2|creature-variables/basic-stats-for-wizard/health|300", "3|rooms/lair/kind|Melee"}},
    {"any_column_order_and_case", "Display,VALUE,Path\nA > B,7,a/b\n", {"2|a/b|7"}},
    {"header_names_padded_and_quoted", "\" path \", \"Value\"\na,1\n", {"2|a|1"}},
    {"quoted_value_with_comma", "path,value\na,\"1,5\"\n", {"2|a|1,5"}},
    {"doubled_quotes", "path,value\n\"a \"\"b\"\"\",\"\"\"x\"\"\"\n", {"2|a \"b\"|\"x\""}},
    {"quoted_line_breaks_in_other_columns_count_lines",
     "path,value,display\na,1,\"two\nlines\"\nb,2,\"three\r\nmore\r\nlines\"\nc,3,x\n",
     {"2|a|1", "4|b|2", "7|c|3"}},
    {"crlf", "path,value\r\na,1\r\nb,2\r\n", {"2|a|1", "3|b|2"}},
    {"byte_order_mark", "\xEF\xBB\xBFpath,value\na,1\n", {"2|a|1"}},
    {"byte_order_mark_starting_a_row", "path,value\n\xEF\xBB\xBF" "a,1\n", {"2|a|1"}},
    {"blank_rows_skipped", "path,value,type\n\n,,\n , \t,\na,1,\n\"\",\"\"\n", {"5|a|1"}},
    {"fields_trimmed_inside_and_out", "path,value\n  a  , \" 5 \" \n", {"2|a|5"}},
    {"extra_fields_ignored", "path,value\na,1,x,y,z\n", {"2|a|1"}},
    {"header_only", "path,value\n", {}},
    {"no_final_line_end", "path,value\na,1", {"2|a|1"}},
    {"quoted_last_field_at_end", "path,value\na,\"1\"", {"2|a|1"}},
    {"quote_inside_unquoted_field_is_text", "path,value\na\"b,1\n", {"2|a\"b|1"}},
    {"index_and_display_paths", "path,value\n#12,5\nA > Cost:,-5\n", {"2|#12|5", "3|A > Cost:|-5"}},
    {"number_forms_kept", "path,value\na,+5\nb,0x10\nc,- 5\nd,99999999999\n",
     {"2|a|+5", "3|b|0x10", "4|c|- 5", "5|d|99999999999"}},
    // Separated by ';', as spreadsheets save CSV where ',' is the decimal point.
    {"semicolons", "path;value;type\r\na/b;7;number\r\nc;Melee, Ranged;choice\r\n",
     {"2|a/b|7", "3|c|Melee, Ranged"}},
    {"semicolons_quoted", "\xEF\xBB\xBF\"Path\";\"Value\"\n\"a;b\";\"1;5\"\n\" \";\"\"\n", {"2|a;b|1;5"}},
    {"semicolons_empty_first_header", ";path;value\n1;a;5\n", {"2|a|5"}},
    {"comma_wins_over_semicolon", "path,value,x;y\na;b,1,z\n", {"2|a;b|1"}},
    // A sheet: the rows' pattern, then the columns; a cell's path is the
    // pattern with its row, '/' and its column.
    {"sheet_of_creatures",
     "creature-variables/basic-stats-for-*,health,not-do-jobs/dig\r\nwizard,500,yes\r\n,,\r\n\"horned-reaper\",,\"no\"\r\n",
     {"2|creature-variables/basic-stats-for-wizard/health|500",
      "2|creature-variables/basic-stats-for-wizard/not-do-jobs/dig|yes",
      "4|creature-variables/basic-stats-for-horned-reaper/not-do-jobs/dig|no"}},
    {"sheet_of_a_table_with_semicolons_and_a_short_row", "\xEF\xBB\xBFrooms/*;cost;health\nportal;350\nlair; 1 ;2;;\n",
     {"2|rooms/portal/cost|350", "3|rooms/lair/cost|1", "3|rooms/lair/health|2"}},
    {"sheet_cell_shaped_as_a_path_is_a_value", "a*,b\nx,c/d\n", {"2|ax/b|c/d"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, PatchCsvRead, ::testing::ValuesIn(CSV_READS),
                         [](const auto &info) { return std::string(info.param.name); });

// What the listing writes with csv_field reads back field for field.
TEST(PatchCsv, ReadsWhatCsvFieldWrote)
{
    // Values with the separator, with quotes and with both, which the writer has to quote and the
    // reader has to undo.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"a", "1"},         {"Rooms > Lair, east", "Melee, Ranged"}, {"say \"hi\"", "\"q\""},
        {"x", "a,\"b\",c"}, {"#3", "-7"},
    };
    // Holds both kinds of line end, a comma and quotes. It comes first in each row, so a mistake
    // in reading it would shift the path and the value after it.
    const std::string display = "one\r\ntwo, \"three\"\nfour";
    std::string csv = "display,path,value\r\n";
    for (const auto &[path, value] : rows)
        csv += tool::csv_field(display) + "," + tool::csv_field(path) + "," + tool::csv_field(value) + "\r\n";
    patch p;
    ASSERT_EQ(read_patch(csv, "p.csv", p), "");
    // Stops before the loop if a row was lost or split, since the loop indexes the entries by row.
    ASSERT_EQ(p.entries.size(), rows.size());
    for (size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(p.entries[k].path, rows[k].first);
        EXPECT_EQ(p.entries[k].value, rows[k].second);
        EXPECT_EQ(p.entries[k].line, 2 + 3 * k); // each display field spans three lines
    }
}

// Undoing has to run backwards: a went from 1 to 2 to 3, so 3 -> 2 must come before 2 -> 1, or its
// old value would not match.
TEST(PatchReverse, SwapsOldAndNewLastFirst)
{
    patch p;
    ASSERT_EQ(read_patch("a: 1 -> 2\n; x\na: 2 -> 3\n#5: -- -> 7\n", "p.txt", p), "");
    ASSERT_EQ(tool::reverse_patch(p), "");
    // The entries keep the line numbers they were read with, so a message about a reversed entry
    // still points into the file.
    EXPECT_EQ(describe(p), (std::vector<std::string>{"4|#5|7|--", "3|a|3|2", "1|a|2|1"}));
    // A setting has no old value to go back to: refused by its place, the
    // patch left as it was read.
    ASSERT_EQ(read_patch("a: 1 -> 2\nb = 5\n", "p.txt", p), "");
    EXPECT_EQ(tool::reverse_patch(p), "p.txt:2: b: a setting has no old value to go back to (a reversed patch "
                                      "takes `path: old -> new` lines)");
    // Both entries are in their first order and unswapped, though the first could have been
    // reversed. The three entries of the earlier read are gone: read_patch replaces what the patch
    // held.
    EXPECT_EQ(describe(p), (std::vector<std::string>{"1|a|1|2", "2|b|5"}));
}

// The line numbers 3 and 9 are not printed. A path that ends in a colon gets a second one from the
// condition, and the reader takes the last as the separator.
TEST(PatchLine, IsTheTextForm)
{
    patch_entry set{patch_kind::set, "a/b", "", "-5", 3};
    patch_entry cond{patch_kind::conditional, "A > Cost:", "4", "5", 9};
    EXPECT_EQ(tool::patch_line(set), "a/b = -5");
    EXPECT_EQ(tool::patch_line(cond), "A > Cost:: 4 -> 5");
}

// ---- files no one would write on purpose ----

size_t line_count(const std::string &s)
{
    // A last line without a line end counts as a line; an empty text has none.
    return std::count(s.begin(), s.end(), '\n') + (!s.empty() && s.back() != '\n');
}

// Holds a function and not the text, so that a megabyte of input is built only when its test runs.
struct HostileCase {
    const char *name;
    std::string (*make)();
};

void PrintTo(const HostileCase &c, std::ostream *os) { *os << c.name; }

// About a megabyte each: random bytes, random bytes from the separators of each form, and long
// runs of a single separator. Such runs make a reader slow if it searches the rest of the line
// again at each separator. repeat("a:->", 1 << 18) is 4 bytes 262,144 times.
const HostileCase HOSTILE[] = {
    {"random_binary", [] { return pick_bytes(1 << 20, 1, ""); }},
    {"random_patch_bytes", [] { return pick_bytes(1 << 20, 2, "ab#;:=->\n\n\n \t\"\r,0"); }},
    {"random_csv_bytes", [] { return "path,value\n" + pick_bytes(1 << 20, 3, "ab\",,\n\r -=>;#"); }},
    {"random_printable_lines", [] { return pick_bytes(1 << 20, 4, "abc:= ->\n#;5"); }},
    {"megabyte_of_line_ends", [] { return std::string(1 << 20, '\n'); }},
    {"megabyte_of_colons_then_arrow", [] { return std::string(1 << 20, ':') + "->1\n"; }},
    {"megabyte_of_arrows", [] { return repeat("a:->", 1 << 18); }},
    {"megabyte_of_quotes", [] { return "path,value\n" + std::string(1 << 20, '"'); }},
    {"megabyte_of_commas", [] { return "path,value\n" + std::string(1 << 20, ','); }},
};

class PatchHostile : public ::testing::TestWithParam<HostileCase> {};

// Read or refused with a line inside the file, and what was read prints back.
TEST_P(PatchHostile, IsReadOrRefusedWithItsPlace)
{
    // Built once and kept, since the lines of the same text are counted below.
    const std::string input = GetParam().make();
    patch p;
    std::string error = read_patch(input, "h.txt", p);
    if (!error.empty()) {
        std::smatch m;
        // The message must start with the file name, a line number and some text. Only its first
        // 200 bytes are shown, in case it quotes a huge line.
        ASSERT_TRUE(std::regex_search(error, m, std::regex("^h\\.txt:([0-9]+): ."))) << error.substr(0, 200);
        // The match above guarantees digits here, which std::stoul needs so as not to throw.
        size_t line = std::stoul(m[1]);
        EXPECT_GE(line, 1u);
        EXPECT_LE(line, line_count(input));
        // Keeps a message readable: a line of a megabyte must be cut, even when its bytes are
        // escaped and take more room.
        EXPECT_LE(error.size(), 200u);
        // After a refusal there are no entries to print back.
        return;
    }
    for (const auto &e : p.entries)
        ASSERT_LE(e.line, line_count(input));
    expect_reprints_the_same(p);
}

INSTANTIATE_TEST_SUITE_P(Files, PatchHostile, ::testing::ValuesIn(HOSTILE),
                         [](const auto &info) { return std::string(info.param.name); });

// One line, one quoted field and one bad line, each of a megabyte or more, to show that no fixed
// buffer cuts them.
TEST(PatchHostileSizes, MegabyteLinesAreReadExactly)
{
    // 1,048,576 digits are far beyond any integer type; the reader must keep them as text.
    const std::string big(1 << 20, '7');
    patch p;
    ASSERT_EQ(read_patch("a = " + big + "  \n", "p.txt", p), "");
    ASSERT_EQ(p.entries.size(), 1u);
    EXPECT_EQ(p.entries[0].value, big);

    ASSERT_EQ(read_patch("path,value,display\na,1,\"" + big + ",\n" + big + "\"\nb,2\n", "p.csv", p), "");
    EXPECT_EQ(describe(p), (std::vector<std::string>{"2|a|1", "4|b|2"}));

    // The megabyte is quoted by its first 60 characters.
    EXPECT_EQ(read_patch(big + "\n", "p.txt", p), "p.txt:1: not a patch line: '" + big.substr(0, 60) + "...'");
}

// A million entries in either form: linear, and well under a second.
TEST(PatchHostileSizes, MillionLinesReadInLinearTime)
{
    std::string text, csv = "path,value,display\r\n";
    for (int i = 0; i < 1000000; ++i) {
        std::string path = "creature-variables/basic-stats-for-creature-" + std::to_string(i % 31) + "/health";
        // Odd numbers give settings ending in LF, even ones conditions ending in CRLF, so both
        // kinds of line and both line ends are mixed throughout.
        text += i % 2 ? path + " = " + std::to_string(i) + "\n" : path + ": 1 -> " + std::to_string(i) + "\r\n";
        // The display column is quoted and holds a comma, so the fields can't be split at commas
        // alone.
        csv += path + "," + std::to_string(i) + ",\"Creature variables > Health, " + std::to_string(i) + "\"\r\n";
    }
    for (const std::string *input : {&text, &csv}) {
        patch p;
        // The clock starts after the texts are built and stops before the checks, so it covers the
        // reading alone.
        auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(read_patch(*input, "big", p), "");
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_EQ(p.entries.size(), 1000000u);
        // The CSV has one line more, its header.
        EXPECT_EQ(p.entries.back().line, input == &text ? 1000000u : 1000001u);
        EXPECT_EQ(p.entries.back().value, "999999");
        // The limit applies only in builds that ask for timing, as others may be much slower; the
        // time is printed in either case.
        if (hostile::TIMED) {
            EXPECT_LT(seconds, 1.0) << (input == &text ? "text" : "csv");
        }
        std::printf("%s: %.3f s\n", input == &text ? "text" : "csv", seconds);
    }
}

} // namespace

// Control bytes are looked for eight at a time: each is found wherever it
// stands in a line, and every other byte passes, in both forms.
TEST(PatchControlBytes, FoundAtEveryOffset)
{
    // The path is 52 bytes long, so a byte put in at offset 0 to 23 is still inside it.
    const std::string prefix = "a-long-path-of-values/" + std::string(30, 'x');
    // 24 offsets are three groups of eight, so each position in a group is tried three times.
    for (size_t at = 0; at < 24; ++at) {
        // Includes both ends of the range, 0x00 and 0x1F, and 0x7F, which lies apart from it. Tab,
        // LF and CR are left out because the reader has other rules for them.
        for (const unsigned char c : {0x00, 0x01, 0x0B, 0x1B, 0x1F, 0x7F}) {
            std::string line = prefix + " = 5";
            line.insert(at, 1, static_cast<char>(c));
            patch p;
            const std::string why = read_patch("; first\n" + line + "\n", "p", p);
            // NUL has a message of its own; the others are named by two hex digits, as in 0x0B.
            // The lambda is called at once to give its text.
            const std::string want = c == 0 ? "p:2: NUL byte" : [c] {
                char code[40];
                std::snprintf(code, sizeof code, "p:2: control character 0x%02X", c);
                return std::string(code);
            }();
            // Printed as a number, since the byte itself would not be visible.
            EXPECT_EQ(why, want) << "byte " << int(c) << " at " << at;
            EXPECT_TRUE(p.entries.empty());
        }
        // These stand next to the refused ones or could be confused with them: 0x20 follows 0x1F,
        // 0x7E comes before 0x7F, and from 0x80 on the top bit is set, which a test on eight bytes
        // at once may easily mistake.
        for (const unsigned char c : {0x09, 0x20, 0x7E, 0x80, 0xA0, 0xFE, 0xFF}) {
            std::string value = "5" + std::string(30, 'y'); // inside: spaces at an end are dropped
            // The value has 31 bytes and the byte goes in at 1 to 24, so it is neither first nor
            // last.
            value.insert(at + 1, 1, static_cast<char>(c));
            patch p;
            ASSERT_EQ(read_patch(prefix + " = " + value + "\n", "p", p), "") << "byte " << int(c) << " at " << at;
            ASSERT_EQ(p.entries.size(), 1u);
            // Not only accepted but kept: a tab or space inside a value is neither dropped nor
            // changed.
            EXPECT_EQ(p.entries[0].value, value);
        }
    }
}

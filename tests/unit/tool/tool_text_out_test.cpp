// Escaping of listing fields for CSV, TSV and JSON.
#include <gtest/gtest.h>

#include <string>

#include "tool/text_out.h"

using namespace std::string_literals;

namespace {

struct EscapeCase {
    std::string text;
    std::string out;
};

TEST(CsvField, QuotedOnlyWhenItMustBe)
{
    const EscapeCase cases[] = {
        {"plain", "plain"},
        {"with space", "with space"},
        {"", ""},
        {"-5", "-5"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {"tab\tis fine", "tab\tis fine"},
        {"None, Melee, Ranged", "\"None, Melee, Ranged\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tool::csv_field(c.text), c.out) << c.text;
}

TEST(TsvField, KeepsEachFieldOnItsRow)
{
    const EscapeCase cases[] = {
        {"plain text", "plain text"},
        {"a\tb", "a\\tb"},
        {"a\nb\r\n", "a\\nb\\r\\n"},
        {"back\\slash", "back\\\\slash"},
        {"\\t", "\\\\t"}, // a written "\t" stays told apart from a TAB
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tool::tsv_field(c.text), c.out) << c.text;
}

TEST(JsonString, EscapesControlsAndInvalidBytes)
{
    const EscapeCase cases[] = {
        {"Health", "\"Health\""},
        {"", "\"\""},
        {"say \"hi\" \\ there", "\"say \\\"hi\\\" \\\\ there\""},
        {"a\nb\tc\r", "\"a\\u000ab\\u0009c\\u000d\""},
        {"\x01\x1f\x7f"s, "\"\\u0001\\u001f\\u007f\""},
        {"nul\0byte"s, "\"nul\\u0000byte\""},
        {"Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
        {"\xFF", "\"\\ufffd\""},
        {"\xC3", "\"\\ufffd\""},                       // cut short at the end
        {"\xC3x", "\"\\ufffdx\""},                     // cut short by another byte
        {"\xC0\xAF", "\"\\ufffd\\ufffd\""},            // overlong '/'
        {"\xE0\x80\xAF", "\"\\ufffd\\ufffd\\ufffd\""}, // overlong, three bytes
        {"\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""}, // a surrogate
        {"\xF4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""}, // past U+10FFFF
        {"\xED\x9F\xBF", "\"\xED\x9F\xBF\""},          // U+D7FF, just below the surrogates
        {"\xF4\x8F\xBF\xBF", "\"\xF4\x8F\xBF\xBF\""},  // U+10FFFF
        {"\x80x", "\"\\ufffdx\""},                     // a lone continuation byte
    };
    for (const auto &c : cases)
        EXPECT_EQ(tool::json_string(c.text), c.out) << c.text;
}

} // namespace

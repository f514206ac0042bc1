// libFuzzer target for the patch reader, in both of its forms: each input is
// read as it is and again under a CSV header. For every reading:
// - a refusal names a line of the input, as "fuzz:LINE: ...", and quotes
//   no control byte raw;
// - every entry's line lies within the input, its path and values are
//   non-empty, and none holds a control byte, a path no '=';
// - the entries printed in the text form read back to the same entries
//   (operators too), and written as a CSV sheet with csv_field read back to
//   the same values.
// It is read again under the header of a sheet of rows and columns.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tool/patch.h"
#include "tool/text_out.h"

#define FUZZ_NAME "patch_fuzz"
#include "fuzz_check.h"

namespace {

size_t line_count(std::string_view s)
{
    size_t n = 0;
    for (char c : s)
        n += c == '\n';
    return n + (!s.empty() && s.back() != '\n');
}

bool has_control(std::string_view s)
{
    for (char c : s)
        if ((static_cast<uint8_t>(c) < 0x20 && c != '\t') || c == 0x7F)
            return true;
    return false;
}

bool same_entry(const tool::patch_entry &a, const tool::patch_entry &b)
{
    return a.kind == b.kind && a.path == b.path && a.old_value == b.old_value && a.value == b.value && a.op == b.op;
}

void check_error(const std::string &error, size_t lines)
{
    CHECK(error.compare(0, 5, "fuzz:") == 0, "\"%s\"", error.c_str());
    size_t end = error.find_first_not_of("0123456789", 5);
    CHECK(end != std::string::npos && end > 5 && error.compare(end, 2, ": ") == 0 && end + 2 < error.size(),
          "\"%s\"", error.c_str());
    size_t line = std::stoul(error.substr(5, end - 5));
    CHECK(line >= 1 && line <= lines, "line %zu of %zu: \"%s\"", line, lines, error.c_str());
    CHECK(!has_control(error) && error.find('\t') == std::string::npos, "raw control byte: \"%s\"", error.c_str());
}

void check_entries(const tool::patch &p, size_t lines)
{
    for (const auto &e : p.entries) {
        CHECK(e.line >= 1 && e.line <= lines, "line %zu of %zu", e.line, lines);
        CHECK(!e.path.empty() && !e.value.empty(), "line %zu: empty path or value", e.line);
        CHECK((e.kind == tool::patch_kind::conditional) != e.old_value.empty(), "line %zu: old value", e.line);
        CHECK(e.path.find('=') == std::string::npos, "line %zu: '=' in the path", e.line);
        CHECK(!has_control(e.path) && !has_control(e.old_value) && !has_control(e.value), "line %zu", e.line);
    }
}

void check_reprint(const tool::patch &p)
{
    std::string text;
    for (const auto &e : p.entries)
        text += tool::patch_line(e) + (e.line % 2 ? "\n" : "\r\n");
    tool::patch again;
    std::string error = tool::read_patch(text, "again", again);
    CHECK(error.empty(), "text form refused: %s", error.c_str());
    CHECK(again.entries.size() == p.entries.size(), "%zu entries, then %zu", p.entries.size(), again.entries.size());
    for (size_t k = 0; k < p.entries.size(); ++k) {
        CHECK(same_entry(p.entries[k], again.entries[k]), "entry %zu: '%s' read back as '%s'", k,
              tool::patch_line(p.entries[k]).c_str(), tool::patch_line(again.entries[k]).c_str());
        CHECK(again.entries[k].line == k + 1, "entry %zu on line %zu", k, again.entries[k].line);
    }

    // The same values as spreadsheet rows; a value holding "->" has no CSV
    // form, nor an operator's or a value that reads as one ("+=5").
    std::string csv = "note,path,value\r\n";
    std::vector<const tool::patch_entry *> rows;
    for (const auto &e : p.entries) {
        if (e.value.find("->") != std::string::npos || e.op ||
            (e.value.size() >= 2 && e.value[1] == '=' && std::string_view("+-*/").find(e.value[0]) != std::string_view::npos))
            continue;
        rows.push_back(&e);
        csv += tool::csv_field(tool::patch_line(e)) + "," + tool::csv_field(e.path) + "," + tool::csv_field(e.value) +
               "\n";
    }
    error = tool::read_patch(csv, "again.csv", again);
    CHECK(error.empty(), "CSV form refused: %s", error.c_str());
    CHECK(again.csv && again.entries.size() == rows.size(), "%zu rows, then %zu", rows.size(), again.entries.size());
    for (size_t k = 0; k < rows.size(); ++k)
        CHECK(again.entries[k].path == rows[k]->path && again.entries[k].value == rows[k]->value &&
                  again.entries[k].line == k + 2,
              "row %zu: '%s' read back as '%s'", k, tool::patch_line(*rows[k]).c_str(),
              tool::patch_line(again.entries[k]).c_str());
}

void check_reading(std::string_view input)
{
    tool::patch p;
    std::string error = tool::read_patch(input, "fuzz", p);
    CHECK(p.file_name == "fuzz", "file name");
    if (!error.empty()) {
        CHECK(p.entries.empty(), "%zu entries kept after a refusal", p.entries.size());
        check_error(error, line_count(input));
        return;
    }
    check_entries(p, line_count(input));
    check_reprint(p);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t len)
{
    const std::string input(reinterpret_cast<const char *>(data), len);
    check_reading(input);
    check_reading("path,value,display\n" + input);
    check_reading("path;value;display\n" + input);
    check_reading("creature-variables/basic-stats-for-*,health,not-do-jobs/dig\n" + input);
    return 0;
}

// What the tool prints: listings, descriptions of values and differences.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tool/tool_file.h"

namespace tool {

enum class list_format { lines, tsv, csv, json, jsonl };

// "lines", "tsv", "csv", "json" or "jsonl".
bool parse_format(std::string_view name, list_format &out);

// Appends the values under prefix (see entries_under; "" for all; "#N" names
// one number) to out, in page order; with all, and without a prefix, the numbers no page shows
// after them as #N. lines: "path = value"; tsv and csv: a header row, then
// path, value, type, min, max, labels, number, line, column, display; json:
// an array of one object a value; jsonl: the objects one a line. Returns ""
// or why nothing was listed.
std::string list_text(creature_file &f, std::string_view prefix, bool all, list_format format, std::string &out);

// Everything about a value: display form, path, number, place, type, what
// it takes and its value, one field a line.
std::string show_text(creature_file &f, const target &t);

// The values of a that differ in b as "path: old -> new" lines: in page
// order, then the numbers no page shows as "#N: old -> new"; "--" for a
// number one of the files does not hold. With hidden: "" or one line naming
// the numbers that differ in the files while the values showing them read
// the same (a yes/no holding 2 or 1), which the lines cannot carry.
std::string diff_text(const creature_file &a, const creature_file &b, std::string *hidden = nullptr);

// The same differences as rows: the name, the text in a and in b.
struct value_change {
    std::string path, old_text, new_text;
};
std::vector<value_change> diff_changes(const creature_file &a, const creature_file &b, std::string *hidden = nullptr);

// Rows of text fields under their column names in a format other than
// lines: tsv and csv with a header row, json an array of objects, jsonl the
// objects one a line.
std::string table_text(const std::vector<const char *> &columns, const std::vector<std::vector<std::string>> &rows,
                       list_format format);

// "" when a and b have the same text around their numbers and as many of
// them, else one line saying where they first differ.
std::string text_difference(const creature_file &a, const creature_file &b);

} // namespace tool

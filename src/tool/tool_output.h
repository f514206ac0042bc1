// What the tool prints: listings, descriptions of values and differences.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tool/tool_file.h"

namespace tool {

enum class list_format { lines, tsv, csv, json, jsonl };

// Takes what a command printed so far (writes it out) and empties it.
using output_spill = std::function<void(std::string &)>;

// "lines", "tsv", "csv", "json" or "jsonl".
bool parse_format(std::string_view name, list_format &out);

// Appends the values under prefix (see entries_under; "" for all; "#N" names
// one number) to out, in page order; with all, and without a prefix, the numbers no page shows
// after them as #N. lines: "path = value"; tsv and csv: a header row, then
// path, value, type, min, max, labels, number, line, column, display; json:
// an array of one object a value, jsonl: one object a line (in both a
// number's value, min, max, number, line and column are JSON numbers, and
// what a row lacks is null: "--", the display form of #N). Returns "" or
// why nothing was listed. With spill, out is handed to it whenever it holds
// more than a few dozen KiB, and emptied: a listing is never held whole.
std::string list_text(creature_file &f, std::string_view prefix, bool all, list_format format, std::string &out,
                      const output_spill &spill = {});

// The same rows for the given values, in their order (get and show in a
// format other than lines).
void targets_text(creature_file &f, const std::vector<target> &targets, list_format format, std::string &out);

// The rows the editor's search lists for query, in its order, as list
// writes them; a page is a row of type "page" (in lines, a comment
// "# PATH (page)", so that the output still reads as a patch). Returns ""
// or why nothing was listed.
std::string find_text(creature_file &f, std::string_view query, list_format format, std::string &out);

// Everything about a value: display form, path, number, place, type, what
// it takes and its value, one field a line.
std::string show_text(creature_file &f, const target &t);

// A row of the differences: the name, the text in a and in b ("--" for a
// number one of the files does not hold).
struct value_change {
    std::string path, old_text, new_text;
    bool numeric = false; // a number's value (JSON writes it as one)
};

// The values of a that differ in b, in page order, then the numbers no page
// shows as "#N"; and what those lines, applied to a as a patch, would leave
// different from b among the numbers both hold, a line for each kind (none
// when they give b's numbers written as b writes them): the numbers no line
// can carry (several bits of a job mask, a yes/no holding 2, a value the
// value rule refuses), then those written differently ("010" and "10").
// Found in one pass over the numbers; a is left as it was.
struct file_diff {
    std::vector<value_change> changes;
    std::vector<std::string> leftovers;
};
file_diff diff_files(creature_file &a, const creature_file &b);
std::vector<value_change> diff_changes(creature_file &a, const creature_file &b);
// The differences in a format: lines "path: old -> new"; tsv and csv a
// header path, old, new and a row each; json and jsonl objects of those
// fields.
std::string diff_records(const std::vector<value_change> &changes, list_format format);

// Rows of text fields under their column names in a format other than
// lines: tsv and csv with a header row, json an array of objects, jsonl the
// objects one a line.
std::string table_text(const std::vector<const char *> &columns, const std::vector<std::vector<std::string>> &rows,
                       list_format format);

// A page as a sheet of rows and columns, in csv, tsv, json or jsonl (as
// table_text writes them). A creature page ("basic-stats": the values
// under each "basic-stats-for-CREATURE" segment) has a row a creature; a
// table page ("room-costs-and-health-values": values PAGE/ROW/COLUMN) a
// row of the table. The first column, named by the rows' pattern
// ("creature-variables/basic-stats-for-*"), holds each row's name (the
// part the '*' stands for); the others are named by the rest of the
// values' paths ("health", "not-do-jobs/dig"), in page order, and hold
// the values as list writes them, blank where a row lacks the value. Read
// back by read_patch as a sheet. Returns "" or why nothing was written.
std::string sheet_text(creature_file &f, std::string_view page, list_format format, std::string &out);

// "" when a and b have the same text around their numbers and as many of
// them, else one line saying where they first differ.
std::string text_difference(const creature_file &a, const creature_file &b);

} // namespace tool

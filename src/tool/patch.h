// Patch files for the command-line tool: the text form (`path = value`,
// `path: old -> new`) and a CSV sheet with `path` and `value` columns.
// The reader knows nothing of pages or values: it hands on paths and values
// as text, and the caller resolves and checks them.
//
// Text form, one entry a line (LF or CRLF ends a line):
// - Spaces and tabs around a line, a path and a value are dropped, and so
//   is a UTF-8 byte-order mark where one starts (as `cat` leaves them);
//   nothing else is changed ("+5", "0x10", "- 5" reach the caller as written).
// - Blank lines are skipped, and so are comments: lines whose first byte
//   (after spaces) is ';', or '#' unless digits follow it and then the end
//   of the line, a space or tab, '=', ':' or an operator (below) and '='. `#12 = 5` is an entry for the
//   number with index 12, `#1st pass` a comment. Nothing after a value is a
//   comment.
// - A line holding "->" is a condition `path: old -> new`: new is all after
//   the first "->", old lies between it and the last ':' before it, the path
//   is what precedes that ':' (so a path may hold ':', as in "Cost:", and an
//   old value may not).
// - Any other line is a setting `path = value`, split at the first '=':
//   labels hold no '=', so display forms such as "A > B > Health = 300" work.
//   A '+', '-', '*' or '/' directly before that '=' makes it an operator
//   (`path += 100`, `path *= 1.1`, `path -= 5%`), taken off the path, the
//   value its operand: so `a/*=2` multiplies `a/`, while `a/* = 2` (a space
//   before '=') sets every value the pattern matches.
// - A path is never empty and holds no '='; a value is never empty.
// - A control character (a byte below 0x20 other than TAB, or 0x7F) is
//   refused anywhere, a lone CR too; a NUL byte gets its own message.
//
// CSV form: chosen when the first record (after a UTF-8 byte-order mark)
// has fields named `path` and `value` (case ignored, spaces around dropped),
// in any order among other columns, which are ignored, and holds no '=' and
// no "->" (so a first line that is an entry stays one). Fields are separated
// by ',', or by ';' where the header read with ',' names no such columns
// (as spreadsheets save CSV where ',' is the decimal point). RFC 4180 quoting:
// quoted fields hold separators, doubled quotes and line breaks; LF or CRLF
// ends a record. Each record is a setting; records whose fields are all
// blank are skipped. The path and the value follow the rules of the text
// form, and neither may hold a line break or "->", so every entry read
// either way prints as a text line that reads back the same.
//
// CSV values are values: one holding an operator (`+=5`) is refused.
//
// Sheet form (a CSV, as `creature-tool sheet` writes it): chosen when the
// first record is no `path`/`value` header, holds no '=' and no "->", and
// its first field ends in its only '*' and is no comment (the rows'
// pattern, "creature-variables/basic-stats-for-*" or
// "room-costs-and-health-values/*") with at least one field after it; the
// other fields name the columns ("health", "not-do-jobs/dig"): each is
// non-empty, holds no '*', '=' or "->", and is named once. Separators,
// quoting and record ends are those of the CSV form. The first field of a
// record names its row: the '*' of the pattern replaced by it (no '/', '*'
// or '='), then '/' and the column make a cell's path. A blank cell is
// left as it is; a record whose fields are all blank is skipped; a
// non-blank field past the header's columns is refused. Each other cell is
// a setting on the record's line.
//
// A UTF-8 byte-order mark at the start is skipped in all forms.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tool {

enum class patch_kind {
    set,        // path = value
    conditional // path: old -> new, set only while the value is old
};

struct patch_entry {
    patch_kind kind = patch_kind::set;
    std::string path;
    std::string old_value; // conditional entries only
    std::string value; // of a setting with an operator, the operand
    size_t line = 0; // 1-based; for CSV the line where the record starts
    char op = 0;     // a setting's operator: '+', '-', '*', '/' (before '='), or 0
};

struct patch {
    std::string file_name;
    bool csv = false;   // which form was read: CSV (a sheet too), else text
    bool sheet = false; // a sheet of rows and columns
    std::vector<patch_entry> entries;
};

// Reads a whole patch file. Returns "" and fills out, or returns the reason
// as "FILE:LINE: message" (FILE is file_name) and leaves out with no entries.
std::string read_patch(std::string_view bytes, std::string_view file_name, patch &out);

// The patch backwards: every `path: old -> new` made `path: new -> old`, in
// the reverse order (a value changed twice goes back through both). ""
// or, for a setting, which has no old value, "FILE:LINE: PATH: a setting
// has no old value ..." and p unchanged.
std::string reverse_patch(patch &p);

// The operator of a setting's text before its first '=': the byte
// directly before the '=' when it is '+', '-', '*' or '/', taken off; else
// 0. Spaces before it stay for the caller to trim.
char take_operator(std::string_view &before_equals);

// The entry in the text form, without a line end: "path = value",
// "path += value" or "path: old -> new".
std::string patch_line(const patch_entry &entry);

} // namespace tool

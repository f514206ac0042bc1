// The sheet command: a creature page or a table page as rows and columns,
// for a spreadsheet; apply reads it back.
#include "tool/commands.h"

namespace tool {

int run_sheet(command_context &c)
{
    // A sheet is for a spreadsheet: CSV unless asked otherwise. Lines would
    // be a listing, which list writes.
    const list_format format = c.line.has(option_id::format) ? c.line.format : list_format::csv;
    if (format == list_format::lines)
        return fail(c, status_usage, "sheet writes csv, tsv, json or jsonl, not lines (list writes lines)");
    std::unique_ptr<creature_file> f;
    if (int s = load(c, f, c.input))
        return s;
    if (std::string why = sheet_text(*f, c.line.operands[0], format, c.out); !why.empty())
        return fail(c, status_unknown, why);
    return status_ok;
}

} // namespace tool

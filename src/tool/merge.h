// The three-way merge of creature files by value, as creature-tool merge
// reports it. The rule itself is value_merge's, which the editor's save
// shares.
#pragma once

#include <string>

#include "value_merge.h"

namespace tool {

using ::merge_conflict;
using ::merge_report;
using ::merge_side;
using ::merge_values;
using ::same_template;

// The conflicts, one "path: base -> ours | theirs" line each.
std::string conflict_lines(const merge_report &report);
// A patch for the conflicts that takes the side the merge did not write:
// "path: ours -> theirs" lines, or "path: theirs -> ours" when THEIRS' were
// taken. Applied to the merge's result, it gives the other side's values.
std::string conflict_patch(const merge_report &report, merge_side side);

} // namespace tool

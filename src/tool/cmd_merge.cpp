// merge: the changes of OURS and THEIRS to BASE merged value by value.
#include <sys/stat.h>

#include <memory>
#include <tuple>

#include "line_merge.h"
#include "shown_text.h"

#include "posix_io.h"
#include "tool/commands.h"
#include "tool/merge.h"
#include "tool/write_file.h"

namespace tool {

namespace {

// Where the texts differ: the text merged by line, and the stores the
// merge by value then runs over, all of the merged text's template. The
// merged file replaces ours, which keeps its name.
int merge_text(command_context &c, creature_file &base, std::unique_ptr<creature_file> &ours, creature_file &theirs,
               std::vector<size_t> &text_conflicts)
{
    line_merge m = merge_lines(base.store, ours->store, theirs.store, c.line.side() == merge_side::theirs);
    std::string why;
    for (auto [store, text, file] : {std::tuple{&base.store, &m.base_aligned, &base},
                                     std::tuple{&theirs.store, &m.theirs_aligned, &theirs}})
        if (!store_load_buffer(*store, reinterpret_cast<const unsigned char *>(text->data()), text->size(), why))
            return fail(c, status_input, "cannot merge " + file->shown + ": " + why);
    std::unique_ptr<creature_file> merged;
    if (why = load_creature_bytes(merged, m.merged, ours->shown); !why.empty())
        return fail(c, status_input, "cannot merge: " + why);
    ours = std::move(merged);
    text_conflicts = std::move(m.conflicts);
    return status_ok;
}

// Text for a file, "-" for standard output; "" or why not written.
std::string write_text(command_context &c, const std::string &path, const std::string &text)
{
    if (path == "-") {
        c.out += text;
        return "";
    }
    return write_text_file(path, text, c.lock);
}

// Whether path is still the file OURS was before it was read.
bool still_ours(const std::string &path, const struct stat &before)
{
    struct stat now {};
    return lstat(path.c_str(), &now) == 0 && S_ISREG(now.st_mode) && same_file(now, before) &&
           now.st_size == before.st_size &&
           now.st_mtim.tv_sec == before.st_mtim.tv_sec && now.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
}

// The conflicts: on standard error for a reader, or in the format asked
// for on standard output; then the patch of the other side.
int report_conflicts(command_context &c, const merge_report &report)
{
    const command_line &line = c.line;
    const merge_side side = line.side();
    const bool format_given = line.has(option_id::format);
    if (format_given && line.format != list_format::lines) {
        std::vector<std::vector<std::string>> rows;
        for (const merge_conflict &k : report.conflicts)
            rows.push_back({k.path, k.base, k.ours, k.theirs});
        c.out += table_text({"path", "base", "ours", "theirs"}, rows, line.format);
    } else {
        (format_given ? c.out : c.err) += conflict_lines(report);
    }
    const std::string patch = conflict_patch(report, side);
    if (line.has(option_id::conflicts)) {
        if (std::string why = write_text(c, line.value(option_id::conflicts), patch); !why.empty())
            return fail(c, status_output, why);
    } else if (!report.conflicts.empty()) {
        c.err.append("; the patch that takes ")
            .append(side == merge_side::theirs ? "OURS'" : "THEIRS'")
            .append(" side:\n")
            .append(patch);
    }
    if (!report.inexact.empty()) {
        std::string list;
        for (size_t k = 0; k < report.inexact.size() && k < 5; ++k)
            list += (k ? ", " : "") + report.inexact[k];
        fail(c, status_ok,
             std::to_string(report.inexact.size()) +
                 (report.inexact.size() == 1 ? " number takes" : " numbers take") +
                 " THEIRS' values but keeps OURS' bits that no page shows: " + list +
                 (report.inexact.size() > 5 ? ", ..." : ""));
    }
    return status_ok;
}

} // namespace

int run_merge(command_context &c)
{
    const std::string &base_path = c.line.operands[0], &ours_path = c.line.operands[1],
                      &theirs_path = c.line.operands[2];
    const std::string out_path = output_path(c, ours_path);
    // In a merge driver's run the files are git's temporary copies: each
    // message names the file as the work tree has it.
    const bool named = c.line.has(option_id::name);
    const std::string name = named ? shown_text(c.line.value(option_id::name)) : "";
    // OURS is read and OUT replaced in one turn of OUT's directory's lock:
    // where OUT is OURS, no other save falls between.
    if (ours_path != "-")
        if (int s = lock_output(c, out_path, name))
            return s;
    // OURS as it was before it was read: an OUT that is still that very
    // file is the merge's own input, replaced without a backup (a merge
    // driver writes its result over OURS, and no OURS~ may be left).
    struct stat ours_before {};
    const bool ours_known = stat(ours_path.c_str(), &ours_before) == 0;
    const auto shown_as = [&](const std::string &path, const char *side) {
        return named ? name + " (" + side + ")" : path;
    };
    std::unique_ptr<creature_file> base, ours, theirs;
    if (int s = load_store(c, base, base_path, shown_as(base_path, "BASE")))
        return s;
    if (named && ours_path != "-") {
        if (std::string why = load_creature_file(ours, ours_path, name); !why.empty())
            return fail(c, status_input, why);
    } else if (int s = load(c, ours, ours_path)) {
        return s;
    }
    if (int s = load_store(c, theirs, theirs_path, shown_as(theirs_path, "THEIRS")))
        return s;
    // Files of one text merge by value alone; others by line first.
    std::vector<size_t> text_conflicts;
    const size_t base_count = base->count;
    if (!same_template(base->store, ours->store) || !same_template(base->store, theirs->store))
        if (int s = merge_text(c, *base, ours, *theirs, text_conflicts))
            return s;

    index_whole(*ours);
    const merge_side side = c.line.side();
    const merge_report report = merge_values(base->store, ours->store, theirs->store, ours->index, ours->root, side);
    if (int s = report_conflicts(c, report))
        return s;
    if (ours_known && still_ours(out_path, ours_before)) {
        const output_place place = output_at(out_path);
        save_adopt_file(c.saved, place.dir, place.name);
    }
    if (int s = write_store(c, ours->store, out_path, name))
        return s;
    // The text's conflicts by the merged file's line, which is the kept
    // side's text there.
    const std::string out_shown = named ? name : out_path == "-" ? ours->shown : shown_text(out_path);
    for (size_t line : text_conflicts)
        fail(c, status_ok,
             out_shown + ":" + std::to_string(line) + ": both sides changed this text; " +
                 (side == merge_side::theirs ? "THEIRS' taken" : "OURS' kept"));
    if (const size_t now = store_count(ours->store); now != base_count)
        fail(c, status_ok,
             out_shown + " holds " + std::to_string(now) + " numbers, BASE " + std::to_string(base_count) +
                 ": the numbers after a line added or removed are named by their new places");
    const size_t count = report.conflicts.size(), texts = text_conflicts.size();
    if (!count && (!texts || side != merge_side::none))
        return status_ok;
    const std::string values = std::to_string(count) + (count == 1 ? " value" : " values");
    if (side != merge_side::none)
        return fail(c, status_ok,
                    values + " changed on both sides: " + (side == merge_side::ours ? "OURS' kept" : "THEIRS' taken"));
    std::string counted = count ? std::to_string(count) + (count == 1 ? " conflict" : " conflicts") : "";
    if (texts)
        counted += (count ? ", " : "") + std::to_string(texts) + (texts == 1 ? " text conflict" : " text conflicts");
    return fail(c, status_differ, counted);
}

std::string refuse_merge(const command_line &line)
{
    // The result on standard output takes it whole: nothing else may go
    // there, or a reader could not tell the file from what follows it.
    if (!line.has(option_id::output) || line.value(option_id::output) != "-")
        return "";
    if (line.has(option_id::conflicts) && line.value(option_id::conflicts) == "-")
        return "merge -o - and --conflicts - both write to standard output: give --conflicts a FILE";
    // With --format, the conflicts are printed on standard output too, as lines even.
    if (line.has(option_id::format))
        return "merge -o - and --format " + line.value(option_id::format) +
               " both write to standard output: give -o a FILE";
    return "";
}

} // namespace tool

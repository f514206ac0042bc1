// The commands that change values and write the file: set (the settings of
// the command line) and apply (patch files).
#include <algorithm>
#include <deque>
#include <memory>
#include <string_view>

#include "shown_text.h"
#include "tool/commands.h"
#include "text.h"
#include "tool/patch.h"
#include "tool/tool_edit.h"

namespace tool {

namespace {

// A patch is read whole; past this it is no patch but a mistake (a device,
// a disk image) that would fill the memory.
constexpr size_t PATCH_MAX = size_t{256} << 20;

// Applies the patches read to the input and writes it, or with --dry-run
// prints what they change.
int apply_read(command_context &c, const std::deque<patch> &read)
{
    std::vector<const patch *> patches;
    for (const patch &p : read)
        patches.push_back(&p);
    const bool dry_run = c.line.has(option_id::dry_run);
    if (!dry_run && c.input != "-") {
        // Read and replaced in one turn of the directory's lock; without
        // -f, which file is the tuning is decided in that turn too.
        if (int s = lock_output(c, output_path(c, c.input)))
            return s;
        if (c.defaulted)
            c.input = default_input();
    }
    std::unique_ptr<creature_file> f;
    if (int s = load(c, f, c.input))
        return s;
    const edit_report report = apply_patches(*f, patches, dry_run);
    for (const std::string &m : report.messages)
        fail(c, status_ok, m);
    if (report.status != status_ok)
        return report.status;
    if (dry_run) {
        const std::string changes = changes_text(*f, report.touched);
        c.out += changes;
        return changes.empty() ? status_ok : status_differ;
    }
    return write_store(c, f->store, output_path(c, c.input));
}

} // namespace

int run_set(command_context &c)
{
    // The settings of the command line: a patch without a file name.
    std::deque<patch> read;
    patch &p = read.emplace_back();
    for (const std::string &arg : c.line.operands) {
        const size_t eq = arg.find('=');
        // PATH+=N and the other operators: the reader's rule for patch lines.
        std::string_view before = std::string_view(arg).substr(0, eq == std::string::npos ? 0 : eq);
        const char op = take_operator(before);
        if (eq == std::string::npos || trim(before).empty()) {
            fail(c, status_usage, "set takes PATH=VALUE, not " + quoted(arg));
            c.err += usage_text();
            return status_usage;
        }
        patch_entry &e = p.entries.emplace_back();
        e.op = op;
        e.path = trim(before);
        e.value = trim(std::string_view(arg).substr(eq + 1));
        e.line = p.entries.size();
    }
    return apply_read(c, read);
}

int run_apply(command_context &c)
{
    const bool reverse = c.line.has(option_id::reverse);
    std::deque<patch> read; // the report's messages name their files
    for (const std::string &name : c.line.operands) {
        const std::string shown = name == "-" ? STDIN_SHOWN : shown_text(name);
        std::string bytes;
        const std::string too_large = "more than " + std::to_string(PATCH_MAX >> 20) + " MiB, too large for a patch";
        if (std::string why = read_whole(name, shown, bytes, PATCH_MAX, too_large); !why.empty())
            return fail(c, status_input, why);
        if (std::string why = read_patch(bytes, shown, read.emplace_back()); !why.empty())
            return fail(c, status_input, why);
        if (reverse)
            if (std::string why = reverse_patch(read.back()); !why.empty())
                return fail(c, status_input, why);
    }
    // Backwards, the last patch is undone first.
    if (reverse)
        std::reverse(read.begin(), read.end());
    return apply_read(c, read);
}

std::string refuse_apply(const command_line &line)
{
    if (line.value(option_id::file) == "-" && std::ranges::find(line.operands, "-") != line.operands.end())
        return "standard input is the file (-f -), so no patch can be read from it";
    return "";
}

} // namespace tool

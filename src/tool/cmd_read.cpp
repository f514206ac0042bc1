// The commands that read a file and print from it: list, find, show, get.
#include <memory>
#include <string_view>
#include <vector>

#include "tool/commands.h"

namespace tool {

namespace {

// Resolves every operand, a pattern to each value it matches; reports each
// one that names no value. many: a pattern named more than one.
int resolve_all(command_context &c, creature_file &f, std::vector<target> &targets, bool &many)
{
    int status = status_ok;
    many = false;
    for (const std::string &name : c.line.operands) {
        const size_t before = targets.size();
        if (std::string why = resolve_each(f, name, targets); !why.empty())
            status = fail(c, status_unknown, why);
        many |= targets.size() - before > 1;
    }
    return status;
}

int show_or_get(command_context &c, bool show)
{
    std::unique_ptr<creature_file> f;
    if (int s = load(c, f, c.input))
        return s;
    const std::vector<std::string_view> names(c.line.operands.begin(), c.line.operands.end());
    index_names(*f, names);
    std::vector<target> targets;
    bool many = false;
    if (int s = resolve_all(c, *f, targets, many))
        return s;
    if (c.line.format != list_format::lines) {
        targets_text(*f, targets, c.line.format, c.out);
        return status_ok;
    }
    for (size_t k = 0; k < targets.size(); ++k) {
        if (show)
            c.out.append(k ? "\n" : "").append(show_text(*f, targets[k]));
        else if (many) // which value each line is, as a patch line
            c.out.append(target_name(*f, targets[k])).append(" = ").append(target_text(*f, targets[k])).append("\n");
        else
            c.out.append(target_text(*f, targets[k])).append("\n");
    }
    return status_ok;
}

} // namespace

int run_list(command_context &c)
{
    std::unique_ptr<creature_file> f;
    if (int s = load(c, f, c.input))
        return s;
    const std::string prefix = c.line.operands.empty() ? "" : c.line.operands[0];
    if (std::string why = list_text(*f, prefix, c.line.has(option_id::all), c.line.format, c.out, c.spill);
        !why.empty())
        return fail(c, status_unknown, why);
    return status_ok;
}

int run_find(command_context &c)
{
    std::unique_ptr<creature_file> f;
    if (int s = load(c, f, c.input))
        return s;
    std::string query;
    for (const std::string &word : c.line.operands)
        query.append(query.empty() ? "" : " ").append(word);
    if (std::string why = find_text(*f, query, c.line.format, c.out); !why.empty())
        return fail(c, status_unknown, why);
    return status_ok;
}

int run_show(command_context &c) { return show_or_get(c, true); }
int run_get(command_context &c) { return show_or_get(c, false); }

} // namespace tool

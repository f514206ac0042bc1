// The box about the current item: its names, value, limits, place in the
// file and the creature-tool line that sets it.
#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "boxes.h"
#include "describe.h"
#include "editor.h"
#include "keymap.h"
#include "posix_io.h"
#include "shown_text.h"
#include "text.h"

namespace {


// Whether creature-tool run without -f in this directory reads another file
// than the one edited (FILE named another, or a creature.new stands beside
// the creature.txt edited).
bool tool_reads_another(const std::string &input)
{
    const std::string by_default = tuning_input();
    struct stat a {}, b {};
    const bool has_a = stat(input.c_str(), &a) == 0, has_b = stat(by_default.c_str(), &b) == 0;
    if (has_a && has_b)
        return !same_file(a, b);
    return has_a != has_b || (input.starts_with("./") ? input.substr(2) : input) != by_default;
}

// The -f of the set line, where it is needed: a word the shell takes as
// it is. A name the box cannot show as typed (a control byte) is shown
// escaped.
std::string file_option(const open_file &f)
{
    if (!tool_reads_another(f.input))
        return "";
    const bool printable = f.input_shown == f.input;
    return "-f " + (printable ? shell_quoted(f.input) : f.input_shown) + " ";
}

std::string trimmed(const char *label)
{
    std::string s(label ? label : "");
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// The value and, where the text is not the number itself, the number.
std::string value_and_number(const menu_item *it, int32_t v)
{
    menu_item shown = *it;
    shown.value.slot = &v;
    const std::string text = menu_value_text(&shown);
    return text == std::to_string(v) ? text : text + " (" + std::to_string(v) + ")";
}

std::vector<std::string> about_value(editor &ed, const menu_item *it, const value_entry &e)
{
    const std::string path(e.path);
    std::vector<std::string> lines{std::string(e.display), "Path: " + path};
    const open_file &f = ed.file;
    int32_t was = 0, original = 0;
    const bool known = loaded_value(f.loaded, it->value.slot, was);
    const bool compared = f.original_store && loaded_value(f.original, it->value.slot, original);
    if (it->missing) {
        lines.push_back("Value: --, " + f.input_shown + " holds no number for it");
    } else {
        std::string line = "Value: " + value_and_number(it, *it->value.slot);
        // Beside its original a tuning shows that value, and the value as
        // loaded where it is another.
        if (compared)
            line += "    in " + f.original_shown + ": " + value_and_number(it, original);
        if (known && (!compared || was != original))
            line += "    as loaded: " + value_and_number(it, was);
        lines.push_back(line);
    }
    const value_kind kind = value_kind_of(it);
    switch (it->type) {
    case itNumeric:
        lines.push_back("Limits: " + std::to_string(kind.min) + ".." + std::to_string(kind.max));
        break;
    case itYesNo:
        lines.push_back("Takes: yes or no (1 or 0)");
        break;
    case itChoice:
        lines.push_back("Labels: " + value_labels_line(kind));
        break;
    default:
        break;
    }
    const std::vector<store_place> &at = catalogue_places(ed.cat, ed.file);
    std::string where = number_name(e.number);
    if (e.number >= 0 && static_cast<size_t>(e.number) < at.size()) {
        const store_place p = at[static_cast<size_t>(e.number)];
        where += "  " + f.input_shown + " line " + std::to_string(p.line) + ", column " +
                 std::to_string(p.column);
        if (value_flag_bit(f.store.data, it) >= 0)
            where += " (one flag of that number)";
    } else {
        where += "  not in " + f.input_shown;
    }
    lines.push_back(where);
    if (it->missing)
        lines.push_back("creature-tool cannot set it: not in the file");
    else
        lines.push_back("creature-tool " + file_option(f) + "set " + shell_quoted(path + "=" + menu_value_text(it)));
    return lines;
}

struct about_box final : box {
    std::string title;
    std::vector<std::string> lines;

    key_result key(editor &, int) override { return key_result::closed; } // any key only closes it
    void draw(const editor &, int rows, int cols) override { draw_about_box(title, lines, rows, cols); }
};

} // namespace

void open_about_box(editor &ed, int)
{
    auto b = std::make_unique<about_box>();
    const menu_item *it = ed.cursor.page->items[ed.cursor.item];
    if (const value_entry *e = catalogue_entry_of(ed.cat, ed.file, it)) {
        b->title = "About this value";
        b->lines = about_value(ed, it, *e);
    } else {
        b->title = "About this item";
        if (it->type == itSubmenu && it->target)
            b->lines.push_back("Opens " + trail_text(it->target));
        else
            b->lines.push_back(trimmed(it->label));
    }
    b->lines.emplace_back();
    b->lines.push_back("A save writes " + editor_output(ed) + ".");
    for (std::string &line : keymap_box_lines(compare_on(ed) || merge_on(ed)))
        b->lines.push_back(std::move(line));
    b->lines.push_back("Any key closes this box.");
    ed.open_box = std::move(b);
}

#include "tool/tool_edit.h"

#include <algorithm>

#include "shown_text.h"
#include "value_expression.h"

namespace tool {

namespace {

// What a value "shows": a flag is yes for any number but 0.
bool shows(const menu_item *item, int32_t current, int32_t v)
{
    return item->type == itYesNo ? (current != 0) == (v != 0) : current == v;
}

const char *const MISSING = "--";
// Longer than any number or label: refused before the value rule, whose
// messages repeat the value.
constexpr size_t VALUE_MAX = 100;
// Of a value quoted in a message.
constexpr size_t VALUE_SHOWN = 40;

// What a setting gives: "5", or "+=5" for an operator.
std::string written(const patch_entry &e) { return e.op ? std::string(1, e.op) + "=" + e.value : e.value; }

// The value an operator entry makes of old: "" and v set, or why not.
std::string computed(const menu_item *item, int32_t old, const patch_entry &e, int32_t &v)
{
    expression_op op{};
    expression x;
    if (!expression_operator(e.op, op))
        return "no operator"; // the reader makes only the four
    if (std::string why = parse_expression(op, e.value, x); !why.empty())
        return why;
    expression_result r = apply_expression(item, old, x);
    v = r.value;
    return r.why;
}

// An entry and the patch it is in.
struct edit {
    const patch *p;
    const patch_entry *e;

    bool placed() const { return !p->file_name.empty(); }
    std::string place() const { return p->file_name + ":" + std::to_string(e->line); }
};

// One number for each slot of the store a value can stand for, from 0.
struct slot_numbers {
    const gv_creature_data &d;
    size_t values;

    size_t size() const { return values + CREATURE_COUNT * (JOBNOTDO_FLAGS + JOBANGER_FLAGS); }
    size_t of(const int32_t *slot) const
    {
        const store_slot at = store_slot_of(d, slot);
        switch (at.array) {
        case store_array::values:
            return at.entry;
        case store_array::notdo:
            return values + at.entry;
        case store_array::anger:
            return values + CREATURE_COUNT * JOBNOTDO_FLAGS + at.entry;
        default:
            break;
        }
        return size(); // no slot of the store: not tracked
    }
};

struct editor {
    creature_file &f;
    bool track;
    edit_report report;
    slot_numbers slots{f.store.data, std::max(f.store.values.size(), static_cast<size_t>(VALUES_MIN))};
    std::vector<edit> last_edit = std::vector<edit>(slots.size() + 1); // p null: none
    std::vector<uint32_t> touched_at = std::vector<uint32_t>(track ? slots.size() + 1 : 0);

    void message(const edit &e, const std::string &text)
    {
        report.messages.push_back(e.placed() ? e.place() + ": " + text : text);
    }

    void refuse(int status, const edit &e, const std::string &why)
    {
        if (report.status == status_ok)
            report.status = status;
        ++report.refusals;
        message(e, why);
    }

    // An entry: to the one value its path names, or to each a pattern matches.
    void one(const edit &at)
    {
        std::vector<target> targets;
        if (std::string why = resolve_each(f, at.e->path, targets); !why.empty()) {
            // `a/*=2` multiplies `a/`: say how to set the pattern instead.
            if (at.e->op == '*')
                why += " (*= multiplies; a setting of a pattern ending in '*' takes a space before '=')";
            return refuse(status_unknown, at, why);
        }
        for (target &t : targets)
            to(at, t);
    }

    void to(const edit &at, target &t)
    {
        const patch_entry &e = *at.e;
        menu_item *item = target_item(f, t);
        int32_t *slot = item->value.slot;
        const size_t id = slots.of(slot);

        if (id < slots.size()) {
            // An operator builds on what came before it: only a setting
            // undoes an earlier edit.
            if (const edit &was = last_edit[id]; was.p && !e.op && ++report.warnings <= MAX_WARNINGS)
                message(at, target_name(f, t) + " set again (was " + shown_text(written(*was.e), VALUE_SHOWN) +
                                (was.placed() ? " at " + was.place() : "") + ")");
            last_edit[id] = at;
        }

        const bool conditional = e.kind == patch_kind::conditional;
        if (target_missing(f, t)) {
            // A listing of a short file names its absent values "--": read
            // back, that changes nothing. Anything else would be a number
            // no save can write.
            if (e.value == MISSING && !e.op)
                return; // already new
            if (!conditional || e.old_value == MISSING)
                return refuse(status_refused, at, target_name(f, t) + ": not in the file");
            return refuse(status_conflict, at, target_name(f, t) + ": is --, not " + shown_text(e.old_value, VALUE_SHOWN));
        }
        for (const std::string *text : {&e.value, &e.old_value})
            if (text->size() > VALUE_MAX)
                return refuse(status_refused, at,
                              target_name(f, t) + ": not a value: " + menu_quoted(*text, VALUE_SHOWN) + " (" +
                                  std::to_string(text->size()) + " bytes)");
        // A value reads as the text it is shown by, even one the value rule
        // would refuse to store (a choice of no label, a number beyond its
        // limits, as a hostile file holds them): applying a listing back
        // changes nothing. The text is made only when the rule refuses.
        int32_t v = 0;
        if (e.op) {
            if (std::string why = computed(item, *slot, e, v); !why.empty())
                return refuse(status_refused, at, target_name(f, t) + ": " + why);
            if (shows(item, *slot, v))
                return;
        } else if (e.value != MISSING) {
            if (std::string why = menu_parse_value(item, e.value, v); !why.empty()) {
                if (e.value == target_text(f, t))
                    return;
                return refuse(status_refused, at, target_name(f, t) + ": " + why);
            }
            if (shows(item, *slot, v))
                return; // shows the value already, as a flag holding 2 shows yes
        }
        if (conditional) {
            int32_t old = 0;
            const std::string why = e.old_value == MISSING ? "" : menu_parse_value(item, e.old_value, old);
            // An old value the rule could not hold (57 in a list of three
            // labels, as a hostile file holds it) is a condition like any
            // other: the value is not that, so the condition failed.
            const bool holds = why.empty() ? e.old_value != MISSING && shows(item, *slot, old)
                                           : e.old_value == target_text(f, t);
            if (!holds)
                return refuse(status_conflict, at,
                              target_name(f, t) + ": is " + target_text(f, t) + ", not " +
                                  shown_text(e.old_value, VALUE_SHOWN));
        }
        // "--" from a listing or a diff of a short file: a number cannot be
        // taken out of this one.
        if (e.value == MISSING)
            return refuse(status_refused, at, target_name(f, t) + ": is in the file, -- cannot be set");
        if (track && id < slots.size() && touched_at[id] == 0) {
            report.touched.push_back({t, target_text(f, t)});
            touched_at[id] = static_cast<uint32_t>(report.touched.size());
        }
        menu_set_value(item, v);
    }
};

} // namespace

edit_report apply_patches(creature_file &f, const std::vector<const patch *> &patches, bool touched,
                          size_t max_refusals)
{
    std::vector<std::string_view> names;
    for (const patch *p : patches)
        for (const patch_entry &e : p->entries)
            names.push_back(e.path);
    index_names(f, names);
    editor ed{f, touched, {}};
    for (const patch *p : patches)
        for (const patch_entry &e : p->entries) {
            if (ed.report.refusals == max_refusals) {
                ed.report.messages.push_back("stopped after " + std::to_string(max_refusals) + " refusals");
                return std::move(ed.report);
            }
            ed.one({p, &e});
        }
    if (ed.report.warnings > MAX_WARNINGS)
        ed.report.messages.push_back("and " + std::to_string(ed.report.warnings - MAX_WARNINGS) +
                                     " more settings of values set before");
    return std::move(ed.report);
}

std::string changes_text(const creature_file &f, const std::vector<touched_value> &touched)
{
    std::vector<const touched_value *> order;
    for (const touched_value &v : touched)
        order.push_back(&v);
    // Page entries first in page order, then numbers no page shows.
    std::sort(order.begin(), order.end(), [](const touched_value *a, const touched_value *b) {
        const bool pa = a->t.entry >= 0, pb = b->t.entry >= 0;
        if (pa != pb)
            return pa;
        return pa ? a->t.entry < b->t.entry : a->t.number < b->t.number;
    });
    std::string out;
    for (const touched_value *v : order) {
        std::string now = target_text(f, v->t);
        if (now != v->before)
            out += target_name(f, v->t) + ": " + v->before + " -> " + now + "\n";
    }
    return out;
}

} // namespace tool

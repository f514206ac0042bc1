#include "tool/tool_output.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "tool/patch.h"
#include "tool/text_out.h"
#include "tool/tool_edit.h"

namespace tool {

namespace {

// One row of a listing.
struct row {
    std::string path;
    std::string value;
    value_kind kind;
    long number;
    const store_place *place; // null for a number the file does not hold
    std::string_view display;
    bool shown; // by a page; a number no page shows has no display form
};

// The bit of its mask a job flag stands for, or -1 for any other value.
int flag_bit(const creature_file &f, const menu_item *item) { return value_flag_bit(f.store.data, item); }

std::string joined(const std::vector<std::string> &labels, const char *sep)
{
    std::string out;
    for (size_t k = 0; k < labels.size(); ++k) {
        if (k)
            out += sep;
        out += labels[k];
    }
    return out;
}

const char *const COLUMNS[] = {"path", "value", "type", "min", "max", "labels", "number", "line", "column", "display"};

void header(std::string &out, char sep)
{
    for (size_t k = 0; k < std::size(COLUMNS); ++k) {
        if (k)
            out += sep;
        out += COLUMNS[k];
    }
    out += '\n';
}

// A row of tsv, csv or json (lines are written without one).
void emit(std::string &out, const row &r, list_format format, bool first)
{
    const std::string labels = joined(r.kind.labels, "|");
    const std::string line = r.place ? std::to_string(r.place->line) : "";
    const std::string column = r.place ? std::to_string(r.place->column) : "";
    const std::string display(r.display);
    if (format == list_format::json || format == list_format::jsonl) {
        if (format == list_format::json)
            out += first ? "[\n  {" : ",\n  {";
        else
            out += "{";
        out.append("\"path\": ").append(json_string(r.path));
        out.append(", \"value\": ").append(json_string(r.value));
        out.append(", \"type\": ").append(json_string(r.kind.type));
        out.append(", \"min\": ").append(std::to_string(r.kind.min));
        out.append(", \"max\": ").append(std::to_string(r.kind.max));
        if (!r.kind.labels.empty()) {
            out += ", \"labels\": [";
            for (size_t k = 0; k < r.kind.labels.size(); ++k)
                out.append(k ? ", " : "").append(json_string(r.kind.labels[k]));
            out += "]";
        }
        out.append(", \"number\": ").append(std::to_string(r.number));
        out.append(", \"line\": ").append(r.place ? line : "null");
        out.append(", \"column\": ").append(r.place ? column : "null");
        out.append(", \"display\": ").append(r.shown ? json_string(display) : "null");
        out += format == list_format::json ? "}" : "}\n";
        return;
    }
    const bool csv = format == list_format::csv;
    const char sep = csv ? ',' : '\t';
    const std::string fields[] = {r.path, r.value, r.kind.type, std::to_string(r.kind.min), std::to_string(r.kind.max),
                                  labels, std::to_string(r.number), line, column, display};
    for (size_t k = 0; k < std::size(fields); ++k) {
        if (k)
            out += sep;
        out += csv ? csv_field(fields[k]) : tsv_field(fields[k]);
    }
    out += '\n';
}

const value_kind RAW_KIND{"number", INT32_MIN, INT32_MAX, {}};

std::string raw_text(const creature_file &f, long n)
{
    return static_cast<size_t>(n) < f.count ? std::to_string(f.store.data.values[n]) : "--";
}

} // namespace

bool parse_format(std::string_view name, list_format &out)
{
    static const struct {
        const char *name;
        list_format format;
    } formats[] = {{"lines", list_format::lines}, {"tsv", list_format::tsv}, {"csv", list_format::csv},
                   {"json", list_format::json}, {"jsonl", list_format::jsonl}};
    for (const auto &f : formats)
        if (name == f.name) {
            out = f.format;
            return true;
        }
    return false;
}

std::string list_text(creature_file &f, std::string_view prefix, bool all, list_format format, std::string &out)
{
    if (all)
        index_whole(f);
    else
        index_listing(f, prefix);
    std::vector<size_t> entries = entries_under(f, prefix);
    long raw = -1; // "#N" of a number no page shows
    if (entries.empty() && prefix.starts_with('#')) {
        target t;
        if (std::string why = resolve(f, prefix, t); !why.empty())
            return why;
        if (t.entry >= 0)
            entries.push_back(static_cast<size_t>(t.entry));
        else
            raw = t.number;
    }
    if (entries.empty() && raw < 0)
        return "no value under " + menu_quoted(prefix, 80);
    const bool places = format != list_format::lines;
    const std::vector<store_place> *where = places ? &file_places(f) : nullptr;
    auto place_of = [&](long n) -> const store_place * {
        return where && n >= 0 && static_cast<size_t>(n) < where->size() ? &(*where)[static_cast<size_t>(n)] : nullptr;
    };
    out.reserve(out.size() + entries.size() * (places ? 160 : 64));
    if (format == list_format::tsv)
        header(out, '\t');
    else if (format == list_format::csv)
        header(out, ',');
    bool first = true;
    const bool lines = format == list_format::lines;
    for (size_t i : entries) {
        const value_entry &e = f.index.entries[i];
        const bool missing = e.item->missing;
        if (lines) { // the common case, without a row
            out.append(e.path).append(" = ").append(missing ? "--" : menu_value_text(e.item)).append("\n");
            continue;
        }
        row r{std::string(e.path), missing ? "--" : menu_value_text(e.item),
              places ? kind_of(e.item) : value_kind{}, e.number, missing ? nullptr : place_of(e.number),
              e.display, true};
        emit(out, r, format, first);
        first = false;
    }
    auto emit_raw = [&](long n) {
        if (lines) {
            out.append("#").append(std::to_string(n)).append(" = ").append(raw_text(f, n)).append("\n");
            return;
        }
        row r{number_name(n), raw_text(f, n), RAW_KIND, n, place_of(n), {}, false};
        emit(out, r, format, first);
        first = false;
    };
    if (raw >= 0)
        emit_raw(raw);
    if (all && prefix.empty())
        for (size_t n = 0; n < numbers_named(f); ++n)
            if (!page_shows(f, static_cast<long>(n)))
                emit_raw(static_cast<long>(n));
    if (format == list_format::json)
        out += "\n]\n";
    return "";
}

std::string show_text(creature_file &f, const target &t)
{
    const menu_item *item = target_item(f, t);
    const bool missing = target_missing(f, t);
    std::string out;
    auto field = [&out](const char *name, const std::string &text) {
        out.append("  ").append(name).append(":");
        out.append(9 - std::strlen(name), ' ').append(text).append("\n");
    };
    std::string number = number_name(t.number);
    if (t.entry >= 0) {
        const value_entry &e = f.index.entries[static_cast<size_t>(t.entry)];
        out.append(e.display).append("\n");
        field("path", std::string(e.path));
        if (int bit = flag_bit(f, item); bit >= 0)
            number += " (bit " + std::to_string(bit) + " of a mask of flags)";
        else if (is_job_field(t.number))
            number += " (a job mask: job k is bit k - 1)";
    } else {
        out.append(number).append("\n");
        field("path", number + " (no page shows it)");
    }
    if (missing) {
        number += ", not in the file";
    } else {
        const store_place &p = file_places(f)[static_cast<size_t>(t.number)];
        number += ", line " + std::to_string(p.line) + ", column " + std::to_string(p.column);
    }
    field("number", number);
    const value_kind k = kind_of(item);
    field("type", k.type);
    if (item->type == itNumeric) {
        field("limits", std::to_string(k.min) + ".." + std::to_string(k.max));
    } else if (item->type == itChoice) {
        field("labels", value_labels_line(k));
    }
    field("value", target_text(f, t));
    return out;
}

namespace {

// An item of a's tree over the same slot of b's store, and b's mark of a
// number it lacks: both trees are alike whatever the files hold, so one
// tree reads both.
menu_item item_over(const menu_item &item, const creature_file &a, const creature_file &b)
{
    menu_item out = item;
    const gv_creature_data &da = a.store.data, &db = b.store.data;
    const store_slot at = store_slot_of(da, item.value.longptr);
    switch (at.array) {
    case store_array::values:
        out.value.longptr = db.values + at.entry;
        break;
    case store_array::notdo:
        out.value.longptr = db.jobnotdo + at.entry;
        break;
    case store_array::anger:
        out.value.longptr = db.jobanger + at.entry;
        break;
    case store_array::none:
        break;
    }
    out.missing = db.held < VALUES_MIN && item.number >= 0 && static_cast<size_t>(item.number) >= db.held;
    return out;
}

} // namespace

std::vector<value_change> diff_changes(creature_file &a, const creature_file &b, std::string *hidden)
{
    std::vector<value_change> out;
    // Numbers first: a value can differ only where a number it shows does,
    // or where one file lacks it; only those are named, from one tree.
    const size_t most = std::max(a.count, b.count);
    std::vector<long> differ;
    for (size_t n = 0; n < most; ++n)
        if (n >= a.count || n >= b.count || store_file_value(a.store, n) != store_file_value(b.store, n))
            differ.push_back(static_cast<long>(n));
    // The numbers a line of the patch names; the others must not differ.
    std::vector<bool> named(most), shown;
    std::vector<uint32_t> entries;
    if (!differ.empty()) {
        index_numbers(a, differ, shown);
        for (long n : differ)
            for (uint32_t e : entries_showing(a.index, n))
                entries.push_back(e);
        std::sort(entries.begin(), entries.end());
        entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    }
    for (uint32_t i : entries) {
        const value_entry &e = a.index.entries[i];
        const menu_item other = item_over(*e.item, a, b);
        const std::string was = e.item->missing ? "--" : menu_value_text(e.item);
        const std::string now = other.missing ? "--" : menu_value_text(&other);
        if (was != now) {
            out.push_back({std::string(e.path), was, now});
            if (e.number >= 0 && static_cast<size_t>(e.number) < named.size())
                named[static_cast<size_t>(e.number)] = true;
        }
    }
    for (size_t d = 0; d < differ.size(); ++d) {
        const long k = differ[d];
        if (shown[d])
            continue;
        const std::string was = raw_text(a, k), now = raw_text(b, k);
        if (was != now) {
            out.push_back({number_name(k), was, now});
            named[static_cast<size_t>(k)] = true;
        }
    }
    if (hidden) {
        // Numbers of both files that differ while every value showing them
        // reads the same: a yes/no holding 2 and one holding 1, job masks
        // of several bits. No patch line can carry them.
        hidden->clear();
        size_t count = 0;
        std::string first;
        for (size_t n = 0; n < std::min(a.count, b.count); ++n) {
            const int32_t was = store_file_value(a.store, n), now = store_file_value(b.store, n);
            if (was == now || named[n])
                continue;
            if (++count <= 5)
                first += (count > 1 ? ", #" : "#") + std::to_string(n) + " (" + std::to_string(was) + " and " +
                         std::to_string(now) + ")";
        }
        if (count)
            *hidden = std::to_string(count) + (count == 1 ? " number differs" : " numbers differ") +
                      " where the values show the same: " + first + (count > 5 ? ", ..." : "");
    }
    return out;
}

std::string diff_text(creature_file &a, const creature_file &b)
{
    std::string out;
    for (const value_change &c : diff_changes(a, b, nullptr))
        out.append(c.path).append(": ").append(c.old_text).append(" -> ").append(c.new_text).append("\n");
    return out;
}

std::string table_text(const std::vector<const char *> &columns, const std::vector<std::vector<std::string>> &rows,
                       list_format format)
{
    std::string out;
    if (format == list_format::json || format == list_format::jsonl) {
        const bool array = format == list_format::json;
        if (array)
            out += rows.empty() ? "[" : "[\n";
        for (size_t r = 0; r < rows.size(); ++r) {
            out += array ? "  {" : "{";
            for (size_t k = 0; k < columns.size(); ++k)
                out.append(k ? ", " : "").append(json_string(columns[k])).append(": ").append(json_string(rows[r][k]));
            out += array && r + 1 < rows.size() ? "},\n" : "}\n";
        }
        if (array)
            out += "]\n";
        return out;
    }
    const bool csv = format == list_format::csv;
    auto row = [&](auto field, size_t n) {
        for (size_t k = 0; k < n; ++k) {
            if (k)
                out += csv ? ',' : '\t';
            out += csv ? csv_field(field(k)) : tsv_field(field(k));
        }
        out += '\n';
    };
    row([&](size_t k) { return std::string_view(columns[k]); }, columns.size());
    for (const std::vector<std::string> &r : rows)
        row([&](size_t k) { return std::string_view(r[k]); }, columns.size());
    return out;
}

namespace {

// The file's bytes as loaded and where each of its numbers starts and ends.
struct file_text {
    std::string bytes;
    std::vector<size_t> start, end;
};

file_text text_of(const creature_file &f)
{
    file_text t;
    store_save_buffer(f.store, t.bytes);
    const std::vector<store_place> places = store_places(f.store);
    std::vector<size_t> line_start{0};
    for (size_t k = 0; k < t.bytes.size(); ++k)
        if (t.bytes[k] == '\n')
            line_start.push_back(k + 1);
    for (const store_place &p : places) {
        const size_t line = std::min<size_t>(p.line, line_start.size()) - 1;
        size_t at = std::min(line_start[line] + p.column - 1, t.bytes.size());
        t.start.push_back(at);
        // A number is its sign and its digits; the byte after them is text.
        if (at < t.bytes.size() && t.bytes[at] == '-')
            ++at;
        while (at < t.bytes.size() && t.bytes[at] >= '0' && t.bytes[at] <= '9')
            ++at;
        t.end.push_back(at);
    }
    return t;
}

std::string place_in(const std::string &shown, const std::string &bytes, size_t at)
{
    size_t line = 1, line_start = 0;
    for (size_t k = 0; k < at; ++k)
        if (bytes[k] == '\n') {
            ++line;
            line_start = k + 1;
        }
    return shown + ":" + std::to_string(line) + ":" + std::to_string(at - line_start + 1);
}

} // namespace

std::string text_difference(const creature_file &a, const creature_file &b)
{
    // The same text around the same numbers: nothing to look for.
    const creature_store &sa = a.store, &sb = b.store;
    if (sa.size == sb.size && sa.marker_at == sb.marker_at &&
        std::equal(sa.template_buf.get(), sa.template_buf.get() + sa.size, sb.template_buf.get()))
        return "";
    const file_text ta = text_of(a), tb = text_of(b);
    // Both texts in step, a number in each counting as one symbol whatever
    // its digits, up to the first byte or number the other lacks.
    size_t pa = 0, pb = 0, ka = 0, kb = 0;
    for (;;) {
        const bool num_a = ka < ta.start.size() && ta.start[ka] == pa;
        const bool num_b = kb < tb.start.size() && tb.start[kb] == pb;
        if (num_a && num_b) {
            pa = ta.end[ka++];
            pb = tb.end[kb++];
            continue;
        }
        const bool end_a = pa == ta.bytes.size(), end_b = pb == tb.bytes.size();
        if (end_a && end_b && !num_a && !num_b)
            return "";
        if (num_a || num_b || end_a || end_b || ta.bytes[pa] != tb.bytes[pb])
            break;
        ++pa;
        ++pb;
    }
    std::string where = place_in(a.shown, ta.bytes, pa) + " and " + place_in(b.shown, tb.bytes, pb);
    if (a.count != b.count)
        return a.shown + " holds " + std::to_string(a.count) + " numbers, " + b.shown + " " + std::to_string(b.count) +
               "; the text differs first at " + where;
    return "the text differs first at " + where;
}

std::vector<std::string> diff_leftovers(const creature_file &a, const creature_file &b, std::string_view lines)
{
    // a again from its own bytes, the patch applied, and read back, so that
    // every number stands where its bytes do.
    std::string bytes;
    store_save_buffer(a.store, bytes);
    std::unique_ptr<creature_file> c;
    if (!load_creature_bytes(c, bytes, a.shown).empty())
        return {};
    patch p;
    if (!read_patch(lines, "", p).empty())
        return {};
    // Lines of a number one file lacks touch no number both hold.
    std::erase_if(p.entries, [](const patch_entry &e) { return e.value == "--" || e.old_value == "--"; });
    apply_patches(*c, {&p}, false, SIZE_MAX);
    // Each number as c's save would write it and b's as read: what reading
    // that save back would find, without writing it.
    struct kind {
        const char *one, *many;
        size_t count = 0;
        std::string first;
    } kinds[] = {{" number differs in a way no patch line can carry: ",
                  " numbers differ in a way no patch line can carry: ", 0, {}},
                 {" number is written differently: ", " numbers are written differently: ", 0, {}}};
    const size_t shown = 5;
    for (size_t n = 0; n < std::min(c->count, b.count); ++n) {
        const int32_t was = store_file_value(c->store, n), now = store_file_value(b.store, n);
        kind *k = was != now ? &kinds[0] : nullptr;
        std::string as_got, as_wanted;
        if (!k) {
            as_got = store_number_text(c->store, n);
            as_wanted = store_number_text(b.store, n);
            if (as_got != as_wanted)
                k = &kinds[1];
        }
        if (!k || ++k->count > shown)
            continue;
        k->first += k->count > 1 ? ", #" : "#";
        k->first += std::to_string(n) + " (";
        if (k == &kinds[0])
            k->first += std::to_string(store_file_value(a.store, n)) + " and " + std::to_string(now) + ")";
        else
            k->first.append(as_got).append(" and ").append(as_wanted).append(")");
    }
    std::vector<std::string> out;
    for (const kind &k : kinds)
        if (k.count)
            out.push_back(std::to_string(k.count) + (k.count == 1 ? k.one : k.many) + k.first +
                          (k.count > shown ? ", ..." : ""));
    return out;
}

} // namespace tool

#include "tool/tool_output.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "name_table.h"
#include "text_diff.h"
#include "page_walk.h"
#include "search.h"
#include "tool/patch.h"
#include "differences.h"
#include "tool/text_out.h"
#include "tool/tool_edit.h"

namespace tool {

namespace {

// One row of a listing: a value, a number no page shows, or (found by find)
// a page.
struct row {
    std::string path;
    std::string value;
    value_kind kind;
    long number;
    const store_place *place; // null for a number the file does not hold
    std::string_view display;
    bool shown;   // by a page; a number no page shows has no display form
    bool numeric; // the value is a number, written in JSON as one
    bool page = false;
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

// A field of a record: text, a JSON number (digits as written) or none
// (empty in tsv and csv, null in JSON); labels is a list of texts.
struct field {
    enum kind { text, number, none, list } kind;
    std::string value;
    const std::vector<std::string> *labels = nullptr;
};

bool is_json(list_format format) { return format == list_format::json || format == list_format::jsonl; }

// The header of a table format (tsv, csv); nothing for the others.
void begin_records(std::string &out, list_format format, const char *const *names, size_t n)
{
    if (format != list_format::tsv && format != list_format::csv)
        return;
    for (size_t k = 0; k < n; ++k) {
        if (k)
            out += format == list_format::csv ? ',' : '\t';
        out += names[k];
    }
    out += '\n';
}

// One record of tsv, csv, json (an array, first telling whether it opens
// it) or jsonl (an object a line).
void emit_record(std::string &out, list_format format, const char *const *names, const field *fields, size_t n,
                 bool first)
{
    if (is_json(format)) {
        out += format == list_format::jsonl ? "{" : first ? "[\n  {" : ",\n  {";
        bool any = false;
        for (size_t k = 0; k < n; ++k) {
            const field &f = fields[k];
            if (f.kind == field::list && f.labels->empty())
                continue; // only a choice has labels
            out.append(any ? ", " : "").append(json_string(names[k])).append(": ");
            any = true;
            switch (f.kind) {
            case field::text:
                out += json_string(f.value);
                break;
            case field::number:
                out += f.value;
                break;
            case field::none:
                out += "null";
                break;
            case field::list:
                out += "[";
                for (size_t i = 0; i < f.labels->size(); ++i)
                    out.append(i ? ", " : "").append(json_string((*f.labels)[i]));
                out += "]";
                break;
            }
        }
        out += format == list_format::jsonl ? "}\n" : "}";
        return;
    }
    const bool csv = format == list_format::csv;
    for (size_t k = 0; k < n; ++k) {
        if (k)
            out += csv ? ',' : '\t';
        const field &f = fields[k];
        const std::string text = f.kind == field::none ? "" : f.kind == field::list ? joined(*f.labels, "|") : f.value;
        out += csv ? csv_field(text) : tsv_field(text);
    }
    out += '\n';
}

// The end of the records: a JSON array's close ("[]" when it holds none).
void end_records(std::string &out, list_format format, bool any)
{
    if (format == list_format::json)
        out += any ? "\n]\n" : "[]\n";
}

// A row of tsv, csv, json or jsonl (lines are written without one).
void emit(std::string &out, const row &r, list_format format, bool first)
{
    auto text = [](std::string s) { return field{field::text, std::move(s)}; };
    auto number = [](long n) { return field{field::number, std::to_string(n)}; };
    const field none{field::none, {}};
    const field labels{field::list, {}, &r.kind.labels};
    if (r.page) {
        const field fields[] = {text(r.path), none, text("page"), none, none, labels, none, none, none,
                                text(std::string(r.display))};
        return emit_record(out, format, COLUMNS, fields, std::size(COLUMNS), first);
    }
    const bool missing = r.value == "--";
    const field value = missing && is_json(format) ? none
                        : r.numeric && is_json(format) ? field{field::number, r.value}
                                                        : text(r.value);
    const field fields[] = {text(r.path),
                            value,
                            text(r.kind.type),
                            number(r.kind.min),
                            number(r.kind.max),
                            labels,
                            number(r.number),
                            r.place ? number(static_cast<long>(r.place->line)) : none,
                            r.place ? number(static_cast<long>(r.place->column)) : none,
                            r.shown ? text(std::string(r.display)) : is_json(format) ? none : text("")};
    emit_record(out, format, COLUMNS, fields, std::size(COLUMNS), first);
}

const value_kind RAW_KIND{"number", INT32_MIN, INT32_MAX, {}};

std::string raw_text(const creature_file &f, long n)
{
    return static_cast<size_t>(n) < f.count ? std::to_string(f.store.data.values[n]) : "--";
}

// Writes rows one by one in a format: lines ("path = value"), or records.
// What a listing holds before it hands its text to a spill.
constexpr size_t SPILL_AT = 64 << 10;

struct row_writer {
    creature_file &f;
    list_format format;
    std::string &out;
    bool first = true;
    const std::vector<store_place> *where = nullptr;
    const output_spill *spill = nullptr;

    row_writer(creature_file &file, list_format fmt, std::string &o, size_t rows, const output_spill *to = nullptr)
        : f(file), format(fmt), out(o), spill(to && *to ? to : nullptr)
    {
        const bool places = format != list_format::lines;
        where = places ? &file_places(f) : nullptr;
        const size_t wanted = rows * (places ? 160 : 64);
        out.reserve(out.size() + (spill ? std::min(wanted, SPILL_AT + 1024) : wanted));
        begin_records(out, format, COLUMNS, std::size(COLUMNS));
    }

    void spill_when_full()
    {
        if (spill && out.size() >= SPILL_AT)
            (*spill)(out);
    }

    const store_place *place_of(long n) const
    {
        return where && n >= 0 && static_cast<size_t>(n) < where->size() ? &(*where)[static_cast<size_t>(n)] : nullptr;
    }

    void entry(size_t i)
    {
        const value_entry &e = f.index.entries[i];
        value(e.path, e.display, e.number, entry_reading(f, i));
    }

    // A value by its names and an item that reads as its own.
    void value(std::string_view path, std::string_view display, long number, const menu_item &item)
    {
        const bool missing = item.missing;
        if (format == list_format::lines) { // the common case, without a row
            out.append(path).append(" = ").append(missing ? "--" : menu_value_text(&item)).append("\n");
        } else {
            row r{std::string(path), missing ? "--" : menu_value_text(&item), kind_of(&item), number,
                  missing ? nullptr : place_of(number), display, true, item.type == itNumeric};
            emit(out, r, format, first);
            first = false;
        }
        spill_when_full();
    }

    void raw(long n)
    {
        if (format == list_format::lines) {
            out.append("#").append(std::to_string(n)).append(" = ").append(raw_text(f, n)).append("\n");
        } else {
            row r{number_name(n), raw_text(f, n), RAW_KIND, n, place_of(n), {}, false, true};
            emit(out, r, format, first);
            first = false;
        }
        spill_when_full();
    }

    void target(const tool::target &t)
    {
        if (t.entry >= 0)
            entry(static_cast<size_t>(t.entry));
        else
            raw(t.number);
    }

    // A page found by find: in lines a comment, so that the listing still
    // reads as a patch.
    void page(const std::string &path, std::string_view display)
    {
        if (format == list_format::lines) {
            out.append("# ").append(path).append(" (page)\n");
            return;
        }
        row r{path, "", value_kind{}, -1, nullptr, display, true, false, true};
        emit(out, r, format, first);
        first = false;
    }

    void finish() { end_records(out, format, !first); }
};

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

std::string list_text(creature_file &f, std::string_view prefix, bool all, list_format format, std::string &out,
                      const output_spill &spill)
{
    if (prefix.empty() && !all) {
        // Every value, straight from the table of names: no page, no index.
        // Held whole, the lines' length is known closely enough to take the
        // memory once: growing by doubling would copy and touch twice as much.
        const name_table &t = page_names();
        if (format == list_format::lines && !spill) {
            size_t bytes = 0;
            for (const named_value &v : t.values)
                bytes += v.path.size + sizeof " = -2147483648\n";
            out.reserve(out.size() + bytes);
        }
        row_writer w(f, format, out, t.values.size(), &spill);
        for (const named_value &v : t.values)
            w.value(name_of(t, v.path), name_of(t, v.display), v.number, named_item_over(v, f.store.data));
        w.finish();
        return "";
    }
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
        return (is_pattern(prefix) ? "no value matches " : "no value under ") + menu_quoted(prefix, 80);
    row_writer w(f, format, out, entries.size(), &spill);
    for (size_t i : entries)
        w.entry(i);
    if (raw >= 0)
        w.raw(raw);
    if (all && prefix.empty())
        for (size_t n = 0; n < numbers_named(f); ++n)
            if (!page_shows(f, static_cast<long>(n)))
                w.raw(static_cast<long>(n));
    w.finish();
    return "";
}

void targets_text(creature_file &f, const std::vector<target> &targets, list_format format, std::string &out)
{
    row_writer w(f, format, out, targets.size());
    for (const target &t : targets)
        w.target(t);
    w.finish();
}

std::string find_text(creature_file &f, std::string_view query, list_format format, std::string &out)
{
    // The search reads the names made with the program; the values it
    // finds are printed from the whole index, entry k being value k.
    index_whole(f);
    const search_index index = page_search();
    const std::vector<size_t> rows = search_matches(index, query);
    if (rows.empty())
        return "nothing found for " + menu_quoted(query, 80);
    row_writer w(f, format, out, rows.size());
    for (size_t r : rows) {
        const search_row &row = index.rows[r];
        if (row.value >= 0)
            w.entry(static_cast<size_t>(row.value));
        else
            w.page(std::string(name_of(*index.names, index.names->pages[row.page].path)), search_display(index, r));
    }
    w.finish();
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

std::string reading(const menu_item &item) { return item.missing ? "--" : menu_value_text(&item); }

// A line of the differences as apply would take it to a: the condition
// holds while the value still reads as old, and new is stored through the
// value rule unless the rule refuses it or the value shows it already.
// Returns whether the slot changed; its value before goes to written.
bool take_line(menu_item &item, const value_change &d, std::vector<std::pair<int32_t *, int32_t>> &written)
{
    int32_t v = 0;
    if (d.old_text == "--" || d.new_text == "--" || !menu_parse_value(&item, d.new_text, v).empty() ||
        reading(item) != d.old_text)
        return false;
    const int32_t before = *item.value.slot;
    if (!menu_set_value(&item, v))
        return false;
    written.push_back({item.value.slot, before});
    return true;
}

// Up to `shown` numbers of one kind of leftover, then "...".
struct leftover_kind {
    const char *one, *many;
    size_t count = 0;
    std::string first;

    static constexpr size_t shown = 5;

    void add(size_t n, const std::string &got, const std::string &wanted)
    {
        if (++count > shown)
            return;
        first.append(count > 1 ? ", #" : "#").append(std::to_string(n)).append(" (");
        first.append(got).append(" and ").append(wanted).append(")");
    }
    void put(std::vector<std::string> &out) const
    {
        if (count)
            out.push_back(std::to_string(count) + (count == 1 ? one : many) + first + (count > shown ? ", ..." : ""));
    }
};

} // namespace

file_diff diff_files(creature_file &a, const creature_file &b)
{
    file_diff out;
    // One pass over the numbers: a value can differ only where a number it
    // shows does, or where one file lacks it.
    const size_t both = std::min(a.count, b.count), most = std::max(a.count, b.count);
    std::vector<long> differ;
    for (size_t n = 0; n < both; ++n)
        if (store_file_value(a.store, n) != store_file_value(b.store, n))
            differ.push_back(static_cast<long>(n));
    for (size_t n = both; n < most; ++n)
        differ.push_back(static_cast<long>(n));
    // The values showing those numbers, named and read from the table of
    // names over both stores: no page is filled, no index built.
    std::vector<bool> differs(most), shown(most);
    for (long n : differ)
        differs[static_cast<size_t>(n)] = true;
    std::vector<menu_item> items; // each change's value over a's store
    const name_table &t = page_names();
    for (const named_value &v : t.values) {
        if (v.number < 0 || static_cast<size_t>(v.number) >= most || !differs[static_cast<size_t>(v.number)])
            continue;
        shown[static_cast<size_t>(v.number)] = true;
        const menu_item mine = named_item_over(v, a.store.data), theirs = named_item_over(v, b.store.data);
        if (readings_differ(mine, theirs)) {
            out.changes.push_back({std::string(name_of(t, v.path)), reading(mine), reading(theirs),
                                   mine.type == itNumeric});
            items.push_back(mine);
        }
    }
    for (long k : differ) {
        if (shown[static_cast<size_t>(k)])
            continue;
        std::string was = raw_text(a, k), now = raw_text(b, k);
        if (was != now) {
            out.changes.push_back({number_name(k), std::move(was), std::move(now), true});
            items.push_back(number_target(a, k).raw);
        }
    }
    // What the lines leave different when applied to a: they are taken on
    // a's own store, what it then holds compared with b, and a restored.
    std::vector<std::pair<int32_t *, int32_t>> written;
    for (size_t i = 0; i < out.changes.size(); ++i)
        take_line(items[i], out.changes[i], written);
    leftover_kind kinds[] = {
        {" number differs in a way no patch line can carry: ", " numbers differ in a way no patch line can carry: ", 0, {}},
        {" number is written differently: ", " numbers are written differently: ", 0, {}}};
    std::vector<long> uncarried;
    for (long n : differ)
        if (static_cast<size_t>(n) < both &&
            store_file_value(a.store, static_cast<size_t>(n)) != store_file_value(b.store, static_cast<size_t>(n)))
            uncarried.push_back(n);
    // Equal values are equal bytes but where either file writes a number in
    // another form than "%ld" ("007", "-0"): those numbers alone are read.
    const std::vector<uint32_t> &odd_a = a.store.odd_number, &odd_b = b.store.odd_number;
    for (size_t i = 0, j = 0; i < odd_a.size() || j < odd_b.size();) {
        const uint32_t n = j == odd_b.size() || (i < odd_a.size() && odd_a[i] < odd_b[j]) ? odd_a[i] : odd_b[j];
        i += i < odd_a.size() && odd_a[i] == n;
        j += j < odd_b.size() && odd_b[j] == n;
        if (n >= both || store_file_value(a.store, n) != store_file_value(b.store, n))
            continue;
        const std::string got = store_number_text(a.store, n), wanted = store_number_text(b.store, n);
        if (got != wanted)
            kinds[1].add(n, got, wanted);
    }
    for (auto w = written.rbegin(); w != written.rend(); ++w)
        *w->first = w->second;
    for (long n : uncarried)
        kinds[0].add(static_cast<size_t>(n), std::to_string(store_file_value(a.store, static_cast<size_t>(n))),
                     std::to_string(store_file_value(b.store, static_cast<size_t>(n))));
    for (const leftover_kind &k : kinds)
        k.put(out.leftovers);
    return out;
}

std::vector<value_change> diff_changes(creature_file &a, const creature_file &b)
{
    return diff_files(a, b).changes;
}

std::string diff_records(const std::vector<value_change> &changes, list_format format)
{
    std::string out;
    if (format == list_format::lines) {
        for (const value_change &d : changes)
            out.append(d.path).append(": ").append(d.old_text).append(" -> ").append(d.new_text).append("\n");
        return out;
    }
    static const char *const names[] = {"path", "old", "new"};
    begin_records(out, format, names, std::size(names));
    bool first = true;
    for (const value_change &d : changes) {
        auto value = [&](const std::string &v) {
            if (!is_json(format))
                return field{field::text, v};
            return v == "--" ? field{field::none, {}} : field{d.numeric ? field::number : field::text, v};
        };
        const field fields[] = {{field::text, d.path}, value(d.old_text), value(d.new_text)};
        emit_record(out, format, names, fields, std::size(names), first);
        first = false;
    }
    end_records(out, format, !first);
    return out;
}

namespace {

// "-12", "0", "500": a number as the value rule writes it.
bool is_integer(const std::string &v)
{
    const size_t d = !v.empty() && v[0] == '-' ? 1 : 0;
    return v.size() > d && v.size() - d <= 10 && (v[d] != '0' || v.size() == d + 1) &&
           std::all_of(v.begin() + static_cast<long>(d), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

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
            for (size_t k = 0; k < columns.size(); ++k) {
                // A value that is a number is a JSON number, as in the listings.
                const std::string &v = rows[r][k];
                out.append(k ? ", " : "").append(json_string(columns[k])).append(": ");
                out += k > 0 && is_integer(v) ? v : json_string(v);
            }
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

// Where a page's name stands in a value's path, as a sheet reads it: the
// rows' pattern up to its '*' ("creature-variables/basic-stats-for-"), the
// row and the column. False where the path is not on the page.
struct sheet_place {
    std::string_view prefix, row, column;
};

bool sheet_place_of(std::string_view path, std::string_view page, std::string_view after, sheet_place &out)
{
    for (size_t at = 0; at < path.size(); at = path.find('/', at) + 1) {
        const std::string_view rest = path.substr(at);
        if (rest.size() > page.size() + after.size() && rest.starts_with(page) &&
            rest.substr(page.size()).starts_with(after)) {
            const size_t row_at = at + page.size() + after.size();
            const size_t slash = path.find('/', row_at);
            if (slash == std::string_view::npos || slash == row_at || slash + 1 == path.size())
                return false;
            out = {path.substr(0, row_at), path.substr(row_at, slash - row_at), path.substr(slash + 1)};
            return true;
        }
        if (path.find('/', at) == std::string_view::npos)
            break;
    }
    return false;
}

} // namespace

std::string sheet_text(creature_file &f, std::string_view page, list_format format, std::string &out)
{
    index_whole(f);
    // A creature page first: "basic-stats" is no table's name.
    std::vector<std::pair<sheet_place, size_t>> cells; // and the entry
    for (const std::string_view after : {"-for-", "/"}) {
        for (size_t k = 0; k < f.index.entries.size(); ++k) {
            sheet_place at;
            if (sheet_place_of(f.index.entries[k].path, page, after, at) &&
                (cells.empty() || at.prefix == cells.front().first.prefix))
                cells.push_back({at, k});
        }
        if (!cells.empty())
            break;
    }
    if (cells.empty())
        return "no creature page or table page " + menu_quoted(page, 60) +
               " (a creature page such as basic-stats, or a table page such as room-costs-and-health-values)";
    std::vector<std::string> columns{std::string(cells.front().first.prefix) + "*"};
    std::vector<std::string_view> row_names;
    std::vector<std::vector<std::string>> rows;
    for (const auto &[at, entry] : cells) {
        auto c = std::find(columns.begin() + 1, columns.end(), at.column);
        if (c == columns.end())
            c = columns.insert(columns.end(), std::string(at.column));
        auto r = std::find(row_names.begin(), row_names.end(), at.row);
        if (r == row_names.end()) {
            r = row_names.insert(row_names.end(), at.row);
            rows.push_back({std::string(at.row)});
        }
        std::vector<std::string> &cells_of_row = rows[static_cast<size_t>(r - row_names.begin())];
        cells_of_row.resize(columns.size());
        target t;
        t.entry = static_cast<long>(entry);
        cells_of_row[static_cast<size_t>(c - columns.begin())] = target_text(f, t);
    }
    for (std::vector<std::string> &r : rows)
        r.resize(columns.size());
    std::vector<const char *> names;
    for (const std::string &c : columns)
        names.push_back(c.c_str());
    out += table_text(names, rows, format);
    return "";
}

std::string text_difference(const creature_file &a, const creature_file &b)
{
    return store_text_difference(a.store, a.shown, b.store, b.shown).value_or("");
}

} // namespace tool

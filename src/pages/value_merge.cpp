#include "value_merge.h"

#include <algorithm>
#include <cstring>

namespace {

// The slot of `to` that stands where slot stands in `from`: the stores of
// one template lay out their numbers and flags alike.
const int32_t *slot_in(const creature_store &from, const creature_store &to, const int32_t *slot)
{
    const auto at = reinterpret_cast<uintptr_t>(slot);
    for (auto [a, b] : {std::pair{&from.values, &to.values}, {&from.notdo, &to.notdo}, {&from.anger, &to.anger}}) {
        const auto begin = reinterpret_cast<uintptr_t>(a->data());
        if (a->empty() || at < begin || at >= begin + a->size() * sizeof(int32_t))
            continue;
        const size_t k = (at - begin) / sizeof(int32_t);
        return k < b->size() ? b->data() + k : nullptr;
    }
    return nullptr;
}

// What a value shows: a flag is yes for any number but 0.
bool shows_same(const menu_item *item, int32_t a, int32_t b)
{
    return item->type == itYesNo ? (a != 0) == (b != 0) : a == b;
}

// THEIRS' number into OURS for a value both changed: through its item
// where a page shows it, whole where none does.
void take_theirs(creature_store &ours, const creature_store &theirs, menu_item *item, long n)
{
    if (!item) {
        ours.values[static_cast<size_t>(n)] = store_file_value(theirs, static_cast<size_t>(n));
        return;
    }
    if (const int32_t *in_theirs = item->value.slot ? slot_in(ours, theirs, item->value.slot) : nullptr)
        menu_set_value(item, *in_theirs);
}

// The text of item's value as it would be with *slot in it.
std::string text_with(const menu_item *item, const int32_t *slot)
{
    menu_item other = *item;
    other.value.slot = const_cast<int32_t *>(slot); // read only
    return menu_value_text(&other);
}

struct merger {
    const creature_store &base;
    creature_store &ours;
    const creature_store &theirs;
    const value_index &index;
    menu_page *root;
    merge_side side;
    merge_report report;

    void conflict(long entry, long number, std::string path, std::string b, std::string o, std::string t)
    {
        report.conflicts.push_back({entry, number, std::move(path), std::move(b), std::move(o), std::move(t)});
    }

    // A number no page shows: its value is the number.
    void number_alone(long n, int32_t b, int32_t o, int32_t t)
    {
        if (o != b)
            conflict(-1, n, number_name(n), std::to_string(b), std::to_string(o), std::to_string(t));
        if (o == b) {
            ours.values[static_cast<size_t>(n)] = t;
            ++report.taken;
        } else if (side == merge_side::theirs) {
            take_theirs(ours, theirs, nullptr, n);
        }
    }

    // Each value showing number n (its flags, for a mask) by what it shows.
    void by_value(long n)
    {
        for (uint32_t e : entries_showing(index, n)) {
            const value_entry &entry = index.entries[e];
            menu_item *item = value_entry_item(root, entry);
            int32_t *slot = item->value.slot;
            if (!slot)
                continue;
            const int32_t *in_base = slot_in(ours, base, slot), *in_theirs = slot_in(ours, theirs, slot);
            if (!in_base || !in_theirs)
                continue;
            const int32_t b = *in_base, o = *slot, t = *in_theirs;
            if (shows_same(item, o, t) || shows_same(item, t, b))
                continue;
            if (shows_same(item, o, b)) {
                menu_set_value(item, t);
                ++report.taken;
                continue;
            }
            conflict(e, n, std::string(entry.path), text_with(item, in_base), text_with(item, slot),
                     text_with(item, in_theirs));
            if (side == merge_side::theirs)
                take_theirs(ours, theirs, item, n);
        }
    }

    void number(long n)
    {
        const size_t k = static_cast<size_t>(n);
        const int32_t b = store_file_value(base, k), o = store_file_value(ours, k), t = store_file_value(theirs, k);
        if (o == t || t == b)
            return; // OURS' number, bytes and all
        if (entries_showing(index, n).empty())
            return number_alone(n, b, o, t);
        if (o == b && !is_job_field(n)) {
            // Untouched by OURS: THEIRS' number whole, a flag holding 2 too.
            ours.values[k] = t;
            ++report.taken;
            return;
        }
        by_value(n);
        // A job field keeps OURS' bits that no value shows.
        if (const int32_t now = store_file_value(ours, k); o == b && now != t)
            report.inexact.push_back(number_name(n) + " (THEIRS " + std::to_string(t) + ", merged " +
                                     std::to_string(now) + ")");
    }
};

} // namespace

bool is_job_field(long n)
{
    if (n < 0 || n >= long{CREATURE_COUNT} * CREATURE_RECORD)
        return false;
    const long offset = n % CREATURE_RECORD;
    return offset >= RECORD_PRIMARY_JOB && offset <= RECORD_ANGER;
}

bool same_template(const creature_store &a, const creature_store &b)
{
    return a.size == b.size && a.marker_at == b.marker_at &&
           (a.size == 0 || std::memcmp(a.template_buf.get(), b.template_buf.get(), static_cast<size_t>(a.size)) == 0);
}

merge_report merge_values(const creature_store &base, creature_store &ours, const creature_store &theirs,
                          const value_index &index, menu_page *root, merge_side side)
{
    merger m{base, ours, theirs, index, root, side, {}};
    const long count = static_cast<long>(store_count(ours));
    for (long n = 0; n < count; ++n)
        m.number(n);
    std::stable_sort(m.report.conflicts.begin(), m.report.conflicts.end(),
                     [](const merge_conflict &a, const merge_conflict &b) {
                         if ((a.entry < 0) != (b.entry < 0))
                             return a.entry >= 0;
                         return a.entry >= 0 ? a.entry < b.entry : a.number < b.number;
                     });
    return std::move(m.report);
}


void merge_take_theirs(const merge_conflict &c, creature_store &ours, const creature_store &theirs,
                       const value_index &index, menu_page *root)
{
    if (c.entry < 0) {
        take_theirs(ours, theirs, nullptr, c.number);
        return;
    }
    take_theirs(ours, theirs, value_entry_item(root, index.entries[static_cast<size_t>(c.entry)]), c.number);
}

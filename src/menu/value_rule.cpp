// The one rule for a valid value, shared by the key handlers and every other
// front end: what an item accepts, why it refuses, and its value as text.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cinttypes>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "shown_text.h"
#include "menu.h"
#include "ascii.h"

namespace {

bool same_text(std::string_view a, std::string_view b) { return ascii_equal_caseless(a, b); }

std::string_view trimmed(const char *label)
{
    std::string_view s(label);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// How text reads as a number: "-" and digits only (no '+', spaces or other
// bases, so that what is read is what a user would read), into 32 bits.
enum class number_form { not_a_number, out_of_range, fits };

number_form read_integer(std::string_view text, int32_t &v)
{
    const char *end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, v);
    if (ec == std::errc::invalid_argument || stop != end)
        return number_form::not_a_number;
    return ec == std::errc::result_out_of_range ? number_form::out_of_range : number_form::fits;
}

std::string quoted(std::string_view text) { return menu_quoted(text, 40); }

} // namespace

std::string menu_quoted(std::string_view text, size_t max) { return "'" + shown_text(text, max) + "'"; }

menu_labels menu_choice_labels(const menu_item *it)
{
    menu_labels out;
    const label_list list = it->list;
    if (!list)
        return out;
    while (out.first < MENU_LEADING_NULLS_MAX && list[out.first] == nullptr)
        ++out.first;
    for (int i = out.first; list[i] != nullptr; ++i)
        out.texts.push_back(trimmed(list[i]));
    return out;
}

const char *menu_choice_label(const char *const *list, int32_t index)
{
    if (!list || index < 0)
        return nullptr;
    int32_t i = 0;
    while (i < index && list[i] == nullptr)
        ++i;
    while (i < index && list[i] != nullptr)
        ++i;
    return i == index ? list[i] : nullptr;
}

std::string menu_check_value(const menu_item *it, int64_t v)
{
    switch (it->type) {
    case itNumeric:
        if (v < it->limit.min || v > it->limit.max)
            return std::to_string(v) + " is outside " + std::to_string(it->limit.min) + ".." +
                   std::to_string(it->limit.max);
        return "";
    case itYesNo:
        return v == 0 || v == 1 ? "" : "a yes/no takes yes, no, 1 or 0";
    case itChoice: {
        const menu_labels l = menu_choice_labels(it);
        if (v >= l.first && v < l.first + static_cast<int64_t>(l.texts.size()))
            return "";
        std::string why = "not one of:";
        std::vector<std::string_view> listed;
        for (std::string_view t : l.texts)
            if (std::find(listed.begin(), listed.end(), t) == listed.end()) {
                why += listed.empty() ? " " : ", ";
                why += t;
                listed.push_back(t);
            }
        return why;
    }
    default:
        return "not a value";
    }
}

std::string menu_parse_value(const menu_item *it, std::string_view text, int32_t &out)
{
    int32_t v = 0;
    const number_form form = read_integer(text, v);
    const bool integer = form != number_form::not_a_number;
    const bool fits = form == number_form::fits;
    switch (it->type) {
    case itNumeric:
        if (!integer)
            return "not a number: " + quoted(text);
        if (!fits)
            return std::string(text) + " is outside " + std::to_string(it->limit.min) + ".." +
                   std::to_string(it->limit.max);
        break;
    case itYesNo:
        if (same_text(text, "yes") || text == "1")
            out = 1;
        else if (same_text(text, "no") || text == "0")
            out = 0;
        else
            return "a yes/no takes yes, no, 1 or 0";
        return "";
    case itChoice:
        if (!integer) {
            // A label names a value only where no other label of the list reads the same.
            const menu_labels l = menu_choice_labels(it);
            int found = -1, matches = 0;
            for (size_t i = 0; i < l.texts.size(); ++i)
                if (same_text(l.texts[i], text)) {
                    found = l.first + static_cast<int>(i);
                    ++matches;
                }
            if (matches == 1) {
                out = found;
                return "";
            }
            if (matches > 1)
                return quoted(text) + " names several entries; give the index";
            return menu_check_value(it, -1);
        }
        if (!fits)
            return menu_check_value(it, -1);
        break;
    default:
        return "not a value";
    }
    if (std::string why = menu_check_value(it, v); !why.empty())
        return why;
    out = v;
    return "";
}

bool menu_set_value(menu_item *it, int32_t v)
{
    int32_t *slot = it->value.slot;
    if (!slot)
        return false;
    // A flag holding 2 already shows Yes: setting it to 1 changes nothing.
    const bool same = it->type == itYesNo ? (*slot != 0) == (v != 0) : *slot == v;
    if (same)
        return false;
    const int32_t before = *slot;
    *slot = v;
    if (menu_tree *t = it->tree; t && t->hooks.changed)
        t->hooks.changed(t->hooks.context, it, before, v);
    return true;
}

std::string menu_value_text(const menu_item *it)
{
    const int32_t *slot = it->value.slot;
    if (!slot)
        return "";
    switch (it->type) {
    case itYesNo:
        return *slot ? "yes" : "no";
    case itChoice: {
        // The label where it reads back as this value: not where the value
        // names none, nor where another label reads the same (case ignored)
        // or the label reads as a number.
        if (const char *label = menu_choice_label(it->list, *slot)) {
            int32_t back = 0;
            if (menu_parse_value(it, trimmed(label), back).empty() && back == *slot)
                return std::string(trimmed(label));
        }
        return std::to_string(*slot);
    }
    default:
        return std::to_string(*slot);
    }
}

std::string menu_shown_text(const menu_item *it)
{
    if (it->missing && menu_is_value(it))
        return "--";
    const int32_t *slot = it->value.slot;
    if (!slot)
        return "";
    switch (it->type) {
    case itYesNo:
        return *slot ? "Yes" : "No";
    case itChoice:
        // A loaded file may hold a value that names no label: the number
        // itself, marked, so the user sees it and can pick a valid one.
        if (const char *label = menu_choice_label(it->list, *slot))
            return label;
        return std::string("?").append(std::to_string(*slot)); // not "?" + ...: GCC 12 -Wrestrict
    case itNumeric:
        return std::to_string(*slot);
    default:
        return "";
    }
}

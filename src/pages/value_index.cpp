#include "value_index.h"

#include <cctype>

#include "gvcrtmnu.h"

std::string slug(std::string_view text)
{
    std::string out;
    bool gap = false;
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : ch;
        if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9')) {
            if (gap && !out.empty())
                out += '-';
            out += lower;
            gap = false;
        } else {
            gap = true;
        }
    }
    return out;
}

namespace {

std::string lower(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

value_index build_value_index(menu root, const gv_creature_data *crdata)
{
    value_index index;
    const std::vector<value_location> values = list_values(root);
    index.entries.reserve(values.size());
    std::unordered_map<std::string, int> seen;
    for (const value_location &v : values) {
        std::vector<std::string_view> parts;
        for (const char *title : page_trail(v.page))
            parts.push_back(title);
        parts.push_back(v.item->name ? v.item->name : "");
        if (v.item->heading)
            parts.push_back(v.item->heading);
        value_entry e{v.page, v.item, "", "", file_index(crdata, v.item->value.longptr)};
        for (size_t k = 0; k < parts.size(); ++k) {
            if (k) {
                e.path += '/';
                e.display += " > ";
            }
            e.path += slug(parts[k]);
            e.display += parts[k];
        }
        // Two values of one path are told apart in page order.
        if (int n = ++seen[e.path]; n > 1)
            e.path += "-" + std::to_string(n);
        index.entries.push_back(std::move(e));
    }
    index.by_path.reserve(index.entries.size());
    index.by_display.reserve(index.entries.size());
    for (size_t i = 0; i < index.entries.size(); ++i) {
        const value_entry &e = index.entries[i];
        index.by_path.emplace(e.path, i);
        index.by_display.emplace(lower(e.display), i);
        for (size_t at = e.path.find('/'); at != std::string::npos; at = e.path.find('/', at + 1))
            index.by_tail[e.path.substr(at + 1)].push_back(i);
        if (e.number >= 0)
            index.by_number[e.number].push_back(i);
    }
    return index;
}

lookup find_value(const value_index &index, std::string_view name)
{
    lookup out{lookup_result::unknown, 0, {}, -1};
    if (name.size() > 1 && name[0] == '#') {
        long n = 0;
        for (size_t k = 1; k < name.size(); ++k) {
            if (name[k] < '0' || name[k] > '9' || n > 100000000)
                return out;
            n = n * 10 + (name[k] - '0');
        }
        out.result = lookup_result::number;
        out.number = n;
        if (auto it = index.by_number.find(n); it != index.by_number.end())
            out.matches = it->second;
        if (out.matches.size() == 1)
            out.entry = out.matches[0];
        return out;
    }
    const std::string key(name);
    if (auto it = index.by_path.find(key); it != index.by_path.end()) {
        out.result = lookup_result::found;
        out.entry = it->second;
        return out;
    }
    if (auto it = index.by_display.find(lower(name)); it != index.by_display.end()) {
        out.result = lookup_result::found;
        out.entry = it->second;
        return out;
    }
    if (auto it = index.by_tail.find(key); it != index.by_tail.end()) {
        if (it->second.size() == 1) {
            out.result = lookup_result::found;
            out.entry = it->second[0];
        } else {
            out.result = lookup_result::ambiguous;
            out.matches = it->second;
        }
    }
    return out;
}

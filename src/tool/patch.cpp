#include "tool/patch.h"
#include "ascii.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "shown_text.h"
#include "text.h"

namespace tool {

namespace {

constexpr size_t npos = std::string_view::npos;
constexpr size_t SHOWN_CHARS = 60; // of a line quoted in a message

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// Drops spaces and tabs at both ends, and byte-order marks at the start:
// files joined by cat carry one at each join, and a field that started with
// one would lose it when printed at the start of a file.
std::string_view trim_field(std::string_view s)
{
    s = trim(s);
    while (s.starts_with(BYTE_ORDER_MARK))
        s = trim(s.substr(BYTE_ORDER_MARK.size()));
    return s;
}

// Plain loops: the library's find of a string or of a set of bytes calls
// memchr once per candidate, and paths are full of '-'.
size_t find_arrow(std::string_view s)
{
    for (size_t k = 1; k < s.size(); ++k)
        if (s[k] == '>' && s[k - 1] == '-')
            return k - 1;
    return npos;
}

bool has_break(std::string_view s)
{
    for (char c : s)
        if (c == '\r' || c == '\n')
            return true;
    return false;
}

// A '#' starts a comment unless it is a number's name: digits, then the end,
// a space (or tab), '=' or ':' ("#12 = 5", "#12: 1 -> 2"; "#1st pass" is a
// comment).
bool is_comment(std::string_view t)
{
    if (t.empty())
        return false;
    if (t[0] == ';')
        return true;
    if (t[0] != '#')
        return false;
    size_t k = 1;
    while (k < t.size() && t[k] >= '0' && t[k] <= '9')
        ++k;
    std::string_view op = t.substr(k, 1); // "#12+=1" is an operator's entry
    const bool number = k > 1 && (k == t.size() || t[k] == ' ' || t[k] == '\t' || t[k] == '=' || t[k] == ':' ||
                                  (k + 1 < t.size() && t[k + 1] == '=' && take_operator(op)));
    return !number;
}

bool is_control(uint8_t c) { return (c < 0x20 && c != '\t') || c == 0x7F; }

// Whether one of the eight bytes at p may be below 0x20 or 0x7F; never
// false when one is.
bool maybe_control(const char *p)
{
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    uint64_t w;
    std::memcpy(&w, p, 8);
    const uint64_t below_space = (w - 0x20 * ones) & ~w & highs;
    const uint64_t x = w ^ (0x7F * ones);
    const uint64_t is_del = (x - ones) & ~x & highs;
    return (below_space | is_del) != 0;
}

// The start of s for a message, escaped as every quoted input is.
std::string shown(std::string_view s) { return shown_text(s, SHOWN_CHARS); }

struct reader {
    std::string_view file_name;
    std::string error;

    bool fail(size_t line, std::string_view message)
    {
        error.assign(file_name).append(":").append(std::to_string(line)).append(": ").append(message);
        return false;
    }

    // Refuses NUL and control bytes in s, which starts on line `line`. With
    // breaks, CR and LF are data (a quoted CSV field) and LF counts lines.
    bool check_bytes(std::string_view s, size_t &line, bool breaks)
    {
        for (size_t k = 0; k < s.size(); ++k) {
            // Eight bytes at a time past those that are neither below 0x20
            // nor 0x7F (TAB is looked at one by one).
            while (k + 8 <= s.size() && !maybe_control(s.data() + k))
                k += 8;
            if (k == s.size())
                break;
            const auto c = static_cast<uint8_t>(s[k]);
            if (!is_control(c))
                continue;
            if (breaks && (c == '\r' || c == '\n')) {
                line += c == '\n';
                continue;
            }
            if (c == 0)
                return fail(line, "NUL byte");
            if (c == '\r')
                return fail(line, "CR without LF (lines must end in LF or CRLF)");
            static const char hex[] = "0123456789ABCDEF";
            const char code[] = {'0', 'x', hex[c >> 4], hex[c & 15], '\0'};
            return fail(line, std::string("control character ") + code);
        }
        return true;
    }
};

// ---- text form ----

bool read_line(reader &r, std::string_view t, size_t line, patch_entry &e)
{
    auto not_patch_line = [&] { return r.fail(line, "not a patch line: '" + shown(t) + "'"); };
    e.line = line;
    if (size_t arrow = find_arrow(t); arrow != npos) {
        size_t colon = t.rfind(':', arrow);
        if (colon == npos)
            return not_patch_line();
        e.kind = patch_kind::conditional;
        e.path = trim_field(t.substr(0, colon));
        e.old_value = trim_field(t.substr(colon + 1, arrow - colon - 1));
        e.value = trim_field(t.substr(arrow + 2));
        if (e.path.empty() || e.path.find('=') != npos)
            return not_patch_line();
        if (e.old_value.empty())
            return r.fail(line, shown(e.path) + ": no old value");
        if (e.value.empty())
            return r.fail(line, shown(e.path) + ": no new value");
        return true;
    }
    size_t eq = t.find('=');
    if (eq == npos)
        return not_patch_line();
    e.kind = patch_kind::set;
    std::string_view before = t.substr(0, eq);
    e.op = take_operator(before);
    e.path = trim_field(before);
    e.value = trim_field(t.substr(eq + 1));
    if (e.path.empty())
        return not_patch_line();
    if (e.value.empty())
        return r.fail(line, shown(e.path) + ": no value");
    return true;
}

bool read_text(reader &r, std::string_view body, patch &out)
{
    size_t line = 0;
    for (size_t pos = 0; pos < body.size();) {
        ++line;
        size_t end = body.find('\n', pos);
        size_t next = end == npos ? body.size() : end + 1;
        std::string_view l = body.substr(pos, (end == npos ? body.size() : end) - pos);
        pos = next;
        if (!l.empty() && l.back() == '\r')
            l.remove_suffix(1);
        size_t at = line;
        if (!r.check_bytes(l, at, false))
            return false;
        std::string_view t = trim_field(l);
        if (t.empty() || is_comment(t))
            continue;
        patch_entry e;
        if (!read_line(r, t, line, e))
            return false;
        out.entries.push_back(std::move(e));
    }
    return true;
}

// ---- CSV form ----

struct csv_cursor {
    std::string_view s;
    char sep = ','; // or ';', as spreadsheets save CSV where ',' is the decimal point
    size_t pos = 0;
    size_t line = 1;
};

bool line_end_at(std::string_view s, size_t k)
{
    return k >= s.size() || s[k] == '\n' || (s[k] == '\r' && (k + 1 == s.size() || s[k + 1] == '\n'));
}

// Reads one record into fields[0, count); the vector's strings are reused.
bool csv_record(reader &r, csv_cursor &c, std::vector<std::string> &fields, size_t &count)
{
    const std::string_view s = c.s;
    count = 0;
    for (;;) {
        if (count == fields.size())
            fields.emplace_back();
        std::string &field = fields[count++];
        field.clear();
        // Spaces before an opening quote are dropped, as they would be
        // trimmed anyway: `a, "b,c"` has two fields.
        size_t first = c.pos;
        while (first < s.size() && (s[first] == ' ' || s[first] == '\t'))
            ++first;
        if (first < s.size() && s[first] == '"') {
            c.pos = first;
            const size_t open_line = c.line;
            ++c.pos;
            for (;;) {
                size_t q = s.find('"', c.pos);
                if (q == npos)
                    return r.fail(open_line, "unterminated quoted field");
                std::string_view piece = s.substr(c.pos, q - c.pos);
                if (!r.check_bytes(piece, c.line, true))
                    return false;
                field.append(piece);
                c.pos = q + 1;
                if (c.pos < s.size() && s[c.pos] == '"') {
                    field += '"';
                    ++c.pos;
                    continue;
                }
                break;
            }
            while (c.pos < s.size() && (s[c.pos] == ' ' || s[c.pos] == '\t'))
                ++c.pos;
            if (c.pos < s.size() && s[c.pos] != c.sep && !line_end_at(s, c.pos)) {
                size_t at = c.line;
                if (!r.check_bytes(s.substr(c.pos, 1), at, false))
                    return false;
                return r.fail(c.line, "text after the closing quote of a field");
            }
        } else {
            size_t end = c.pos;
            while (end < s.size() && s[end] != c.sep && s[end] != '\n')
                ++end;
            std::string_view v = s.substr(c.pos, end - c.pos);
            if (!v.empty() && v.back() == '\r' && (end == s.size() || s[end] == '\n'))
                v.remove_suffix(1);
            size_t at = c.line;
            if (!r.check_bytes(v, at, false))
                return false;
            field.assign(v);
            c.pos = end;
        }
        if (c.pos >= s.size())
            return true;
        if (s[c.pos] == c.sep) {
            ++c.pos;
            continue;
        }
        if (s[c.pos] == '\r')
            ++c.pos;
        if (c.pos < s.size() && s[c.pos] == '\n') {
            ++c.pos;
            ++c.line;
        }
        return true;
    }
}

std::string lower(std::string_view s)
{
    std::string out(s);
    for (char &ch : out)
        ch = ascii_lower(ch);
    return out;
}

struct csv_columns {
    size_t path = npos, value = npos;
    bool doubled = false;
};

csv_columns find_columns(const std::vector<std::string> &fields, size_t count)
{
    csv_columns cols;
    for (size_t k = 0; k < count; ++k) {
        std::string name = lower(trim_field(fields[k]));
        size_t *slot = name == "path" ? &cols.path : name == "value" ? &cols.value : nullptr;
        if (!slot)
            continue;
        cols.doubled |= *slot != npos;
        *slot = k;
    }
    return cols;
}

bool all_blank(const std::vector<std::string> &fields, size_t count)
{
    for (size_t k = 0; k < count; ++k)
        if (!trim_field(fields[k]).empty())
            return false;
    return true;
}

// The value of a CSV setting: what a cell holds is a value, never an
// operator, so that a sheet read back sets what it shows.
bool check_csv_value(reader &r, const patch_entry &e)
{
    if (e.value.size() < 2)
        return e.value.empty() ? r.fail(e.line, shown(e.path) + ": no value") : true;
    if (has_break(e.value))
        return r.fail(e.line, shown(e.path) + ": line break in the value");
    if (find_arrow(e.value) != npos)
        return r.fail(e.line, shown(e.path) + ": a value cannot hold '->'");
    if (std::string_view head = std::string_view(e.value).substr(0, 1); e.value[1] == '=' && take_operator(head))
        return r.fail(e.line, shown(e.path) + ": a CSV value is a value, not an operator: '" + shown(e.value) +
                                  "' (operators go in lines `path += 5`)");
    return true;
}

bool read_csv_row(reader &r, const std::vector<std::string> &fields, size_t count, const csv_columns &cols,
                  size_t line, patch &out)
{
    if (all_blank(fields, count))
        return true;
    patch_entry e;
    e.line = line;
    e.path = cols.path < count ? trim_field(fields[cols.path]) : std::string_view();
    if (e.path.empty())
        return r.fail(line, "no path");
    if (has_break(e.path))
        return r.fail(line, "line break in the path");
    if (e.path.find('=') != npos || find_arrow(e.path) != npos || is_comment(e.path))
        return r.fail(line, "not a path: '" + shown(e.path) + "'");
    e.value = cols.value < count ? trim_field(fields[cols.value]) : std::string_view();
    if (!check_csv_value(r, e))
        return false;
    out.entries.push_back(std::move(e));
    return true;
}

// ---- sheet form ----

// The header of a sheet: the rows' pattern without its '*', the columns.
struct sheet_header {
    std::string prefix;
    std::vector<std::string> columns;
};

bool is_sheet_header(const std::vector<std::string> &fields, size_t count)
{
    if (count < 2)
        return false;
    const std::string_view first = trim_field(fields[0]);
    return first.ends_with('*') && first.find('*') == first.size() - 1 && !is_comment(first);
}

bool read_sheet_header(reader &r, const std::vector<std::string> &fields, size_t count, sheet_header &h)
{
    const std::string_view first = trim_field(fields[0]);
    if (has_break(first) || first.find('=') != npos || find_arrow(first) != npos)
        return r.fail(1, "not a pattern of rows: '" + shown(first) + "'");
    h.prefix = first.substr(0, first.size() - 1);
    for (size_t k = 1; k < count; ++k) {
        const std::string_view name = trim_field(fields[k]);
        if (name.empty())
            return r.fail(1, "column " + std::to_string(k + 1) + " of the header has no name");
        if (has_break(name) || name.find_first_of("*=") != npos || find_arrow(name) != npos)
            return r.fail(1, "not a column name: '" + shown(name) + "'");
        if (std::find(h.columns.begin(), h.columns.end(), name) != h.columns.end())
            return r.fail(1, "the header names column '" + shown(name) + "' twice");
        h.columns.emplace_back(name);
    }
    return true;
}

bool read_sheet_row(reader &r, const std::vector<std::string> &fields, size_t count, const sheet_header &h,
                    size_t line, patch &out)
{
    if (all_blank(fields, count))
        return true;
    const std::string_view row = trim_field(fields[0]);
    if (row.empty())
        return r.fail(line, "no row name");
    // The path as a whole holds no "->" either: "for-" and a row ">x".
    const std::string row_path = h.prefix + std::string(row);
    if (has_break(row) || row.find_first_of("/*=") != npos || find_arrow(row_path) != npos || is_comment(row))
        return r.fail(line, "not a row name: '" + shown(row) + "'");
    for (size_t k = h.columns.size() + 1; k < count; ++k)
        if (!trim_field(fields[k]).empty())
            return r.fail(line, "a field past the header's " + std::to_string(h.columns.size() + 1) + " columns");
    for (size_t k = 1; k < count && k <= h.columns.size(); ++k) {
        patch_entry e;
        e.line = line;
        e.value = trim_field(fields[k]);
        if (e.value.empty())
            continue; // a blank cell is left as it is
        e.path.append(row_path).append("/").append(h.columns[k - 1]);
        if (!check_csv_value(r, e))
            return false;
        out.entries.push_back(std::move(e));
    }
    return true;
}

// The records of a sheet after its header, which c has read into fields.
bool read_sheet(reader &r, csv_cursor &c, std::vector<std::string> &fields, size_t count, patch &out, bool &ok)
{
    out.csv = out.sheet = true;
    sheet_header h;
    ok = read_sheet_header(r, fields, count, h);
    while (ok && c.pos < c.s.size()) {
        const size_t line = c.line;
        ok = csv_record(r, c, fields, count) && read_sheet_row(r, fields, count, h, line, out);
    }
    return true;
}

// True when body starts with a CSV header naming path and value columns,
// separated by ',' or else by ';'; then the rows after it are read into
// out, and a failure is a refusal.
bool try_csv(reader &r, std::string_view body, patch &out, bool &ok)
{
    std::vector<std::string> fields;
    size_t count = 0;
    csv_columns cols;
    csv_cursor c;
    for (char sep : {',', ';'}) {
        c = csv_cursor{body, sep};
        reader probe{r.file_name, {}};
        if (!csv_record(probe, c, fields, count))
            continue;
        // Every entry of the text form holds '=' or "->", and no header
        // does: `a = 1,path,value` is a setting.
        std::string_view header = body.substr(0, c.pos);
        if (header.find('=') != npos || find_arrow(header) != npos)
            return false;
        cols = find_columns(fields, count);
        if (cols.path != npos && cols.value != npos)
            break;
        if (cols.path == npos && cols.value == npos && is_sheet_header(fields, count))
            return read_sheet(r, c, fields, count, out, ok);
    }
    if (cols.path == npos || cols.value == npos)
        return false;
    out.csv = true;
    if (cols.doubled) {
        ok = r.fail(1, "the header names a path or value column twice");
        return true;
    }
    while (c.pos < body.size()) {
        const size_t line = c.line;
        if (!csv_record(r, c, fields, count) || !read_csv_row(r, fields, count, cols, line, out)) {
            ok = false;
            return true;
        }
    }
    ok = true;
    return true;
}

} // namespace

std::string read_patch(std::string_view bytes, std::string_view file_name, patch &out)
{
    out = patch{};
    out.file_name = file_name;
    reader r{file_name, {}};
    std::string_view body = bytes;
    if (body.starts_with(BYTE_ORDER_MARK))
        body.remove_prefix(BYTE_ORDER_MARK.size());
    else if ((body.starts_with("\xFF\xFE") || body.starts_with("\xFE\xFF")) && body.find('\0') != npos) {
        // Said plainly rather than as the NUL byte its first character holds.
        r.fail(1, "UTF-16 text (save it as UTF-8)");
        return r.error;
    }
    bool ok = true;
    if (!try_csv(r, body, out, ok))
        ok = read_text(r, body, out);
    if (!ok)
        out.entries.clear();
    return ok ? std::string() : r.error;
}

std::string reverse_patch(patch &p)
{
    for (patch_entry &e : p.entries) {
        if (e.kind != patch_kind::conditional)
            return p.file_name + ":" + std::to_string(e.line) + ": " + shown(e.path) +
                   ": a setting has no old value to go back to (a reversed patch takes `path: old -> new` lines)";
    }
    for (patch_entry &e : p.entries)
        std::swap(e.old_value, e.value);
    std::reverse(p.entries.begin(), p.entries.end());
    return "";
}

char take_operator(std::string_view &before_equals)
{
    if (before_equals.empty())
        return 0;
    const char c = before_equals.back();
    if (c != '+' && c != '-' && c != '*' && c != '/')
        return 0;
    before_equals.remove_suffix(1);
    return c;
}

std::string patch_line(const patch_entry &entry)
{
    if (entry.kind == patch_kind::conditional)
        return entry.path + ": " + entry.old_value + " -> " + entry.value;
    if (entry.op)
        return entry.path + " " + entry.op + "= " + entry.value;
    return entry.path + " = " + entry.value;
}

} // namespace tool

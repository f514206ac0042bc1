// Writes the table of names (name_table.h) as C++: builds the tree over a
// blank store, fills every page, and records each page's links from the
// root and names, each value's names and slot, and the search's rows.
// Run by the build; its output is compiled into the programs.
//
// Usage: make_name_table OUTPUT.cpp
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "page_builders.h"
#include "name_table.h"
#include "search.h"
#include "value_index.h"

namespace {

// The text block and the pieces in it.
struct text_block {
    // Pieces are kept as offsets, not pointers, because the string may move as it grows.
    std::string text;
    name_text add(std::string_view s)
    {
        // The offset is worked out after appending: adding "de" to "abc" gives 5 - 2 = 3, with
        // size 2.
        text.append(s);
        return {static_cast<uint32_t>(text.size() - s.size()), static_cast<uint32_t>(s.size())};
    }
};

// An int32_t as a literal: the lowest one has none of its own.
std::string int32_literal(int32_t n) { return n == INT32_MIN ? "INT32_MIN" : std::to_string(n); }

// Ends with a failing exit status, and being noreturn lets index_in and list_index finish without
// returning a value.
[[noreturn]] void fail(const char *why)
{
    fprintf(stderr, "make_name_table: %s\n", why);
    exit(1);
}

void put_string(FILE *out, const char *name, std::string_view s)
{
    fprintf(out, "const char %s[] =\n\"", name);
    size_t column = 0;
    for (unsigned char c : s) {
        // Closes the literal and opens another on the next line; the compiler joins adjacent
        // literals. Testing before a character is written keeps an escape from being split.
        if (column >= 100) {
            fputs("\"\n\"", out);
            column = 0;
        }
        if (c == '"' || c == '\\') {
            fprintf(out, "\\%c", c);
            column += 2;
        } else if (c >= 32 && c < 127 && c != '?') { // '?': no trigraph
            fputc(c, out);
            ++column;
        } else {
            // Three octal digits are written every time because an escape takes at most three. A
            // newline followed by the digit 1 becomes \0121, which reads back as those same two
            // characters.
            fprintf(out, "\\%03o", c);
            column += 4;
        }
    }
    fputs("\";\n", out);
}

template <class T, class Each> void put_array(FILE *out, const char *type, const char *name, const std::vector<T> &v, Each each)
{
    fprintf(out, "const %s %s[] = {\n", type, name);
    for (const T &x : v) {
        each(x);
        fputs(",\n", out);
    }
    // An array of unknown size cannot have an empty initializer, so an empty table gets one
    // value-initialized element.
    if (v.empty())
        fputs("{}\n", out);
    fputs("};\n", out);
}

// Matches by address, so the item must come from the same tree as the page; a copy of it would not
// be found.
size_t index_in(menu_page *page, const menu_item *it)
{
    for (int k = 0; k < page->nitems; ++k)
        if (page->items[k] == it)
            return static_cast<size_t>(k);
    fail("an item is not on its page");
}

// The table holds a position in CHOICE_LISTS because an address from this run would mean nothing
// in the compiled programs. named_item_over turns the position back into the list, and -1 into
// null.
int list_index(label_list list)
{
    if (!list)
        return -1;
    for (int k = 0; k < CHOICE_LISTS_LEN; ++k)
        if (CHOICE_LISTS[k] == list)
            return k;
    fail("a choice reads a label list missing from CHOICE_LISTS");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        fail("usage: make_name_table OUTPUT.cpp");
    creature_store store;
    std::string error;
    const unsigned char blank[] = "0\n";
    // The length 2 counts the digit and the newline, not the literal's terminating zero.
    if (!store_load_buffer(store, blank, 2, error))
        fail(error.c_str());
    // The items point into the store's arrays, so the store has to outlive the tree.
    std::unique_ptr<menu_tree> tree = init_menus(&store.data);
    const std::vector<page_arrival> arrivals = list_arrivals(tree->root);
    // Page positions are written as uint16_t below, and a larger count would wrap.
    if (arrivals.size() > UINT16_MAX)
        fail("too many pages");

    text_block block;
    std::vector<named_page> pages;
    std::vector<uint16_t> trails;
    std::vector<std::vector<uint16_t>> trail_of(arrivals.size());
    for (size_t i = 0; i < arrivals.size(); ++i) {
        const page_arrival &a = arrivals[i];
        if (a.via) {
            // The trail of a page is that of the page it was reached from plus one link, so the
            // earlier arrival must already be done. A page reached by item 2 of a page with trail
            // {4} gets {4, 2}, which named_page_of follows from the root.
            trail_of[i] = trail_of[a.from];
            trail_of[i].push_back(static_cast<uint16_t>(index_in(arrivals[a.from].page, a.via)));
        }
        named_page p{};
        // All trails share one array; a page keeps only where its own begins and how long it is.
        p.trail = static_cast<uint32_t>(trails.size());
        p.trail_size = static_cast<uint16_t>(trail_of[i].size());
        trails.insert(trails.end(), trail_of[i].begin(), trail_of[i].end());
        std::string path = page_path(a.page), display;
        if (!path.empty())
            path.pop_back(); // its '/'
        for (const char *title : page_trail(a.page))
            display.append(display.empty() ? "" : " > ").append(title);
        p.path = block.add(path);
        p.display = block.add(display);
        pages.push_back(p);
    }

    const value_index index = build_value_index(tree->root);
    // The values' paths together, then their display forms: a look-up by
    // path reads the paths alone.
    std::vector<name_text> paths;
    for (const value_entry &e : index.entries)
        paths.push_back(block.add(e.path));
    std::vector<named_value> values;
    size_t at_page = 0;
    for (const value_entry &e : index.entries) {
        // The position only moves forward, so the entries must follow the order of arrivals. An
        // entry out of order runs it to the end and stops the build instead of recording a wrong
        // page.
        while (at_page < arrivals.size() && arrivals[at_page].page != e.page)
            ++at_page;
        if (at_page == arrivals.size())
            fail("the values are not in page order");
        named_value v{};
        // One value is added per entry, so the count so far is also this entry's place in paths.
        v.path = paths[values.size()];
        v.display = block.add(e.display);
        v.number = static_cast<int32_t>(e.number);
        // The slot is recorded as an array and an entry, so that named_item_over can apply it to
        // the arrays of another store.
        const store_slot slot = store_slot_of(store.data, e.item->value.slot);
        v.array = static_cast<uint8_t>(slot.array);
        v.entry = static_cast<uint32_t>(slot.entry);
        v.type = static_cast<uint8_t>(e.item->type);
        v.list = static_cast<int8_t>(e.item->type == itChoice ? list_index(e.item->list) : -1);
        v.limit = e.item->limit;
        v.page = static_cast<uint16_t>(at_page);
        v.item = static_cast<uint16_t>(index_in(e.page, e.item));
        values.push_back(v);
    }

    const search_tables search = build_search_tables(tree->root);

    // Opened only after the tables are complete, so a failed check above leaves an existing output
    // file as it was.
    FILE *out = fopen(argv[1], "w");
    if (!out)
        fail("cannot write the output");
    fputs("// Made by make_name_table from the page builders when the program was\n"
          "// built; not edited by hand.\n#include \"name_table.h\"\n\n#include <cstdint>\n\nnamespace {\n\n",
          out);
    put_string(out, "TEXT", block.text);
    put_string(out, "SEARCH_TEXT", search.text);
    put_string(out, "CONTEXTS", search.contexts);
    put_array(out, "named_page", "PAGES", pages, [&](const named_page &p) {
        fprintf(out, "{%u, %u, {%u, %u}, {%u, %u}}", p.trail, p.trail_size, p.path.at, p.path.size, p.display.at,
                p.display.size);
    });
    put_array(out, "uint16_t", "TRAILS", trails, [&](uint16_t k) { fprintf(out, "%u", k); });
    // The braces are filled by position, so this order must match the fields of named_value; entry
    // comes after list here, unlike the order of the assignments above.
    put_array(out, "named_value", "VALUES", values, [&](const named_value &v) {
        fprintf(out, "{{%u, %u}, {%u, %u}, %d, %u, %u, %d, %u, {%s, %s}, %u, %u}", v.path.at, v.path.size,
                v.display.at, v.display.size, v.number, v.array, v.type, v.list, v.entry,
                int32_literal(v.limit.min).c_str(), int32_literal(v.limit.max).c_str(), v.page, v.item);
    });
    put_array(out, "named_row", "ROWS", search.rows, [&](const named_row &r) {
        fprintf(out, "{%u, %d, %u, %u}", r.page, r.value, r.name_at, r.context);
    });
    put_array(out, "uint32_t", "SEARCH_START", search.start, [&](uint32_t k) { fprintf(out, "%u", k); });
    put_array(out, "uint32_t", "CONTEXT_START", search.context_start, [&](uint32_t k) { fprintf(out, "%u", k); });
    // Text sizes are written out because each char array is one longer than its text, for the
    // terminating zero. The count for TRAILS likewise leaves out the filler element of an empty
    // table.
    fprintf(out,
            "\nconst name_table NAMES = {\n"
            "    {TEXT, %zu}, PAGES, {TRAILS, %zu}, VALUES, ROWS, {SEARCH_TEXT, %zu}, SEARCH_START,\n"
            "    {CONTEXTS, %zu}, CONTEXT_START};\n\n} // namespace\n\n"
            "const name_table &page_names() { return NAMES; }\n",
            block.text.size(), trails.size(), search.text.size(), search.contexts.size());
    // Buffered output may reach the disk only now, so a write error can first show here and must
    // fail the build.
    if (fclose(out) != 0)
        fail("cannot write the output");
    return 0;
}

// The box of one value across its kin (every creature, or a table's rows),
// with a bar per number so that the spread shows at a glance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "list_boxes.h"

// The characters of a bar: a positive value's, a negative value's.
constexpr char BAR_PLUS = '#';
constexpr char BAR_MINUS = '-';

// The widest bar where boxes fit their content: enough to tell values
// apart, not a line across a wide window.
constexpr int BAR_MAX = 40;

// The cells of the bar of v against largest (the largest magnitude of the
// column) in width cells: proportional, rounded, at least one for any value
// but 0, never more than width. 0 for every value when largest is 0.
int bar_cells(int32_t v, int64_t largest, int width);
// The largest magnitude of values (0 for none); INT32_MIN counts as 2^31.
int64_t largest_magnitude(const std::vector<int32_t> &values);

struct column_line {
    std::string name;
    std::string value; // as the page shows it, or the text being typed
    bool bar = false;  // a number: its bar is drawn
    int32_t number = 0;
    bool marked = false; // far from the median: MARK before its value
};

// The mark of a value far from the median, a character so that it reads
// on a monochrome terminal.
constexpr char MARK = '!';

// Where the terminal cursor goes after a column box: after the text being
// typed, or nowhere.
struct box_cursor {
    bool shown = false;
    int row = 0;
    int col = 0;
};

// A box as large as the window below the title (where boxes fit their
// content: centred, as large as its lines need with a bar of at most
// BAR_MAX): lines name, value and bar,
// s.selected highlighted; typing >= 0 is the line whose value is being
// typed; footer is written into the bottom edge (the numbers at a
// glance). Returns where the cursor belongs.
box_cursor draw_column_box(list_scroll &s, const std::string &title, const std::vector<column_line> &lines,
                           int typing, const std::string &footer, int rows, int cols);
// A list as tall as its rows need, below the title (the differences).
void draw_fitted_list_box(list_scroll &s, size_t n, const list_row &row, const std::string &title,
                          const std::string &empty_text, int rows, int cols);
// Places the terminal cursor where c says; false where it is not shown.
bool place_box_cursor(const box_cursor &c);

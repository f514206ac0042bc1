// Boxes drawn over a page: a framed list with one row highlighted, a framed
// block of text, and a line on the screen's last row. They take plain texts;
// what goes into them is the editor's business.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Cells top..top + height - 1, left..left + width - 1; the frame is the
// outermost ring of them.
struct box_rect {
    int top, left, height, width;
};

// A box as large as the window leaves below the title and above the last
// row: rows 1 .. rows - 2, every column.
box_rect box_full(int rows, int cols);
// A box of height x width, centred and no larger than the window.
box_rect box_centred(int height, int width, int rows, int cols);
// How many rows of text fit inside the frame.
int box_inner_rows(const box_rect &r);
int box_inner_cols(const box_rect &r);

struct box_row {
    std::string text;  // cut at its start ("...") where it does not fit
    std::string value; // right-aligned
};

// Whether boxes fit their content: in a window larger than 80 x 25. At
// 80 x 25 and below the lists and the t box keep the whole window below the
// title, as they always have; a larger window would leave them long bars
// and rows of nothing.
bool boxes_fit_content(int rows, int cols);
// The box of a list of n rows: the window below the title, as tall as the
// rows need where fit_rows is set or boxes fit their content.
box_rect list_box_rect(size_t n, bool fit_rows, int rows, int cols);
// Where boxes fit their content, r centred and as wide as title and the
// rows shown (text, two spaces, value; empty_text without rows) need; else
// r as it is.
box_rect fit_list_box(const box_rect &r, std::string_view title, const std::vector<box_row> &shown,
                      std::string_view empty_text, int rows, int cols);

// Clears the box in the plain colour, frames it and writes the title into
// the top edge.
void draw_box(const box_rect &r, std::string_view title);
// A framed list: rows first.. as far as they fit, row selected highlighted
// across the box; empty_text in place of the rows when there are none.
void draw_list_box(const box_rect &r, std::string_view title, const std::vector<box_row> &rows, int first,
                   int selected, std::string_view empty_text);
// A framed block of lines, each cut at the frame.
void draw_text_box(const box_rect &r, std::string_view title, const std::vector<std::string> &lines);
// The last row cleared and text written from column 0 in colour.
void draw_bottom_line(std::string_view text, int rows, int cols, int colour);
// text in n cells: as it is where it fits, else its end after "..." (the
// list rows' cut, and the last row's).
std::string tail_in(std::string_view text, int n);
// Lines of at most width characters: text broken at spaces where it can be,
// continuation lines indented by indent spaces.
std::vector<std::string> wrap_text(std::string_view text, int width, int indent);

// Boxes drawn over a page: a framed list with one row highlighted, a framed
// block of text, and a line on the screen's last row. They take plain texts;
// what goes into them is the editor's business.
#pragma once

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
// Lines of at most width characters: text broken at spaces where it can be,
// continuation lines indented by indent spaces.
std::vector<std::string> wrap_text(std::string_view text, int width, int indent);

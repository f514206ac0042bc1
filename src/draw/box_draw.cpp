/*
 * Works out where boxes go and draws them through the screen layer. The rectangle functions only
 * compute: a list starts from list_box_rect, fit_list_box may then narrow and centre it, and
 * draw_list_box frames it and fills the rows. The drawing functions take whatever rectangle they
 * are given and cut text to its inner width, which leaves out the frame and a blank column on
 * either side. Widths are counted in bytes, one cell to a byte.
 */
#include "box_draw.h"

#include <algorithm>

#include "codes.h"
#include "screen.h"

namespace {

// Writes at most n cells of text; nothing for n <= 0.
void put_cut(int row, int col, int n, std::string_view text)
{
    if (n <= 0)
        return;
    // The view need not end in a null byte, so its length goes to the format as the precision.
    const std::string_view shown = text.substr(0, static_cast<size_t>(n));
    set_cursor_pos(row, col);
    screen_printf("%.*s", static_cast<int>(shown.size()), shown.data());
}

} // namespace

std::string tail_in(std::string_view text, int n)
{
    if (n <= 0)
        return "";
    if (static_cast<int>(text.size()) <= n)
        return std::string(text);
    // With three cells or fewer the dots would leave no room for text, so the bare end is given:
    // abcdefgh is fgh in 3 cells and ...fgh in 6.
    if (n <= 3)
        return std::string(text.substr(text.size() - static_cast<size_t>(n)));
    // Appended, not "..." + string: GCC 12 at -O3 warns (-Wrestrict) on that form.
    std::string out = "...";
    out += text.substr(text.size() - static_cast<size_t>(n - 3));
    return out;
}

// In 25 rows this is top 1 and height 23, so rows 0 and 24 stay free.
box_rect box_full(int rows, int cols) { return {1, 0, std::max(rows - 2, 0), std::max(cols, 0)}; }

box_rect box_centred(int height, int width, int rows, int cols)
{
    // One row fewer than the window, which is what leaves the title row free. For 25 rows and a
    // height of 30, h is 24 and centring gives top 0, which the maximum below lifts to 1.
    const int h = std::max(std::min(height, rows - 1), 0);
    const int w = std::max(std::min(width, cols), 0);
    // Never over the title row when the window has room below it.
    const int top = std::max((rows - h) / 2, rows - h >= 1 ? 1 : 0);
    return {top, std::max((cols - w) / 2, 0), h, w};
}

bool boxes_fit_content(int rows, int cols) { return rows > 25 || cols > 80; }

box_rect list_box_rect(size_t n, bool fit_rows, int rows, int cols)
{
    box_rect r = box_full(rows, cols);
    // An empty list counts as one row, so that its empty text has somewhere to go; five rows give
    // a height of 7 with the frame.
    if (fit_rows || boxes_fit_content(rows, cols))
        r.height = std::min(r.height, static_cast<int>(std::max(n, size_t{1})) + 2);
    return r;
}

box_rect fit_list_box(const box_rect &r, std::string_view title, const std::vector<box_row> &shown,
                      std::string_view empty_text, int rows, int cols)
{
    if (!boxes_fit_content(rows, cols))
        return r;
    // The frame and a blank column inside it on either side; the title's
    // spaces and a corner's worth more, as draw_box cuts it.
    size_t width = title.size() + 6;
    if (shown.empty())
        width = std::max(width, empty_text.size() + 4);
    // Two cells part text from value and four are frame and margins: a text of 10 and a value of 3
    // ask for 19. draw_list_box then has 15 inside and leaves the text 11, so nothing is cut.
    for (const box_row &row : shown)
        width = std::max(width, row.text.size() + (row.value.empty() ? 0 : 2 + row.value.size()) + 4);
    // Only the width is fitted here; the height is kept from r, and r.width stays the upper limit.
    return box_centred(r.height, std::min(static_cast<int>(width), r.width), rows, cols);
}

int box_inner_rows(const box_rect &r) { return std::max(r.height - 2, 0); }
int box_inner_cols(const box_rect &r) { return std::max(r.width - 4, 0); }

void draw_box(const box_rect &r, std::string_view title)
{
    if (r.height < 2 || r.width < 2)
        return;
    screen_setcolor(colour::PLAIN);
    screen_draw_window(r.top, r.left, r.height - 1, r.width - 1, 0, bsSingle);
    if (!title.empty() && r.width > 4) {
        std::string t = " ";
        t += title.substr(0, static_cast<size_t>(r.width - 6));
        t += ' ';
        screen_setcolor(colour::TITLE);
        put_cut(r.top, r.left + (r.width - static_cast<int>(t.size())) / 2, static_cast<int>(t.size()), t);
        screen_setcolor(colour::PLAIN);
    }
}

// Both first and selected are indexes into rows. A caller may pass just the visible rows with
// first 0, as long as selected is counted from the same start.
void draw_list_box(const box_rect &r, std::string_view title, const std::vector<box_row> &rows, int first,
                   int selected, std::string_view empty_text)
{
    draw_box(r, title);
    const int inner = box_inner_rows(r);
    const int width = box_inner_cols(r);
    if (inner <= 0)
        return;
    if (rows.empty()) {
        put_cut(r.top + 1, r.left + 2, width, empty_text);
        return;
    }
    for (int k = 0; k < inner && first + k < static_cast<int>(rows.size()); ++k) {
        const box_row &row = rows[static_cast<size_t>(first + k)];
        const int y = r.top + 1 + k;
        const bool chosen = first + k == selected;
        if (chosen) {
            screen_setcolor(colour::HIGHLIGHT);
            // The bar is filled before the texts, which it would otherwise wipe out, and stops
            // short of the frame's side edges.
            screen_fill_region(y, r.left + 1, 1, r.width - 2, ' ');
        }
        // The value claims its cells first and the text gets the rest less one blank: in 20 cells
        // a value of 3 leaves 16 for the text and starts at offset 17.
        const int value_len = std::min(static_cast<int>(row.value.size()), width);
        const int text_room = width - value_len - (value_len > 0 ? 1 : 0);
        put_cut(y, r.left + 2, text_room, tail_in(row.text, text_room));
        put_cut(y, r.left + 2 + width - value_len, value_len, row.value);
        if (chosen)
            screen_setcolor(colour::PLAIN);
    }
}

void draw_text_box(const box_rect &r, std::string_view title, const std::vector<std::string> &lines)
{
    draw_box(r, title);
    const int inner = box_inner_rows(r);
    for (int k = 0; k < inner && k < static_cast<int>(lines.size()); ++k)
        put_cut(r.top + 1 + k, r.left + 2, box_inner_cols(r), lines[static_cast<size_t>(k)]);
}

void draw_bottom_line(std::string_view text, int rows, int cols, int colour)
{
    if (rows < 1 || cols < 1)
        return;
    // The colour is set before the fill so that it covers the whole row, and plain is put back for
    // whatever is drawn next.
    screen_setcolor(colour);
    screen_fill_region(rows - 1, 0, 1, cols, ' ');
    put_cut(rows - 1, 0, cols, text);
    screen_setcolor(colour::PLAIN);
}

std::vector<std::string> wrap_text(std::string_view text, int width, int indent)
{
    std::vector<std::string> out;
    if (width <= 0)
        return out;
    // Capped at half the width, so a continuation line keeps room for at least one character and
    // the loop moves forward.
    indent = std::min(std::max(indent, 0), width / 2);
    size_t at = 0;
    while (at < text.size()) {
        const std::string prefix = out.empty() ? "" : std::string(static_cast<size_t>(indent), ' ');
        const size_t room = static_cast<size_t>(width) - prefix.size();
        std::string_view rest = text.substr(at);
        if (rest.size() <= room) {
            out.push_back(prefix + std::string(rest));
            break;
        }
        // Break after the last ", " that fits, so that the items of a list
        // stay whole, else at the last space; a word longer than the line is cut.
        size_t cut = rest.substr(0, room + 1).rfind(", ");
        // The search takes one character more than fits, since a blank just past the end is a good
        // break too. A comma is used only in the later half of the line, and stays on it. With
        // room 10, "ab, cdefgh ij" has its comma too early, so it breaks at the last space into
        // "ab, cdefgh" and "ij".
        if (cut != std::string_view::npos && cut + 1 > room / 2)
            ++cut;
        else
            cut = rest.substr(0, room + 1).rfind(' ');
        // A break at 0 would put out an empty line.
        if (cut == std::string_view::npos || cut == 0)
            cut = room;
        out.push_back(prefix + std::string(rest.substr(0, cut)));
        at += cut;
        // The blanks at the break are dropped, so the next line starts on a word and trailing
        // blanks make no line of their own.
        while (at < text.size() && text[at] == ' ')
            ++at;
    }
    // Empty text still gives one empty line; only a width of 0 or less gives none.
    if (out.empty())
        out.emplace_back();
    return out;
}

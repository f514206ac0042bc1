/*
 * Draws scrolling lists into boxes: one of names, values and bars, and one of plain rows that the
 * caller supplies on demand. Both size the box, bring the caller's scroll state into range for the
 * rows that fit, and then draw from the first visible row. That state is changed in place, so it
 * carries over from one frame to the next. The column box returns a cursor position instead of
 * setting it, for place_box_cursor to apply once drawing is over.
 */
#include "column_draw.h"

#include <algorithm>
#include <cstdlib>

#include "codes.h"
#include "screen.h"

namespace {

// Widened before the sign is turned, because the magnitude of INT32_MIN does not fit in 32 bits.
int64_t magnitude(int32_t v) { return v < 0 ? -static_cast<int64_t>(v) : v; }

// Clamps the selection to the list, then scrolls just far enough to show it: with 10 rows inside,
// first 0 and selected 12, first becomes 3 and rows 3 to 12 show.
void keep_in_view(list_scroll &s, int inner, size_t n)
{
    s.shown_rows = std::max(inner, 1);
    const int last = n > 0 ? static_cast<int>(n) - 1 : 0;
    s.selected = std::clamp(s.selected, 0, last);
    if (s.selected < s.first)
        s.first = s.selected;
    if (s.selected >= s.first + inner)
        s.first = s.selected - inner + 1;
    // Pulls the view back when the list has shrunk or the box has grown, so that no rows stay
    // blank below the last line while others are hidden above.
    s.first = std::clamp(s.first, 0, std::max(static_cast<int>(n) - inner, 0));
}

void put(int row, int col, int n, const std::string &text)
{
    if (n <= 0)
        return;
    set_cursor_pos(row, col);
    screen_printf("%.*s", std::min(n, static_cast<int>(text.size())), text.c_str());
}

} // namespace

int bar_cells(int32_t v, int64_t largest, int width)
{
    if (v == 0 || largest <= 0 || width <= 0)
        return 0;
    // For v -50, largest 200 and width 40 this is (2000 + 100) / 200, or 10 cells. A v of 1 rounds
    // to 0 and the clamp raises it to 1.
    const int64_t m = std::min(magnitude(v), largest);
    // Both below 2^32 and width small: no overflow in 64 bits.
    const int64_t cells = (m * width + largest / 2) / largest;
    return static_cast<int>(std::clamp<int64_t>(cells, 1, width));
}

int64_t largest_magnitude(const std::vector<int32_t> &values)
{
    int64_t most = 0;
    for (int32_t v : values)
        most = std::max(most, magnitude(v));
    return most;
}

box_cursor draw_column_box(list_scroll &s, const std::string &title, const std::vector<column_line> &lines,
                           int typing, const std::string &footer, int rows, int cols)
{
    size_t name_w = 0, value_w = 2;
    bool marks = false;
    std::vector<int32_t> numbers;
    for (const column_line &l : lines) {
        name_w = std::max(name_w, l.name.size());
        value_w = std::max(value_w, l.value.size());
        marks = marks || l.marked;
        if (l.bar)
            numbers.push_back(l.number);
    }
    // A column for the mark before the widest value.
    value_w += marks ? 1 : 0;
    const bool fit = boxes_fit_content(rows, cols);
    box_rect r = box_full(rows, cols);
    if (fit) // as wide as a row (frame, margins, name, value, bar) or the title, as tall as the rows
        r = box_centred(std::min(r.height, static_cast<int>(lines.size()) + 2),
                        std::min(r.width, std::max(static_cast<int>(name_w + 1 + value_w + 1) + BAR_MAX + 4,
                                                   static_cast<int>(std::max(title.size(), footer.size())) + 6)),
                        rows, cols);
    const int inner = box_inner_rows(r);
    const int width = box_inner_cols(r);
    // Needs the final box height, and must run before the loop below, which starts at s.first.
    keep_in_view(s, inner, lines.size());
    draw_box(r, title);
    // Written after draw_box, whose bottom edge it overlays; the cut keeps it clear of the
    // corners.
    if (!footer.empty() && r.height >= 3 && r.width > 6)
        put(r.top + r.height - 1, r.left + 2, r.width - 4, " " + footer + " ");
    box_cursor cursor;
    if (inner <= 0 || width <= 0)
        return cursor;
    // Names get at most a third of the room; the value keeps its width.
    const int name_room = std::min(static_cast<int>(name_w), width / 3);
    // In an 80 column window width is 76, so names get at most 25. Names of 20 and values of 6 put
    // the bar at offset 28 and leave it 48 cells.
    const int value_room = std::min(static_cast<int>(value_w), std::max(width - name_room - 1, 0));
    const int bar_at = name_room + 1 + value_room + 1;
    const int bar_room = std::min(std::max(width - bar_at, 0), fit ? BAR_MAX : width);
    // Taken over all lines, not just the visible ones, so the bars keep their scale while the list
    // scrolls.
    const int64_t largest = largest_magnitude(numbers);
    for (int k = 0; k < inner && s.first + k < static_cast<int>(lines.size()); ++k) {
        const int i = s.first + k;
        const column_line &l = lines[static_cast<size_t>(i)];
        const int y = r.top + 1 + k;
        const bool chosen = i == s.selected;
        screen_setcolor(chosen ? colour::HIGHLIGHT : colour::PLAIN);
        if (chosen)
            screen_fill_region(y, r.left + 1, 1, r.width - 2, ' ');
        put(y, r.left + 2, name_room, l.name);
        // Numbers right-aligned under each other; a long text cut at its end.
        const int shown = std::min(static_cast<int>(l.value.size()), value_room);
        const int value_col = r.left + 2 + name_room + 1 + value_room - shown;
        put(y, value_col, shown, l.value);
        // The mark sits directly before the value. A value that fills its column pushes it into
        // the blank after the name, so it covers no digit.
        if (l.marked && value_col > r.left + 2)
            put(y, value_col - 1, 1, std::string(1, MARK));
        if (i == typing) {
            // The line being typed has no bar, as its number may not match the text yet. The
            // cursor stops at the blank column inside the frame, however long the text.
            cursor = {true, y, std::min(value_col + shown, r.left + r.width - 2)};
        } else if (l.bar) {
            const int n = bar_cells(l.number, largest, bar_room);
            set_cursor_pos(y, r.left + 2 + bar_at);
            for (int c = 0; c < n; ++c)
                screen_printchr(l.number < 0 ? BAR_MINUS : BAR_PLUS);
        }
    }
    screen_setcolor(colour::PLAIN);
    return cursor;
}

void draw_fitted_list_box(list_scroll &s, size_t n, const list_row &row, const std::string &title,
                          const std::string &empty_text, int rows, int cols)
{
    const box_rect r = list_box_rect(n, true, rows, cols);
    const int inner = box_inner_rows(r);
    // Comes before the rows are fetched, since it decides which ones; row is called just for those
    // in view.
    keep_in_view(s, inner, n);
    std::vector<box_row> shown;
    for (int k = 0; k < inner && s.first + k < static_cast<int>(n); ++k)
        shown.push_back(row(static_cast<size_t>(s.first + k)));
    // The rows passed start at the first visible one, so the selection is counted from there:
    // first 30 and selected 33 highlight row 3. The width follows the visible rows and can change
    // with scrolling.
    draw_list_box(fit_list_box(r, title, shown, empty_text, rows, cols), title, shown, 0, s.selected - s.first,
                  empty_text);
}

// Call it after the last drawing of a frame, because drawing moves the same cursor.
bool place_box_cursor(const box_cursor &c)
{
    if (!c.shown)
        return false;
    set_cursor_pos(c.row, c.col);
    set_cursor_visibility(1);
    return true;
}

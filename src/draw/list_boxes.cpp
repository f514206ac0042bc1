/*
 * Draws boxes over a page from texts the caller supplies. The two list boxes take the same path:
 * the box's inner height settles the scroll position, the rows in view are made from it, and the
 * box is fitted to those rows before drawing. The caller's list_scroll carries the position from
 * one draw to the next. The about box wraps its lines and does not scroll.
 */
#include "list_boxes.h"

#include <algorithm>

#include "codes.h"
#include "screen.h"

namespace {

void scroll_list(list_scroll &s, int inner, size_t n)
{
    // At least 1 even when no row fits, so a step of this size still moves.
    s.shown_rows = std::max(inner, 1);
    if (s.selected < s.first)
        s.first = s.selected;
    // With 5 inner rows, first 0 and selected 7, first becomes 3 and rows 3 to 7 show.
    if (s.selected >= s.first + inner)
        s.first = s.selected - inner + 1;
    // Runs last: after the list shrinks or the box grows, first drops back so that no rows are
    // left blank below the end.
    s.first = std::clamp(s.first, 0, std::max(static_cast<int>(n) - inner, 0));
}

std::vector<box_row> rows_in_view(const list_scroll &s, int inner, size_t n, const list_row &row)
{
    std::vector<box_row> shown;
    for (int k = 0; k < inner && s.first + k < static_cast<int>(n); ++k)
        shown.push_back(row(static_cast<size_t>(s.first + k)));
    return shown;
}

std::string count_of(size_t n, const char *one, const char *many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

void draw_search_box(list_scroll &s, size_t n, const list_row &row, const std::string &query, int rows, int cols)
{
    const box_rect r = list_box_rect(n, false, rows, cols);
    const int inner = box_inner_rows(r);
    // Must come before rows_in_view, which reads the first row settled here.
    scroll_list(s, inner, n);
    const std::string title = query.empty() ? "Search" : "Search: " + count_of(n, "match", "matches");
    const std::vector<box_row> shown = rows_in_view(s, inner, n, row);
    const char *empty = query.empty() ? "Type words of a name or a page title" : "No match";
    draw_list_box(fit_list_box(r, title, shown, empty, rows, cols), title, shown, 0, s.selected - s.first, empty);
    // The search line: its end stays in view as the text grows.
    const std::string line = "/" + query;
    // One column stays free for the cursor: at 80 columns the last 79 characters show and
    // place_search_cursor stops at column 79.
    const int keep = std::max(cols - 1, 1);
    draw_bottom_line(static_cast<int>(line.size()) > keep ? line.substr(line.size() - static_cast<size_t>(keep)) : line,
                     rows, cols, colour::PLAIN);
}

void place_search_cursor(const std::string &query, int rows, int cols)
{
    if (rows < 1 || cols < 1)
        return;
    set_cursor_pos(rows - 1, std::min(static_cast<int>(query.size()) + 1, cols - 1));
    set_cursor_visibility(1);
}

void draw_changes_box(list_scroll &s, size_t n, const list_row &row, int rows, int cols)
{
    const box_rect r = list_box_rect(n, true, rows, cols);
    const int inner = box_inner_rows(r);
    scroll_list(s, inner, n);
    const std::string title =
        n == 0 ? "Changes" : "Changes: " + count_of(n, "value", "values") + " (Enter go to, u put back, Esc close)";
    const std::vector<box_row> shown = rows_in_view(s, inner, n, row);
    draw_list_box(fit_list_box(r, title, shown, "No changes", rows, cols), title, shown, 0, s.selected - s.first,
                  "No changes");
}

void draw_about_box(const std::string &title, const std::vector<std::string> &about, int rows, int cols)
{
    const int width = std::max(std::min(cols, 80), 8);
    std::vector<std::string> lines;
    for (const std::string &l : about)
        for (std::string &w : wrap_text(l, width - 4, 2))
            lines.push_back(std::move(w));
    size_t widest = 0;
    for (const std::string &l : lines)
        widest = std::max(widest, l.size());
    // The 4 columns added match those taken off the wrapping width; a long title can widen the box
    // beyond its text.
    const box_rect r = box_centred(static_cast<int>(lines.size()) + 2,
                                   std::max(static_cast<int>(widest) + 4, static_cast<int>(title.size()) + 6), rows,
                                   cols);
    draw_text_box(r, title, lines);
}

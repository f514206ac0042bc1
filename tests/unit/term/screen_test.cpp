// The screen layer and the popup, read back from S-Lang's virtual screen.
#include <gtest/gtest.h>

#include <slang.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "screen.h"
#include "popup.h"
#include "fatal.h"
#include "vscreen.h"

namespace {

using vscreen::Screen;

// Fills rows 0..nrows-1, columns 0..ncols-1 with '#' in colour 0, so that
// what a drawing clears shows up.
void hatch(int nrows, int ncols)
{
    screen_setcolor(0);
    screen_fill_region(0, 0, nrows, ncols, '#');
}

// ---- colour objects, read from the escape stream ----

struct Attrs {
    int fg = -1; // -1: the terminal's default
    int bg = -1;
    bool bold = false;
    bool uline = false;
    bool rev = false;
};

void apply_sgr(Attrs &a, int code)
{
    if (code == 0)
        a = Attrs{};
    else if (code == 1)
        a.bold = true;
    else if (code == 4)
        a.uline = true;
    else if (code == 7)
        a.rev = true;
    else if (code == 22)
        a.bold = false;
    else if (code == 24)
        a.uline = false;
    else if (code == 27)
        a.rev = false;
    else if (code >= 30 && code <= 37)
        a.fg = code - 30;
    else if (code == 39)
        a.fg = -1;
    else if (code >= 40 && code <= 47)
        a.bg = code - 40;
    else if (code == 49)
        a.bg = -1;
    else if (code >= 90 && code <= 97)
        a.fg = code - 90 + 8;
    else if (code >= 100 && code <= 107)
        a.bg = code - 100 + 8;
}

// The attributes in force at the first character of text in a terminal
// output stream, following its SGR sequences; nothing if text is not there.
std::optional<Attrs> attrs_of(const std::string &stream, const std::string &text)
{
    Attrs cur;
    std::string shown;
    std::vector<Attrs> at;
    for (size_t i = 0; i < stream.size(); ++i) {
        const unsigned char c = stream[i];
        if (c == 0x1b && i + 1 < stream.size()) {
            const char kind = stream[++i];
            if (kind == '[') {
                std::string params;
                while (++i < stream.size() && !(stream[i] >= 0x40 && stream[i] <= 0x7e))
                    params += stream[i];
                if (i < stream.size() && stream[i] == 'm') {
                    size_t p = 0;
                    do {
                        const size_t end = params.find(';', p);
                        apply_sgr(cur, atoi(params.substr(p, end - p).c_str()));
                        p = end == std::string::npos ? end : end + 1;
                    } while (p != std::string::npos);
                }
            } else if (kind == '(' || kind == ')') {
                ++i;
            }
        } else if (c >= 0x20) {
            shown += static_cast<char>(c);
            at.push_back(cur);
        }
    }
    const size_t pos = shown.find(text);
    if (pos == std::string::npos)
        return std::nullopt;
    return at[pos];
}

// Draws a sample of each colour object on its own row and returns what the
// refresh sent.
const int SAMPLE_OBJECTS[] = {0, 2, 4, 8, 9, 10};
std::string sample_stream()
{
    return vscreen::capture_output([] {
        int row = 0;
        for (int obj : SAMPLE_OBJECTS) {
            set_cursor_pos(row++, 0);
            screen_setcolor(obj);
            screen_printf("OBJ%d", obj);
        }
        screen_setcolor(0);
        screen_refresh();
    });
}

TEST(ScreenColours, ColourTerminalShowsTheFiveColourPairs)
{
    // xterm's 8 colours: yellow is bold brown, white is light grey.
    struct Case {
        int obj;
        int fg, bg;
        bool bold;
    };
    const Case cases[] = {
        {0, 7, 0, false}, // lightgray on black
        {2, 3, 4, true},  // yellow on blue
        {4, 3, 0, true},  // yellow on black
        {8, 3, 1, true},  // yellow on red
        {9, 1, 7, false}, // red on white
        {10, 0, 6, false}, // black on cyan
    };
    unsetenv("NO_COLOR");
    Screen s(25, 80);
    EXPECT_EQ(SLtt_Use_Ansi_Colors, 1);
    const std::string stream = sample_stream();
    for (const Case &c : cases) {
        SCOPED_TRACE("object " + std::to_string(c.obj));
        const std::optional<Attrs> a = attrs_of(stream, "OBJ" + std::to_string(c.obj));
        ASSERT_TRUE(a.has_value());
        EXPECT_EQ(a->fg, c.fg);
        EXPECT_EQ(a->bg, c.bg);
        EXPECT_EQ(a->bold, c.bold);
        EXPECT_FALSE(a->rev);
    }
}

// What a terminal without colours shows of each object: attributes.
struct MonoCase {
    int obj;
    bool bold, uline, rev;
};
const MonoCase MONO_CASES[] = {
    {0, false, false, false},
    {2, false, false, true}, // current item, chosen list label
    {4, true, false, false}, // title
    {8, false, true, false}, // open list
    {9, true, false, true},  // popup
    {10, true, true, false}, // a value that differs from the other file
};

// The objects' attributes and no colour in the stream; the failures are
// printed.
int mono_failures(const std::string &stream)
{
    int failures = 0;
    if (SLtt_Use_Ansi_Colors != 0) {
        fprintf(stderr, "colours left on\n");
        ++failures;
    }
    for (const MonoCase &c : MONO_CASES) {
        const std::optional<Attrs> a = attrs_of(stream, "OBJ" + std::to_string(c.obj));
        if (!a || a->bold != c.bold || a->uline != c.uline || a->rev != c.rev || a->fg != -1 || a->bg != -1) {
            fprintf(stderr, "object %d: wrong attributes\n", c.obj);
            ++failures;
        }
    }
    return failures;
}

// Runs in a fresh process: the terminal description is read once per process.
void mono_terminal_check()
{
    unsetenv("COLORTERM");
    unsetenv("NO_COLOR");
    setenv("TERM", "vt100", 1);
    SLtt_get_terminfo();
    SLang_TT_Write_FD = ::open("/dev/null", O_WRONLY);
    vscreen::set_size(25, 80);
    vscreen::with_ttys_hidden([] { screen_init(); });
    _exit(mono_failures(sample_stream()) == 0 ? 0 : 1);
}

TEST(ScreenColours, MonoTerminalGetsDistinctAttributes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(mono_terminal_check(), testing::ExitedWithCode(0), "");
}

// NO_COLOR set and not empty draws a colour terminal as one without colours;
// empty, it is as if unset. Each screen_init reads it afresh.
TEST(ScreenColours, NoColorSetAndNotEmptyMeansAttributesOnly)
{
    struct Case {
        const char *value; // nullptr: unset
        bool mono;
    };
    const Case cases[] = {{"1", true}, {"", false}, {"0", true}, {nullptr, false}, {"yes", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value == nullptr ? "unset" : std::string("NO_COLOR='") + c.value + "'");
        if (c.value == nullptr)
            unsetenv("NO_COLOR");
        else
            setenv("NO_COLOR", c.value, 1);
        Screen s(25, 80);
        const std::string stream = sample_stream();
        if (c.mono) {
            EXPECT_EQ(mono_failures(stream), 0);
        } else {
            EXPECT_EQ(SLtt_Use_Ansi_Colors, 1);
            const std::optional<Attrs> a = attrs_of(stream, "OBJ2");
            ASSERT_TRUE(a.has_value());
            EXPECT_EQ(a->fg, 3); // yellow on blue
            EXPECT_EQ(a->bg, 4);
        }
    }
    unsetenv("NO_COLOR");
}

// ---- size, writing, erasing ----

TEST(Screen, MeasuresAtInitAndAfterResize)
{
    Screen s(25, 80);
    EXPECT_EQ(get_screen_rows(), 25);
    EXPECT_EQ(get_screen_cols(), 80);

    vscreen::set_size(30, 100);
    vscreen::with_ttys_hidden([] { screen_resize(); });
    EXPECT_EQ(get_screen_rows(), 30);
    EXPECT_EQ(get_screen_cols(), 100);
    set_cursor_pos(29, 97);
    screen_printf("end");
    EXPECT_EQ(vscreen::text(29, 97, 3), "end");
}

TEST(Screen, WritesAndErases)
{
    Screen s(25, 80);
    hatch(25, 80);

    set_cursor_pos(2, 3);
    screen_printf("%d-%s", 7, "x");
    screen_printchr(0x141); // only the low byte counts
    EXPECT_EQ(vscreen::text(2, 2, 6), "#7-xA#");

    set_cursor_pos(4, 5);
    screen_setcolor(0x10000 + 2); // taken as 16 bits
    screen_printf_toeol("ab");
    EXPECT_EQ(vscreen::text(4, 0, 10), "#####ab   ");
    EXPECT_EQ(vscreen::colours(4, 4, 3), "022");
    EXPECT_EQ(vscreen::text(4, 79, 1), " ");
    EXPECT_EQ(vscreen::text(5, 0, 1), "#");

    screen_clear();
    EXPECT_EQ(SLsmg_get_row(), 0);
    EXPECT_EQ(SLsmg_get_column(), 0);
    for (int row : {0, 2, 24})
        EXPECT_EQ(vscreen::text(row), std::string(80, ' ')) << "row " << row;
}

TEST(Screen, FillRegionIsClippedAndIgnoresEmptySizes)
{
    Screen s(25, 80);
    screen_fill_region(23, -2, 5, 6, '#');
    EXPECT_EQ(vscreen::text(23, 0, 5), "#### ");
    EXPECT_EQ(vscreen::text(24, 0, 5), "#### ");
    EXPECT_EQ(vscreen::text(22, 0, 5), "     ");

    screen_fill_region(5, 5, -1, 3, '*');
    screen_fill_region(5, 5, 3, 0, '*');
    for (int row = 0; row < 25; ++row)
        EXPECT_EQ(vscreen::text(row).find('*'), std::string::npos) << "row " << row;
}

// ---- closed screen ----

// Calls every gated operation at row 5, column 7 and reports what reached
// S-Lang; empty when all of it was dropped.
std::string output_while_closed()
{
    std::string faults;
    const int row = SLsmg_get_row();
    const int col = SLsmg_get_column();
    const std::string sent = vscreen::capture_output([] {
        set_cursor_pos(5, 7);
        screen_setcolor(9);
        screen_printf("x");
        screen_printf_toeol("y");
        screen_printchr('z');
        screen_clear();
        screen_fill_region(0, 0, 3, 3, '#');
        screen_draw_window(5, 7, 4, 10, 1, bsDouble);
        popup_show("Title", "message");
        screen_refresh();
    });
    if (SLsmg_get_row() != row || SLsmg_get_column() != col)
        faults += "the drawing position moved; ";
    if (!sent.empty())
        faults += "bytes were sent to the terminal; ";
    if (screen_initied != 0)
        faults += "the screen is marked open; ";
    return faults;
}

TEST(ScreenClosed, OutputAfterDoneIsDropped)
{
    {
        Screen s(25, 80);
        set_cursor_pos(1, 1);
    }
    EXPECT_EQ(output_while_closed(), "");
    screen_done(); // a second close is harmless
    EXPECT_EQ(screen_initied, 0);
}

TEST(ScreenClosed, OutputBeforeInitIsDroppedAndQueriesStillWork)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            vscreen::prepare(true);
            vscreen::set_size(25, 80);
            std::string faults = output_while_closed();
            // Ungated: they act before the screen is opened.
            SLtt_Screen_Rows = 12;
            SLtt_Screen_Cols = 34;
            if (get_screen_rows() != 12 || get_screen_cols() != 34)
                faults += "size not read; ";
            set_cursor_visibility(0);
            if (screen_cursor_visible != 0)
                faults += "visibility not set; ";
            fputs(faults.c_str(), stderr);
            _exit(faults.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ScreenClosed, DoneShowsTheCursor)
{
    Screen s(25, 80);
    set_cursor_visibility(0);
    screen_done();
    EXPECT_EQ(screen_cursor_visible, 1);
    EXPECT_EQ(screen_initied, 0);
}

// ---- giving the screen back and taking it again ----

// xterm's strings for entering and leaving the full screen.
const std::string ENTER_FULL_SCREEN = "\033[?1049h";
const std::string LEAVE_FULL_SCREEN = "\033[?1049l";

std::string frame_with(const char *text)
{
    return vscreen::capture_output([text] {
        screen_clear();
        set_cursor_pos(3, 4);
        screen_printf("%s", text);
        screen_refresh();
    });
}

bool has(const std::string &stream, const std::string &part) { return stream.find(part) != std::string::npos; }

TEST(ScreenRetake, RepaintSendsEveryCellAgain)
{
    Screen s(25, 80);
    frame_with("page text");
    ASSERT_EQ(frame_with("page text"), "") << "an unchanged frame sends nothing";
    screen_repaint();
    EXPECT_TRUE(has(frame_with("page text"), "page text"));
}

TEST(ScreenRetake, SuspendGivesTheScreenBackAndRetakeSetsItUpAgain)
{
    Screen s(25, 80);
    frame_with("page text");
    set_cursor_visibility(0);
    const std::string given_back = vscreen::capture_output([] { screen_suspend(); });
    EXPECT_TRUE(has(given_back, LEAVE_FULL_SCREEN));
    EXPECT_EQ(screen_cursor_visible, 1);

    std::string next;
    const std::string retaken = vscreen::capture_output([&next] {
        screen_retake(true);
        next = frame_with("page text");
    });
    EXPECT_EQ(screen_cursor_visible, -1) << "the cursor state must be sent afresh";
    EXPECT_TRUE(has(retaken + next, ENTER_FULL_SCREEN));
    EXPECT_TRUE(has(next, "page text"));
}

TEST(ScreenRetake, AfterAHandlerGaveItBackNothingIsLeftTwice)
{
    // The handler's own give-back is not S-Lang's: taking the screen again
    // must not write S-Lang's over what the shell shows by then.
    Screen s(25, 80);
    frame_with("page text");
    std::string next;
    const std::string retaken = vscreen::capture_output([&next] {
        screen_retake(false);
        next = frame_with("page text");
    });
    EXPECT_FALSE(has(retaken + next, LEAVE_FULL_SCREEN)) << retaken + next;
    EXPECT_TRUE(has(retaken + next, ENTER_FULL_SCREEN));
    EXPECT_TRUE(has(next, "page text"));
}

// ---- lines and windows ----

// A 2 x 3 window at row 3, column 5, border 0, drawn over a hatched area.
std::vector<std::string> small_box(int border_style)
{
    hatch(8, 12);
    screen_draw_window(3, 5, 2, 3, 0, border_style);
    return {vscreen::text(3, 5, 4), vscreen::text(4, 5, 4), vscreen::text(5, 5, 4)};
}

TEST(ScreenLines, BorderStyles)
{
    struct Case {
        const char *name;
        int style;
        std::vector<std::string> box;
    };
    const std::vector<std::string> dots = {"....", ".  .", "...."};
    const Case cases[] = {
        {"single", bsSingle, {"┌──┐", "│  │", "└──┘"}},
        {"double", bsDouble, {"╔══╗", "║  ║", "╚══╝"}},
        {"solid", bsSolid, {"    ", "    ", "    "}},
        {"3", 3, dots},
        {"-1", -1, dots},
        {"taken as 16 bits: 0x10001 is double", 0x10001, {"╔══╗", "║  ║", "╚══╝"}},
    };
    Screen s(25, 80);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(small_box(c.style), c.box);
    }
}

// Runs in a fresh process, since S-Lang's character mode is fixed per process.
void eight_bit_lines_check()
{
    vscreen::Screen s(25, 80, false);
    int failures = 0;
    for (int style : {bsSingle, bsDouble}) {
        // The alternate character set's letters; the terminal draws lines.
        const std::vector<std::string> want = {"lqqk", "x  x", "mqqj"};
        if (small_box(style) != want) {
            fprintf(stderr, "style %d: wrong characters\n", style);
            ++failures;
        }
        if (!vscreen::cell(3, 5).acs || !vscreen::cell(4, 8).acs || vscreen::cell(4, 6).acs) {
            fprintf(stderr, "style %d: alternate set not used for the frame alone\n", style);
            ++failures;
        }
    }
    _exit(failures == 0 ? 0 : 1);
}

TEST(ScreenLines, EightBitModeUsesTheAlternateCharacterSet)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(eight_bit_lines_check(), testing::ExitedWithCode(0), "");
}

TEST(ScreenLines, StraightLines)
{
    Screen s(25, 80);
    hatch(8, 12);
    screen_draw_hline(1, 2, 4, bsSingle);
    screen_draw_vline(3, 9, 3, bsDouble);
    EXPECT_EQ(vscreen::text(1, 0, 8), "##────##");
    EXPECT_EQ(vscreen::text(2, 9, 1), "#");
    EXPECT_EQ(vscreen::text(3, 9, 1), "║");
    EXPECT_EQ(vscreen::text(5, 9, 1), "║");
    EXPECT_EQ(vscreen::text(6, 9, 1), "#");
}

TEST(ScreenWindow, ClearsItsMarginAndFramesTheBox)
{
    // A 2 x 3 window at row 3, column 5 on a hatched 9 x 16 area, drawn in
    // colour 9: the box is 3 rows by 4 columns; the margin grows with the
    // border size (2 columns for 1, 4 for 2).
    struct Case {
        int border_size;
        std::vector<std::string> picture;
        std::string row4_colours;
    };
    const Case cases[] = {
        {0,
         {
             "################",
             "################",
             "################",
             "#####┌──┐#######",
             "#####│  │#######",
             "#####└──┘#######",
             "################",
             "################",
             "################",
         },
         "0000099990000000"},
        {1,
         {
             "################",
             "################",
             "###        #####",
             "###  ┌──┐  #####",
             "###  │  │  #####",
             "###  └──┘  #####",
             "###        #####",
             "################",
             "################",
         },
         "0009999999900000"},
        {2,
         {
             "################",
             "#            ###",
             "#            ###",
             "#    ┌──┐    ###",
             "#    │  │    ###",
             "#    └──┘    ###",
             "#            ###",
             "#            ###",
             "################",
         },
         "0999999999999000"},
    };
    Screen s(25, 80);
    for (const Case &c : cases) {
        SCOPED_TRACE("border size " + std::to_string(c.border_size));
        hatch(9, 16);
        screen_setcolor(9);
        screen_draw_window(3, 5, 2, 3, c.border_size, bsSingle);
        std::vector<std::string> got;
        for (int row = 0; row < 9; ++row)
            got.push_back(vscreen::text(row, 0, 16));
        EXPECT_EQ(got, c.picture);
        EXPECT_EQ(vscreen::colours(4, 0, 16), c.row4_colours);
    }
}

// ---- popup ----

TEST(Popup, Geometry)
{
    struct Case {
        const char *name;
        int rows, cols;
        std::string title, msg;
        int sizex, posx, posy, title_col;
    };
    const std::string m70(70, 'm');
    const std::string m100 = std::string(50, 'a') + std::string(50, 'b');
    std::string m300;
    for (int i = 0; i < 30; ++i)
        m300 += "0123456789";
    const Case cases[] = {
        {"short message", 25, 80, "Saved", "creature.new written", 60, 10, 10, 36},
        {"70 characters", 25, 80, "Note", m70, 72, 4, 10, 37},
        {"wider than the screen", 25, 80, "Note", m100, 78, 1, 10, 37},
        {"title wider than the screen", 25, 80, std::string(100, 't'), "x", 78, 1, 10, 1},
        {"300 characters cut to 159", 25, 200, "Long", m300, 161, 19, 10, 97},
        {"two rows: the box stays at row 0", 2, 10, "T", "hello", 7, 1, 0, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Screen s(c.rows, c.cols);
        const unsigned long sent_before = SLtt_Num_Chars_Output;
        popup_show(c.title.c_str(), "%s", c.msg.c_str());
        EXPECT_GT(SLtt_Num_Chars_Output, sent_before) << "not refreshed";

        const int right = c.posx + c.sizex;
        const std::string title = " " + c.title + " ";
        // The title may cover the top corners; the bottom row may be off the screen.
        if (c.title_col > c.posx) {
            EXPECT_EQ(vscreen::text(c.posy, c.posx, 1), "╔");
        }
        if (c.title_col + static_cast<int>(title.size()) <= right) {
            EXPECT_EQ(vscreen::text(c.posy, right, 1), right < c.cols ? "╗" : "");
        }
        if (c.posy + 4 < c.rows) {
            EXPECT_EQ(vscreen::text(c.posy + 4, c.posx, 1), "╚");
            EXPECT_EQ(vscreen::text(c.posy + 4, right, 1), right < c.cols ? "╝" : "");
        }
        EXPECT_EQ(vscreen::colour_at(c.posy, c.posx), 9);

        EXPECT_EQ(vscreen::text(c.posy, c.title_col, static_cast<int>(title.size())),
                  title.substr(0, c.cols - c.title_col));

        if (c.posy + 2 >= c.rows)
            continue;
        const std::string shown = c.msg.substr(0, 159);
        EXPECT_EQ(vscreen::text(c.posy + 2, c.posx + 1, static_cast<int>(shown.size())),
                  shown.substr(0, c.cols - c.posx - 1));
        if (right < c.cols && static_cast<int>(shown.size()) < c.sizex) {
            EXPECT_EQ(vscreen::text(c.posy + 2, c.posx + 1, c.sizex),
                      shown + std::string(c.sizex - 1 - shown.size(), ' ') + "║");
        }
    }
}

TEST(Popup, ClearsOneRowAndTwoColumnsAroundTheFrame)
{
    Screen s(25, 80);
    hatch(25, 80);
    popup_show("Saved", "ok");
    // Frame: rows 10..14, columns 10..70; margin: rows 9..15, columns 8..72.
    EXPECT_EQ(vscreen::text(8, 8, 65), std::string(65, '#'));
    EXPECT_EQ(vscreen::text(9, 7, 67), "#" + std::string(65, ' ') + "#");
    EXPECT_EQ(vscreen::colours(9, 7, 3), "099");
    EXPECT_EQ(vscreen::text(12, 7, 6), "#  ║ok");
    EXPECT_EQ(vscreen::text(12, 69, 5), " ║  #");
    EXPECT_EQ(vscreen::text(15, 7, 67), "#" + std::string(65, ' ') + "#");
    EXPECT_EQ(vscreen::text(16, 8, 65), std::string(65, '#'));
}

} // namespace

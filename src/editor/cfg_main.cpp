// Program entry: load, build the pages, take the terminal, run the loop.
#include "cfg.h"
#include "gvcrtmnu.h"
#include "input_kb.h"
#include "output_scr.h"
#include "popup.h"
#include "startup_phases.h"
#include "var_utils.h"

int main(int argc, char **argv)
{
    (void)argc;
    (void)argv;
    startup_mark(startup_phase::main);
    load();
    startup_mark(startup_phase::load);
    menu root = init_menus(&crdata);
    startup_mark(startup_phase::root);
    currmnu.cmenu = root;
    currmnu.citem = root->first;
    currmnu.item_open = 0;
    menu_bell = speaker_beep;
    menu_special = process_special;
    // A save killed by a signal leaves no named temporary file behind.
    signal_cleanup_hook = [] { store_remove_temp(); };
    input_init();
    // Checked only now: a run without any terminal is refused by input_init
    // with its own message.
    if (!screen_output_is_terminal())
        die("creature-editor: standard output is not a terminal");
    screen_init();
    startup_mark(startup_phase::terminal);
    show_start_notices();
    while (!finished) {
        draw_scr();
        startup_mark(startup_phase::frame);
        proc_key();
    }
    screen_done();
    done();
    return 0;
}

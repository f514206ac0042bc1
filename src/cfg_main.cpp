// Program entry: load, build the pages, take the terminal, run the loop.
#include "cfg.h"
#include "gvcrtmnu.h"
#include "input_kb.h"
#include "output_scr.h"
#include "var_utils.h"

int main(int argc, char **argv)
{
    (void)argc;
    (void)argv;
    load();
    menu root = init_menus(&crdata);
    currmnu.cmenu = root;
    currmnu.citem = root->first;
    currmnu.item_open = 0;
    input_init();
    // Checked only now: a run without any terminal is refused by input_init
    // with its own message.
    if (!screen_output_is_terminal())
        die("creature-editor: standard output is not a terminal");
    screen_init();
    show_start_notices();
    while (!finished) {
        draw_scr();
        proc_key();
    }
    screen_done();
    done();
    return 0;
}

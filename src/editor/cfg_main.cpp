// Program entry: load, build the pages, take the terminal, run the loop.
#include "cfg.h"
#include "gvcrtmnu.h"
#include "input_kb.h"
#include "output_scr.h"
#include "popup.h"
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
    menu_bell = speaker_beep;
    menu_special = process_special;
    input_init();
    screen_init();
    while (!finished) {
        draw_scr();
        proc_key();
    }
    screen_done();
    done();
    return 0;
}

// The floor of a full-screen program: S-Lang takes the terminal, draws one
// line, and gives the terminal back. With --wait it waits for a key first,
// as a program that stays on screen does (the pty benchmark starts it so).
#include <slang.h>

#include <cstring>

int main(int argc, char **argv)
{
    SLtt_get_terminfo();
    if (SLang_init_tty(-1, 0, 0) == -1 || SLsmg_init_smg() == -1)
        return 1;
    SLsmg_gotorc(0, 0);
    SLsmg_write_string(const_cast<char *>("creature.txt"));
    SLsmg_refresh();
    if (argc > 1 && std::strcmp(argv[1], "--wait") == 0)
        SLang_getkey();
    SLsmg_reset_smg();
    SLang_reset_tty();
    return 0;
}

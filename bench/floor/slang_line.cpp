// The floor of a full-screen program: S-Lang takes the terminal, draws one
// line, and gives the terminal back.
#include <slang.h>

int main()
{
    SLtt_get_terminfo();
    if (SLang_init_tty(-1, 0, 0) == -1 || SLsmg_init_smg() == -1)
        return 1;
    SLsmg_gotorc(0, 0);
    SLsmg_write_string(const_cast<char *>("creature.txt"));
    SLsmg_refresh();
    SLsmg_reset_smg();
    SLang_reset_tty();
    return 0;
}

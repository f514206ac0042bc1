// A program of the store, the menu model and the pages alone: it must build,
// link and run without the terminal layer. The boundary test checks that it
// holds no S-Lang symbol.
#include <cstdio>
#include <string>

#include "creature_store.h"
#include "page_builders.h"
#include "menu.h"

int main()
{
    const std::string text = "Health\t350\r\nStrength\t-5\n";
    std::string error;
    creature_store store;
    if (!store_load_buffer(store, reinterpret_cast<const unsigned char *>(text.data()), text.size(), error)) {
        std::fprintf(stderr, "load: %s\n", error.c_str());
        return 1;
    }
    const auto tree = init_menus(&store.data);
    menu_page *root = tree->root;
    const auto values = list_values(root);
    page_cursor w{};
    menu_enter_page(&w, root);
    menu_key(&w, 13);
    std::printf("%zu values, %s\n", values.size(), menu_value_text(values.front().item).c_str());
    return values.empty() ? 1 : 0;
}

// The tree that owns the pages and items a test builds by hand: one per test
// program, so that they live until it ends.
#pragma once

#include "menu.h"

inline menu_tree &test_tree()
{
    static menu_tree tree;
    return tree;
}

// The pages a few paths lead to, found from the root by the pages' own
// paths (page_path, as the value index names them), filling nothing else:
// what a command that names a few values needs of the tree.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "menu.h"

// Every page whose path is a start of one of paths (whole segments), filled,
// in page order; with `below`, also every page under one of them. A
// topic's later pages, linked from its first, are found beside it without
// filling the first.
std::vector<menu_page *> pages_toward(menu_page *root, std::span<const std::string_view> paths, bool below);

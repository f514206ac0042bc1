// Small text functions more than one part needs.
#pragma once

#include <string>
#include <string_view>

// s without the spaces and tabs at either end.
std::string_view trim(std::string_view s);

// s as one word for sh: as it is when it holds only characters no shell
// reads specially (letters, digits and / . _ - + : , @ % =, and # except
// first), else in single quotes, a quote in it written '\''.
std::string shell_quoted(std::string_view s);

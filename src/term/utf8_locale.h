// Whether the terminal's text is UTF-8, told by the locale the environment
// names: the screen layer picks UTF-8 or 8-bit output before it starts.
#pragma once

// Whether the character type locale the environment names (LC_ALL,
// LC_CTYPE, LANG) is UTF-8: told by the name's codeset where it has one, else
// asked of the C library (setlocale and nl_langinfo), which loads the
// locale's files. For every installed locale the answer is the C library's;
// a name whose codeset says UTF-8 counts as UTF-8 even where that locale is
// not installed.
bool locale_wants_utf8();
// What a locale name alone tells: 1 UTF-8, 0 not, -1 it cannot tell.
int locale_name_utf8(const char *name);

#include "utf8_locale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <langinfo.h>

namespace {

bool ascii_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

} // namespace

int locale_name_utf8(const char *name)
{
    if (name == nullptr || *name == '\0' || strcmp(name, "C") == 0 || strcmp(name, "POSIX") == 0)
        return 0;
    // A path, or a name without a codeset (an alias, or a locale whose
    // default codeset only its files know): the C library must tell.
    const char *dot = strchr(name, '.');
    const char *at = strchr(name, '@');
    if (strchr(name, '/') != nullptr || dot == nullptr || (at != nullptr && at < dot))
        return -1;
    // The codeset as the C library compares it: letters and digits only,
    // case ignored ("UTF-8", "utf8", "Utf_8").
    char codeset[8];
    size_t n = 0;
    for (const char *p = dot + 1; *p != '\0' && *p != '@'; ++p) {
        if (!ascii_alnum(*p))
            continue;
        if (n == sizeof codeset - 1)
            return 0;
        codeset[n++] = static_cast<char>(*p >= 'A' && *p <= 'Z' ? *p - 'A' + 'a' : *p);
    }
    codeset[n] = '\0';
    return strcmp(codeset, "utf8") == 0 ? 1 : 0;
}

bool locale_wants_utf8()
{
    // The name setlocale(LC_CTYPE, "") would take: the first of these set
    // and not empty.
    const char *name = "C";
    for (const char *var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char *v = getenv(var);
        if (v != nullptr && *v != '\0') {
            name = v;
            break;
        }
    }
    const int from_name = locale_name_utf8(name);
    if (from_name >= 0)
        return from_name == 1;
    // Only the character type matters; SLutf8_enable(-1) would set every
    // locale category and load a dozen locale files.
    setlocale(LC_CTYPE, "");
    const char *codeset = nl_langinfo(CODESET);
    return codeset != nullptr && strcmp(codeset, "UTF-8") == 0;
}

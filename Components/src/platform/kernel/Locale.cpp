/*
 * Reads the decimal or thousands separator from a temporary locale object, so the process-wide
 * locale stays untouched.
 */
#include "platform/kernel/Locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>
#include <string>

#include "platform/kernel/Error.h"
#include "platform/text/Text.h"

int GetLocaleInfoA(LCID locale, LCTYPE type, char* data, int size) {
    if (locale != LOCALE_USER_DEFAULT || (type != LOCALE_SDECIMAL && type != LOCALE_STHOUSAND) || size < 0 ||
        (size > 0 && !data)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    locale_t user = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    // Falls back to "C" when the environment names a locale that is not installed.
    if (!user) user = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
    std::string value = nl_langinfo_l(type == LOCALE_SDECIMAL ? RADIXCHAR : THOUSEP, user);
    if (std::strcmp(nl_langinfo_l(CODESET, user), "UTF-8") == 0) value = platform::text::Utf8ToCp1251(value);
    freelocale(user);
    const int needed = static_cast<int>(value.size()) + 1;
    // The size includes the terminator: a "," separator needs 2. An empty thousands separator is
    // valid and needs 1.
    if (size == 0) return needed;
    if (size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(data, value.c_str(), static_cast<std::size_t>(needed));
    return needed;
}

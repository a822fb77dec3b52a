#pragma once
// The program's two resource sets and the one in use. The first language (Russian) is the program's
// own: the string tables it registers. The second (English) is the library QvAdminResourceDll, which
// the program entry loads by name and which exports kResourceStringExport; a text it lacks is the
// program's own. Any thread may load texts while the GUI thread switches the set.

#include <atomic>
#include <string>

#include "platform/kernel/Types.h"

namespace app {

// const char* QvResourceString(unsigned id): the library's text of `id`, CP1251, null when it has
// none; the text lives as long as the library.
inline constexpr char kResourceStringExport[] = "QvResourceString";
using ResourceStringFunction = const char* (*)(unsigned id);

class CResourceInstances {
public:
    // The resource loader's buffer: texts are cut to 1023 characters.
    static constexpr size_t kBufferSize = 1024;

    void SetOwnInstance(HMODULE module) { m_own = module; }
    void SetSecondLanguageInstance(HMODULE module) { m_second = module; }
    HMODULE GetSecondLanguageInstance() const { return m_second; }

    // 1 the second language, 0 the program's own texts; other values change nothing. False when 1
    // was asked and there is no usable second-language library: the own texts then stay.
    bool Select(int language);
    bool IsSecondLanguage() const { return m_secondInUse.load(); }

    // The text of `id` in the set in use; empty when neither set has it.
    std::string LoadString(UINT id) const;

private:
    HMODULE m_own = nullptr;
    HMODULE m_second = nullptr;
    std::atomic<ResourceStringFunction> m_secondStrings{nullptr};
    std::atomic<bool> m_secondInUse{false};
};

}  // namespace app

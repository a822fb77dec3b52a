/*
 * Switches the text source at run time and looks texts up, falling back to the program's own table
 * text by text.
 */
#include "terminal/app/ResourceInstances.h"

#include <cstring>

#include "platform/kernel/Module.h"
#include "terminal/app/Strings.h"

namespace app {

bool CResourceInstances::Select(int language) {
    if (language == 0) {
        m_secondInUse = false;
        return true;
    }
    if (language != 1) return true;
    auto strings =
        m_second ? reinterpret_cast<ResourceStringFunction>(::GetProcAddress(m_second, kResourceStringExport))
                 : nullptr;
    if (!strings) {
        m_secondInUse = false;
        return false;
    }
    // The pointer is stored before the flag, so a thread that sees the flag set also finds the
    // function.
    m_secondStrings = strings;
    m_secondInUse = true;
    return true;
}

std::string CResourceInstances::LoadString(UINT id) const {
    const char* text = nullptr;
    if (m_secondInUse) {
        if (const ResourceStringFunction strings = m_secondStrings.load()) text = strings(id);
    }
    if (!text) text = FindProgramString(id);
    if (!text) return {};
    // strnlen stops at 1023 bytes, so longer texts are cut there.
    return std::string(text, strnlen(text, kBufferSize - 1));
}

}  // namespace app

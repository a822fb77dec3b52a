// The terminal program. For now it reports what it is and what it runs on.
#include <cstdio>

#include "platform/text/Text.h"
#include "terminal/foundation/System.h"

int main() {
    const std::string line = "Tessamar " + Win32::GetFileVersionString(nullptr) + " on " + Win32::GetOSName() +
                             " " + Win32::GetOSVersionNumber();
    std::printf("%s\n", platform::text::Cp1251ToUtf8(line).c_str());
    return 0;
}

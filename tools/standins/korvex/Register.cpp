// The broker's registration script in miniature: enters (or with --unregister removes) our terminal
// stand-in's two classes in the user's registry, served by KorvexTerminal.so beside this program or
// by the library named.
//   korvex-register [--unregister] [library]
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/com/Com.h"
#include "platform/kernel/Error.h"
#include "platform/kernel/Module.h"
#include "platform/text/Text.h"
#include "terminal/connectors/KorvexTerminal.h"

int main(int argc, char** argv) {
    bool unregister = false;
    std::string library;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--unregister") == 0)
            unregister = true;
        else
            library = argv[i];
    }
    const CLSID classes[] = {Korvex::kTerminalClass, Korvex::kSlotClass};
    if (unregister) {
        for (const CLSID& clsid : classes) platform::com::UnregisterInprocServer(clsid);
        std::printf("The terminal's classes are no longer registered.\n");
        return 0;
    }
    if (library.empty()) {
        const std::string self = platform::ModuleOsPath(nullptr);
        library = self.substr(0, self.rfind('/') + 1) + "KorvexTerminal.so";
    }
    char* full = realpath(library.c_str(), nullptr);
    if (!full) {
        std::fprintf(stderr, "korvex-register: %s: no such library\n", library.c_str());
        return 1;
    }
    library = full;
    std::free(full);
    for (const CLSID& clsid : classes)
        if (platform::com::RegisterInprocServer(clsid, platform::text::Utf8ToCp1251(library)) !=
            ERROR_SUCCESS) {
            std::fprintf(stderr, "korvex-register: the registry cannot be written\n");
            return 1;
        }
    std::printf("The terminal's classes are served by %s.\n", library.c_str());
    return 0;
}

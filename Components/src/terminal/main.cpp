// The terminal program. Start-up values and the user's folders come first, in every started process;
// then the program runs as one whole (program/Program.h).
#include <cstdlib>
#include <string>

#include "platform/kernel/Process.h"
#include "platform/text/Text.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/program/Program.h"

int main(int argc, char** argv) {
    // Started where there is no display at all (a server, a build machine), the program runs with its
    // windows offscreen instead of failing in the window layer.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    SetUpProgramFolders();
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += platform::QuoteCommandLineArgument(platform::text::Utf8ToCp1251(argv[i]));
    }
    program::CProgram program(argc, argv);
    return program.Run(commandLine);
}

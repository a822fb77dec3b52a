#pragma once
// The program entry with windows: the window layer's application object as the windowing framework
// of the process, real message boxes, and the crash report dialog.

#include <memory>
#include <string>

#include "terminal/app/ProgramEntry.h"

namespace platform::ui {
class Application;
}

namespace app::ui {

class CWindowProgramEntry : public CProgramEntry {
public:
    // The arguments go to the window layer; `argc` must outlive the entry.
    CWindowProgramEntry(int& argc, char** argv);
    ~CWindowProgramEntry() override;

protected:
    void InitWindowing(HINSTANCE instance) override;
    void TermWindowing() override;
    void ShowRefusal(const std::string& caption, const std::string& text) override;
    void ShowCrashReport(const char* where, const char* text) override;
    // The window layer's application object, there from InitWindowing on; its loop is the
    // controller's.
    platform::ui::Application& GetApplication() { return *m_application; }

private:
    // The refusal comes before the window layer is up: it is brought up for the box alone.
    void EnsureApplication();

    int& m_argc;
    char** m_argv;
    std::unique_ptr<platform::ui::Application> m_application;
};

}  // namespace app::ui

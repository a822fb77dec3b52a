/*
 * Ties the application object to the program's start and end: start creates it, registers the
 * resources and connects the window layer, and the end disconnects the layer before destroying the
 * object. The refusal box and the crash dialog create the object themselves if it is not there
 * yet.
 */
#include "terminal/app/ui/WindowProgramEntry.h"

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "terminal/app/ui/WindowLayer.h"
#include "terminal/foundation/ui/CrashReporterDlg.h"
#include "terminal/res/Resource.h"

namespace app::ui {

CWindowProgramEntry::CWindowProgramEntry(int& argc, char** argv) : m_argc(argc), m_argv(argv) {}

CWindowProgramEntry::~CWindowProgramEntry() = default;

void CWindowProgramEntry::EnsureApplication() {
    // Later calls keep the existing object.
    if (m_application) return;
    m_application = std::make_unique<platform::ui::Application>(m_argc, m_argv);
    // The program speaks Russian whatever the desktop's locale: so do Qt's own dialogs and menus.
    m_application->UseQtLanguage("ru");
}

void CWindowProgramEntry::InitWindowing(HINSTANCE) {
    EnsureApplication();
    res::RegisterAll();
    ConnectWindowLayer();
}

void CWindowProgramEntry::TermWindowing() {
    DisconnectWindowLayer();
    m_application.reset();
}

void CWindowProgramEntry::ShowRefusal(const std::string& caption, const std::string& text) {
    EnsureApplication();
    CProgramEntry::ShowRefusal(caption, text);
}

void CWindowProgramEntry::ShowCrashReport(const char* where, const char* text) {
    EnsureApplication();
    // A crash can come before InitWindowing has registered the resources.
    res::RegisterAll();
    // One non-null argument is enough for a report with details; the other then becomes an empty
    // text.
    std::unique_ptr<CCrashReporterDlg> dialog =
        where || text ? std::make_unique<CCrashReporterDlg>(where ? where : "", text ? text : "")
                      : std::make_unique<CCrashReporterDlg>();
    dialog->DoModal(::GetActiveWindow());
}

}  // namespace app::ui

/*
 * Carries one run of the program from its entry to the controller's deletion, and answers lookups
 * into the live objects while it lasts. Run makes a CEntry, which owns the parts and the window
 * system; the entry makes the controller in CreateController and puts it in the slot. The getters
 * go through m_entry or that slot, so outside a run they give null. Where a peer function is set
 * it takes the place of the window layer's own behaviour.
 */
#include "terminal/program/Program.h"

#include <QApplication>
#include <QTimer>

#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Module.h"
#include "platform/ui/Window.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/ui/WindowProgramEntry.h"
#include "terminal/app/ui/WindowSystem.h"
#include "terminal/program/ProgramParts.h"
#include "terminal/program/ProgramServices.h"
#include "terminal/protocol/comm/SSLLibrary.h"
#include "terminal/server/ServerTableViewServer.h"

namespace program {
namespace {

// The window layer's calls, with the peers' message boxes where a run has them.
class CProgramWindowSystem : public app::ui::CWindowLayerSystem {
public:
    CProgramWindowSystem(platform::ui::Application& application, const SProgramPeers& peers)
        : CWindowLayerSystem(application), m_peers(peers) {}

    // The owner window reaches only the window layer's box; a peer gets the text, caption and
    // flags, and what it returns counts as the button pressed.
    int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) override {
        return m_peers.messageBox ? m_peers.messageBox(text, caption, type)
                                  : CWindowLayerSystem::MessageBox(owner, text, caption, type);
    }
    bool OpenDocument(const std::string& target) override {
        return m_peers.openDocument ? m_peers.openDocument(target) : CWindowLayerSystem::OpenDocument(target);
    }

private:
    // A reference into CProgram, whose m_peers is declared before m_entry and so outlives this
    // object.
    const SProgramPeers& m_peers;
};

}  // namespace

class CProgram::CEntry : public app::ui::CWindowProgramEntry {
public:
    // The parts are built before there is a controller: they may keep the program's slot, but
    // would find null in it here.
    CEntry(int& argc, char** argv, CProgram& program, bool closeWhenOffscreen)
        : CWindowProgramEntry(argc, argv), m_program(program), m_parts(program, closeWhenOffscreen) {}

    CParts& GetParts() { return m_parts; }

protected:
    std::unique_ptr<app::IProgramController> CreateController() override {
        // Must exist before the controller, which is constructed with a reference to it.
        m_windows = std::make_unique<CProgramWindowSystem>(GetApplication(), m_program.GetPeers());
        auto controller = std::make_unique<CQvAdminController>(m_parts, *m_windows);
        // The slot takes a plain pointer; ownership leaves with the returned unique_ptr, so
        // ReleaseController has to clear the slot before the controller is deleted.
        m_program.m_controller.Set(controller.get());
        SetAreaServices(controller.get());
        return controller;
    }
    // Undoes CreateController in reverse order. It only withdraws the pointers and deletes nothing
    // itself.
    void ReleaseController() override {
        SetAreaServices(nullptr);
        m_program.m_controller.Set(nullptr);
    }
    void ShowRefusal(const std::string& caption, const std::string& text) override {
        // The peer takes the text first and the caption second, the reverse of this method's
        // parameters.
        if (m_program.GetPeers().messageBox)
            m_program.GetPeers().messageBox(text, caption, MB_ICONERROR | MB_OK);
        else
            CWindowProgramEntry::ShowRefusal(caption, text);
    }
    void ShowCrashReport(const char* where, const char* text) override {
        // Either pointer may be null, and a std::string must not be made from null, so null
        // becomes an empty text.
        if (m_program.GetPeers().messageBox)
            m_program.GetPeers().messageBox(text ? text : "", where ? where : "", MB_ICONERROR | MB_OK);
        else
            CWindowProgramEntry::ShowCrashReport(where, text);
    }

private:
    CProgram& m_program;
    // The controller is constructed with references to the parts and to m_windows, so it must not
    // outlive either of them.
    CParts m_parts;
    std::unique_ptr<CProgramWindowSystem> m_windows;
};

// Run makes the entry later and passes argc on by reference, hence the stored address.
CProgram::CProgram(int& argc, char** argv, SProgramPeers peers)
    : m_argc(&argc), m_argv(argv), m_peers(std::move(peers)) {}

// Defined here because deleting CEntry through the unique_ptr needs its full type, which the
// header only declares.
CProgram::~CProgram() = default;

int CProgram::Run(const std::string& commandLine, std::function<void(CProgram&)> whileRunning) {
    m_whileRunning = std::move(whileRunning);
    // Tests the member, as the parameter has been moved from by now. Only a run without a callback
    // may close itself offscreen.
    m_entry = std::make_unique<CEntry>(*m_argc, m_argv, *this, !m_whileRunning);
    if (m_whileRunning) {
        // The loop's first timer comes after Run has shown the main window and replayed the reports
        // that waited for it. A timer, not a posted call: the loops that `whileRunning` runs inside it
        // must deliver what was posted before it.
        QTimer::singleShot(1, [this] {
            // If the window has gone before the timer fires, the callback is not called at all.
            if (!GetMainWindow()) return;
            m_whileRunning(*this);
            Close();
        });
    }
    // A TLS connection finds its key file where the security providers keep their settings.
    const QvComm2::CProviderRegistryScope registry;
    const int result = m_entry->WinMain(::GetModuleHandle(nullptr), nullptr, commandLine.c_str(), 0);
    // reset() empties m_entry before it deletes the entry, so a getter called during that
    // destruction already gives null. The result was saved beforehand, and the registry scope is
    // still in place.
    m_entry.reset();
    // Frees whatever the callback captured, so that it does not live on until the next run.
    m_whileRunning = nullptr;
    return result;
}

// Sleeps until an event comes rather than polling: the wait ends on the event that meets `done`, and
// a timer wakes it for what the connection's threads make true without an event.
bool CProgram::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    // The steady clock keeps the timeout right when the system time is changed.
    const auto end = std::chrono::steady_clock::now() + timeout;
    QTimer wake;
    wake.start(10);
    // The condition is tested before the deadline: with a timeout of 0 it still returns true if
    // `done` holds already, and otherwise false without handling any event.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void CProgram::Pump(std::chrono::milliseconds time) {
    // The condition never holds, so this always lasts until the deadline.
    PumpUntil([] { return false; }, time);
}

CQvAdminController* CProgram::GetController() const { return m_controller.Get(); }

CServerControllerBinding* CProgram::GetBinding(int index) const {
    return m_entry ? m_entry->GetParts().GetBinding(index) : nullptr;
}

QvModel::CModel* CProgram::GetModel(int index) const {
    CServerControllerBinding* binding = GetBinding(index);
    // GetModel returns a reference, so the binding has to be tested first.
    return binding ? &binding->GetModel() : nullptr;
}

CServerTableViewServer* CProgram::GetTableViewServer(int index) const {
    // Two things can be missing: the entry outside a run, and the frame while the entry exists but
    // the main window does not. The other getters that go through the frame do the same.
    CProgramFrame* frame = m_entry ? m_entry->GetParts().GetFrame() : nullptr;
    return frame ? frame->GetTableViewServer(index) : nullptr;
}

CProgramRoutes* CProgram::GetRoutes() const { return m_entry ? &m_entry->GetParts().GetRoutes() : nullptr; }

mainframe::CMainFrame* CProgram::GetFrame() const {
    CProgramFrame* frame = m_entry ? m_entry->GetParts().GetFrame() : nullptr;
    return frame ? &frame->GetFrame() : nullptr;
}

HWND CProgram::GetMainWindow() const {
    CQvAdminController* controller = GetController();
    return controller ? controller->GetMainWindow() : nullptr;
}

clients::CMarketScanners* CProgram::GetScanners() const {
    return m_entry ? &m_entry->GetParts().GetScanners() : nullptr;
}

clients::CClientsView* CProgram::GetClientsView() const {
    CProgramFrame* frame = m_entry ? m_entry->GetParts().GetFrame() : nullptr;
    return frame ? frame->GetClients().GetClientsView() : nullptr;
}

CProgramPanes* CProgram::GetPanes() const {
    CProgramFrame* frame = m_entry ? m_entry->GetParts().GetFrame() : nullptr;
    return frame ? &frame->GetPanes() : nullptr;
}

CProgramNews* CProgram::GetNews() const {
    CProgramFrame* frame = m_entry ? m_entry->GetParts().GetFrame() : nullptr;
    return frame ? &frame->GetNews() : nullptr;
}

CProgramDatabase* CProgram::GetDatabase() const {
    CProgramFrame* frame = m_entry ? m_entry->GetParts().GetFrame() : nullptr;
    return frame ? &frame->GetDatabase() : nullptr;
}

MarketmakerFactoryImpl* CProgram::GetMarketMakerFactory() const {
    CProgramFrame* frame = m_entry ? m_entry->GetParts().GetFrame() : nullptr;
    return frame ? &frame->GetMarketMaker().GetFactory() : nullptr;
}

void CProgram::Close() {
    // Posted, not sent: the call returns at once and the window closes when the loop reaches the
    // message. Without a window nothing happens.
    if (const HWND window = GetMainWindow()) ::PostMessage(window, WM_CLOSE, 0, 0);
}

}  // namespace program

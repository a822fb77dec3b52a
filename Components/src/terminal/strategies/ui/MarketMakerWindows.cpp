/*
 * Opens, sizes and activates robot views and runs the journal, with raw pointers passed between
 * robot and windows. The code that opens the frame takes the view; the robot gets only a pointer
 * that does not own it.
 */
#include "terminal/strategies/ui/MarketMakerWindows.h"

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "terminal/foundation/Exception.h"
#include "terminal/strategies/ui/MarketMakerJournalDlg.h"
#include "terminal/strategies/ui/MarketMakerView.h"
#include "terminal/strategies/StrategyServices.h"
#include "terminal/strategies/ui/StrategyEditorSupport.h"

IMarketMakerView* CMarketMakerWindows::OpenView(MarketMakerRobot& robot, HWND parent) {
    auto view = std::make_unique<CMarketMakerView>(robot);
    CMarketMakerView* made = view.get();
    // The move gives the view away, so the pointer kept beforehand is the only way to reach it
    // afterwards.
    if (!m_openFrame || !m_openFrame(std::move(view), parent))
        throw Win32::CException("MarketMakerRobot::ShowView", "Не удалось открыть окно робота.");
    // The frame opens around the whole view, which keeps its size.
    const HWND frame = made->m_hWnd ? GetParent(made->m_hWnd) : nullptr;
    if (frame && !IsZoomed(frame)) {
        // Outer size less client size is the border: a frame 471 wide with a client width of 455
        // adds 16 to the view's width. A maximized frame keeps its size.
        RECT outer{}, inner{};
        GetWindowRect(frame, &outer);
        GetClientRect(frame, &inner);
        const SIZE size = made->GetFixedSize();
        SetWindowPos(frame, nullptr, 0, 0, size.cx + (outer.right - outer.left) - inner.right,
                     size.cy + (outer.bottom - outer.top) - inner.bottom, SWP_NOMOVE | SWP_NOZORDER);
    }
    return made;
}

void CMarketMakerWindows::ActivateView(IMarketMakerView& view) {
    auto* window = dynamic_cast<CMarketMakerView*>(&view);
    const HWND frame = window && window->m_hWnd ? GetParent(window->m_hWnd) : nullptr;
    // The frame's parent is the MDI client, which takes WM_MDIACTIVATE. A view without a window is
    // left alone.
    const HWND client = frame ? GetParent(frame) : nullptr;
    if (client) SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(frame), 0);
}

void CMarketMakerWindows::RunJournal(MarketMakerRobot& robot) {
    CMarketMakerJournalDlg dialog(robot);
    robot.SetJournalDialog(&dialog);
    dialog.DoModal(GetActiveWindow());
    // The dialog lives on this stack, so the robot must drop its pointer before the return.
    robot.SetJournalDialog(nullptr);
}

void CMarketMakerWindows::ShowMessage(const std::string& text, const std::string& caption) {
    ShowEditorText(nullptr, MB_OK | MB_ICONERROR, text, caption);
}

void CMarketMakerWindows::AddEvent(const std::string& text) {
    if (app::IMessages* messages = StrategyServices().messages) messages->AddEvent(0, text);
}

#pragma once
// The market-maker robots' windows as the program makes them: the view in a child frame of the
// main window (the frame is the program's, handed in), the journal dialog over the active window,
// and the program's boxes and event log.

#include <functional>
#include <memory>

#include "terminal/strategies/MarketmakerFactory.h"

class IChildFrameView;

class CMarketMakerWindows : public IMarketMakerWindows {
public:
    // Shows the view in a new child frame of the parent; the frame's window, or a Win32::CException.
    using FrameOpener = std::function<HWND(std::unique_ptr<IChildFrameView> view, HWND parent)>;
    explicit CMarketMakerWindows(FrameOpener openFrame) : m_openFrame(std::move(openFrame)) {}

    IMarketMakerView* OpenView(MarketMakerRobot& robot, HWND parent) override;
    void ActivateView(IMarketMakerView& view) override;
    void RunJournal(MarketMakerRobot& robot) override;
    void ShowMessage(const std::string& text, const std::string& caption) override;
    void AddEvent(const std::string& text) override;

private:
    FrameOpener m_openFrame;
};

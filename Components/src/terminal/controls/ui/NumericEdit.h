#pragma once
// CNumericEdit: an edit laid over a dialog's edit that steps its number by a fixed step with the Up
// and Down keys and keeps what is typed a signed decimal number (one leading minus, one point).

#include "platform/ui/Window.h"

class CNumericEdit : public platform::ui::WindowImpl {
public:
    CNumericEdit() = default;
    ~CNumericEdit() override = default;

    void SetStep(double step) { m_step = step; }
    double GetStep() const { return m_step; }

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

protected:
    bool OnKeyDown(WPARAM key);
    // True when the character was consumed.
    bool OnChar(WPARAM character);
    void StepUp() { StepBy(m_step); }
    void StepDown() { StepBy(-m_step); }

private:
    void StepBy(double amount);

    double m_step = 0;
};

#pragma once
// What the strategy editor's steps after the first share: the strategy's name shown in their edit
// 1035 (whose changes the wizard's name follows), the wizard's centring when the page is made, and
// Escape on the page itself ending the run; any other key there does nothing.

#include "platform/ui/dialogs/PropertySheet.h"

class CStrategyEditWizard;

class CStrategyEditPage : public platform::ui::PropertyPage {
public:
    CStrategyEditPage(UINT templateId, CStrategyEditWizard& wizard)
        : PropertyPage(templateId), m_wizard(wizard) {}

protected:
    // From the page's dialog initialisation.
    void InitPage();
    void ShowName();
    virtual void OnNameChanged() {}
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

    CStrategyEditWizard& m_wizard;
    HWND m_nameEdit = nullptr;
};

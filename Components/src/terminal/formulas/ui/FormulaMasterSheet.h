#pragma once
// The formula master: a modal property sheet "Мастер формул" without Apply, with the editor page and
// the highlight page. The main frame builds it over the main window and runs it; the sheet owns its
// pages.

#include <memory>

#include "platform/ui/dialogs/PropertySheet.h"

class IFormulaMasterServices;
class CPropertyPage_FormulaMasterEditor;
class CPropertyPage_FormulaMasterHighlight;

class CPropertySheet_FormulaMaster : public platform::ui::PropertySheet {
public:
    explicit CPropertySheet_FormulaMaster(IFormulaMasterServices& services);
    ~CPropertySheet_FormulaMaster() override;

    IFormulaMasterServices& GetServices() const { return m_services; }
    CPropertyPage_FormulaMasterEditor& GetEditor() const { return *m_editor; }
    CPropertyPage_FormulaMasterHighlight& GetHighlight() const { return *m_highlight; }
    // The editor's formula list, or null before the editor's window is made.
    HWND GetFormulaList() const;

protected:
    // The editor saves or asks about its formula, the highlight page applies what it shows; the
    // sheet closes unless either keeps it open.
    void OnOK() override;
    void OnCancel() override;
    void OnHelp() override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    IFormulaMasterServices& m_services;
    std::unique_ptr<CPropertyPage_FormulaMasterEditor> m_editor;
    std::unique_ptr<CPropertyPage_FormulaMasterHighlight> m_highlight;
    bool m_centred = false;
};

#pragma once
// The formula master's two small dialogs: the list of a formula's compile errors, and the name of a
// new formula.

#include <string>
#include <vector>

#include "platform/ui/dialogs/Dialog.h"

class CFormulaSettings;
class IFormulaMasterServices;

class CFormulaMasterErrors : public platform::ui::Dialog {
public:
    CFormulaMasterErrors();

    void AddMessage(const std::string& text) { m_messages.push_back(text); }
    const std::vector<std::string>& GetMessages() const { return m_messages; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    std::vector<std::string> m_messages;
};

// Ends with IDOK only for a name that no live formula of any table has.
class CFormulaNameDlg : public platform::ui::Dialog {
public:
    CFormulaNameDlg(std::string& name, IFormulaMasterServices& services);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK();

private:
    std::string& m_name;
    IFormulaMasterServices& m_services;
};

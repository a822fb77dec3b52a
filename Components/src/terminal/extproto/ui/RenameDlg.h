#pragma once
// "Инструмент" (352): the code under which an instrument is exported to an analysis program,
// proposed from its name, with its "Объём в штуках" flag. OK keeps the dialog open until the code is
// not empty, at most 16 characters and not one of the codes in use.

#include <string>
#include <vector>

#include "terminal/controls/ui/FormDialog.h"

class CRenameDlg : public CFormDialog {
public:
    CRenameDlg(std::string name, int pieces, std::vector<std::string> usedCodes);

    // The code, or an empty text when the dialog was cancelled; the flag as the dialog left it.
    const std::string& GetCode() const { return m_code; }
    int GetPieces() const { return m_pieces; }
    bool IsAccepted() const { return m_accepted; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override;
    void OnCancel() override;

private:
    std::string m_name;
    std::string m_code;
    int m_pieces;
    bool m_accepted = false;
    std::vector<std::string> m_usedCodes;
};

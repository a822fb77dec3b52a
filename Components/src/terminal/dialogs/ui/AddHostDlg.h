#pragma once
// The server address dialog (342, "Сервер"): one address of a server with its port and description.
// The Servers settings page fills the three texts before the run when an address is changed and takes
// them after OK; on Cancel they stay as the page put them (an empty port reads "2900" by then).

#include <string>

#include "terminal/controls/ui/FormDialog.h"

class CAddHostDlg : public CFormDialog {
public:
    CAddHostDlg();

    std::string m_address;  // OK takes no empty one
    std::string m_port;     // text, as the address list shows it; OK takes only 1 to 65535 in digits
    std::string m_description;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override;

private:
    // Tells why OK is refused and selects the edit to mend.
    void Refuse(UINT text, int edit);
};

#pragma once
// "Причина снятия заявки": the reason a user gives when cancelling an order that is not his own.
// The reasons offered are the comments of the server's DEL_ORDER_REASONS table, sorted; any other
// text may be typed. "Послать" ends it with IDOK and the combo's text; Esc and closing end it with
// IDCANCEL, which abandons the cancellation.

#include <string>

#include "terminal/controls/ui/FormDialog.h"

class CAskCommentDlg : public CFormDialog {
public:
    // The reasons come from that server connection's tables.
    explicit CAskCommentDlg(int serverIndex);

    const std::string& GetComment() const { return m_comment; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override;

private:
    int m_serverIndex;
    HWND m_combo = nullptr;
    std::string m_comment;
};

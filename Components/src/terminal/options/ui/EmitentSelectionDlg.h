#pragma once
// "Менеджер опционов": the choice of the issuer whose option desk opens, among the issuers of the
// option securities.

#include <string>
#include <vector>

#include "platform/ui/dialogs/Dialog.h"

class CEmitentSelectionDlg : public platform::ui::Dialog {
public:
    explicit CEmitentSelectionDlg(std::vector<std::string> issuers);

    // The issuer chosen with OK or a double click; empty when none was.
    const std::string& GetIssuer() const { return m_issuer; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    std::string SelectedIssuer() const;

    std::vector<std::string> m_issuers;
    std::string m_issuer;
};

// The distinct I_EMITENT texts of an option securities table, in order.
namespace QvDb2 {
class CTable;
}
std::vector<std::string> OptionIssuers(const QvDb2::CTable& securities);

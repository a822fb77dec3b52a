#pragma once
// "Менеджер опционов": the choice of the issuer whose option desk opens, among the issuers of the
// option securities, and below "Выбрать дополнительные котировки" the instruments of the user's
// markets whose quotes the desk shows beside the issuer's.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/DialogHiders.h"
#include "terminal/controls/ui/MultiSelectTreeCtrl.h"

// A market the extra quotes come from: its code, its name and its instruments' tickers (I_NAME).
struct SIssuerMarket {
    std::string code;
    std::string name;
    std::vector<std::string> instruments;
};

class CEmitentSelectionDlg : public platform::ui::Dialog, public CDialogHiders<CEmitentSelectionDlg> {
public:
    // A market of more instruments than this is too large to offer: it is listed as left out.
    static constexpr size_t kMaxMarketInstruments = 1000;

    explicit CEmitentSelectionDlg(std::vector<std::string> issuers, std::vector<SIssuerMarket> markets = {});

    // The issuer chosen with OK or a double click; empty when none was.
    const std::string& GetIssuer() const { return m_issuer; }
    // After OK: the extra instruments chosen, by market code (a ticker may be chosen on two markets).
    const std::map<std::string, std::set<std::string>>& GetChosenInstruments() const { return m_chosen; }

    void DefineGroups();

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    std::string SelectedIssuer() const;
    void FillAvailable();
    void OnMoreQuotes();
    void OnAdd();
    void OnOK();

    std::vector<std::string> m_issuers;
    std::vector<SIssuerMarket> m_markets;
    std::string m_issuer;
    std::map<std::string, std::set<std::string>> m_chosen;
    CMultiSelectTreeCtrl m_availableTree;
    CMultiSelectTreeCtrl m_chosenTree;
};

// The distinct I_EMITENT texts of an option securities table, in order.
namespace QvDb2 {
class CTable;
}
std::vector<std::string> OptionIssuers(const QvDb2::CTable& securities);

#pragma once
// The assignments of clients: a trader or trusted person of a client on markets, and a market and
// account of a client, also made from the accounts a broker holds and copied to further markets.
// Rights checked here follow the logged-in user's broker status for the user's convenience; the
// server enforces them.

#include <string>
#include <vector>

#include "platform/ui/dialogs/DialogHiders.h"
#include "terminal/backoffice/ui/ReferenceEditors.h"

// A new assignment adds a row per market chosen, each after the server's answer to the one before;
// an edited one changes its locked flag alone, its board and client staying the row's. Only the
// logged-in user's own traders and trusted persons (or its broker's) can be assigned or edited.
class CTabEdit_Traders : public CMarketRowEditor, public CDialogHiders<CTabEdit_Traders> {
public:
    const char* GetEditorClass() const override { return "CTabEdit_Traders"; }
    UINT GetDialogId() const override;
    bool OnMarketChanged(const QvModel::CMarket& market) override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

    void DefineGroups();
    static constexpr size_t kRowSection = 0, kMarketsSection = 1, kAssignmentSection = 2;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;

private:
    // The person chosen: a trader's login or a trusted person's.
    std::string ChosenLogin() const;
    void ChooseTrader(bool trader);
};

// A client's board and account (USERS; USERS_LIST with kind 11, whose client is a broker chosen in
// its own list; kind 12 makes a USERS row from a USERS_LIST row). The board is the one chosen in the
// editor's markets tree, which changes no current market of the terminal; the layout follows it. A
// logged-in broker (status 1) picks the account and the client identifier out of its USERS_LIST
// rows. A new row can be copied to further markets, each copy sent after the answer to the one
// before.
class CTabEdit_Users : public CBatchEditorBase {
public:
    const char* GetEditorClass() const override { return "CTabEdit_Users"; }
    UINT GetDialogId() const override;
    bool ClientSelectorShowsLogins() const override { return true; }
    bool FillInstrumentCombo(const std::string&, int) override { return false; }
    void SyncMarketSelection() override;
    void SyncClientSelection() override;
    bool OnMarketChanged(const QvModel::CMarket& market) override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;

private:
    bool BrokerMode() const;
    bool Viewing() const;
    // Enables or disables, except that a viewed row's controls stay disabled.
    void Enable(int id, bool on);
    void Show(int id, bool on);
    // The code of the market chosen; empty when the server's markets do not name it.
    std::string Board() const;
    void Layout(const std::string& board);
    void OnMarketSelected();
    void OnAccountChosen();
    void OnReferenceChosen();
    void ApplyRejectSwitch();
    void ApplyCopySwitch();
    // The logged-in broker's USERS_LIST rows of the board, of the account and identifier where given.
    std::vector<QvDb2::CRow> BrokerRows(const std::string& board, const char* account,
                                        const char* reference) const;
    QvDb2::CTable* UsersList() const;
    std::string ListField(const QvDb2::CRow& row, const char* field) const;
    void SetRights(LONG permissions, bool all);
    LONG Rights() const;

    LONG m_keptRights = 0;
    LONG m_ownId = -1;
    LONG m_ownStatus = -2;
    LONG m_ownCode = -1;
    int m_version = 0;
    bool m_versionFlag = false;
    std::string m_marketName;
    bool m_laidOut = false;
    // A shown row's market stays the editor's, and its client unless the row is a broker's to assign.
    bool m_keepsMarket = false;
    bool m_keepsClient = false;
};

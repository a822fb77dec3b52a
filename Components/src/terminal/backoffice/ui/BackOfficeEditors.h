#pragma once
// Three editors of the back office: the table access (a client's login paired with trading boards),
// the limit type of a client on a board, and the change of a client's portfolio.

#include <map>
#include <string>

#include "platform/ui/dialogs/DialogHiders.h"
#include "terminal/backoffice/ui/ReferenceEditors.h"
#include "terminal/dialogs/ui/QvDlgBase.h"

// Access to the tables of boards for a client's login: OK adds a row per board chosen, each after
// the server's answer to the one before, for the login the client list shows; it never changes a
// stored row.
class CTabEdit_Blacklist : public CBatchEditorBase {
public:
    const char* GetEditorClass() const override { return "CTabEdit_Blacklist"; }
    UINT GetDialogId() const override;
    bool ClientSelectorShowsLogins() const override { return true; }
    const std::map<std::string, std::string>& GetBoardCodes() const { return m_boardCodes; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override;

private:
    HWND m_boardList = nullptr;
    std::map<std::string, std::string> m_boardCodes;  // board name to trade-board code
};

// A client's limit type on a board: margin (200) or discount (201) and the board's switches (118
// yes, 119 no). The sections of the board's layout show, by the shown row's board or, for a new
// row, by the current market: the CETS board has its own switches, the others the checks.
class CTabEdit_LimitTypes : public CMarketRowEditor, public CDialogHiders<CTabEdit_LimitTypes> {
public:
    const char* GetEditorClass() const override { return "CTabEdit_LimitTypes"; }
    UINT GetDialogId() const override;
    bool OnMarketChanged(const QvModel::CMarket& market) override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

    void DefineGroups();
    void ApplyMarketLayout(const std::string& market);
    static constexpr size_t kRowSection = 0, kKindSection = 1, kChecksSection = 2, kCetsSection = 3,
                            kButtonsSection = 4;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override;

private:
    // The CETS switches greyed where the server's currency section decides them.
    void ApplyCetsServerRule(const std::string& market);
    bool m_groupsReady = false;
    bool m_rowShown = false;
};

// Binds the average price and volume to the market's change-portfolio transaction and the spot
// controls to the futures-account transactions of the market; it centres and shows itself.
class CTabEdit_QvChangePortfolio : public CQvDlgBase, public CDialogHiders<CTabEdit_QvChangePortfolio> {
public:
    const char* GetEditorClass() const override { return "CTabEdit_QvChangePortfolio"; }
    UINT GetDialogId() const override;
    bool ShowAfterCreate() override { return false; }
    void BindControls() override;

    void DefineGroups() {}

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
};

#pragma once
// "Изменение портфеля" (252): a back-office user raises or lowers a client's money or instrument
// position, or sets the values that govern it on a market. OK never changes the portfolio row: on a
// derivatives market it adds a row of the market's money or spot transaction (FUTCHANGECLIENTMONEY,
// FUTCHANGECLIENTVCB and their ETS and UX kin), elsewhere a row of QV_CHANGEPORTFOLIO; both wait for
// the server's answer.

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/dialogs/DialogHiders.h"
#include "terminal/backoffice/ui/ReferenceEditors.h"
#include "terminal/controls/ui/EditEx.h"

// The eight sections follow the editor's market: a shown row keeps its board and client, a new
// change follows the terminal's current ones. Every relayout resets the choices.
class CTabEdit_QvChangePortfolio : public CMarketRowEditor, public CDialogHiders<CTabEdit_QvChangePortfolio> {
public:
    const char* GetEditorClass() const override { return "CTabEdit_QvChangePortfolio"; }
    UINT GetDialogId() const override;
    bool ShowAfterCreate() override { return false; }
    void BindControls() override;
    bool OnMarketChanged(const QvModel::CMarket& market) override;
    bool OnClientChanged(const QvModel::SClientInfo& client) override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;
    // The answer to the change's own row.
    void OnRowAnswer(int server, const std::string& table, std::int64_t key, const QvDb2::CRow* row,
                     const std::string& refusal) override;

    void DefineGroups();
    static constexpr size_t kAccountSection = 0, kActionSection = 1, kTypeSection = 2, kSettleSection = 3,
                            kValuesSection = 4, kReasonSection = 5, kAverageSection = 6, kButtonsSection = 7;

    // The currencies offered (code, name), in the combo's order.
    const std::vector<std::pair<std::string, std::string>>& GetCurrencies() const { return m_currencies; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;

private:
    void ArrangeForMarket(const std::string& market);
    void FillSettleTypes(const std::string& market);
    void FillReasons();
    void FillSpotInstruments();
    void FillCurrencies(const std::string& market);
    void SelectCurrency(const std::string& code);
    void OnCurrencySelected();
    void OnInstrumentSelected();
    void OnMoneyChosen();
    void OnInstrumentChosen();
    void OnSpotChosen();
    void SpotMoneyRule();
    void ShowAtOnce(std::initializer_list<int> ids, bool shown);
    void Enable(std::initializer_list<int> ids, bool enabled);
    bool IsShown(int id) const;
    // Why the input cannot go; empty when it can.
    std::string CheckInput(bool derivatives) const;
    void SendDerivativesChange(const std::string& market);
    void SendChange(const std::string& market);
    std::string PortfolioTable(const std::string& market) const;

    CEditEx m_average;
    CEditEx m_volume;
    std::vector<std::pair<std::string, std::string>> m_currencies;
    std::string m_awaitedTable;
    bool m_groupsReady = false;
};

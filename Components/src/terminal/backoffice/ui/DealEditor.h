#pragma once
// "Ввод сделки" (279): a deal of the forex board FEV entered by hand into the deals table the request
// names: the client's account, the instrument, the direction, the price and the quantity. A new deal
// is inserted, an edited one changed under its key; both wait for the server's answer.

#include <cstdint>
#include <optional>
#include <string>

#include "terminal/backoffice/ui/ReferenceEditors.h"

// The quantity as typed: a decimal number (a comma for the point as well), "M" for millions or "T"
// for thousands after it, rounded to a whole number; nothing for a text that is no such number or a
// quantity beyond a 32-bit column.
std::optional<std::int32_t> ParseDealQuantity(const std::string& text);

// The editor works on FEV whatever the terminal's current market is, and leaves that alone.
class CTabEdit_Deals : public CMarketRowEditor {
public:
    const char* GetEditorClass() const override { return "CTabEdit_Deals"; }
    UINT GetDialogId() const override;
    bool OnMarketChanged(const QvModel::CMarket& market) override;
    bool OnClientChanged(const QvModel::SClientInfo& client) override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

    // The confirmation asked before a deal goes: one line per caption and value.
    std::string Confirmation() const;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;

private:
    void OnInstrumentSelected();
    void OnPortfolioClicked();
    void FillAccounts();
};

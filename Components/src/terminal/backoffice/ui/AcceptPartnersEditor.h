#pragma once
// One allowed counterparty of a list on a REPO market: the market selector offers the REPO market
// groups only, and the counterparties are the firms of the chosen board, each shown with its code.

#include <map>
#include <string>

#include "terminal/backoffice/ui/ReferenceEditorBase.h"

class CTabEdit_AcceptPartners : public CReferenceEditorBase {
public:
    const char* GetEditorClass() const override { return "CTabEdit_AcceptPartners"; }
    UINT GetDialogId() const override;
    void BindControls() override;
    bool OnMarketChanged(const QvModel::CMarket& market) override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;

private:
    // The board chosen in the market selector; empty for none.
    std::string ChosenBoard() const;
    // The firms of the chosen board into the list, the alphabetically first one chosen.
    void OnPartnersMarketChanged();
    // The code of the chosen firm into its label; a firm the list does not know has none.
    void OnFirmChanged();
    void SelectFirm(const std::string& name);

    std::map<std::string, std::string> m_firms;  // firm name to firm code
    std::string m_rowFirm;                       // the shown row's firm; empty for a new row
};

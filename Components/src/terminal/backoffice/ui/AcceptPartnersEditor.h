#pragma once
// One counterparty of a list of allowed or of barred counterparties on a REPO market: the market
// selector offers the REPO market groups only, and the counterparties are the firms of the chosen
// board, each shown with its code.

#include <map>
#include <string>

#include "terminal/backoffice/ui/ReferenceEditorBase.h"

class CPartnerListEditor : public CReferenceEditorBase {
public:
    // The list's column and the dictionary that names its lists.
    CPartnerListEditor(const char* editorClass, UINT dialogId, const char* listColumn, const char* lists)
        : m_editorClass(editorClass), m_dialogId(dialogId), m_listColumn(listColumn), m_lists(lists) {}

    const char* GetEditorClass() const override { return m_editorClass; }
    UINT GetDialogId() const override { return m_dialogId; }
    void BindControls() override;
    bool OnMarketChanged(const QvModel::CMarket& market) override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;

private:
    // The board chosen in the market selector; empty for none and for a text the server's markets do
    // not name.
    std::string ChosenBoard() const;
    // The firms of the chosen board into the list, the alphabetically first one chosen.
    void OnPartnersMarketChanged();
    // The code of the chosen firm into its label; a firm the list does not know has none.
    void OnFirmChanged();
    void SelectFirm(const std::string& name);

    const char* m_editorClass;
    UINT m_dialogId;
    const char* m_listColumn;
    const char* m_lists;
    std::map<std::string, std::string> m_firms;  // firm name to firm code
    std::string m_rowFirm;                       // the shown row's firm; empty for a new row
};

class CTabEdit_AcceptPartners : public CPartnerListEditor {
public:
    CTabEdit_AcceptPartners();
};

class CTabEdit_RejectPartners : public CPartnerListEditor {
public:
    CTabEdit_RejectPartners();
};

#pragma once
// The editors of the margin tables: the instruments of the margin lists and of a client's own
// list, the leverage steps of a leverage list and the current margin parameters; and the
// instruments barred for a client.

#include "terminal/backoffice/ui/ReferenceEditors.h"

// An instrument of a market with its largest order and the directions it may be traded in on
// margin (I_MARGIN_TRADES: bit 0 buying, bit 1 selling).
class CMarginInstrumentEditor : public CMarketRowEditor {
public:
    bool OnMarketChanged(const QvModel::CMarket& market) override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override;
    // What the class adds to the row on OK.
    virtual void SaveOwnFields(QvDb2::CRow& row, QvDb2::CTable& table) = 0;
};

class CTabEdit_MarginListContent : public CMarginInstrumentEditor {
public:
    const char* GetEditorClass() const override { return "CTabEdit_MarginListContent"; }
    UINT GetDialogId() const override;
    void BindControls() override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void SaveOwnFields(QvDb2::CRow& row, QvDb2::CTable& table) override;
};

// The client's own list: a shown row keeps its client, a new one is the current client's at OK.
class CTabEdit_MarginWhiteList : public CMarginInstrumentEditor {
public:
    const char* GetEditorClass() const override { return "CTabEdit_MarginWhiteList"; }
    UINT GetDialogId() const override;
    void BindControls() override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

protected:
    void SaveOwnFields(QvDb2::CRow& row, QvDb2::CTable& table) override;
};

// An instrument barred for a client on a board: a shown row keeps its client and board, a new one
// is the current client's, and without a current client nothing is sent.
class CTabEdit_RejectBlackList : public CMarketRowEditor {
public:
    const char* GetEditorClass() const override { return "CTabEdit_RejectBlackList"; }
    UINT GetDialogId() const override;
    void BindControls() override;
    bool OnMarketChanged(const QvModel::CMarket& market) override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override;

private:
    bool m_rowShown = false;
};

// A leverage for a span of days of a leverage list; the span's bounds only when given.
class CTabEdit_MarginValuesContent : public CReferenceEditorBase {
public:
    const char* GetEditorClass() const override { return "CTabEdit_MarginValuesContent"; }
    UINT GetDialogId() const override;
    void BindControls() override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override;
};

// The margin parameters of MAIN_MARGIN and MAIN_MARGIN_TQ, captioned with the catalog's name of
// the table edited.
class CTabEdit_MainMargin : public CReferenceEditorBase {
public:
    const char* GetEditorClass() const override { return "CTabEdit_MainMargin"; }
    UINT GetDialogId() const override;
    void BindControls() override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override;
};

// The catalog's name of the edited table as the dialog's caption, where the catalog has the table.
void CaptionByCatalogTable(CQvDlgBase& editor);

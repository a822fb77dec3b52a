#pragma once
// A reject list's instruments on a board, edited whole: the board's instruments on the left, the
// list's on the right, moved between the two; OK sends the difference, a delete or an insert per
// row, each after the server's answer to the one before.

#include <string>
#include <vector>

#include "terminal/backoffice/ui/ReferenceEditors.h"

// The board is the current market of the editor's server, chosen in the markets tree; a shown row
// makes its board current. Rows of instruments the model does not know stay as they are.
class CTabEdit_RejectListContent : public CBatchEditorBase {
public:
    const char* GetEditorClass() const override { return "CTabEdit_RejectListContent"; }
    UINT GetDialogId() const override;
    void BindControls() override;
    bool OnMarketChanged(const QvModel::CMarket& market) override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;

private:
    std::string Board() const;
    // The key of the list chosen; empty when the dictionary does not know its text.
    CVarType ChosenList() const;
    // The rows of the chosen list on the board.
    std::vector<QvDb2::CRow> ListRows(const QvDb2::CTable& table) const;
    // The right list shows the stored content again, throwing away the moves.
    void RefreshListContent();
};

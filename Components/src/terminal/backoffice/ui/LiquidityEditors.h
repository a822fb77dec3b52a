#pragma once
// The liquidity coefficients of instruments and the lists that hold them; a liquidity list copied
// with "Копировать все записи из списка" takes the source list's coefficients along.

#include <string>
#include <vector>

#include "terminal/backoffice/ui/ReferenceEditors.h"
#include "terminal/foundation/ui/ToolTipControls.h"
#include "terminal/tables/values/Row.h"

// One coefficient of an instrument of a market: of type 199 its own coefficient, of type 198 the
// discount plan list it follows.
class CTabEdit_Liquidity : public CMarketRowEditor {
public:
    const char* GetEditorClass() const override { return "CTabEdit_Liquidity"; }
    UINT GetDialogId() const override;
    void BindControls() override;
    bool OnMarketChanged(const QvModel::CMarket& market) override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;

private:
    void OnTypeChanged();
    CToolTipComboBox m_instrument;
};

// The name of a list of LIQUIDITY_LISTS, DISCOUNT_LISTS or DISCOUNT_PLAN_LISTS. A liquidity list
// copied with the box checked waits for the server's new list row, then inserts each coefficient of
// the source list under the new list's id as a batch, and says how many of them the server took.
class CTabEdit_LiquidityLists : public CBatchEditorBase {
public:
    const char* GetEditorClass() const override { return "CTabEdit_LiquidityLists"; }
    UINT GetDialogId() const override;
    void BindControls() override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;
    void OnRowAnswer(int server, const std::string& table, std::int64_t key, const QvDb2::CRow* row,
                     const std::string& refusal) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override;

    void OnBatchEnd(size_t taken, size_t total, const std::vector<SBatchRefusal>& refused,
                    const std::string& unanswered) override;

private:
    // The new list's row came back: the source list's coefficients go under its number.
    void StartCopy(const QvDb2::CRow& newList);
    void EndCopy(const std::string& text);

    bool m_copyAwaitsList = false;
};

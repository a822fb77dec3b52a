#pragma once
// "Групповой отчёт" (372): the deals that may go into one report with the deal the menu was opened
// on (the same account, bank and I_NONE, an allowed condition), in the columns and widths of the view
// it was opened from, each with a check box. OK sends one row of REPORT_4 (a group report) or of
// COMPLEX_REPORT (a report without confirmation) carrying the keys of up to four checked deals, and
// waits for the server's answer.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/dialogs/DialogResize.h"
#include "terminal/backoffice/ui/ReferenceEditorBase.h"

namespace QvDb2 {
class CTableRepresentationBase;
}

class CGroupReportDlg : public CReferenceEditorBase {
public:
    enum EMode { kGroupReport = 0, kWithoutConfirmation = 1 };
    static constexpr int kMostDeals = 4;

    explicit CGroupReportDlg(int mode);
    ~CGroupReportDlg() override;

    const char* GetEditorClass() const override { return "CGroupReportDlg"; }
    UINT GetDialogId() const override;
    bool OnMarketChanged(const QvModel::CMarket&) override { return false; }
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;
    void OnRowAnswer(int server, const std::string& table, std::int64_t key, const QvDb2::CRow* row,
                     const std::string& refusal) override;

    const char* ReportTable() const { return m_mode == kGroupReport ? "REPORT_4" : "COMPLEX_REPORT"; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    void OnOK() override;

private:
    // The view's window width and column widths the request carries.
    void ApplyViewLayout();
    void FillList();
    // Says why the dialog cannot be used, and closes it.
    void Refuse(const std::string& text);
    // Why no deals are listed: the clicked deal not read, or the filter of its kind not made.
    std::string NotListed() const;

    int m_mode;
    platform::ui::DialogResize m_resize;
    std::map<int, int> m_widths;  // table column to pixels
    std::unique_ptr<QvDb2::CTableRepresentationBase> m_deals;
    bool m_filtered = false;
    std::string m_filterError;
};

#pragma once
// "Ввод отчёта на отказ от исполнения сделки" (697): a REPO deal of DEALS_RPEO shown in labels and a
// refusal report for it, one new row of CANCEL_TRADE with the compensation paid (3) or received (4).
// The report waits for the server's answer. A deal that is neither a buy (3) nor a sell (4) is not
// reported.

#include <cstdint>
#include <string>

#include "terminal/backoffice/ui/ReferenceEditorBase.h"

class CTabEdit_REPO_Cancel_Deal : public CReferenceEditorBase {
public:
    const char* GetEditorClass() const override { return "CTabEdit_REPO_Cancel_Deal"; }
    UINT GetDialogId() const override;
    // The report's row coming back answers the deal's editor.
    void OnRowAnswer(int server, const std::string& table, std::int64_t key, const QvDb2::CRow* row,
                     const std::string& refusal) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    void OnOK() override;

private:
    void ShowDeal();
};

#pragma once
// "Снятие заявок": the conditions under which the server cancels the active orders of the current
// market (one client or all, one instrument or all, a direction or both, a price level or any),
// written as one row of DEL_ORDERS. OK is offered only once every group of choices has one.
// GUI thread only.

#include "terminal/dialogs/ui/QvDlgBase.h"
#include "terminal/orders/StopOrders.h"

namespace app {
class IWindowOpeners;
}  // namespace app

class CTabEdit_DelOrders : public CQvDlgBase {
public:
    CTabEdit_DelOrders() = default;
    ~CTabEdit_DelOrders() override;

    const char* GetEditorClass() const override { return "CTabEdit_DelOrders"; }
    UINT GetDialogId() const override;

    // Whether every group of radio buttons has its choice.
    bool IsComplete() const;
    QvOrder::SCancelConditions ReadConditions() const;
    void OnOK() override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    bool Checked(int id) const;
    void UpdateStates();
    void UpdateDirectionLabels();

    HFONT m_boldFont = nullptr;
    HBRUSH m_faceBrush = nullptr;
};

void RegisterDelOrdersEditor(app::IWindowOpeners& openers);

#pragma once
// "Новая динамическая заявка": a row of the local table DYNAMIC_ORDERS, which the dynamic orders
// manager of the editor's server then trades. Two pages under a tab control: "По волатильности" (an
// option order kept at its theoretical price for a volatility) and "По позиции" (the contracts that
// bring a modelled position's Greek to a target). Only the markets PSFU and PSOP. Every refusal is
// shown under the controls and the editor stays open. GUI thread only.

#include <string>

#include "platform/ui/dialogs/Dialog.h"
#include "terminal/controls/ui/ColoredButton.h"
#include "terminal/controls/ui/EditEx.h"
#include "terminal/dialogs/ui/QvDlgBase.h"

namespace app {
class IWindowOpeners;
}  // namespace app

class CTabEdit_DynamicOrderVolty : public platform::ui::Dialog {
public:
    CTabEdit_DynamicOrderVolty();
    // 3 buy, 4 sell, 0 while neither button was pressed.
    int GetDirection() const { return m_direction; }
    void OnBuy();
    void OnSell();

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    CEditEx m_volatility, m_quantity, m_tolerance;
    CColoredButtonCtrl m_buy, m_sell;
    int m_direction = 0;
};

class CTabEdit_DynamicOrderByPos : public platform::ui::Dialog {
public:
    CTabEdit_DynamicOrderByPos();

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;

private:
    CEditEx m_target, m_tolerance, m_drift;
};

class CTabEdit_DynamicOrder : public CQvDlgBase {
public:
    const char* GetEditorClass() const override { return "CTabEdit_DynamicOrder"; }
    UINT GetDialogId() const override;
    bool OnClientChanged(const QvModel::SClientInfo& client) override;
    bool OnMarketChanged(const QvModel::CMarket& market) override;

    int GetSelectedTab() const { return m_tab; }
    void SelectTab(int tab);
    CTabEdit_DynamicOrderVolty& VolatilityPage() { return m_volty; }
    CTabEdit_DynamicOrderByPos& PositionPage() { return m_byPos; }
    // What the last refused send said; empty after a stored row.
    const std::string& GetRefusal() const { return m_refusal; }
    bool HasAccounts() const { return m_hasAccounts; }
    void OnSend();

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override { OnSend(); }
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void OnInstrumentChanged();
    void FillPositions();
    void Refuse(const std::string& text);

    CTabEdit_DynamicOrderVolty m_volty;
    CTabEdit_DynamicOrderByPos m_byPos;
    HWND m_tabs = nullptr;
    int m_tab = 0;
    bool m_hasAccounts = false;
    std::string m_refusal;
};

void RegisterDynamicOrderEditor(app::IWindowOpeners& openers);

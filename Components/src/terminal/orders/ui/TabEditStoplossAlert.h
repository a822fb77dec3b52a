#pragma once
// "Новый Алерт": a price alert of the client on the current market, a row of the board's stop-loss
// table with I_SYSTEM 2. The user is told when the price rises to or above the level, falls to or
// below it, or a margin level is broken; no order is placed. The level keeps to the instrument's
// price grid as it is typed. GUI thread only.

#include <string>

#include "terminal/controls/ui/EditEx.h"
#include "terminal/dialogs/ui/QvDlgBase.h"

class CTabEdit_StoplossAlert : public CQvDlgBase {
public:
    const char* GetEditorClass() const override { return "CTabEdit_StoplossAlert"; }
    UINT GetDialogId() const override;
    bool OnClientChanged(const QvModel::SClientInfo& client) override;
    bool OnMarketChanged(const QvModel::CMarket& market) override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

    bool HasAccounts() const { return m_hasAccounts; }
    double GetLevel() const { return m_level; }
    // How often the level's text was written back onto the grid.
    int GetLevelRewrites() const { return m_rewrites; }
    void OnSend();

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override { OnSend(); }
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void ApplyCondition(int radio);
    void OnInstrumentSelected();
    void SnapLevelToStep();
    std::string Confirmation();
    std::string Text(int id) const;
    bool Checked(int id) const;
    void Check(int id, bool on);

    CEditEx m_editLevel;
    bool m_hasAccounts = false;
    double m_level = 0;
    int m_rewrites = 0;
    bool m_snapping = false;
};

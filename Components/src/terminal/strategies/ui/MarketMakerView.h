#pragma once
// The market-maker robot's window (dialog 625 in a child frame): the robot's source and destination,
// threshold, multiplier, working period, spread and its split, sizes and caps; its prices, position
// and orders; Start and Stop, the cancel buttons, the journal and the configurations. The view keeps
// its own copy of the settings, read from the controls once a second while the robot is stopped; the
// copy reaches the robot only by "Старт", "Конфигурации..." and command 1456. While the robot works
// the setting controls are disabled and the robot shows its prices, position and orders here; the
// second timer then checks the robot's working period. Closing the view stops the robot and pools it.
// GUI thread only.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/ui/dialogs/Dialog.h"
#include "terminal/app/settings/MarketMakerSettings.h"
#include "terminal/controls/ChildFrameView.h"
#include "terminal/strategies/MarketMakerRobot.h"

class CMarketMakerView : public platform::ui::Dialog, public IChildFrameView, public IMarketMakerView {
public:
    // The window keeps this size in pixels, or its template's where the dialog font makes that larger.
    static constexpr int kWidth = 455;
    static constexpr int kHeight = 470;
    static constexpr UINT_PTR kRefreshTimer = 1;
    static constexpr UINT_PTR kPricesTimer = 2;

    explicit CMarketMakerView(MarketMakerRobot& robot);
    ~CMarketMakerView() override;

    MarketMakerRobot* GetRobot() const { return m_robot; }
    // The copy as the controls gave it last.
    const SMMSettings& GetSettingsCopy() const { return m_copy; }
    // The size the window keeps, in pixels.
    SIZE GetFixedSize() const;

    // ---- IMarketMakerView ----
    void LoadFromRobot() override;
    // -1 reads (the source's quote) or computes (the robot's prices), -2 keeps what is shown.
    void ShowPrices(double sourceAsk, double sourceBid, double ask, double bid) override;
    void ShowPosition(int position) override;
    void ShowOrderTotals(std::int64_t buyCount, std::int64_t buyVolume, std::int64_t sellCount,
                         std::int64_t sellVolume) override;
    void ShowError(const std::string& text) override;
    void ShowNotice(const std::string& text) override;
    void ShowWaiting(const std::string& text) override;

    // ---- IChildFrameView ----
    std::string GetTitle() override;
    HWND CreateViewWindow(HWND parent, const RECT& rect, DWORD style) override;
    void Activate(bool) override {}
    int GetViewType() const override { return kViewTable; }
    bool HasFocus() const override { return false; }

    // The controls into the copy.
    void ReadControls();
    // The computed prices again, the copy from the controls, and the controls enabled as the robot's
    // state asks.
    void RefreshState();

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    struct SMarkets {
        std::string source, destination;
    };
    struct SInstruments {
        std::string source, destination;  // short names
    };

    const QvModel::CModel& Model() const;
    SMarkets GetSelectedMarkets() const;
    SInstruments GetSelectedInstruments(const SMarkets& markets) const;
    void GetSelectedAccount(std::int32_t& client, std::string& account, std::string& brokerRef) const;
    void FillInstrumentsAndAccounts();
    void FillInstruments(int id, const std::string& market, const std::string& key);
    // The spread and the sell share into their controls and the scroll bar.
    void ShowSpread(double spread, double share);
    // The spread at least 0, the share within 0 and 100, as their edits hold them.
    double ReadSpread() const;
    double ReadShare() const;
    void OnScroll(WORD request, int thumb);
    void OnStartStop();
    void ComputeMultiplier();
    void OnConfigurations();
    void OnClose();
    LRESULT OnColor(HDC dc, HWND control);
    // A quote table's row of the instrument: false without the table, the connection or the row.
    bool ReadQuote(const std::string& market, const std::string& code, double& ask, double& bid, double& last,
                   bool& fromQuotes) const;
    std::string Text(int id) const;
    void SetText(int id, const std::string& text);
    int Box(UINT type, const std::string& text, const std::string& caption) const;

    MarketMakerRobot* m_robot;
    SMMSettings m_copy;
    std::vector<HWND> m_settingControls;
    std::map<HWND, bool> m_colors;  // true: the buy side's green, false: the sell side's red
    HBRUSH m_background = nullptr;
    bool m_formatSet = false;
    bool m_closed = false;
};

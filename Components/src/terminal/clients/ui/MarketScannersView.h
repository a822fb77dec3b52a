#pragma once
// "Сканеры": the child frame's view that lists the market scanners (market, instrument, field,
// threshold with the last deviation, period) and creates, changes, deletes and re-enables them. The
// rows are asked for as they are drawn; a muted scanner's row is grey.

#include <functional>
#include <string>

#include "platform/ui/Window.h"
#include "terminal/clients/MarketScanners.h"
#include "terminal/controls/ChildFrameView.h"

namespace clients {

class CMarketScannersView : public platform::ui::WindowImpl,
                            public IChildFrameView,
                            public IMarketScannersViewer {
public:
    static constexpr int kViewKind = 16;
    static constexpr int kViewType = 11;
    static constexpr int kList = 50542;
    static constexpr int kStrip = 50543;
    static constexpr int kNew = 50544;
    static constexpr int kChange = 50545;
    static constexpr int kDelete = 50546;
    static constexpr int kEnable = 50547;

    // The property dialog over the owner: true on OK, the scanner (given one to start with, else
    // null) filled with its values.
    using EditScanner = std::function<bool(HWND owner, const CMarketScanner* start, CMarketScanner& result)>;

    CMarketScannersView(CMarketScanners& scanners, EditScanner edit,
                        std::function<void(UINT, WPARAM, LPARAM)> postToMainWindow);
    ~CMarketScannersView() override;

    HWND GetList() const { return m_list; }
    // -1 when no row is selected.
    int GetSelected() const;
    // The text of a cell as the list shows it.
    std::string CellText(int row, int column) const;

    // ---- IChildFrameView ----
    std::string GetTitle() override { return m_title; }
    bool GetWindowDescription(CViewConfig& config, DWORD flags) override;
    HWND CreateViewWindow(HWND parent, const RECT& rect, DWORD style) override;
    void Activate(bool active) override;
    int GetViewType() const override { return kViewType; }
    bool PreTranslateMessage(MSG* message) override;

    // ---- IMarketScannersViewer ----
    void OnScannersChanged() override { UpdateItemCount(); }
    void OnScannerChanged(int index) override;

    void OnNew();
    void OnChange();
    void OnDelete();
    void OnEnable();

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void OnCreate();
    void Layout();
    void UpdateItemCount();
    void UpdateButtons();
    LRESULT OnNotify(const NMHDR& header);

    CMarketScanners& m_scanners;
    EditScanner m_edit;
    std::function<void(UINT, WPARAM, LPARAM)> m_post;
    std::string m_title;
    bool m_active = false;
    HWND m_list = nullptr;
    HWND m_strip = nullptr;
    HWND m_buttons[4] = {};
};

}  // namespace clients

#pragma once
// The three panels above the 2-D option graph's chart: the positions panel that adds a curve group,
// the smile panel that switches the smile's price curves, and the tab strip that chooses the chart.
// Each reports only to its owner's event interface and never touches the window itself.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/dialogs/Dialog.h"
#include "terminal/controls/ui/ColoredButton.h"
#include "terminal/controls/ui/EditEx.h"
#include "terminal/options/OptionGraphRecords.h"

namespace QvDb2 {
class CDataSource;
}

class IOptionGraphPanelEvents {
public:
    virtual ~IOptionGraphPanelEvents() = default;
    virtual void OnAddCurveGroup(std::int64_t rowKey, const std::string& positionName, const std::string& date,
                                 double volatility, COLORREF colour) = 0;
    virtual void OnRefresh() = 0;
};

class IOptionVolatilityPanelEvents {
public:
    virtual ~IOptionVolatilityPanelEvents() = default;
    virtual void OnFlagsChanged(const SVolatilityPanelFlags& flags) = 0;
};

class ITabPanelEvents {
public:
    virtual ~ITabPanelEvents() = default;
    virtual LRESULT OnTabSelected(int index) = 0;
};

class COptionGraphPanel : public platform::ui::Dialog {
public:
    // The tables are the first server's, read anew at each use (null: none).
    COptionGraphPanel(IOptionGraphPanelEvents& events, std::function<QvDb2::CDataSource*()> tables);

    // The first position whose name begins with the text, and the volatility as a whole number.
    void SetPosition(const std::string& name, double volatility);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    void OnAdd();

    IOptionGraphPanelEvents& m_events;
    std::function<QvDb2::CDataSource*()> m_tables;
    HWND m_position = nullptr;
    CColorSelectControl m_colour;
    HWND m_date = nullptr;
    CEditEx m_volatility;
    HWND m_add = nullptr;
    HWND m_refresh = nullptr;
};

class COptionVolatilitytyPanel : public platform::ui::Dialog {
public:
    COptionVolatilitytyPanel(IOptionVolatilityPanelEvents& events, const SVolatilityPanelFlags& flags);
    const SVolatilityPanelFlags& GetFlags() const { return m_flags; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    IOptionVolatilityPanelEvents& m_events;
    HWND m_boxes[6] = {};
    SVolatilityPanelFlags m_flags;
};

class COptionTabPanel : public platform::ui::Dialog {
public:
    // Whether the margin library is there and open decides the "Initial Margin" tab.
    COptionTabPanel(ITabPanelEvents& events, std::function<bool()> marginOpen);
    HWND GetTab() const { return m_tab; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    ITabPanelEvents& m_events;
    std::function<bool()> m_marginOpen;
    HWND m_tab = nullptr;
    SIZE m_minimum{0, 0};
};

// The tab texts in chart order; the margin tab is the seventh.
extern const char* const kOptionGraphTabTexts[7];

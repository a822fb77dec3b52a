#pragma once
// List and combo boxes that show the whole text of an item too wide for the control in a tooltip laid
// over it. Both attach to a control that already exists (a dialog's) and keep one tracking tooltip.

#include <string>

#include "platform/ui/Window.h"
#include "platform/ui/controls/ToolTip.h"

// A tooltip owned by `owner` whose one tool is `control` (TTF_IDISHWND | TTF_SUBCLASS and `flags`):
// `text` shows while the pointer rests on the control, at most `width` pixels wide, after 700 ms,
// for 7 s, without a reshow delay. Null when the window cannot be made.
HWND CreateControlTip(HWND owner, HWND control, std::string text, int width, DWORD style, DWORD exStyle,
                      UINT flags);

// The tracking tooltip of one control, with its one tool.
class CTrackingTip {
public:
    // A top-most tip owned by the control, in the highlight colours, without a border or wrapping.
    bool Create(HWND control);
    void Show(const std::string& text, POINT screen);
    void Hide();
    void Destroy();
    void SetColours(COLORREF text, COLORREF background);
    HWND Handle() const { return m_toolTip; }

private:
    HWND m_toolTip = nullptr;
    TOOLINFO m_tool{};
    std::string m_text;
};

class CToolTipListBox : public platform::ui::WindowImpl {
public:
    CToolTipListBox() = default;
    ~CToolTipListBox() override;

    // Attaches to the list box and makes the tooltip; false when the list box cannot be attached.
    BOOL SubclassWindow(HWND listBox);

    HWND GetToolTip() const { return m_tip.Handle(); }
    bool IsTipShown() const { return m_shown; }

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

protected:
    void OnMouseMove(LPARAM lParam);
    void OnTimer();
    void OnLButtonUp();
    void OnDestroy();

private:
    void HideTip();

    CTrackingTip m_tip;
    bool m_shown = false;
};

class CToolTipComboBox : public platform::ui::WindowImpl {
public:
    CToolTipComboBox() = default;
    ~CToolTipComboBox() override;

    // Attaches to the combo box and makes the tooltip; false when the combo box cannot be attached.
    BOOL SubclassWindow(HWND comboBox);

    HWND GetToolTip() const { return m_tip.Handle(); }
    // The drop-down list part; attached when the list first asks for its colours.
    const CToolTipListBox& GetListPart() const { return m_list; }

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

protected:
    void OnMouseMove(LPARAM lParam);
    void OnTimer();
    void OnDestroy();

private:
    RECT ActiveArea() const;

    CToolTipListBox m_list;
    CTrackingTip m_tip;
};

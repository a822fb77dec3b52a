#pragma once
// CEditEx: the edit field of prices, quantities and short names. It takes over an EDIT of a dialog
// and adds, by its style bits (EEditStyle): a character filter for numbers, an up-down spin inside
// the field, stepping by keys and wheel, bounds, decimals from the step, normalisation of every text
// set or pasted, and a tooltip. GUI thread only.

#include <string>

#include "platform/ui/Window.h"
#include "platform/ui/controls/ToolTip.h"
#include "platform/ui/controls/UpDown.h"
#include "terminal/controls/NumericText.h"

class CEditEx : public platform::ui::WindowImpl {
public:
    // The spin's control id.
    static constexpr int kSpinId = 0x606;

    CEditEx();
    ~CEditEx() override;

    BOOL SubclassWindow(HWND edit);
    // Detaches (only while this is still the edit's implementation in front, unless forced) and
    // destroys the spin and the tooltip; the edit, or null.
    HWND UnsubclassWindow(bool force = false);
    // The spin and the edit together; whether the edit was enabled.
    BOOL EnableWindow(bool enable);

    void ModifyEditStyle(unsigned remove, unsigned add);
    void SetEditStyle(unsigned remove, unsigned add) { ModifyEditStyle(remove, add); }
    unsigned GetEditStyle() const { return m_style; }
    // Makes the spin (and normalises the text) in a numeric edit, removes it otherwise.
    void UpdateSpin();
    void RefreshSpin() { UpdateSpin(); }

    void SetStep(double step);
    double GetStep() const { return m_step; }
    int GetDecimals() const { return static_cast<int>(m_decimals); }
    void SetMaxValue(double maximum) { m_maximum = maximum; }
    double GetMaxValue() const { return m_maximum; }
    void SetMinValue(double minimum) {
        m_minimum = minimum;
        m_minimumSet = true;
    }

    void SetToolTipText(const char* text);
    void SetToolTipMaxWidth(int width);

    HWND GetSpin() const { return m_spin ? *m_spin : nullptr; }
    HWND GetToolTip() const { return m_toolTip; }
    const RECT& GetLayoutRect() const { return m_layout; }

    // One spin step of iDelta (-1 is one step up); 1 (not handled) in an edit that is not numeric.
    virtual LRESULT OnDeltaPos(NMUPDOWN* change);
    // For a form whose plus and minus keys step this edit wherever they are pressed: plus one step
    // up, minus one down, through the spin's path; the focus stays where it was. An empty edit is not
    // stepped, the key still taken. False for any other key.
    bool StepByKey(WPARAM key);

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

protected:
    LRESULT OnChar(WPARAM character, LPARAM lParam);
    bool OnKeyDown(WPARAM key);
    LRESULT OnSetText(WPARAM raw, const char* text);
    LRESULT OnPaste();
    void OnMouseWheel(WPARAM wParam);
    std::string NormalizeText(const std::string& text) const;

    void CreateSpin();
    void DestroySpin();
    void LayOutSpin();
    void RedrawSpin();
    void CreateToolTip();
    void RegisterTool();
    void DestroyToolTip();

    std::string Text() const;
    void Selection(int& start, int& end) const;
    void PlaceCaret(int position);
    LRESULT Step(int delta);

    HWND* m_spin = nullptr;
    RECT m_layout{};
    HWND m_toolTip = nullptr;
    TOOLINFO m_tool{};
    std::string m_toolTipText;
    double m_step = 0.01;
    double m_decimals = 2;
    double m_maximum = 0;
    bool m_minimumSet = false;
    double m_minimum = 0;
    unsigned m_style = 0;
};

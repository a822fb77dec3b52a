#pragma once
// "Задать уровень": the new price level of an order or a level drawn on a chart, typed into a
// numeric edit with a spin of the instrument's price step. OK takes only a number above 0; anything
// else is refused with a message and the dialog stays open.

#include <memory>
#include <string>

#include "terminal/charts/ui/DialogLayout.h"

class CEditEx;

class CDlg_SetCommandLevel : public chartdlg::CChartDialog {
public:
    enum EResult { kResultOk = 1, kResultCancel = 2 };

    CDlg_SetCommandLevel(double level, double step);
    ~CDlg_SetCommandLevel() override;

    // -1 when the dialog could not be made, else the result.
    INT_PTR DoModal(HWND owner = GetActiveWindow());
    // The level typed after OK, else the one given.
    double GetLevel() const { return m_level; }
    int GetResult() const { return m_result; }
    // The level a text gives: false for an empty text, one that is not wholly a number, or a number
    // that is not above 0.
    static bool ReadLevel(const std::string& text, double& level);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override;

private:
    std::unique_ptr<CEditEx> m_edit;
    double m_level;
    double m_step;
    // Cancel, Esc and closing leave it.
    int m_result = kResultCancel;
};

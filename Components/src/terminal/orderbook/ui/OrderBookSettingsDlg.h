#pragma once
// COrderBookSettingsDlg "Настройки котировочного окна": the classic order book's template (layout,
// side order, colours, gradient, order direction, and the columns of the chosen layout with their
// order and visibility) on a copy of the caller's, copied back only on OK. Three callers: the view
// (its template name shown but fixed; any change makes the settings unnamed, "Сохранить как
// шаблон..." names them again), and the template manager editing one template or making a new one
// (the name editable and unique). GUI thread only.

#include <string>
#include <vector>

#include "terminal/controls/ui/ColoredButton.h"
#include "terminal/controls/ui/FormDialog.h"
#include "terminal/orderbook/OrderBookClassicSettings.h"

enum EOrderBookSettingsMode {
    kOrderBookSettingsView = 0,
    kOrderBookSettingsEdit = 1,
    kOrderBookSettingsNew = 2
};

class COrderBookSettingsDlg : public CFormDialog {
public:
    // `names` are the stored templates' (of kind 1 when null) the edit and new modes check against.
    COrderBookSettingsDlg(COrderBookViewSettings& settings, int mode,
                          const std::vector<std::string>* names = nullptr);

    const COrderBookViewSettings& GetWorkingSettings() const { return m_working; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    void OnOK() override;

private:
    static constexpr int kColourCount = 11;

    void Fill();
    void FillColumns(int select);
    void UpdateMoveButtons(int row);
    void SetLayout(int layout);
    void OnUseColors();
    void OnUseGradient();
    void Changed();
    void SaveAsTemplate();
    int SelectedColumn() const;
    void ShowError(UINT text);

    COrderBookViewSettings& m_caller;
    COrderBookViewSettings m_working;
    int m_mode;
    std::vector<std::string> m_names;
    bool m_filling = false;
    CColorSelectControl m_colours[kColourCount];
    std::vector<HICON> m_layoutIcons;
};

// The dialog over the owner; true after OK, when the caller's settings hold the result.
bool RunOrderBookSettings(COrderBookViewSettings& settings, int mode, HWND owner,
                          const std::vector<std::string>* names = nullptr);

// The template managers' object and editor of the classic book's templates.
void RegisterOrderBookTemplateEditor();

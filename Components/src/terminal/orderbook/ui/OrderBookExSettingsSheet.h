#pragma once
// "Настройки окна": the property sheet of the extended order book's template, with its colour, view
// and columns, panels and trade parameters pages. The book opens it on its own template (mode 0, with
// the price-step span of its levels); the template manager to edit a stored template (1) or make a new
// one (2), and then the sheet checks the name. Only OK writes the pages' edits into the template, and
// only the pages that were shown. GUI thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/dialogs/PropertySheet.h"
#include "terminal/controls/ui/EditEx.h"
#include "terminal/orderbook/OrderBookExSettings.h"
#include "terminal/templates/OrderBookExTemplate.h"
#include "terminal/templates/ui/TemplateSettingsSheet.h"

class CPropertySheet_OrderBookExSettings;
class CPropertyPage_OrderBookExSettingsColor;
class CPropertyPage_OrderBookExSettingsViewColumn;
class CPropertyPage_OrderBookExSettingsPanel;
class CPropertyPage_OrderBookExSettingsTradeParams;

// What every page of the sheet shares: the sheet, its mode and the template-name field, which is
// editable only for a template and shows the sheet's name again whenever the page becomes active.
class COrderBookExSettingsPage : public platform::ui::PropertyPage {
public:
    COrderBookExSettingsPage(UINT templateId, CPropertySheet_OrderBookExSettings& sheet, int mode)
        : PropertyPage(templateId), m_owner(sheet), m_mode(mode) {}

protected:
    // Binds the field and shows the sheet's name in it.
    void InitNameField();
    bool OnSetActive() override;
    // The page's whole working copy goes into the template.
    virtual void Apply() = 0;
    LRESULT OnApply() override {
        Apply();
        return PSNRET_NOERROR;
    }

    CPropertySheet_OrderBookExSettings& m_owner;
    int m_mode;
    CEditEx m_nameField;
};

class CPropertySheet_OrderBookExSettings : public CTemplateSettingsSheet {
public:
    // `span` the price steps the calling book's levels cover (0 from the manager).
    CPropertySheet_OrderBookExSettings(int mode, CTemplateData_OrderBookEx& data,
                                       const std::vector<std::string>* names, const char* caption, int span);
    ~CPropertySheet_OrderBookExSettings() override;

    // The captions of a REPO board on the colour page; set before the sheet shows.
    void SetRepo(bool repo);

    CPropertyPage_OrderBookExSettingsColor& GetColorPage() { return *m_color; }
    CPropertyPage_OrderBookExSettingsViewColumn& GetViewPage() { return *m_view; }
    CPropertyPage_OrderBookExSettingsPanel& GetPanelPage() { return *m_panel; }
    CPropertyPage_OrderBookExSettingsTradeParams& GetTradePage() { return *m_trade; }

protected:
    // A book too wide for its empty rows keeps hiding them, with a warning.
    bool BeforeApply() override;

private:
    CTemplateData_OrderBookEx& m_data;
    std::unique_ptr<CPropertyPage_OrderBookExSettingsColor> m_color;
    std::unique_ptr<CPropertyPage_OrderBookExSettingsViewColumn> m_view;
    std::unique_ptr<CPropertyPage_OrderBookExSettingsPanel> m_panel;
    std::unique_ptr<CPropertyPage_OrderBookExSettingsTradeParams> m_trade;
    int m_span;
};

// The text of a dialog's control.
std::string OrderBookExItemText(HWND dialog, int id);
// A message box of resource texts, through the application's window system when there is one.
int OrderBookExSettingsBox(UINT type, UINT text, UINT caption);
// What the font buttons open: the system dialog, or a test's answer.
using OrderBookExFontChooser = std::function<bool(HWND owner, LOGFONT& font, COLORREF& colour)>;

// The sheet over `owner`, modally; true after OK, with the edits (and the name) in `data`.
bool EditOrderBookExSettings(CTemplateData_OrderBookEx& data, int mode, const std::vector<std::string>* names,
                             HWND owner, int span = 0, bool repo = false);
// The sheet as the template managers' editor of kind 2 ("Создать новый…", "Настроить…").
void RegisterOrderBookExTemplateEditor();

#include "terminal/orderbook/ui/OrderBookExSettingsSheet.h"

#include <algorithm>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/dialogs/FontDialog.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/EventLog.h"
#include "terminal/orderbook/ui/OrderBookExColorPage.h"
#include "terminal/orderbook/ui/OrderBookExTradePage.h"
#include "terminal/orderbook/ui/OrderBookExViewPages.h"
#include "terminal/res/Resource.h"
#include "terminal/res/orderbook/BookSettingsResource.h"
#include "terminal/templates/TemplateStore.h"
#include "terminal/templates/ui/TemplateDialogs.h"

std::string OrderBookExItemText(HWND dialog, int id) {
    char text[256] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

int OrderBookExSettingsBox(UINT type, UINT text, UINT caption) {
    if (CQvAdminController* admin = GetAdminController()) return admin->MessageBoxById(type, text, caption);
    return ::MessageBox(nullptr, platform::ui::LoadStringText(text).c_str(),
                        platform::ui::LoadStringText(caption).c_str(), type);
}

bool ChooseOrderBookExFont(HWND owner, LOGFONT& font, COLORREF& colour) {
    CHOOSEFONT choice{sizeof(CHOOSEFONT),
                      owner,
                      nullptr,
                      &font,
                      0,
                      CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT,
                      colour};
    if (!ChooseFont(&choice)) return false;
    colour = choice.rgbColors;
    return true;
}

// ---- the pages' common part ----

void COrderBookExSettingsPage::InitNameField() {
    m_nameField.SubclassWindow(GetDlgItem(IDC_OBEX_NAME));
    m_nameField.SetEditStyle(0, kEditNoPunctuation);
    SetDlgItemText(m_hWnd, IDC_OBEX_NAME, m_owner.GetEditedName().c_str());
    EnableWindow(GetDlgItem(IDC_OBEX_NAME), m_mode != kOrderBookExSettingsOwn);
}

bool COrderBookExSettingsPage::OnSetActive() {
    SetDlgItemText(m_hWnd, IDC_OBEX_NAME, m_owner.GetEditedName().c_str());
    return true;
}

// ---- the sheet ----

CPropertySheet_OrderBookExSettings::CPropertySheet_OrderBookExSettings(int mode,
                                                                       CTemplateData_OrderBookEx& data,
                                                                       const std::vector<std::string>* names,
                                                                       const char* caption, int span)
    : PropertySheet(caption), m_mode(mode), m_data(data), m_span(span) {
    res::RegisterAll();
    // Apply would write the pages into the template behind the window's back: OK alone does.
    SetFlags(PSH_NOAPPLYNOW);
    if (mode == kOrderBookExSettingsNew) {
        data.Reset();
        if (names)
            m_names = *names;
        else
            GetTemplateNames(m_names, kTemplateOrderBookEx);
        data.SetName(CTemplateSaverDlg::ProposeName(m_names));
    } else if (names) {
        m_names = *names;
    } else if (mode == kOrderBookExSettingsEdit) {
        GetTemplateNames(m_names, kTemplateOrderBookEx);
    }
    m_editedName = data.GetName();
    m_color = std::make_unique<CPropertyPage_OrderBookExSettingsColor>(*this, mode, data.GetColors());
    m_view = std::make_unique<CPropertyPage_OrderBookExSettingsViewColumn>(*this, mode, data.GetView());
    m_panel = std::make_unique<CPropertyPage_OrderBookExSettingsPanel>(*this, mode, data.GetPanels());
    m_trade =
        std::make_unique<CPropertyPage_OrderBookExSettingsTradeParams>(*this, mode, data.GetTradeParams());
    for (platform::ui::PropertyPage* page : std::initializer_list<platform::ui::PropertyPage*>{
             m_color.get(), m_view.get(), m_panel.get(), m_trade.get()})
        AddPage(page);
}

// The pages go before the sheet's base lets go of them.
CPropertySheet_OrderBookExSettings::~CPropertySheet_OrderBookExSettings() {
    while (GetPageCount() > 0) RemovePage(GetPageCount() - 1);
}

void CPropertySheet_OrderBookExSettings::SetRepo(bool repo) { m_color->SetRepo(repo); }

void CPropertySheet_OrderBookExSettings::OnOK() {
    if (const unsigned error =
            OrderBookExTemplateNameError(m_mode, m_editedName, m_data.GetName(), m_names)) {
        OrderBookExSettingsBox(MB_OK | MB_ICONERROR, error, IDS_OBEX_ERROR);
        return;
    }
    if (m_span > kMaxOrderBookExStepsWithEmptyRows && !m_view->GetHideRows()) {
        if (CQvAdminController* admin = GetAdminController())
            admin->ShowErrorById(IDS_OBEX_WARNING, IDS_OBEX_SPAN_TOO_WIDE, kEventWarning, 0, true, true);
        else
            OrderBookExSettingsBox(MB_OK | MB_ICONWARNING, IDS_OBEX_SPAN_TOO_WIDE, IDS_OBEX_WARNING);
        m_view->SetHideRows(true);
        // An unvisited page applies nothing: the template takes the flag itself.
        if (!m_view->m_hWnd) m_data.GetView().hideEmptyRows = true;
    }
    m_result = 1;
    m_data.SetName(m_editedName);
    PropertySheet::OnOK();
}

void CPropertySheet_OrderBookExSettings::OnCancel() {
    m_result = 2;
    PropertySheet::OnCancel();
}

bool EditOrderBookExSettings(CTemplateData_OrderBookEx& data, int mode, const std::vector<std::string>* names,
                             HWND owner, int span, bool repo) {
    const UINT caption = mode == kOrderBookExSettingsNew    ? IDS_OBEX_NEW_TEMPLATE
                         : mode == kOrderBookExSettingsEdit ? IDS_OBEX_EDIT_TEMPLATE
                                                            : IDS_OBEX_SETTINGS;
    res::RegisterAll();
    const std::string title = platform::ui::LoadStringText(caption);
    CPropertySheet_OrderBookExSettings sheet(mode, data, names, title.c_str(), span);
    sheet.SetRepo(repo);
    sheet.DoModal(owner);
    return sheet.GetResult() == 1;
}

void RegisterOrderBookExTemplateEditor() {
    STemplateKindEditor editor;
    editor.create = [] { return std::make_unique<CTemplateData_OrderBookEx>(); };
    editor.edit = [](CTemplateData& data, int mode, const std::vector<std::string>& names, HWND owner) {
        auto* book = dynamic_cast<CTemplateData_OrderBookEx*>(&data);
        if (!book) return false;
        // The manager hands no names when it edits a stored template: the store's are checked then.
        return EditOrderBookExSettings(*book, mode, names.empty() ? nullptr : &names, owner);
    };
    RegisterTemplateKindEditor(kTemplateOrderBookEx, std::move(editor));
}

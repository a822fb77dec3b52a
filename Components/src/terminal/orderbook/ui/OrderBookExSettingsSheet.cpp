#include "terminal/orderbook/ui/OrderBookExSettingsSheet.h"

#include <algorithm>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/kernel/MessageBox.h"
#include "terminal/app/EventLog.h"
#include "terminal/orderbook/OrderBookServices.h"
#include "terminal/orderbook/ui/OrderBookExColorPage.h"
#include "terminal/orderbook/ui/OrderBookExTradePage.h"
#include "terminal/orderbook/ui/OrderBookExViewPages.h"
#include "terminal/res/Resource.h"
#include "terminal/res/orderbook/BookSettingsResource.h"
#include "terminal/templates/ui/TemplateDialogs.h"

std::string OrderBookExItemText(HWND dialog, int id) {
    char text[256] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

int OrderBookExSettingsBox(UINT type, UINT text, UINT caption) {
    if (app::IMessages* messages = OrderBookServices().messages)
        return messages->MessageBoxById(type, text, caption);
    return ::MessageBox(nullptr, platform::ui::LoadStringText(text).c_str(),
                        platform::ui::LoadStringText(caption).c_str(), type);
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
    : CTemplateSettingsSheet(mode, kTemplateOrderBookEx, data, names, caption), m_data(data), m_span(span) {
    if (mode == kOrderBookExSettingsNew) {
        data.Reset();
        NameNewTemplate();
    }
    m_color = std::make_unique<CPropertyPage_OrderBookExSettingsColor>(*this, mode, data.GetColors());
    m_view = std::make_unique<CPropertyPage_OrderBookExSettingsViewColumn>(*this, mode, data.GetView());
    m_panel = std::make_unique<CPropertyPage_OrderBookExSettingsPanel>(*this, mode, data.GetPanels());
    m_trade =
        std::make_unique<CPropertyPage_OrderBookExSettingsTradeParams>(*this, mode, data.GetTradeParams());
    for (platform::ui::PropertyPage* page : std::initializer_list<platform::ui::PropertyPage*>{
             m_color.get(), m_view.get(), m_panel.get(), m_trade.get()})
        AddPage(page);
}

CPropertySheet_OrderBookExSettings::~CPropertySheet_OrderBookExSettings() { RemoveAllPages(); }

void CPropertySheet_OrderBookExSettings::SetRepo(bool repo) { m_color->SetRepo(repo); }

bool CPropertySheet_OrderBookExSettings::BeforeApply() {
    if (m_span <= kMaxOrderBookExStepsWithEmptyRows || m_view->GetHideRows()) return true;
    if (app::IMessages* messages = OrderBookServices().messages)
        messages->ShowErrorById(IDS_OBEX_WARNING, IDS_OBEX_SPAN_TOO_WIDE, kEventWarning, 0, true, true);
    else
        OrderBookExSettingsBox(MB_OK | MB_ICONWARNING, IDS_OBEX_SPAN_TOO_WIDE, IDS_OBEX_WARNING);
    m_view->SetHideRows(true);
    // An unvisited page applies nothing: the template takes the flag itself.
    if (!m_view->m_hWnd) m_data.GetView().hideEmptyRows = true;
    return true;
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

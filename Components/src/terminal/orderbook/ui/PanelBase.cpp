#include "terminal/orderbook/ui/PanelBase.h"

#include <cstdio>

#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Resource.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/Model.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/res/orderbook/Resource.h"
#include "terminal/server/ServerController.h"

std::string CPanelBase::SecCode() const {
    return m_context.m_values.empty() ? std::string() : m_context.m_values[0].GetString();
}

CServerController* CPanelBase::Server() const {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    return services ? services->GetServerController(m_context.m_nServer) : nullptr;
}

QvModel::CModel* CPanelBase::Model() const {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    return services ? services->GetModel(m_context.m_nServer) : nullptr;
}

bool CPanelBase::IsServerOnline() const {
    const CServerController* server = Server();
    return server && server->IsDataLoadComplete() && server->IsReady();
}

void CPanelBase::ShowPanelError(unsigned textId) {
    if (CQvAdminController* admin = GetAdminController())
        admin->MessageBoxById(MB_OK, textId, IDS_PANEL_ERROR);
}

void CPanelBase::AddClientEdge(HWND panel) {
    const LONG style = GetWindowLong(panel, GWL_EXSTYLE);
    if (panel && !(style & WS_EX_CLIENTEDGE)) SetWindowLong(panel, GWL_EXSTYLE, style | WS_EX_CLIENTEDGE);
}

CStickyButton::~CStickyButton() { Detach(); }

void CStickyButton::Attach(HWND button) {
    Detach();
    m_images = ImageList_Create(13, 12, ILC_COLOR32 | ILC_MASK, 2, 0);
    for (const UINT id : {IDI_STICKY_ON, IDI_STICKY_OFF}) {
        auto* icon = static_cast<HICON>(
            LoadImage(nullptr, MAKEINTRESOURCE(static_cast<WORD>(id)), IMAGE_ICON, 13, 12, LR_DEFAULTCOLOR));
        ImageList_AddIcon(m_images, icon);
        if (icon) DestroyIcon(icon);
    }
    m_button.SetImageList(m_images);
    if (button) m_button.SubclassWindow(button);
}

void CStickyButton::Detach() {
    if (m_button.m_hWnd) m_button.UnsubclassWindow();
    if (m_images) ImageList_Destroy(m_images);
    m_images = nullptr;
    m_button.SetImageList(nullptr);
}

void CStickyButton::Show(bool on) {
    m_on = on;
    m_button.SetImages(on ? 0 : 1);
    if (m_button.m_hWnd) InvalidateRect(m_button.m_hWnd, nullptr, TRUE);
}

bool CStickyButton::ShowController(HWND quantity) {
    const CQvAdminController* admin = GetAdminController();
    Show(admin && admin->HasStickyOrderValue());
    if (m_on) PutValue(quantity);
    return m_on;
}

void CStickyButton::PutValue(HWND quantity) {
    const CQvAdminController* admin = GetAdminController();
    if (!quantity || !admin) return;
    SetWindowText(quantity, std::to_string(admin->GetStickyOrderValue()).c_str());
    SendMessage(quantity, EM_SETSEL, 0, -1);
    SendMessage(quantity, EM_SCROLLCARET, 0, 0);
    SetFocus(quantity);
}

void CStickyButton::Toggle(HWND quantity) {
    if (CQvAdminController* admin = GetAdminController()) {
        if (m_on)
            admin->ClearStickyOrderValue();
        else
            admin->SetStickyOrderValue(ReadStickyQuantity(ControlText(quantity)));
    }
    Show(!m_on);
}

int ReadStickyQuantity(const std::string& text) {
    int value = 0;
    return std::sscanf(text.c_str(), "%d", &value) == 1 ? value : 0;
}

std::string PanelText(unsigned id) { return platform::ui::LoadStringText(id); }

std::string ControlText(HWND control) {
    if (!control) return {};
    const int length = GetWindowTextLength(control);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowText(control, text.data(), length + 1)));
    return text;
}

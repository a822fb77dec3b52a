/*
 * Gives the trading panels their common ground: lookups from the stored context, window creation,
 * number and text reading, sign painting and the sticky-quantity button. Server, model and minimum
 * step are looked up again on each call through the route services, so a panel holds no pointer to
 * them and must cope with null or 0. A new context is stored first and then, where the panel asks
 * for it, drives a refresh that reads it back through these lookups. The sticky button keeps its
 * own on/off flag for its picture, while the quantity itself stays with the server access object.
 */
#include "terminal/orderbook/ui/PanelBase.h"

#include <cstdio>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Resource.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/app/Model.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/foundation/TypedNumber.h"
#include "terminal/orderbook/OrderBookServices.h"
#include "terminal/res/orderbook/Resource.h"
#include "terminal/res/orders/Resource.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/Table.h"

std::string CPanelBase::SecCode() const {
    return m_context.m_values.empty() ? std::string() : m_context.m_values[0].GetString();
}

// Null when the route services are not up, so callers test the result before use, as
// IsServerOnline does.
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
    if (app::IMessages* messages = OrderBookServices().messages)
        messages->MessageBoxById(MB_OK, textId, IDS_PANEL_ERROR);
}

// 0 stands for no context, no model or an instrument the model does not find (rowId -1).
// ApplyPriceStep ignores a step of 0, so a panel refreshed too early keeps its edits as they are.
double CPanelBase::MinStep() const {
    const QvModel::CModel* model = Model();
    if (!model || SecCode().empty()) return 0;
    const SSecurityInfo instrument = model->GetInstrumentBySecCode(m_context.m_strMarket, SecCode());
    return instrument.rowId == -1 ? 0 : instrument.minStep;
}

// A missing control gives an empty rectangle at 0,0. Hiding a marker does not change its window
// rectangle, so the lookup works on hidden ones.
RECT MarkerRect(HWND dialog, int marker) {
    RECT r{};
    const HWND control = GetDlgItem(dialog, marker);
    if (!control) return r;
    GetWindowRect(control, &r);
    // A RECT is laid out as two POINTs, hence the count of 2; the null source window means screen
    // coordinates.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The sign scales with the marker. For {0,0,16,16} the middle is 8 and the bar {1,8,14,12}; a plus
// adds the upright {6,3,10,15}, which crosses the bar in the same brush.
void DrawPanelSign(HDC dc, const RECT& r, bool plus) {
    const COLORREF colour = plus ? RGB(128, 127, 0) : RGB(255, 0, 0);
    const HBRUSH brush = CreateSolidBrush(colour);
    const int middle = (r.top + r.bottom) / 2;
    const RECT bar{r.left + 1, middle, r.right - 2, (middle + r.bottom) / 2};
    FillRect(dc, &bar, brush);
    if (plus) {
        const int left = (r.left + r.right) / 2 - 2;
        const RECT upright{left, r.top + 3, (left + r.right) / 2 - 1, r.bottom - 1};
        FillRect(dc, &upright, brush);
    }
    DeleteObject(brush);
}

void ApplyPriceStep(double minStep, std::initializer_list<CEditEx*> edits, bool writeText) {
    // Leaves text and spin step alone while the step is unknown; callers keep their first-write
    // flag unset in that case.
    if (minStep <= 0) return;
    char text[64];
    // Six decimals: a step of 0.01 is written as "0.010000".
    std::snprintf(text, sizeof text, "%f", minStep);
    for (CEditEx* edit : edits) {
        if (!edit->m_hWnd) continue;
        edit->SetStep(minStep);
        // As formatted: the edit would shorten the number to the step's decimals.
        if (writeText) SendMessage(edit->m_hWnd, WM_SETTEXT, 1, reinterpret_cast<LPARAM>(text));
    }
}

QvController::CDataConsumerSupport* ServerSupport(int serverIndex) {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    return services ? services->GetServerController(serverIndex) : nullptr;
}

std::string PanelFieldText(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    // Works on a local value because ChangeType converts it in place. GetString is tested as well,
    // since a std::string must not be built from a null pointer.
    CVarType value = row.GetFieldOrDefault(table, acronym, CVarType());
    return value.ChangeType(VT_BSTR) && value.GetString() ? value.GetString() : std::string();
}

double ReadPanelNumber(HWND edit) { return edit ? TypedNumberOr(ControlText(edit), 0) : 0; }

void CPanelBase::AddClientEdge(HWND panel) {
    const LONG style = GetWindowLong(panel, GWL_EXSTYLE);
    // Adds the bit to the styles already there, so the template's other extended styles survive.
    if (panel && !(style & WS_EX_CLIENTEDGE)) SetWindowLong(panel, GWL_EXSTYLE, style | WS_EX_CLIENTEDGE);
}

CPanelDialog::~CPanelDialog() {
    // Covers a panel deleted while its window still exists; if the host's window took it down
    // earlier, the handle is already null.
    if (m_hWnd) ::DestroyWindow(m_hWnd);
}

HWND CPanelDialog::Create(HWND parent) {
    const HWND panel = Dialog::Create(parent);
    AddClientEdge(panel);
    return panel;
}

void CPanelDialog::SetContext(const SEditRowRequest& context) {
    // Store before refreshing: Refresh reads m_context through SecCode, Server and MinStep, and
    // would otherwise show the previous instrument.
    CPanelBase::SetContext(context);
    if (m_hWnd && m_refreshOnContext) Refresh();
}

void CPanelDialog::InitAmountEdit(CEditEx& edit, int id, const char* tip) {
    edit.ModifyEditStyle(0, kEditNumeric | kEditNotNegative);
    edit.SubclassWindow(GetDlgItem(id));
    edit.SetToolTipText(tip);
    // The limit holds for typing and pasting, not for text set by the program, so ApplyPriceStep
    // may write a longer step.
    SendMessage(edit.m_hWnd, EM_LIMITTEXT, 10, 0);
    SetWindowText(edit.m_hWnd, "0");
}

HIMAGELIST LoadPanelImages(WORD bitmap, int count) {
    const HBITMAP image = LoadBitmap(nullptr, MAKEINTRESOURCE(bitmap));
    const HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, count, 0);
    if (image) {
        // The strip is cut into images by its width: 64 pixels give four. The list copies the
        // pixels, so the bitmap can be deleted at once. Without the bitmap the caller still gets a
        // list, but an empty one.
        ImageList_AddMasked(list, image, RGB(255, 0, 255));
        DeleteObject(image);
    }
    return list;
}

CStickyButton::~CStickyButton() { Detach(); }

void CStickyButton::Attach(HWND button) {
    // Lets Attach be called again for a new window without leaking the earlier image list.
    Detach();
    m_images = ImageList_Create(13, 12, ILC_COLOR32 | ILC_MASK, 2, 0);
    // The order fixes the indexes Show uses: the on icon becomes image 0, the off icon image 1.
    for (const UINT id : {IDI_STICKY_ON, IDI_STICKY_OFF}) {
        auto* icon = static_cast<HICON>(
            LoadImage(nullptr, MAKEINTRESOURCE(static_cast<WORD>(id)), IMAGE_ICON, 13, 12, LR_DEFAULTCOLOR));
        ImageList_AddIcon(m_images, icon);
        // The image list holds its own copy, and an icon loaded without LR_SHARED belongs to the
        // caller.
        if (icon) DestroyIcon(icon);
    }
    m_button.SetImageList(m_images);
    if (button) m_button.SubclassWindow(button);
}

// Can be called repeatedly, as the destructor and Attach do. The window is released before the
// list it draws from is destroyed, and the button then drops its pointer to that list. m_on keeps
// its value.
void CStickyButton::Detach() {
    if (m_button.m_hWnd) m_button.UnsubclassWindow();
    if (m_images) ImageList_Destroy(m_images);
    m_images = nullptr;
    m_button.SetImageList(nullptr);
}

// The one place that changes m_on, so flag and picture stay in step; it also works with no window
// attached.
void CStickyButton::Show(bool on) {
    m_on = on;
    m_button.SetImages(on ? 0 : 1);
    if (m_button.m_hWnd) InvalidateRect(m_button.m_hWnd, nullptr, TRUE);
}

bool CStickyButton::ShowController(HWND quantity) {
    const app::IServerAccess* servers = OrderBookServices().servers;
    // Without server access the button shows as off and the quantity edit is left alone.
    Show(servers && servers->HasStickyOrderValue());
    if (m_on) PutValue(quantity);
    return m_on;
}

void CStickyButton::PutValue(HWND quantity) {
    const app::IServerAccess* servers = OrderBookServices().servers;
    if (!quantity || !servers) return;
    SetWindowText(quantity, std::to_string(servers->GetStickyOrderValue()).c_str());
    // Selects the whole text, so the next digit typed replaces the sticky value.
    SendMessage(quantity, EM_SETSEL, 0, -1);
    SendMessage(quantity, EM_SCROLLCARET, 0, 0);
    SetFocus(quantity);
}

void CStickyButton::Toggle(HWND quantity) {
    if (app::IServerAccess* servers = OrderBookServices().servers) {
        // m_on still holds the state before the click here; Show flips it after the controller has
        // been told.
        if (m_on)
            servers->ClearStickyOrderValue();
        else
            servers->SetStickyOrderValue(ReadStickyQuantity(ControlText(quantity)));
    }
    Show(!m_on);
}

// The cast drops the fraction: a parsed 12.9 becomes 12.
int ReadStickyQuantity(const std::string& text) { return static_cast<int>(TypedNumberOr(text, 0)); }

std::string PanelText(unsigned id) { return platform::ui::LoadStringText(id); }

std::string ControlText(HWND control) {
    if (!control) return {};
    const int length = GetWindowTextLength(control);
    // One character more for the terminator GetWindowText writes. The resize then cuts to the
    // count really copied: "250" takes a buffer of 4 and ends as 3 characters.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowText(control, text.data(), length + 1)));
    return text;
}

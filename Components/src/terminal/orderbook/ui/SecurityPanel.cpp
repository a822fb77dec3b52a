#include "terminal/orderbook/ui/SecurityPanel.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/ui/Messages.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/Model.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/controls/Colors.h"
#include "terminal/controls/GDIManager.h"
#include "terminal/controls/NumericText.h"
#include "terminal/res/orderbook/Resource.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"

CSecurityPanelEx::CSecurityPanelEx(int serverIndex)
    : CPanelDialog(IDD_SECURITY_PANEL, false), CDataConsumer(ServerSupport(serverIndex)) {}

void CSecurityPanelEx::SetContext(const SEditRowRequest& context, const LOGFONT* font,
                                  const COLORREF* textColour) {
    CPanelBase::SetContext(context);
    if (!m_context.m_strTable.empty() && !HasTable(m_context.m_strTable.c_str()))
        AddTable(m_context.m_strTable.c_str());
    const QvModel::CModel* model = Model();
    CServerController* server = Server();
    const SSecurityInfo instrument =
        model ? model->GetInstrumentBySecCode(m_context.m_strMarket, SecCode()) : SSecurityInfo();
    if (instrument.rowId != -1 && server) {
        char format[16];
        std::snprintf(format, sizeof format, "%%.%dlf", GetDecimalPlaces(instrument.minStep));
        m_priceFormat = format;
        std::vector<double> values;
        if (server->GetQuoteFields(m_context.m_strMarket, SecCode(),
                                   {"I_LAST", "I_LASTVOLLOT", "I_LASTVOLSHT"}, values) &&
            values.size() == 3) {
            char text[64];
            std::snprintf(text, sizeof text, m_priceFormat.c_str(), values[0]);
            m_lastPrice = text;
            std::snprintf(text, sizeof text, "%d", static_cast<int>(values[1] != 0 ? values[1] : values[2]));
            m_lastVolume = text;
        }
    }
    SetFont(font, textColour);
}

void CSecurityPanelEx::SetFont(const LOGFONT* font, const COLORREF* textColour) {
    if (font) m_font = GetGDIManager().CreateFont(*font);
    if (textColour) m_textColour = *textColour;
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, TRUE);
}

int CSecurityPanelEx::GetHeight() {
    RECT client{};
    if (m_hWnd) GetClientRect(m_hWnd, &client);
    if (!m_hWnd || !m_font) return client.bottom - client.top;
    const HDC dc = GetDC(m_hWnd);
    const HGDIOBJ old = SelectObject(dc, m_font);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
    const int height = metrics.tmHeight + 2 * GetSystemMetrics(SM_CYEDGE);
    return height > 0 ? height : client.bottom - client.top;
}

bool CSecurityPanelEx::IsContextRow(QvDb2::CTable& table, const QvDb2::CRow& row) const {
    const bool byName = table.GetColumnIndex("I_NAME", -1) >= 0;
    if (SecCode().empty() || PanelFieldText(table, row, byName ? "I_NAME" : "I_SECCODE") != SecCode())
        return false;
    // A board column says the row's board itself; otherwise the model knows which board lists the code.
    if (table.GetColumnIndex("TRADEBOARD", -1) >= 0)
        return PanelFieldText(table, row, "TRADEBOARD") == m_context.m_strMarket;
    const QvModel::CModel* model = Model();
    if (!model) return false;
    std::string market;
    SSecurityInfo instrument;
    const bool found = byName ? model->GetInstrumentsOfTable(table.GetName(), SecCode(), market, instrument)
                              : model->IsInstrumentOfTable(table.GetName(), SecCode(), market, instrument);
    return found && market == m_context.m_strMarket;
}

void CSecurityPanelEx::DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&, bool) {
    if (!IsContextRow(table, newRow)) return;
    const char* volume = table.GetColumnIndex("I_LASTVOLLOT", -1) >= 0   ? "I_LASTVOLLOT"
                         : table.GetColumnIndex("I_LASTVOLSHT", -1) >= 0 ? "I_LASTVOLSHT"
                                                                         : nullptr;
    if (!volume) return;
    if (table.GetColumnIndex("I_LAST", -1) >= 0) {
        const double last = newRow.GetFieldOrDefault(table, "I_LAST", CVarType()).GetDouble();
        char text[64];
        std::snprintf(text, sizeof text, m_priceFormat.c_str(), last);
        m_lastPrice = text;
        m_lastVolume = PanelFieldText(table, newRow, volume);
        if (m_hWnd) InvalidateRect(m_hWnd, nullptr, TRUE);
    }
    UpdateChangeColour();
}

void CSecurityPanelEx::UpdateChangeColour() {
    CServerController* server = Server();
    CServerDataSource* source = server ? server->GetServerDataSource() : nullptr;
    QvDb2::CTable* index = source ? source->GetTable((m_context.m_strTable + "*").c_str()) : nullptr;
    if (!index) return;
    const std::int32_t key = index->FindIndexedKey(SecCode().c_str(), m_context.m_strMarket.c_str());
    if (key < 0) return;
    CVarType mark;
    const CVarType change = index->GetAuxValue(key, index->GetColumnIndex("I_LAST", -1), &mark);
    if (!change.HasValue()) return;
    const double delta = change.GetDouble();
    const bool strong = mark.GetLong() != 0;
    if (delta > 1e-8)
        m_priceBackground = strong ? RGB(0, 255, 0) : ShiftColorBrightness(RGB(0, 255, 0), 150);
    else if (delta < -1e-8)
        m_priceBackground = strong ? RGB(255, 0, 0) : ShiftColorBrightness(RGB(255, 0, 0), 150);
    else
        return;
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CSecurityPanelEx::Paint(HDC dc) {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    const HGDIOBJ oldFont = m_font ? SelectObject(dc, m_font) : nullptr;
    SetTextColor(dc, m_textColour);
    SetBkMode(dc, OPAQUE);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const std::string texts[] = {m_context.m_values.empty() ? std::string() : "  " + SecCode(), m_lastVolume,
                                 m_lastPrice};
    constexpr UINT kLine = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    int left = client.left;
    for (size_t i = 0; i < 3; ++i) {
        SetBkColor(dc, i == 2 ? m_priceBackground : face);
        RECT r{left, client.top, client.right, client.bottom};
        DrawText(dc, texts[i].c_str(), -1, &r, kLine | DT_CALCRECT);
        r.right += 5;
        r.top = client.top;
        r.bottom = client.bottom;
        DrawText(dc, texts[i].c_str(), -1, &r, kLine);
        left = r.right + 20;
    }
    if (oldFont) SelectObject(dc, oldFont);
}

BOOL CSecurityPanelEx::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                            LRESULT& result) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint{};
        const HDC dc = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(m_hWnd, &paint);
        if (dc) Paint(dc);
        if (!wParam) EndPaint(m_hWnd, &paint);
        result = 0;
        return TRUE;
    }
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

#include "terminal/orderbook/ui/SecurityPanel.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/ui/Messages.h"
#include "terminal/app/Model.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/controls/Colors.h"
#include "terminal/controls/GDIManager.h"
#include "terminal/controls/NumericText.h"
#include "terminal/res/orderbook/Resource.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"

namespace {

// The row is the instrument of the code on the board: by the row's own board when the table has
// one, otherwise by the board the model files the code under for that table.
bool IsCaptionRow(QvDb2::CTable& table, const QvDb2::CRow& row, const std::string& code,
                  const std::string& board, const QvModel::CModel* model) {
    const bool byName = table.GetColumnIndex("I_NAME", -1) >= 0;
    if (code.empty() || PanelFieldText(table, row, byName ? "I_NAME" : "I_SECCODE") != code) return false;
    if (table.GetColumnIndex("TRADEBOARD", -1) >= 0) return PanelFieldText(table, row, "TRADEBOARD") == board;
    if (!model) return false;
    std::string market;
    SSecurityInfo instrument;
    const bool found = byName ? model->GetInstrumentsOfTable(table.GetName(), code, market, instrument)
                              : model->IsInstrumentOfTable(table.GetName(), code, market, instrument);
    return found && market == board;
}

// The price format of the instrument's step and its quote's last price, volume in lots and in
// pieces; false when the model does not know the instrument or the server has no quote.
bool ReadCaptionQuote(const QvModel::CModel* model, CServerController* server, const std::string& board,
                      const std::string& code, std::string& format, std::vector<double>& values) {
    const SSecurityInfo instrument = model ? model->GetInstrumentBySecCode(board, code) : SSecurityInfo();
    if (instrument.rowId == -1 || !server) return false;
    char text[16];
    std::snprintf(text, sizeof text, "%%.%dlf", GetDecimalPlaces(instrument.minStep));
    format = text;
    return server->GetQuoteFields(board, code, {"I_LAST", "I_LASTVOLLOT", "I_LASTVOLSHT"}, values) &&
           values.size() == 3;
}

std::string FormatPrice(const std::string& format, double price) {
    char text[64];
    std::snprintf(text, sizeof text, format.c_str(), price);
    return text;
}

}  // namespace

CSecurityPanel::CSecurityPanel(int serverIndex)
    : CPanelDialog(IDD_SECURITY_PANEL, false), CDataConsumer(ServerSupport(serverIndex)) {}

void CSecurityPanel::SetContext(const SEditRowRequest& context) {
    CPanelBase::SetContext(context);
    if (!m_context.m_strTable.empty() && !HasTable(m_context.m_strTable.c_str()))
        AddTable(m_context.m_strTable.c_str());
    std::vector<double> values;
    if (ReadCaptionQuote(Model(), Server(), m_context.m_strMarket, SecCode(), m_priceFormat, values))
        m_lastPrice = FormatPrice(m_priceFormat, values[0]);
    if (m_hWnd) {
        InvalidateRect(m_hWnd, nullptr, TRUE);
        UpdateWindow(m_hWnd);
    }
}

void CSecurityPanel::DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&, bool) {
    if (table.GetColumnIndex("I_LAST", -1) < 0 ||
        !IsCaptionRow(table, newRow, SecCode(), m_context.m_strMarket, Model()))
        return;
    m_lastPrice =
        FormatPrice(m_priceFormat, newRow.GetFieldOrDefault(table, "I_LAST", CVarType()).GetDouble());
    if (m_hWnd) {
        InvalidateRect(m_hWnd, nullptr, TRUE);
        UpdateWindow(m_hWnd);
    }
}

BOOL CSecurityPanel::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                          LRESULT& result) {
    if (message != WM_PAINT) return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
    PAINTSTRUCT paint{};
    const HDC dc = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(m_hWnd, &paint);
    if (dc) {
        // The book's font, bold and twice as high.
        HFONT base = reinterpret_cast<HFONT>(SendMessage(GetParent(m_hWnd), WM_GETFONT, 0, 0));
        if (!base) base = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        LOGFONT description{};
        GetObject(base, sizeof description, &description);
        description.lfWeight = FW_BOLD;
        description.lfHeight *= 2;
        const HFONT font = CreateFontIndirect(&description);
        const HGDIOBJ old = SelectObject(dc, font);
        RECT client{};
        GetClientRect(m_hWnd, &client);
        const HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
        FillRect(dc, &client, face);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        const std::string text = GetCaptionText();
        DrawText(dc, text.c_str(), -1, &client, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        SelectObject(dc, old);
        DeleteObject(font);
    }
    if (!wParam) EndPaint(m_hWnd, &paint);
    result = 0;
    return TRUE;
}

CSecurityPanelEx::CSecurityPanelEx(int serverIndex)
    : CPanelDialog(IDD_SECURITY_PANEL, false), CDataConsumer(ServerSupport(serverIndex)) {}

void CSecurityPanelEx::SetContext(const SEditRowRequest& context, const LOGFONT* font,
                                  const COLORREF* textColour) {
    CPanelBase::SetContext(context);
    if (!m_context.m_strTable.empty() && !HasTable(m_context.m_strTable.c_str()))
        AddTable(m_context.m_strTable.c_str());
    std::vector<double> values;
    if (ReadCaptionQuote(Model(), Server(), m_context.m_strMarket, SecCode(), m_priceFormat, values)) {
        m_lastPrice = FormatPrice(m_priceFormat, values[0]);
        m_lastVolume = std::to_string(static_cast<int>(values[1] != 0 ? values[1] : values[2]));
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
    return IsCaptionRow(table, row, SecCode(), m_context.m_strMarket, Model());
}

void CSecurityPanelEx::DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&, bool) {
    if (!IsContextRow(table, newRow)) return;
    const char* volume = table.GetColumnIndex("I_LASTVOLLOT", -1) >= 0   ? "I_LASTVOLLOT"
                         : table.GetColumnIndex("I_LASTVOLSHT", -1) >= 0 ? "I_LASTVOLSHT"
                                                                         : nullptr;
    if (!volume) return;
    if (table.GetColumnIndex("I_LAST", -1) >= 0) {
        m_lastPrice =
            FormatPrice(m_priceFormat, newRow.GetFieldOrDefault(table, "I_LAST", CVarType()).GetDouble());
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

/*
 * Shows messages as cards in an owner-drawn list box, with long ones cut over several rows.
 * AddMessage splits a body into chunks, cuts these to card height and appends each piece as an
 * entry of m_views plus an empty list row, so a row's index is also its index in m_views.
 * Inserting a row makes the list ask for its height, which the parent passes on through
 * ForwardOwnerDraw. SubclassWindow must come before the first message, because it sets up the
 * fonts and sizes used for measuring.
 */
#include "terminal/messaging/ui/SmartListBox.h"

#include <algorithm>
#include <optional>

#include "platform/ui/Messages.h"
#include "platform/ui/controls/ListBox.h"
#include "terminal/app/SoundPlayer.h"
#include "terminal/messaging/MessagingServices.h"

namespace {

constexpr UINT kTextFormat = DT_EXPANDTABS | DT_WORDBREAK;
constexpr COLORREF kCardColor = RGB(245, 245, 245);
constexpr COLORREF kHighlightColor = RGB(200, 230, 253);
constexpr COLORREF kShadowColor = RGB(150, 150, 150);
constexpr COLORREF kTextColor = RGB(40, 40, 40);
constexpr COLORREF kReceivedHeaderColor = RGB(176, 88, 0);
constexpr COLORREF kOtherHeaderColor = RGB(0, 128, 64);

}  // namespace

CSmartListBox::~CSmartListBox() {
    // Only the bold font is owned; the normal one is borrowed from the parent.
    if (m_boldFont) DeleteObject(m_boldFont);
}

BOOL CSmartListBox::SubclassWindow(HWND list) {
    if (!WindowImpl::SubclassWindow(list)) return FALSE;
    SetWindowLong(list, GWL_STYLE, GetWindowLong(list, GWL_STYLE) | WS_CLIPCHILDREN);
    InitMetrics();
    return TRUE;
}

void CSmartListBox::InitMetrics() {
    // The parent's font draws and measures the cards, while the list itself is given a bold copy.
    // Without a parent font the list keeps the font it has.
    m_normalFont = reinterpret_cast<HFONT>(SendMessage(GetParent(m_hWnd), WM_GETFONT, 0, 0));
    LOGFONT font{};
    if (m_normalFont && GetObject(m_normalFont, sizeof font, &font)) {
        font.lfWeight = FW_BOLD;
        if (m_boldFont) DeleteObject(m_boldFont);
        m_boldFont = CreateFontIndirect(&font);
        SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(m_boldFont), FALSE);
    }
    m_frameX = GetSystemMetrics(SM_CXFRAME);
    m_frameY = GetSystemMetrics(SM_CYFRAME);
    GetClientRect(m_hWnd, &m_client);
    m_clientHeight = m_client.bottom - m_client.top;
}

void CSmartListBox::Clear() {
    SendMessage(m_hWnd, LB_RESETCONTENT, 0, 0);
    // Rows and views must be emptied together, or their indices would no longer match.
    m_views.clear();
}

// Cuts after a set number of characters or line breaks, whichever comes first, and keeps each
// break at the end of its chunk, so the chunks joined give the text again. With a limit of two
// lines "a\nb\nc" would become "a\nb\n" and "c". An empty text gives no chunks, and AddMessage
// then adds no row.
std::vector<std::string> CSmartListBox::SplitText(const std::string& text) {
    std::vector<std::string> chunks;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start;
        int lines = 0;
        while (end < text.size() && end - start < kChunkCharacters && lines < kChunkLines)
            if (text[end++] == '\n') ++lines;
        chunks.push_back(text.substr(start, end - start));
        start = end;
    }
    return chunks;
}

// The wrapped height of the text in the normal font, between the frame margins of the width.
int CSmartListBox::WrappedHeight(const std::string& text, int width) const {
    const HDC dc = GetDC(m_hWnd);
    const HGDIOBJ old = m_normalFont ? SelectObject(dc, m_normalFont) : nullptr;
    // For a width of 300 and m_frameX of 4 the text wraps between 6 and 296. OnDrawItem has
    // slightly more room, from 4 to the row's right edge, so it should need no more height than
    // measured.
    RECT rect{m_frameX + 2, 0, width - m_frameX, 0};
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_CALCRECT | kTextFormat);
    if (old) SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
    return rect.bottom;
}

// Adds the margins but no upper limit, unlike RowHeight.
int CSmartListBox::TextHeight(const std::string& text, int width) const {
    return WrappedHeight(text, width) + 2 * m_frameY;
}

SFittingFront CSmartListBox::FittingFront(const std::string& text, const std::string& header,
                                          int width) const {
    const HDC dc = GetDC(m_hWnd);
    const HGDIOBJ old = m_normalFont ? SelectObject(dc, m_normalFont) : nullptr;
    const RECT rect{m_frameX + 2, 0, width - m_frameX, 0};
    SFittingFront fit =
        DrawTextFittingFront(dc, text, rect, kTextFormat, kCardHeight - 2 * m_frameY, header + " ");
    if (old) SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
    // The margins are added so that both heights compare directly with kCardHeight. prefixedHeight
    // stays without them, since RowHeight adds them later.
    fit.textHeight += 2 * m_frameY;
    fit.restHeight += 2 * m_frameY;
    return fit;
}

void CSmartListBox::AddMessage(const STSMessage& message) {
    const int width = m_client.right - m_client.left;
    const std::string header = message.GetHeader();
    for (std::string chunk : SplitText(message.GetBody())) {
        std::optional<int> wrapped;
        // A single character cannot be cut further, so it leaves the loop whatever its height.
        while (chunk.size() > 1) {
            const SFittingFront fit = FittingFront(chunk, header, width);
            if (fit.textHeight < kCardHeight) {
                wrapped = fit.prefixedHeight;
                break;
            }
            // The front is the longest one under a card's height among the first (size / k) characters,
            // k the cards the chunk's height makes, and at least a character.
            const size_t fitting = static_cast<size_t>(fit.length);
            // The divisor is at least 1, because smaller heights have left the loop above. For
            // 1000 characters two and a half cards high, k is 2 and the length 500; if only 380
            // fit, it becomes 380.
            size_t length = chunk.size() / static_cast<size_t>(fit.textHeight / kCardHeight);
            if (length > 1 && fitting < length) length = std::max<size_t>(1, fitting);
            AppendItem(message, chunk.substr(0, length),
                       length == fitting ? std::optional<int>(fit.prefixedHeight) : std::nullopt);
            chunk.erase(0, length);
            // A rest known to be under a card is the last card without a layout of its own.
            if (length == fitting && fit.restHeight < kCardHeight) break;
        }
        AppendItem(message, std::move(chunk), wrapped);
    }
}

void CSmartListBox::AppendItem(const STSMessage& message, std::string segment, std::optional<int> wrapped) {
    // The view and the known height must be in place before the insert, as the list asks for the
    // row's height while handling it.
    m_views.emplace_back(&message, std::move(segment));
    m_appendedWrapped = wrapped;
    // Inserting at the count appends the row, and unlike LB_ADDSTRING it never sorts.
    SendMessage(m_hWnd, LB_INSERTSTRING, SendMessage(m_hWnd, LB_GETCOUNT, 0, 0),
                reinterpret_cast<LPARAM>(""));
    m_appendedWrapped.reset();
}

int CSmartListBox::SelectItem(int index) {
    const LRESULT selected = SendMessage(m_hWnd, LB_SETCURSEL, index, 0);
    // Clearing with -1 makes the list box return LB_ERR although nothing failed, so both cases
    // give -1.
    const int result = selected == LB_ERR || index == -1 ? -1 : static_cast<int>(selected);
    SetHighlight(result);
    return result;
}

void CSmartListBox::SetHighlight(int index) {
    if (index == m_highlighted) return;
    m_highlighted = index;
    // The whole list is repainted, because the row that loses the highlight changes as well as the
    // one that gains it.
    InvalidateRect(m_hWnd, nullptr, TRUE);
    UpdateWindow(m_hWnd);
}

// Reads the list's own selection, not m_highlighted. The pointer is good only until m_views
// changes.
const CTSMessageView* CSmartListBox::Selected() const {
    const LRESULT selected = SendMessage(m_hWnd, LB_GETCURSEL, 0, 0);
    if (selected < 0 || static_cast<size_t>(selected) >= m_views.size()) return nullptr;
    return &m_views[static_cast<size_t>(selected)];
}

int CSmartListBox::GetSelectedMessageId() const {
    const CTSMessageView* view = Selected();
    return view ? view->GetMessage()->id : -1;
}

// Gives the text of the selected card alone, which may be one piece of a longer message;
// GetSelectedMessage gives the whole message.
std::string CSmartListBox::GetSelectedText() const {
    const CTSMessageView* view = Selected();
    return view ? view->GetText() : std::string();
}

std::string CSmartListBox::GetSelectedHeader() const {
    const CTSMessageView* view = Selected();
    return view ? view->GetMessage()->GetHeader() : std::string();
}

STSMessage CSmartListBox::GetSelectedMessage() const {
    const CTSMessageView* view = Selected();
    return view ? *view->GetMessage() : STSMessage();
}

int CSmartListBox::ItemHeight(size_t index, int width) const {
    std::string text;
    if (index < m_views.size())
        text = m_views[index].GetMessage()->GetHeader() + " " + m_views[index].GetText();
    return RowHeight(WrappedHeight(text, width));
}

int CSmartListBox::RowHeight(int wrapped) const {
    // With a client height of 200 and m_frameY of 4, a wrapped height of 80 gives 88 and one of
    // 500 gives 208, before the final limit of kMaxItemHeight.
    return std::min(std::min(wrapped, m_clientHeight) + 2 * m_frameY, kMaxItemHeight);
}

void CSmartListBox::OnMeasureItem(MEASUREITEMSTRUCT& measure) {
    // A card just cut knows its height from the cut's layout.
    const bool appended = m_appendedWrapped && measure.itemID + 1 == m_views.size();
    measure.itemHeight =
        static_cast<UINT>(appended ? RowHeight(*m_appendedWrapped)
                                   : ItemHeight(measure.itemID, m_client.right - m_client.left));
}

// For the parent to call, as owner-draw messages go to a control's owner. FALSE means that the
// message concerns something else and is still the parent's to handle.
BOOL CSmartListBox::ForwardOwnerDraw(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if ((message != WM_MEASUREITEM && message != WM_DRAWITEM) || !m_hWnd ||
        wParam != static_cast<WPARAM>(GetDlgCtrlID(m_hWnd)))
        return FALSE;
    if (message == WM_MEASUREITEM)
        OnMeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    else
        OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    result = TRUE;
    return TRUE;
}

void CSmartListBox::OnDrawItem(const DRAWITEMSTRUCT& draw) {
    // An empty list box reports item -1, which is huge as an unsigned number and ends here too.
    if (draw.itemID >= m_views.size()) return;
    const CTSMessageView& view = m_views[draw.itemID];
    const HDC dc = draw.hDC;
    RECT item = draw.rcItem;
    const bool highlighted = static_cast<int>(draw.itemID) == m_highlighted;
    SetBkColor(dc, highlighted ? kHighlightColor : kCardColor);
    // Without text this call simply fills the rectangle with the background colour.
    ExtTextOut(dc, 0, 0, ETO_OPAQUE, &item, nullptr, 0, nullptr);
    if (highlighted) {
        RECT frame = item;
        --frame.right;
        FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    } else {
        const HPEN pen = CreatePen(PS_SOLID, 1, kShadowColor);
        const HGDIOBJ oldPen = SelectObject(dc, pen);
        MoveToEx(dc, item.right - 2, item.top + 2, nullptr);
        LineTo(dc, item.right - 2, item.bottom - 2);
        LineTo(dc, item.left + 2, item.bottom - 2);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    SetBkMode(dc, OPAQUE);
    RECT text = item;
    text.left += m_frameX;
    text.top += m_frameY;
    const HGDIOBJ oldFont = m_normalFont ? SelectObject(dc, m_normalFont) : nullptr;
    const std::string header = view.GetMessage()->GetHeader();
    const std::string full = header + " " + view.GetText();
    SetTextColor(dc, kTextColor);
    DrawText(dc, full.c_str(), static_cast<int>(full.size()), &text, kTextFormat);
    // The header again in colour, over the start of the text.
    SetTextColor(
        dc, view.GetMessage()->kind == STSMessagePart::kReceived ? kReceivedHeaderColor : kOtherHeaderColor);
    // The same rectangle, font and format put the header exactly over its first drawing, and the
    // opaque background covers the old letters.
    DrawText(dc, header.c_str(), static_cast<int>(header.size()), &text, kTextFormat);
    if (oldFont) SelectObject(dc, oldFont);
}

void CSmartListBox::OnSize(int width) {
    GetClientRect(m_hWnd, &m_client);
    m_clientHeight = m_client.bottom - m_client.top;
    const LRESULT top = SendMessage(m_hWnd, LB_GETTOPINDEX, 0, 0);
    // Redrawing is off while the heights change, so the list does not repaint for each row; the
    // first visible row is then restored.
    SendMessage(m_hWnd, WM_SETREDRAW, FALSE, 0);
    for (size_t i = 0; i < m_views.size(); ++i)
        SendMessage(m_hWnd, LB_SETITEMHEIGHT, i, ItemHeight(i, width));
    SendMessage(m_hWnd, WM_SETREDRAW, TRUE, 0);
    SendMessage(m_hWnd, LB_SETTOPINDEX, top, 0);
}

BOOL CSmartListBox::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_MEASUREITEM:
            OnMeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
            result = TRUE;
            return TRUE;
        case WM_DRAWITEM:
            OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            result = TRUE;
            return TRUE;
        case WM_SIZE:
            // A minimized window has no useful width to wrap the texts to.
            if (wParam == SIZE_MINIMIZED) return FALSE;
            // The list takes in its new size first, and then the rows are measured for it.
            result = DefWindowProc(message, wParam, lParam);
            OnSize(LOWORD(lParam));
            return TRUE;
        case WM_LBUTTONDOWN:
            // The click only silences the new-message sound; the selection stays where it was.
            if (app::IMainWindowServices* window = MessagingServices().window)
                if (CContinuousSoundController* player = window->GetSoundPlayer()) player->StopSound(1, "");
            result = 0;
            return TRUE;
        case WM_SHOWWINDOW:
            // Hiding the list drops both the selection and the highlight.
            if (!wParam) SelectItem(-1);
            return FALSE;
        case WM_CLOSE:
            // WM_CLOSE does not close the list: it selects the highlighted row again and takes the
            // focus. The highlight is unchanged, so SetHighlight returns early and the repaint has
            // to be asked for below.
            SelectItem(m_highlighted);
            SetFocus(m_hWnd);
            InvalidateRect(m_hWnd, nullptr, TRUE);
            UpdateWindow(m_hWnd);
            result = 0;
            return TRUE;
        default:
            return FALSE;
    }
}

#include "terminal/messaging/ui/NewsWindow.h"

#include <cstdio>

#include "platform/kernel/Resource.h"
#include "platform/text/Text.h"
#include "platform/ui/Messages.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/controls/PrintRequest.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/res/Resource.h"
#include "terminal/res/mainframe/Resource.h"
#include "terminal/res/messaging/Resource.h"
#include "terminal/templates/LogFontAttributes.h"

namespace {

constexpr UINT kEditCommands[] = {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_SELECT_ALL, ID_EDIT_UNDO};
constexpr UINT kPrintChildMessage = 0x0400 + 62;
constexpr UINT kPrintRequestMessage = 0x0400 + 61;
constexpr UINT kSetFrameCaptionMessage = 0x0400 + 73;
// The news document's mark for the print service: a news item, printed without a table's header.
constexpr LONG kNewsDocumentMark = 74;

bool IsEditCommand(UINT id) {
    for (UINT command : kEditCommands)
        if (command == id) return true;
    return false;
}

}  // namespace

CNewsDialog::CNewsDialog(SNewsEditServices services) : Dialog(IDD_NEWS), m_edit(std::move(services)) {
    res::RegisterAll();
}

CNewsDialog::~CNewsDialog() {
    if (m_hWnd) DestroyWindow();
}

std::string CNewsDialog::WithLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

std::string CNewsDialog::GetEditText() const {
    const HWND edit = GetDlgItem(kEdit);
    std::string text(static_cast<size_t>(edit ? GetWindowTextLength(edit) : 0) + 1, '\0');
    if (edit)
        text.resize(static_cast<size_t>(GetWindowText(edit, text.data(), static_cast<int>(text.size()))));
    else
        text.clear();
    return text;
}

BOOL CNewsDialog::OnInitDialog(HWND, LPARAM) {
    m_resize.Init(m_hWnd, {{kEdit, DLSZ_SIZE_X | DLSZ_SIZE_Y}}, false, false);
    if (const HWND edit = GetDlgItem(kEdit); edit && m_edit.SubclassWindow(edit)) {
        m_edit.SetNormalColors(CColoredEditCtrl::kSystemColor, CColoredEditCtrl::kSystemColor);
        m_edit.SetDisabledColors(CColoredEditCtrl::kSystemColor, CColoredEditCtrl::kSystemColor);
        m_edit.SetReadOnlyColors(CColoredEditCtrl::kSystemColor, CColoredEditCtrl::kSystemColor);
    }
    m_edit.TakeCurrentFont();
    return TRUE;
}

BOOL CNewsDialog::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       LRESULT& result) {
    switch (message) {
        case kTextMessage: {
            std::unique_ptr<std::string> text(reinterpret_cast<std::string*>(wParam));
            if (text) SetDlgItemText(m_hWnd, kEdit, WithLineBreaks(*text).c_str());
            result = 1;
            return TRUE;
        }
        case WM_COMMAND:
            if (IsEditCommand(LOWORD(wParam)) && m_edit.m_hWnd)
                PostMessage(m_edit.m_hWnd, WM_COMMAND, wParam, lParam);
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL || IsEditCommand(LOWORD(wParam))) {
                result = 0;
                return TRUE;
            }
            break;
        case WM_DESTROY:
            if (m_edit.m_hWnd) m_edit.UnsubclassWindow();
            break;
        case WM_SIZE:
        case WM_GETMINMAXINFO:
            if (m_resize.OnMessage(message, wParam, lParam, result)) return TRUE;
            break;
        default:
            break;
    }
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

CNewsWindow::CNewsWindow(SNewsWindowServices services)
    : m_services(std::move(services)), m_dialog(m_services.edit) {}

CNewsWindow::~CNewsWindow() {
    m_dialog.DestroyWindow();
    if (m_hWnd) DestroyWindow();
    DestroyAcceleratorTable(m_accelerators);
}

std::string CNewsWindow::TitleOf(const SLogNews& item) {
    return NewsLine(item.datetime + " " + item.msgtext, kMaxTitle);
}

std::unique_ptr<Win32::CConfigNode> CNewsWindow::NodeOf(const SLogNews& item, const LOGFONT* font,
                                                        COLORREF color) {
    auto node = std::make_unique<Win32::CConfigNode>("news");
    node->SetAttributeUInt("id", static_cast<unsigned>(item.id));
    node->SetAttributeUInt("msgnum", static_cast<unsigned>(item.msgnum));
    node->SetAttribute("datetime", item.datetime.c_str());
    node->SetAttributeUInt("msgflag", static_cast<unsigned>(item.msgflag));
    node->SetAttribute("msgtext", item.msgtext.c_str());
    node->SetAttributeUInt("msgimportant", static_cast<unsigned>(item.msgimportant));
    if (font) {
        Win32::CConfigNode* settings = node->AddChild("view_settings");
        WriteLogFont(*font, settings->AddChild("newsfont"));
        settings->SetAttributeUInt("newsfontcolor", color);
    }
    return node;
}

bool CNewsWindow::GetWindowDescription(CViewConfig& config, DWORD) {
    config.atype = kViewKind;
    const LOGFONT font = m_dialog.m_hWnd ? m_dialog.GetEdit().GetFont() : m_font;
    const COLORREF color = m_dialog.m_hWnd ? m_dialog.GetEdit().GetColor() : m_color;
    std::unique_ptr<Win32::CConfigNode> node = NodeOf(m_item, &font, color);
    node->SetAttribute("name", m_title.c_str());
    node->SetAttributeUInt64("clientwnd", reinterpret_cast<ULONGLONG>(m_dialog.m_hWnd));
    config.privateNode = std::move(node);
    return true;
}

// The item and title from the node; its font, when it has one, becomes the news texts' font.
bool CNewsWindow::LoadState(const Win32::CConfigNode* node) {
    if (!node) return true;
    SLogNews item;
    item.msgimportant = static_cast<LONG>(node->GetAttributeUInt("msgimportant", 0));
    item.msgflag = static_cast<LONG>(node->GetAttributeUInt("msgflag", 0));
    item.msgnum = static_cast<LONG>(node->GetAttributeUInt("msgnum", 0));
    item.id = static_cast<LONG>(node->GetAttributeUInt("id", 0));
    item.msgtext = node->GetAttribute("msgtext", "");
    item.datetime = node->GetAttribute("datetime", "");
    m_item = item;
    m_title = TitleOf(item);
    if (const Win32::CConfigNode* settings = node->FindChild("view_settings")) {
        m_color = settings->GetAttributeUInt("newsfontcolor", 0);
        if (const Win32::CConfigNode* font = settings->FindChild("newsfont")) ReadLogFont(m_font, font);
        if (m_services.fonts) {
            if (m_font.lfHeight != 0) m_services.fonts->textFont = m_font;
            if (m_color != 0) m_services.fonts->textColor = m_color;
        }
    }
    return true;
}

void CNewsWindow::RequestText() {
    if (m_services.requestText && m_dialog.m_hWnd) m_services.requestText(m_dialog.m_hWnd, m_item);
}

LRESULT CNewsWindow::OnFrameMessage(UINT, WPARAM wParam, LPARAM) {
    if (!wParam) return 0;
    LoadState(reinterpret_cast<const Win32::CConfigNode*>(wParam));
    RequestText();
    if (m_hWnd)
        SendMessage(GetParent(m_hWnd), kSetFrameCaptionMessage, reinterpret_cast<WPARAM>(m_title.c_str()), 0);
    return 0;
}

HWND CNewsWindow::CreateViewWindow(HWND parent, const RECT& rect, DWORD style) {
    if (!style) style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (!m_accelerators)
        m_accelerators = LoadAccelerators(nullptr, MAKEINTRESOURCE(static_cast<WORD>(IDR_MAIN_ACCELERATORS)));
    if (!Create(parent, rect, m_title.c_str(), style)) return nullptr;
    if (m_dialog.Create(m_hWnd)) {
        RECT client{};
        GetClientRect(m_hWnd, &client);
        MoveWindow(m_dialog.m_hWnd, 0, 0, client.right, client.bottom, TRUE);
        ShowWindow(m_dialog.m_hWnd, SW_SHOW);
    }
    if (m_services.fonts) {
        if (m_services.fonts->textFont.lfHeight != 0) m_font = m_services.fonts->textFont;
        if (m_services.fonts->textColor != 0) m_color = m_services.fonts->textColor;
    }
    m_dialog.GetEdit().SetFont(m_font);
    m_dialog.GetEdit().SetColor(m_color);
    RequestText();
    return m_hWnd;
}

bool CNewsWindow::PreTranslateMessage(MSG* message) {
    return m_accelerators && m_hWnd && TranslateAccelerator(m_hWnd, m_accelerators, message) != 0;
}

// The document is four rows of one cell: the mark, the news mark, the title and the text.
void CNewsWindow::Print(WPARAM wParam, LPARAM lParam) {
    auto request = std::make_unique<SPrintRequest>();
    request->mode = SPrintRequest::kTable;
    request->rows = {{CVarType(1)},
                     {CVarType(static_cast<int>(kNewsDocumentMark))},
                     {CVarType(m_title.c_str())},
                     {CVarType(m_dialog.GetEditText().c_str())}};
    const LPARAM mode = wParam == 1                    ? kPrintActionPrint
                        : (wParam != 0 || lParam == 2) ? kPrintActionPreviewAgain
                                                       : kPrintActionPreview;
    if (m_services.edit.postToMainWindow)
        m_services.edit.postToMainWindow(kPrintRequestMessage, reinterpret_cast<WPARAM>(request.release()),
                                         mode);
}

BOOL CNewsWindow::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_SIZE:
            if (m_dialog.m_hWnd) MoveWindow(m_dialog.m_hWnd, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            result = 0;
            return TRUE;
        case WM_COMMAND:
            if (IsEditCommand(LOWORD(wParam)) && m_dialog.m_hWnd)
                PostMessage(m_dialog.m_hWnd, WM_COMMAND, wParam, lParam);
            result = 0;
            return TRUE;
        case kPrintChildMessage:
            Print(wParam, lParam);
            result = 1;
            return TRUE;
        default:
            return FALSE;
    }
}

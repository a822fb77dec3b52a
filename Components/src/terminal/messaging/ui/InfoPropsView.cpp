/*
 * Builds a fixed set of property rows once and afterwards changes only their values.
 * OnInitDialog() walks kInfoRows, adds the headings and keeps a pointer to each value row in
 * m_items, in table order. SetConnected() and SetOffline() write through fixed positions in that
 * array, so the table and those positions must change together. Both return false until the rows
 * exist.
 */
#include "terminal/messaging/ui/InfoPropsView.h"

#include "platform/kernel/Variant.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resource.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/res/Resource.h"
#include "terminal/res/messaging/Resource.h"
#include "terminal/messaging/ui/ReportList.h"

namespace {

// The rows in order: a category (true) or a value row, with its caption.
constexpr struct {
    // Headings take no place in m_items. The port is entry 7 of the table counting from 0, with
    // two headings before it, so it is m_items[5]. The array holds seven pointers, so another
    // value row needs a larger one.
    bool category;
    UINT caption;
} kInfoRows[] = {{true, IDS_INFO_CLIENT},       {false, IDS_INFO_NAME},
                 {false, IDS_INFO_CERTIFICATE}, {false, IDS_INFO_PREVIOUS_SESSION},
                 {true, IDS_INFO_SERVER},       {false, IDS_INFO_NAME},
                 {false, IDS_INFO_ADDRESS},     {false, IDS_INFO_PORT},
                 {true, IDS_INFO_STATUS},       {false, IDS_INFO_CONNECTION}};

}  // namespace

CInfoPropsView::CInfoPropsView() : Dialog(IDD_INFO_PROPS) { res::RegisterAll(); }

CInfoPropsView::~CInfoPropsView() {
    if (m_hWnd) DestroyWindow();
}

HWND CInfoPropsView::Create(HWND pane) {
    SetPaneIcon(pane, IDI_INFO_PANE);
    return Dialog::Create(pane);
}

BOOL CInfoPropsView::OnInitDialog(HWND, LPARAM) {
    // Subclassing comes first, so that the messages sent below reach the property list's own
    // handlers.
    if (const HWND list = GetDlgItem(kList); list && m_list.SubclassWindow(list)) {
        // The list lays itself out and takes the system's fonts.
        SendMessage(list, WM_SIZE, SIZE_RESTORED, 0);
        SendMessage(list, WM_WININICHANGE, 0, 0);
    }
    SendMessage(GetDlgItem(kList), WM_WININICHANGE, 0, 0);
    int item = 0;
    for (const auto& row : kInfoRows) {
        const std::string caption = platform::ui::LoadStringText(row.caption);
        if (row.category) {
            m_list.AddItem(CreateCategoryProperty(caption.c_str()));
            continue;
        }
        // The value starts empty; the pointer is kept because later updates address the row by it.
        m_items[item] = CreateReadOnlyProperty(caption.c_str(), "");
        m_list.AddItem(m_items[item++]);
    }
    m_resize.Init(m_hWnd, {{kList, DLSZ_SIZE_X | DLSZ_SIZE_Y}}, false, false);
    return TRUE;
}

namespace {

// The local variant owns the allocated string, and VariantClear() frees it after the list has been
// given the value.
void SetText(CPropertyListCtrl& list, IProperty* item, const std::string& text) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = platform::AllocBstrFromCp1251(text);
    list.SetItemValue(item, &value);
    VariantClear(&value);
}

}  // namespace

bool CInfoPropsView::SetConnected(const SInfoConnection& info) {
    // The first item is set only in OnInitDialog(), so this also rules out a window whose rows are
    // not built.
    if (!m_hWnd || !m_items[0]) return false;
    // The order must match m_items[0] to m_items[4]; the port and the status follow separately as
    // 5 and 6.
    const std::string* texts[] = {&info.client, &info.certificate, &info.previousSession, &info.server,
                                  &info.address};
    for (size_t k = 0; k < std::size(texts); ++k) SetText(m_list, m_items[k], *texts[k]);
    VARIANT port;
    VariantInit(&port);
    // The port is passed as a number, which owns no memory, so this variant needs no clearing.
    port.vt = VT_UI4;
    port.ulVal = info.port;
    m_list.SetItemValue(m_items[5], &port);
    SetText(m_list, m_items[6], "OK");
    return true;
}

bool CInfoPropsView::SetOffline() {
    if (!m_hWnd || !m_items[6]) return false;
    // Only the last row, the connection status, is written.
    SetText(m_list, m_items[6], "Off-Line");
    return true;
}

BOOL CInfoPropsView::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                          LRESULT& result) {
    switch (message) {
        case WM_FORWARDMSG:
            // A modeless dialog gets its Tab and arrow key handling only through
            // IsDialogMessage(). The result tells the sender whether the message was used up.
            result = IsDialogMessage(m_hWnd, reinterpret_cast<MSG*>(lParam));
            return TRUE;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            // Answered here so that the request does not reach the base class, which would send it
            // back to the list.
            if (header && header->idFrom == static_cast<UINT_PTR>(kList) && header->code == LVN_GETDISPINFO) {
                result = 0;
                return TRUE;
            }
            break;
        }
        case WM_SIZE:
        case WM_GETMINMAXINFO:
            if (m_resize.OnMessage(message, wParam, lParam, result)) return TRUE;
            break;
        default:
            break;
    }
    // What is left goes back to the control it came from, as the dialog's own handling does.
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

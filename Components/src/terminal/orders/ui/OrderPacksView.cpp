/*
 * Builds and runs two list windows over one shared order-pack model: one row per pack in the
 * first, one row per order of the current pack in the second. Neither list stores any text: a
 * refresh sets only the row count, and the rows are read from the model when the control asks for
 * them. Buttons, keys and double-clicks go through ProcessWindowMessage to the same On... methods,
 * which check the selection against the model before acting. Orders bound for a pack that has no
 * name yet leave the second window by the handOver service, reach the first through
 * OnFrameMessage, and wait in its pending fields until OnCreate makes the pack.
 */
#include "terminal/orders/ui/OrderPacksView.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/Static.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/res/Resource.h"
#include "terminal/res/orders/PackResource.h"

namespace {

// Sent to the parent frame by UpdateTitle, with a pointer to the caption text in wParam.
constexpr UINT kFrameCaptionMessage = WM_USER + 73;
constexpr int kPacksStripHeight = 40;
// Two rows of 24-pixel buttons with 8 pixels above, between and below: 8 + 24 + 8 + 24 + 8 = 72.
// The one-row strip above is 8 + 24 + 8 = 40. The Layout methods place the buttons by the same
// figures, so change them together.
constexpr int kPackStripHeight = 72;
// Longest pack name in characters, without the closing null. It sets both the edit's typing limit
// and the size of the buffer in OnCreate, so a typed name is not cut when read back.
constexpr size_t kNameLength = 259;

std::string Text(UINT id) { return platform::ui::LoadStringText(id); }

// Creates a child at a token 10 by 10 size; the view's Layout gives it its real place. WS_VISIBLE
// is left to the caller, so a control made without it stays hidden until a mode shows it.
HWND MakeControl(HWND parent, const char* type, const std::string& text, DWORD style, int id,
                 DWORD exStyle = 0) {
    const HWND control = CreateWindowEx(exStyle, type, text.c_str(), WS_CHILD | style, 0, 0, 10, 10, parent,
                                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return control;
}

// Makes a report list with LVS_OWNERDATA: the control knows just how many rows there are and asks
// for each text with LVN_GETDISPINFO. The view must therefore set the count with SetItemCount and
// answer that notification. Columns get their index from their order here, which CellText has to
// match.
HWND MakeList(HWND parent, int id, DWORD extraStyle, const std::vector<std::pair<UINT, int>>& columns) {
    const HWND list = CreateWindowEx(WS_EX_CLIENTEDGE, WC_LISTVIEW, "",
                                     WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN |
                                         LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | extraStyle,
                                     0, 0, 10, 10, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                     nullptr, nullptr);
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);
    int index = 0;
    for (const auto& [title, width] : columns) {
        // A local, writable copy, because pszText is not const; it has to live until the insert
        // message returns.
        std::string text = Text(title);
        LVCOLUMN info{};
        info.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        info.fmt = LVCFMT_LEFT;
        info.cx = width;
        info.pszText = text.data();
        info.iSubItem = index;
        SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(index++), reinterpret_cast<LPARAM>(&info));
    }
    return list;
}

// Tells the list its number of rows and repaints it, since the same count can hide changed texts.
// A negative count becomes 0, and a list not yet created is skipped, so a model notification that
// arrives early does no harm.
void SetItemCount(HWND list, int count) {
    if (!list) return;
    SendMessage(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(std::max(count, 0)), 0);
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

// Answers LVN_GETDISPINFO by writing the cell's text into the buffer the list supplies. The const
// is cast away because the notification is also the reply. A request without the text flag, for a
// row outside 0 to count - 1, or with no room in the buffer is left unanswered.
LRESULT FillDisplayText(const NMHDR& header, const std::function<std::string(int, int)>& cell, int count) {
    auto& info = const_cast<NMLVDISPINFO&>(reinterpret_cast<const NMLVDISPINFO&>(header));
    if (!(info.item.mask & LVIF_TEXT) || info.item.iItem < 0 || info.item.iItem >= count ||
        !info.item.pszText || info.item.cchTextMax <= 0)
        return 0;
    const std::string text = cell(info.item.iItem, info.item.iSubItem);
    // Keeps one byte for the null: with cchTextMax 260 a text of 300 bytes is cut to 259, and the
    // null goes to index 259.
    const size_t size = std::min(text.size(), static_cast<size_t>(info.item.cchTextMax - 1));
    std::memcpy(info.item.pszText, text.data(), size);
    info.item.pszText[size] = '\0';
    return 0;
}

// Returns the selected rows in ascending order. Each search starts after the row it is given, so
// -1 begins at the top: with rows 1 and 4 selected, item goes -1, 1, 4, -1 and the result is {1,
// 4}.
std::vector<int> SelectedItems(HWND list) {
    std::vector<int> items;
    if (!list) return items;
    int item = -1;
    while ((item = static_cast<int>(
                SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(item), LVNI_SELECTED))) >= 0)
        items.push_back(item);
    return items;
}

// Asks a yes/no question through the messageBox service, or with the system's box when that is not
// set. Callers go on only when the answer is IDYES.
int AskBox(const SOrderPacksViewServices& services, HWND owner, UINT text, UINT caption) {
    const UINT type = MB_YESNO | MB_ICONWARNING;
    return services.messageBox ? services.messageBox(owner, Text(text), Text(caption), type)
                               : ::MessageBox(owner, Text(text).c_str(), Text(caption).c_str(), type);
}

// The keys a view takes before the dialog keys move the focus; the view hears which control had the
// key.
bool PreTranslateKeys(HWND view, MSG* message, HWND& keyTarget) {
    if (!view) return false;
    // Enter and Delete are taken out before IsDialogMessage, which would treat Enter as a press of
    // the default button instead of letting the view open, edit or create.
    if (message->message == WM_KEYDOWN && (message->hwnd == view || IsChild(view, message->hwnd)) &&
        (message->wParam == VK_RETURN || message->wParam == VK_DELETE)) {
        // SendMessage returns only after the view has handled the key, so the target is valid for
        // exactly that call. Clearing it afterwards lets a key that reaches the view by another
        // way fall back to GetFocus.
        keyTarget = message->hwnd;
        SendMessage(view, WM_KEYDOWN, message->wParam, message->lParam);
        keyTarget = nullptr;
        return true;
    }
    return IsDialogMessage(view, message) != FALSE;
}

}  // namespace

COrderPacksViewBase::COrderPacksViewBase(COrderPacksModel& model, SOrderPacksViewServices services,
                                         UINT titleId, int viewKind, int viewType)
    : IOrderPacksViewer(model), m_services(std::move(services)), m_viewKind(viewKind), m_viewType(viewType) {
    res::RegisterAll();
    m_title = Text(titleId);
}

bool COrderPacksViewBase::GetWindowDescription(CViewConfig& config, DWORD) {
    config.atype = m_viewKind;
    return true;
}

// Creates the controls only once the window exists. A WM_SIZE sent during creation finds m_list
// still null and Layout returns at once, which is why each CreateControls calls Layout itself.
// Returns null, with no controls made, when the window cannot be created.
HWND COrderPacksViewBase::CreateViewWindow(HWND parent, const RECT& rect, DWORD style) {
    if (!style) style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    const HWND window = Create(parent, rect, "", style);
    if (window) CreateControls();
    return window;
}

void COrderPacksViewBase::Activate(bool active) {
    if (!m_hWnd) return;
    m_active = active;
    Refresh();
    UpdateButtons();
}

bool COrderPacksViewBase::PreTranslateMessage(MSG* message) {
    return PreTranslateKeys(m_hWnd, message, m_keyTarget);
}

// The view is a child of the frame, so the parent's handle is what goes to the main window as the
// thing to move. A negative desk means the id is not a workspace command, and the false result
// lets the message go on unhandled.
bool COrderPacksViewBase::MoveToWorkspace(WORD id) {
    const int desk = DeskOfViewCommand(id);
    if (desk < 0 || !m_services.postToMainWindow) return false;
    m_services.postToMainWindow(kViewMoveToDeskMessage, reinterpret_cast<WPARAM>(GetParent(m_hWnd)), desk);
    return true;
}

// ---- "Пакеты заявок" ----

COrderPacksView::COrderPacksView(COrderPacksModel& model, SOrderPacksViewServices services)
    : COrderPacksViewBase(model, std::move(services), IDS_PACKS_TITLE, kViewKind, kViewType) {}

// DestroyWindow sends messages before it returns, so the window must go while this class's
// ProcessWindowMessage and members still exist; in the base destructor they would already be gone.
COrderPacksView::~COrderPacksView() {
    if (m_hWnd) DestroyWindow();
}

void COrderPacksView::CreateControls() {
    m_list = MakeList(m_hWnd, kList, LVS_SINGLESEL,
                      {{IDS_PACKS_NAME, 160}, {IDS_PACKS_CREATED, 200}, {IDS_PACKS_CHANGED, 200}});
    MakeControl(m_hWnd, "Static", "", WS_VISIBLE, kPanel);
    MakeControl(m_hWnd, "Button", Text(IDS_PACKS_NEW), WS_VISIBLE | WS_TABSTOP, kNew);
    MakeControl(m_hWnd, "Static", Text(IDS_PACKS_NAME_LABEL), 0, kNameLabel);
    MakeControl(m_hWnd, "Button", Text(IDS_PACKS_DELETE), WS_VISIBLE | WS_TABSTOP, kDelete);
    MakeControl(m_hWnd, "Edit", "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, kNameEdit);
    SendMessage(Control(kNameEdit), EM_LIMITTEXT, kNameLength, 0);
    MakeControl(m_hWnd, "Button", Text(IDS_PACKS_SEND), WS_VISIBLE | WS_TABSTOP, kSend);
    MakeControl(m_hWnd, "Button", Text(IDS_PACKS_CREATE), WS_TABSTOP, kCreate);
    MakeControl(m_hWnd, "Button", Text(IDS_PACKS_OPEN), WS_VISIBLE | WS_TABSTOP, kOpen);
    MakeControl(m_hWnd, "Button", Text(IDS_PACKS_CANCEL), WS_TABSTOP, kCancel);
    MakeControl(m_hWnd, "Button", Text(IDS_PACKS_INSERT), WS_TABSTOP, kInsert);
    Layout();
    Refresh();
    EnterListMode();
    ShowWindow(Control(kInsert), SW_HIDE);
}

// Gives the list all but the bottom strip. In a client area 300 high the list gets 260 and the New
// button lies at y = 268. Below 40 the strip starts at 0 and the list has no height, never a
// negative one.
void COrderPacksView::Layout() {
    RECT client{};
    if (!m_list || !GetClientRect(m_hWnd, &client)) return;
    const int width = client.right - client.left;
    const int strip = std::max(0, static_cast<int>(client.bottom) - kPacksStripHeight);
    MoveWindow(m_list, 0, 0, width, strip, TRUE);
    MoveWindow(Control(kPanel), 0, strip, width, kPacksStripHeight, TRUE);
    struct SPlace {
        int id, x, dy, w, h;
    };
    // The places overlap on purpose: Send and Create share x = 208, Open and Cancel share x = 308,
    // and the name edit lies over New and Delete. The two modes must therefore never show both
    // sets at once.
    const SPlace places[] = {
        {kNew, 8, 8, 90, 24},         {kNameLabel, 8, 12, 90, 16}, {kDelete, 108, 8, 90, 24},
        {kNameEdit, 58, 10, 140, 20}, {kSend, 208, 8, 90, 24},     {kCreate, 208, 8, 90, 24},
        {kOpen, 308, 8, 90, 24},      {kCancel, 308, 8, 90, 24},   {kInsert, 408, 8, 90, 24}};
    for (const SPlace& p : places) MoveWindow(Control(p.id), p.x, strip + p.dy, p.w, p.h, TRUE);
}

// The single selected row, or -1 when there is none. Callers pass the result straight to GetPack
// and test the pointer rather than the index.
int COrderPacksView::GetSelected() const {
    if (!m_list) return -1;
    return static_cast<int>(SendMessage(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

std::string COrderPacksView::CellText(int row, int column) {
    const SOrderPack* pack = m_packs.GetPack(row);
    if (!pack) return {};
    switch (column) {
        case 0:
            return pack->name;
        case 1:
            return pack->created;
        case 2:
            return pack->changed;
        default:
            return {};
    }
}

void COrderPacksView::Refresh() { SetItemCount(m_list, m_packs.GetPackCount()); }

void COrderPacksView::UpdateButtons() {
    if (!m_hWnd) return;
    const bool pack = m_packs.GetPack(GetSelected()) != nullptr;
    EnableWindow(Control(kNew), TRUE);
    for (const int id : {kDelete, kSend, kOpen, kInsert}) EnableWindow(Control(id), pack);
}

// Returns to the pack buttons and drops a copy or move still waiting for a name, so Cancel leaves
// the source orders where they were. m_pending is kept, because OnInsert reads it.
void COrderPacksView::EnterListMode() {
    m_mode = 0;
    for (const int id : {kCreate, kCancel, kNameEdit, kNameLabel}) ShowWindow(Control(id), SW_HIDE);
    for (const int id : {kNew, kDelete, kSend, kOpen}) ShowWindow(Control(id), SW_SHOW);
    m_pendingSelection.clear();
    m_pendingType = -1;
    UpdateButtons();
}

// Swaps the pack buttons for an empty name edit and puts the focus there, so Enter reaches
// OnCreate. The pending fields are left alone: they tell OnCreate what the new pack is to receive.
void COrderPacksView::EnterNameMode() {
    m_mode = 1;
    for (const int id : {kNew, kDelete, kSend, kOpen}) ShowWindow(Control(id), SW_HIDE);
    for (const int id : {kCreate, kCancel, kNameEdit, kNameLabel}) ShowWindow(Control(id), SW_SHOW);
    SetWindowText(Control(kNameEdit), "");
    SetFocus(Control(kNameEdit));
    UpdateButtons();
}

// The question is asked only when the selected row has a pack. The buttons are updated after
// either answer, as a removal can leave no pack at the selected row.
void COrderPacksView::OnDelete() {
    const int selected = GetSelected();
    if (m_packs.GetPack(selected) &&
        AskBox(m_services, m_hWnd, IDS_PACKS_DELETE_QUESTION, IDS_PACKS_ATTENTION) == IDYES)
        m_packs.RemovePack(selected);
    UpdateButtons();
}

void COrderPacksView::OnSend() {
    if (m_packs.GetPack(GetSelected())) m_packs.SendPack(GetSelected());
}

void COrderPacksView::OnOpen() {
    const int selected = GetSelected();
    if (m_packs.GetPack(selected) && m_services.openPackView) m_services.openPackView(selected);
}

// Appends the last order handed over to the selected pack. The button is hidden afterwards even
// when nothing was appended.
void COrderPacksView::OnInsert() {
    SOrderPack* pack = m_packs.GetPack(GetSelected());
    if (pack && !m_pending.IsEmpty()) m_packs.AppendQuietly(*pack, m_pending);
    ShowWindow(Control(kInsert), SW_HIDE);
}

// Makes a pack with the typed name and fills it with whatever was handed over. An empty name
// changes nothing and leaves the view in name mode. The pack is added first, since the orders are
// appended to the model's own pack and not to the local one.
void COrderPacksView::OnCreate() {
    char text[kNameLength + 1] = {};
    GetWindowText(Control(kNameEdit), text, static_cast<int>(sizeof text));
    const std::string name = text;
    if (name.empty()) return;
    SOrderPack pack;
    pack.name = name;
    pack.StampCreated();
    pack.StampChanged();
    // The count before the addition is the new pack's index, provided AddPack appends at the end:
    // with three packs present the new one is at 3.
    const int newIndex = m_packs.GetPackCount();
    m_packs.AddPack(pack);
    // The resting value of m_pendingType is -1, the same as kHandOverNewPack, so a pack made with
    // the New button takes this branch too. It gets no order as long as m_pending is empty.
    if (m_pendingType == kHandOverNewPack) {
        // An older pack of that name takes the order: names are looked up first come.
        SOrderPack* target = m_packs.FindPackByName(name);
        if (target && !m_pending.IsEmpty()) m_packs.AppendQuietly(*target, m_pending);
        // Placed once: a later pack made with "Новый..." starts empty.
        m_pending = SOrderFormState();
    } else if ((m_pendingType == kHandOverCopy || m_pendingType == kHandOverMove) &&
               !m_pendingSelection.empty()) {
        // The map holds one entry, as OnCopyOrMove fills it, so the first is the whole selection.
        // These names refer into m_pendingSelection, which must not be cleared until the loop and
        // the removal below are done.
        const auto& [sourceName, indices] = *m_pendingSelection.begin();
        // The source is looked up again by name, as its position may have changed while the user
        // typed; -1 means it is gone and nothing is copied. The target goes by index, because a
        // name search could find an older pack of the same name.
        const int sourceIndex = m_packs.FindPackIndexByName(sourceName);
        SOrderPack* target = m_packs.GetPack(newIndex);
        if (sourceIndex >= 0 && target && !indices.empty()) {
            std::vector<int> copied;
            for (const int index : indices) {
                const SOrderFormState* order = m_packs.GetPack(sourceIndex)->GetOrder(index);
                if (!order) continue;
                const SOrderFormState copy = *order;
                m_packs.AppendQuietly(*target, copy);
                // Only positions that really held an order are noted, so a move removes no more
                // than it copied: {0, 2, 9} from a pack of five orders gives {0, 2}.
                copied.push_back(index);
            }
            // Removal waits until all the orders are copied. Taking out order 1 of {1, 3} inside
            // the loop would shift the other to position 2, and index 3 would then name a
            // different order.
            if (m_pendingType == kHandOverMove && !copied.empty())
                m_packs.RemovePackOrders(copied, m_packs.GetPack(sourceIndex)->name);
        }
    }
    EnterListMode();
    Refresh();
}

// Receives orders handed over by the ticket or the pack view. wParam points to the sender's data,
// whose type depends on the kind in lParam, so the kind is tested before the cast. The data is
// copied during the call because the name is typed long after the sender's object has gone.
LRESULT COrderPacksView::OnFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kOrderToPackMessage || !wParam) return 0;
    if (m_hWnd) SetFocus(m_hWnd);
    const int type = static_cast<int>(lParam);
    if (type == kHandOverCopy || type == kHandOverMove) {
        m_pendingType = type;
        m_pendingSelection = *reinterpret_cast<const SelectedPackOrders*>(wParam);
        EnterNameMode();
        m_pendingType = type;
        return 0;
    }
    // For kHandOverToPack the order's targetIndex is the index of a pack, unlike in
    // CPackView::OnEdit, where it is an order's position. Kinds other than that and
    // kHandOverNewPack only leave the order in m_pending.
    m_pending = *reinterpret_cast<const SOrderFormState*>(wParam);
    if (type == kHandOverToPack) {
        if (SOrderPack* pack = m_packs.GetPack(m_pending.targetIndex))
            m_packs.AppendQuietly(*pack, m_pending);
    } else if (type == kHandOverNewPack) {
        m_pendingType = kHandOverNewPack;
        EnterNameMode();
    }
    return 0;
}

BOOL COrderPacksView::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                           LRESULT& result) {
    switch (message) {
        // FALSE although the size was handled, so that the default processing of WM_SIZE still
        // takes place.
        case WM_SIZE:
            UpdateButtons();
            Layout();
            return FALSE;
        case WM_KEYDOWN: {
            // Read once, before any action: OnCreate hides the edit and can move the focus, and
            // the tests after it must still judge by the control that had the key. One Enter thus
            // cannot both create a pack and open one.
            const HWND focus = m_keyTarget ? m_keyTarget : GetFocus();
            if (wParam == VK_RETURN && focus == Control(kNameEdit)) OnCreate();
            if (wParam == VK_RETURN && focus == m_list) OnOpen();
            if (wParam == VK_DELETE && focus == m_list) OnDelete();
            result = 0;
            return TRUE;
        }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (!header || header->idFrom != static_cast<UINT_PTR>(kList)) return FALSE;
            result = 0;
            if (header->code == LVN_GETDISPINFO)
                FillDisplayText(
                    *header, [this](int row, int column) { return CellText(row, column); },
                    m_packs.GetPackCount());
            else if (header->code == NM_DBLCLK)
                OnOpen();
            else if (header->code == LVN_ITEMCHANGED)
                UpdateButtons();
            return TRUE;
        }
        case WM_COMMAND: {
            // The high word, which holds the notification code, is ignored. Notices from the name
            // edit therefore arrive here as well; they match no case and fall to the workspace
            // test.
            const WORD id = LOWORD(wParam);
            result = 0;
            switch (id) {
                case kNew:
                    OnNew();
                    return TRUE;
                case kDelete:
                    OnDelete();
                    return TRUE;
                case kSend:
                    OnSend();
                    return TRUE;
                case kOpen:
                    OnOpen();
                    return TRUE;
                case kCreate:
                    OnCreate();
                    return TRUE;
                case kCancel:
                    OnCancel();
                    return TRUE;
                case kInsert:
                    OnInsert();
                    return TRUE;
                default:
                    return MoveToWorkspace(id) ? TRUE : FALSE;
            }
        }
        default:
            return FALSE;
    }
}

// ---- "Пакет заявок" ----

CPackView::CPackView(COrderPacksModel& model, SOrderPacksViewServices services)
    : COrderPacksViewBase(model, std::move(services), IDS_PACK_TITLE, kViewKind, kViewType) {}

CPackView::~CPackView() {
    if (m_hWnd) DestroyWindow();
}

void CPackView::CreateControls() {
    m_list = MakeList(m_hWnd, kList, 0,
                      {{IDS_PACK_CLIENT, 120},
                       {IDS_PACK_ACCOUNT, 120},
                       {IDS_PACK_MARKET, 120},
                       {IDS_PACK_INSTRUMENT, 120},
                       {IDS_PACK_DIRECTION, 120},
                       {IDS_PACK_PRICE, 120},
                       {IDS_PACK_VOLUME, 120}});
    MakeControl(m_hWnd, "Static", "", WS_VISIBLE, kPanel);
    // Creation order is also the Tab order: the upper row from left to right, then the lower one,
    // as Layout arranges them.
    const std::pair<int, UINT> buttons[] = {{kSend, IDS_PACKS_SEND},           {kAdd, IDS_PACK_ADD},
                                            {kDelete, IDS_PACKS_DELETE},       {kCopy, IDS_PACK_COPY},
                                            {kSendAll, IDS_PACK_SEND_ALL},     {kEdit, IDS_PACK_EDIT},
                                            {kDeleteAll, IDS_PACK_DELETE_ALL}, {kMove, IDS_PACK_MOVE}};
    for (const auto& [id, text] : buttons)
        MakeControl(m_hWnd, "Button", Text(text), WS_VISIBLE | WS_TABSTOP, id);
    Layout();
    Refresh();
    UpdateButtons();
}

// Buttons stand in a grid with steps of 100 across and 32 down. Edit, in row 1 and column 1, gets
// x = 8 + 100 = 108 and y = strip + 8 + 32 = strip + 40.
void CPackView::Layout() {
    RECT client{};
    if (!m_list || !GetClientRect(m_hWnd, &client)) return;
    const int width = client.right - client.left;
    const int strip = std::max(0, static_cast<int>(client.bottom) - kPackStripHeight);
    MoveWindow(m_list, 0, 0, width, strip, TRUE);
    MoveWindow(Control(kPanel), 0, strip, width, kPackStripHeight, TRUE);
    const int rows[2][4] = {{kSend, kAdd, kDelete, kCopy}, {kSendAll, kEdit, kDeleteAll, kMove}};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column)
            MoveWindow(Control(rows[row][column]), 8 + 100 * column, strip + 8 + 32 * row, 90, 24, TRUE);
}

bool CPackView::GetWindowDescription(CViewConfig& config, DWORD flags) {
    COrderPacksViewBase::GetWindowDescription(config, flags);
    config.title = m_packName.substr(0, CViewConfig::kMaxTitle);
    return true;
}

// Finds the pack a saved title stands for. An exact name wins. Only a title of full length can
// have been cut by GetWindowDescription, so only then is a beginning of a name accepted. Were
// kMaxTitle 4, "Alphabet" would be saved as "Alph" and found again by its first four characters,
// while "Alp" would need a pack of exactly that name. When several names begin alike, the first is
// taken.
int CPackView::FindRecordedPack(const COrderPacksModel& model, const CViewConfig& record) {
    const int exact = model.FindPackIndexByName(record.title);
    if (exact >= 0 || record.title.size() < CViewConfig::kMaxTitle) return exact;
    std::vector<std::string> names;
    model.GetOrderPackNames(names);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].compare(0, record.title.size(), record.title) == 0) return static_cast<int>(i);
    return -1;
}

std::vector<int> CPackView::GetSelection() const { return SelectedItems(m_list); }

std::string CPackView::CellText(int row, int column) {
    const SOrderFormState* order = m_packs.GetCurrentPackOrder(row);
    if (!order) return {};
    // Same order as the columns made in CreateControls; the index is checked against the seven
    // entries before it is used.
    const std::string* texts[] = {&order->user,      &order->account, &order->market, &order->instrument,
                                  &order->direction, &order->price,   &order->volume};
    return column >= 0 && column < 7 ? *texts[column] : std::string();
}

// With no current pack the list is emptied. The title is renewed here too, because UpdateTitle
// also sets m_packName, which OnAdd, OnEdit and OnCopyOrMove pass on as the pack's name.
void CPackView::Refresh() {
    const SOrderPack* pack = m_packs.GetCurrentPack();
    SetItemCount(m_list, pack ? pack->GetOrderCount() : 0);
    UpdateTitle();
    UpdateButtons();
}

// Keeps the plain name apart from the caption, which has the window's title and " - " in front of
// it. Without a current pack the name is empty and the caption is the bare title.
void CPackView::UpdateTitle() {
    const SOrderPack* pack = m_packs.GetCurrentPack();
    m_title = Text(IDS_PACK_TITLE);
    m_packName.clear();
    if (pack) {
        m_title += " - " + pack->name;
        m_packName = pack->name;
    }
    // Sent, not posted: the frame takes its copy of the text during the call.
    if (m_hWnd && GetParent(m_hWnd))
        SendMessage(GetParent(m_hWnd), kFrameCaptionMessage, reinterpret_cast<WPARAM>(m_title.c_str()), 0);
}

void CPackView::UpdateButtons() {
    if (!m_hWnd) return;
    const std::vector<int> selection = GetSelection();
    // Checking the first row is enough: the selection is ascending, so if its lowest row lies past
    // the last order, the others do too.
    const bool order = !selection.empty() && m_packs.GetCurrentPackOrder(selection.front());
    for (const int id : {kAdd, kSendAll, kDeleteAll}) EnableWindow(Control(id), TRUE);
    for (const int id : {kSend, kDelete, kCopy, kMove}) EnableWindow(Control(id), order);
    // Edit opens one order, so it needs exactly one row. With rows 1 and 3 selected, Send, Delete,
    // Copy and Move are enabled and Edit is not.
    EnableWindow(Control(kEdit), order && selection.size() == 1);
}

void CPackView::OnSend() {
    const std::vector<int> selection = GetSelection();
    if (!selection.empty()) m_packs.SendCurrentPackOrders(selection);
}

void CPackView::OnSendAll() {
    if (m_packs.GetCurrentPack()) m_packs.SendPack(m_packs.GetCurrentPackIndex());
}

void CPackView::OnAdd() {
    if (m_packs.GetCurrentPack() && m_services.openTicket) m_services.openTicket(nullptr, m_packName);
}

// Opens the ticket with a copy that carries its own position: for the second row targetIndex is 1.
// Enter or a double-click with several rows selected edits the first of them. The pointer is to a
// local and is good only during the call to openTicket.
void CPackView::OnEdit() {
    const std::vector<int> selection = GetSelection();
    if (selection.empty()) return;
    const SOrderFormState* order = m_packs.GetCurrentPackOrder(selection.front());
    if (!order || !m_services.openTicket) return;
    SOrderFormState copy = *order;
    copy.targetIndex = selection.front();
    m_services.openTicket(&copy, m_packName);
}

void CPackView::OnDelete() {
    const std::vector<int> selection = GetSelection();
    if (!selection.empty()) {
        // The list keeps its selection by row number, not by order. If rows 1 and 2 of five were
        // removed while selected, the old rows 3 and 4 would move up and appear selected. So the
        // state is cleared for all rows (index -1) before the removal, after the positions have
        // been read.
        LVITEM none{};
        none.stateMask = LVIS_SELECTED;
        SendMessage(m_list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
        m_packs.RemovePackOrders(selection, {});
    }
    UpdateButtons();
}

void CPackView::OnDeleteAll() {
    if (!m_packs.GetCurrentPack()) return;
    if (AskBox(m_services, m_hWnd, IDS_PACK_DELETE_ALL_QUESTION, IDS_PACKS_ATTENTION) == IDYES)
        m_packs.ClearCurrentPack();
}

// A pack's command id is kMenuFirstPack plus its index, including when the shown pack is left out.
// With three packs and pack 1 shown, Move offers the ids 1 (new pack), 100 and 102, so subtracting
// 100 still gives the right pack. The caller destroys the menu.
HMENU CPackView::BuildPackMenu(bool move) const {
    const HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, kMenuNewPack, Text(IDS_PACK_TO_NEW).c_str());
    std::vector<std::string> names;
    m_packs.GetOrderPackNames(names);
    const int shown = m_packs.GetCurrentPackIndex();
    for (size_t i = 0; i < names.size(); ++i) {
        if (move && static_cast<int>(i) == shown) continue;
        AppendMenu(menu, MF_STRING, kMenuFirstPack + i, (Text(IDS_PACK_TO_PACK) + names[i]).c_str());
    }
    return menu;
}

// Asks for the target in a menu below the button, then copies the selected orders there and, for a
// move, removes them here. A new pack takes another path: the selection is handed over, and
// COrderPacksView does the copying and removal once the name is typed.
void CPackView::OnCopyOrMove(bool move) {
    const std::vector<int> selection = GetSelection();
    if (selection.empty() || !m_packs.GetCurrentPack()) return;
    const HMENU menu = BuildPackMenu(move);
    const HWND button = Control(move ? kMove : kCopy);
    RECT rect{};
    GetWindowRect(button, &rect);
    const POINT at{rect.left, rect.bottom};
    // TPM_RETURNCMD makes the menu return the chosen id instead of sending WM_COMMAND. A dismissed
    // menu gives 0, which is below kMenuFirstPack, so no pack is looked up and the method ends
    // without a change.
    const int command = m_services.popupMenu
                            ? m_services.popupMenu(menu, at, m_hWnd)
                            : static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN, at.x, at.y,
                                                              0, m_hWnd, nullptr));
    DestroyMenu(menu);
    if (command == kMenuNewPack) {
        // A local object, passed by address: handOver has to deliver it before returning, and
        // OnFrameMessage takes its copy in that time.
        SelectedPackOrders selected{{m_packName, selection}};
        if (m_services.handOver)
            m_services.handOver(reinterpret_cast<WPARAM>(&selected), move ? kHandOverMove : kHandOverCopy);
        return;
    }
    const int target = command - kMenuFirstPack;
    SOrderPack* pack = command >= kMenuFirstPack ? m_packs.GetPack(target) : nullptr;
    if (!pack) return;
    // All orders are copied out before the first append, because Copy may target the shown pack
    // itself, and growing it could invalidate pointers to its orders.
    std::vector<SOrderFormState> copies;
    for (const int index : selection)
        if (const SOrderFormState* order = m_packs.GetCurrentPackOrder(index)) copies.push_back(*order);
    for (const SOrderFormState& order : copies) m_packs.AppendQuietly(*pack, order);
    // A move can remove by the old positions, since its menu never offers the shown pack and
    // nothing was added to it. A copy into the shown pack needs a refresh for the new rows: two
    // orders copied within a pack of five make the list seven long.
    if (move)
        m_packs.RemovePackOrders(selection, {});
    else if (target == m_packs.GetCurrentPackIndex())
        Refresh();
}

// Routes the pack view's messages as the pack list does, except that Enter and Delete act only
// when the order list had the key.
BOOL CPackView::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_SIZE:
            UpdateButtons();
            Layout();
            return FALSE;
        case WM_KEYDOWN: {
            const HWND focus = m_keyTarget ? m_keyTarget : GetFocus();
            if (wParam == VK_RETURN && focus == m_list) OnEdit();
            if (wParam == VK_DELETE && focus == m_list) OnDelete();
            result = 0;
            return TRUE;
        }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (!header || header->idFrom != static_cast<UINT_PTR>(kList)) return FALSE;
            result = 0;
            if (header->code == LVN_GETDISPINFO) {
                // The pack is fetched anew for each request; with none current the count is 0 and
                // FillDisplayText writes nothing.
                const SOrderPack* pack = m_packs.GetCurrentPack();
                FillDisplayText(
                    *header, [this](int row, int column) { return CellText(row, column); },
                    pack ? pack->GetOrderCount() : 0);
            } else if (header->code == NM_DBLCLK) {
                OnEdit();
            } else if (header->code == LVN_ITEMCHANGED) {
                UpdateButtons();
            }
            return TRUE;
        }
        case WM_COMMAND: {
            const WORD id = LOWORD(wParam);
            result = 0;
            switch (id) {
                case kSend:
                    OnSend();
                    return TRUE;
                case kAdd:
                    OnAdd();
                    return TRUE;
                case kDelete:
                    OnDelete();
                    return TRUE;
                case kSendAll:
                    OnSendAll();
                    return TRUE;
                case kEdit:
                    OnEdit();
                    return TRUE;
                case kDeleteAll:
                    OnDeleteAll();
                    return TRUE;
                case kCopy:
                    OnCopyOrMove(false);
                    return TRUE;
                case kMove:
                    OnCopyOrMove(true);
                    return TRUE;
                default:
                    return MoveToWorkspace(id) ? TRUE : FALSE;
            }
        }
        default:
            return FALSE;
    }
}

#pragma once
// The two child-frame views of the order packs: "Пакеты заявок" lists the packs (name, created,
// changed) and makes, deletes, sends and opens them, and names the new pack that orders handed over
// from the ticket or the pack view go into; "Пакет заявок - name" lists the orders of the current pack
// and sends, adds, edits, deletes, copies and moves them. Both follow the model as its viewers and
// draw their rows as the list asks.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/Window.h"
#include "terminal/controls/ChildFrameView.h"
#include "terminal/orders/OrderPacks.h"

// The hand-over message to the main window (WM_USER+85): wParam a SOrderFormState or, for 2 and 3,
// a SelectedPackOrders; lParam the kind.
constexpr UINT kOrderToPackMessage = WM_USER + 85;
// To the order ticket: an order of the current pack to edit (lParam 1, wParam the SOrderFormState),
// or the name of the pack a new order goes to (lParam 0, wParam the text).
constexpr UINT kApplyFormStateMessage = WM_USER + 84;
enum EOrderHandOver : int {
    kHandOverNewPack = -1,
    kHandOverToPack = 0,
    kHandOverReplace = 1,
    kHandOverCopy = 2,
    kHandOverMove = 3,
};
// A pack's name and the selected positions of its orders, in list order.
using SelectedPackOrders = std::map<std::string, std::vector<int>>;

// What the views take of the program.
struct SOrderPacksViewServices {
    // Posts to the main window (the move to a workspace).
    std::function<void(UINT, WPARAM, LPARAM)> postToMainWindow;
    // Sends the hand-over to the main window.
    std::function<void(WPARAM, LPARAM)> handOver;
    // Makes the pack current and brings up the pack view.
    std::function<void(int packIndex)> openPackView;
    // Opens the order ticket with that order (edit; its target index the position) or for a new order
    // of that pack (null).
    std::function<void(const SOrderFormState* order, const std::string& packName)> openTicket;
    std::function<int(HWND owner, const std::string& text, const std::string& caption, UINT type)> messageBox;
    // Shows the popup at the screen point and returns the command chosen (0: none); null: the
    // platform's menu.
    std::function<int(HMENU menu, POINT at, HWND owner)> popupMenu;
};

// What both pack views share: the child-frame view's part (title, kind, no desktop state of their
// own), the list and its key routing, and the services; each view makes its controls and rows.
class COrderPacksViewBase : public platform::ui::WindowImpl,
                            public IChildFrameView,
                            public IOrderPacksViewer {
public:
    HWND GetList() const { return m_list; }

    // ---- IChildFrameView ----
    std::string GetTitle() override { return m_title; }
    bool GetWindowDescription(CViewConfig& config, DWORD flags) override;
    // The views keep nothing of their own in a desktop.
    bool LoadState(const Win32::CConfigNode*) override { return true; }
    HWND CreateViewWindow(HWND parent, const RECT& rect, DWORD style) override;
    void Activate(bool active) override;
    int GetViewType() const override { return m_viewType; }
    bool PreTranslateMessage(MSG* message) override;

protected:
    COrderPacksViewBase(COrderPacksModel& model, SOrderPacksViewServices services, UINT titleId, int viewKind,
                        int viewType);
    // Each view destroys its window while it is still itself.
    ~COrderPacksViewBase() override = default;

    virtual void CreateControls() = 0;
    virtual void Refresh() = 0;
    virtual void UpdateButtons() = 0;
    // A command of the frame's workspace menu goes to the main window; false when the id is not one.
    bool MoveToWorkspace(WORD id);

    SOrderPacksViewServices m_services;
    bool m_active = false;
    std::string m_title;
    HWND m_list = nullptr;
    HWND m_keyTarget = nullptr;  // the control a key came to, while the view handles it

private:
    int m_viewKind;
    int m_viewType;
};

class COrderPacksView : public COrderPacksViewBase {
public:
    static constexpr int kViewKind = 14;
    static constexpr int kViewType = 9;
    static constexpr int kList = 50342;
    static constexpr int kPanel = 50343;
    static constexpr int kNew = 50344;
    static constexpr int kDelete = 50345;
    static constexpr int kSend = 50346;
    static constexpr int kOpen = 50347;
    static constexpr int kCreate = 50348;
    static constexpr int kCancel = 50349;
    static constexpr int kNameEdit = 50350;
    static constexpr int kInsert = 50351;
    static constexpr int kNameLabel = 50352;

    COrderPacksView(COrderPacksModel& model, SOrderPacksViewServices services);
    ~COrderPacksView() override;

    int GetMode() const { return m_mode; }
    int GetSelected() const;
    std::string CellText(int row, int column);

    // ---- IChildFrameView ----
    LRESULT OnFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // ---- IOrderPacksViewer ----
    void OnPackListChanged() override { Refresh(); }
    void OnPackContentChanged() override { Refresh(); }

    void OnNew() { EnterNameMode(); }
    void OnDelete();
    void OnSend();
    void OnOpen();
    void OnCreate();
    void OnCancel() { EnterListMode(); }
    void OnInsert();

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void CreateControls() override;
    void Layout();
    void Refresh() override;
    void UpdateButtons() override;
    void EnterListMode();
    void EnterNameMode();
    HWND Control(int id) const { return GetDlgItem(m_hWnd, id); }

    int m_mode = 0;  // 0 the list, 1 a new pack's name
    SOrderFormState m_pending;
    SelectedPackOrders m_pendingSelection;
    int m_pendingType = -1;
};

class CPackView : public COrderPacksViewBase {
public:
    static constexpr int kViewKind = 15;
    static constexpr int kViewType = 10;
    static constexpr int kList = 50442;
    static constexpr int kPanel = 50443;
    static constexpr int kSend = 50444;
    static constexpr int kAdd = 50445;
    static constexpr int kDelete = 50446;
    static constexpr int kSendAll = 50447;
    static constexpr int kEdit = 50448;
    static constexpr int kDeleteAll = 50449;
    static constexpr int kCopy = 50450;
    static constexpr int kMove = 50451;
    static constexpr int kMenuNewPack = 1;
    static constexpr int kMenuFirstPack = 100;

    CPackView(COrderPacksModel& model, SOrderPacksViewServices services);
    ~CPackView() override;

    // The desktop record names the pack shown by its title (as much of the name as a title holds);
    // the pack a record names on restore, -1 when none has that name.
    bool GetWindowDescription(CViewConfig& config, DWORD flags) override;
    static int FindRecordedPack(const COrderPacksModel& model, const CViewConfig& record);

    std::vector<int> GetSelection() const;
    std::string CellText(int row, int column);
    // The pack menu of Copy (every pack) or Move (every pack but the one shown).
    HMENU BuildPackMenu(bool move) const;

    // ---- IOrderPacksViewer ----
    void OnPackContentChanged() override { Refresh(); }

    void OnSend();
    void OnSendAll();
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnDeleteAll();
    void OnCopyOrMove(bool move);

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void CreateControls() override;
    void Layout();
    void Refresh() override;
    void UpdateTitle();
    void UpdateButtons() override;
    HWND Control(int id) const { return GetDlgItem(m_hWnd, id); }

    std::string m_packName;
};

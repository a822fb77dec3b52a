/*
 * Drives the list of order packs and the view of one pack in real windows over a shared model,
 * checking the controls and the model after each step. Orders reach the list view by a frame
 * message that carries a pointer and the kind of hand-over; they stay pending until a pack is
 * created or the naming is cancelled. The single-pack view follows the model's current pack and
 * copies or moves orders itself, except into a new pack, which it hands over. Callbacks stand in
 * for the user's answers, and the tests set them before constructing a view.
 */
#include "terminal/orders/ui/OrderPacksView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TempDir.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/frame/Menu.h"

namespace {

// The instrument doubles as the order's tag: the tests recognise an order by it wherever it is
// copied or moved.
SOrderFormState Order(const std::string& instrument) {
    SOrderFormState order;
    order.instrument = instrument;
    order.transactionName = "ORDER";
    order.fields = {{"I_SECCODE", CVarType(instrument.c_str())}};
    return order;
}

SOrderPack Pack(const std::string& name, std::vector<std::string> instruments) {
    SOrderPack pack;
    pack.name = name;
    for (const std::string& instrument : instruments) pack.AddOrder(Order(instrument));
    return pack;
}

// Comparing names in sequence checks the contents and the order of a pack at once.
std::vector<std::string> Instruments(const SOrderPack& pack) {
    std::vector<std::string> names;
    for (const SOrderFormState& order : pack.orders) names.push_back(order.instrument);
    return names;
}

void Select(HWND list, std::vector<int> items) {
    LVITEM none{};
    none.stateMask = LVIS_SELECTED;
    // Item -1 addresses the whole list, and an empty state under the selection mask clears it.
    // Without this step the new selection would be added to the old one.
    SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    for (const int item : items) {
        LVITEM selected{};
        selected.stateMask = selected.state = LVIS_SELECTED;
        SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&selected));
    }
}

// The message box callback captures this fixture, so the fixture must stay where it was built. The
// tests declare it before the view, so the view is gone before the parent window and the model
// are.
struct SViewFixture {
    testing_support::TempDir dir;
    COrderPacksModel model;
    std::vector<std::string> boxes;
    SOrderPacksViewServices services;
    HWND parent = CreateWindowEx(0, kPlatformWindowClass, "", WS_POPUP, 0, 0, 700, 400, nullptr, nullptr,
                                 nullptr, nullptr);

    SViewFixture() {
        SOrderPacksServices packs;
        // The packs file goes into the temporary directory, so a run leaves the user's own packs
        // alone.
        packs.path = dir.file("orderpacks.xml");
        model.SetServices(packs);
        // Each question is answered with Yes and its text kept, so a test can tell both that
        // something was asked and how often.
        services.messageBox = [this](HWND, const std::string& text, const std::string&, UINT) {
            boxes.push_back(text);
            return IDYES;
        };
        // IsWindowVisible is false for a child of a hidden parent, so without this Shown would be
        // false for each control.
        ShowWindow(parent, SW_SHOW);
    }
    ~SViewFixture() { DestroyWindow(parent); }
    bool Enabled(HWND view, int id) const { return IsWindowEnabled(GetDlgItem(view, id)) != FALSE; }
    bool Shown(HWND view, int id) const { return IsWindowVisible(GetDlgItem(view, id)) != FALSE; }
    // The key as the frame hands it to the active view before anything else.
    template <class View>
    void Key(View& view, HWND focus, WPARAM key) {
        // The focus is not really moved: the control is named only by the message's window. The
        // view has to claim the key even where it then does nothing, as with Delete in the name
        // box.
        MSG message{};
        message.hwnd = focus;
        message.message = WM_KEYDOWN;
        message.wParam = key;
        EXPECT_TRUE(view.PreTranslateMessage(&message));
    }
};

// Pack numbers run through the whole test: 0 is A, 1 is B, 2 the second A, then C, M and Z. A step
// that creates or deletes a pack shifts what the later lines expect.
TEST(OrderPacksView, NamesTheNewPackThatHandedOverOrdersGoInto) {
    SViewFixture f;
    f.model.AddPack(Pack("A", {"S0", "S1", "S2"}));
    f.model.AddPack(Pack("B", {}));
    COrderPacksView view(f.model, f.services);
    ASSERT_TRUE(view.CreateViewWindow(f.parent, RECT{0, 0, 700, 400}, 0));
    const HWND window = view.m_hWnd;
    const HWND edit = GetDlgItem(window, COrderPacksView::kNameEdit);
    EXPECT_EQ(SendMessage(view.GetList(), LVM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(view.CellText(0, 0), "A");
    for (const int id : {COrderPacksView::kDelete, COrderPacksView::kSend, COrderPacksView::kOpen})
        EXPECT_FALSE(f.Enabled(window, id)) << id << " with nothing selected";
    EXPECT_FALSE(f.Shown(window, COrderPacksView::kInsert));

    // A new pack under a name that is taken: the older pack gets the order, the new one stays empty.
    const SOrderFormState handed = Order("N");
    // The message carries only the address of the order, so the order has to live until the pack
    // is created.
    view.OnFrameMessage(kOrderToPackMessage, reinterpret_cast<WPARAM>(&handed), kHandOverNewPack);
    EXPECT_EQ(view.GetMode(), 1);
    EXPECT_TRUE(f.Shown(window, COrderPacksView::kCreate) && f.Shown(window, COrderPacksView::kNameEdit));
    EXPECT_FALSE(f.Shown(window, COrderPacksView::kNew));
    SetWindowText(edit, "A");
    f.Key(view, edit, VK_RETURN);
    ASSERT_EQ(f.model.GetPackCount(), 3);
    // The target is found by name and the first match wins, so a duplicate name sends the order to
    // pack 0.
    EXPECT_EQ(Instruments(*f.model.GetPack(0)), (std::vector<std::string>{"S0", "S1", "S2", "N"}));
    EXPECT_TRUE(f.model.GetPack(2)->orders.empty());
    EXPECT_EQ(view.GetMode(), 0);
    EXPECT_EQ(SendMessage(view.GetList(), LVM_GETITEMCOUNT, 0, 0), 3);

    // No name: nothing is made and the name is still asked for. The order placed before is not put
    // into a pack made with "Новый..." alone.
    view.OnNew();
    // The name box is empty again although "A" was typed before, so this attempt has no name to
    // work with.
    view.OnCreate();
    EXPECT_EQ(view.GetMode(), 1);
    EXPECT_EQ(f.model.GetPackCount(), 3);
    SetWindowText(edit, "C");
    view.OnCreate();
    EXPECT_TRUE(f.model.GetPack(3)->orders.empty());

    // A move of 2 and 0 from a pack: copied in that order, then removed from it.
    const SelectedPackOrders move{{"A", {2, 0}}};
    view.OnFrameMessage(kOrderToPackMessage, reinterpret_cast<WPARAM>(&move), kHandOverMove);
    SetWindowText(edit, "M");
    view.OnCreate();
    EXPECT_EQ(Instruments(*f.model.GetPack(4)), (std::vector<std::string>{"S2", "S0"}));
    // The positions refer to the pack before the move. Taking S0 out first and then position 2 of
    // what is left would remove N instead of S2. Of the two packs named A, the first is the
    // source.
    EXPECT_EQ(Instruments(*f.model.GetPack(0)), (std::vector<std::string>{"S1", "N"}));

    // "Отменить" drops a pending copy.
    const SelectedPackOrders copy{{"A", {0}}};
    view.OnFrameMessage(kOrderToPackMessage, reinterpret_cast<WPARAM>(&copy), kHandOverCopy);
    view.OnCancel();
    view.OnNew();
    SetWindowText(edit, "Z");
    view.OnCreate();
    // Had the cancelled copy still been pending, S1 would be in this pack.
    EXPECT_TRUE(f.model.GetPack(5)->orders.empty());

    // Delete asks, and only from the list.
    Select(view.GetList(), {1});
    EXPECT_TRUE(f.Enabled(window, COrderPacksView::kDelete));
    view.OnNew();
    f.Key(view, edit, VK_DELETE);
    // In the name box Delete belongs to the text, so the pack selected in the list must survive
    // it.
    EXPECT_EQ(f.model.GetPackCount(), 6);
    view.OnCancel();
    Select(view.GetList(), {1});
    f.Key(view, view.GetList(), VK_DELETE);
    EXPECT_EQ(f.boxes, (std::vector<std::string>{"Удалить пакет?"}));
    ASSERT_EQ(f.model.GetPackCount(), 5);
    // B is gone, so the second pack named A has moved up to its place.
    EXPECT_EQ(f.model.GetPack(1)->name, "A");
}

TEST(OrderPacksView, EnterInThePacksListOpensTheSelectedPack) {
    SViewFixture f;
    f.model.AddPack(Pack("A", {}));
    f.model.AddPack(Pack("B", {}));
    std::vector<int> opened;
    f.services.openPackView = [&](int index) { opened.push_back(index); };
    COrderPacksView view(f.model, f.services);
    ASSERT_TRUE(view.CreateViewWindow(f.parent, RECT{0, 0, 700, 400}, 0));
    // Nothing is selected yet, so this must open nothing; the single entry expected below covers
    // it.
    view.OnOpen();
    Select(view.GetList(), {1});
    f.Key(view, view.GetList(), VK_RETURN);
    EXPECT_EQ(opened, (std::vector<int>{1}));
    EXPECT_EQ(view.GetViewType(), 9);
}

TEST(PackView, FollowsTheCurrentPackAndCopiesAndMovesItsSelectedOrders) {
    SViewFixture f;
    f.model.AddPack(Pack("A", {"S0", "S1", "S2"}));
    f.model.AddPack(Pack("B", {"T0"}));
    std::vector<std::pair<SelectedPackOrders, LPARAM>> handed;
    f.services.handOver = [&](WPARAM wParam, LPARAM lParam) {
        // The selection is copied at once, since the pointer is relied on only during the call.
        handed.emplace_back(*reinterpret_cast<const SelectedPackOrders*>(wParam), lParam);
    };
    int tickets = 0;
    f.services.openTicket = [&](const SOrderFormState*, const std::string&) { ++tickets; };
    int command = 0;
    // No menu is shown: the value of command at the time of the call counts as the user's choice,
    // so it is set before each copy or move.
    f.services.popupMenu = [&](HMENU, POINT, HWND) { return command; };
    CPackView view(f.model, f.services);
    ASSERT_TRUE(view.CreateViewWindow(f.parent, RECT{0, 0, 700, 400}, 0));
    const HWND window = view.m_hWnd;

    // No current pack.
    EXPECT_EQ(view.GetTitle(), "Пакет заявок");
    EXPECT_EQ(SendMessage(view.GetList(), LVM_GETITEMCOUNT, 0, 0), 0);
    for (const int id : {CPackView::kAdd, CPackView::kSendAll, CPackView::kDeleteAll})
        EXPECT_TRUE(f.Enabled(window, id));
    for (const int id :
         {CPackView::kSend, CPackView::kDelete, CPackView::kEdit, CPackView::kCopy, CPackView::kMove})
        EXPECT_FALSE(f.Enabled(window, id));
    // The Add button is enabled even without a current pack, so the handler itself has to do
    // nothing then.
    view.OnAdd();
    EXPECT_EQ(tickets, 0);

    // Nothing is called on the view here; the title and rows change because it listens to the
    // model.
    f.model.SetCurrentPack(0);
    EXPECT_EQ(view.GetTitle(), "Пакет заявок - A");
    EXPECT_EQ(SendMessage(view.GetList(), LVM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(view.CellText(1, 3), "S1");
    Select(view.GetList(), {0, 2});
    SendMessage(window, WM_SIZE, 0, 0);
    for (const int id : {CPackView::kSend, CPackView::kDelete, CPackView::kCopy, CPackView::kMove})
        EXPECT_TRUE(f.Enabled(window, id));
    EXPECT_FALSE(f.Enabled(window, CPackView::kEdit)) << "one order at a time";

    // The Move menu leaves out the pack shown; the Copy menu offers it.
    const auto texts = [](HMENU menu) {
        std::vector<std::string> items;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            char text[64] = {};
            GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            items.push_back(text);
        }
        // The built menu belongs to the caller, so it is destroyed once its texts are read.
        DestroyMenu(menu);
        return items;
    };
    EXPECT_EQ(texts(view.BuildPackMenu(true)), (std::vector<std::string>{"В новый пакет", "В пакет B"}));
    EXPECT_EQ(texts(view.BuildPackMenu(false)),
              (std::vector<std::string>{"В новый пакет", "В пакет A", "В пакет B"}));

    // Copied into the pack shown: the list grows at once.
    command = CPackView::kMenuFirstPack + 0;
    view.OnCopyOrMove(false);
    EXPECT_EQ(Instruments(*f.model.GetPack(0)), (std::vector<std::string>{"S0", "S1", "S2", "S0", "S2"}));
    EXPECT_EQ(SendMessage(view.GetList(), LVM_GETITEMCOUNT, 0, 0), 5);

    // Moved to another pack, and to a new one through the main window.
    Select(view.GetList(), {1, 3});
    // The command counts packs by their place in the model, not in the menu. B is the first pack
    // offered for a move, yet its command is still the base plus 1. Rows 1 and 3 of S0, S1, S2,
    // S0, S2 leave S0, S2, S2 behind.
    command = CPackView::kMenuFirstPack + 1;
    view.OnCopyOrMove(true);
    EXPECT_EQ(Instruments(*f.model.GetPack(1)), (std::vector<std::string>{"T0", "S1", "S0"}));
    EXPECT_EQ(Instruments(*f.model.GetPack(0)), (std::vector<std::string>{"S0", "S2", "S2"}));
    Select(view.GetList(), {0});
    command = CPackView::kMenuNewPack;
    view.OnCopyOrMove(true);
    ASSERT_EQ(handed.size(), 1u);
    // For a new pack the view only hands the selection over and removes nothing itself, which is
    // why three orders are still there below.
    EXPECT_EQ(handed[0].first, (SelectedPackOrders{{"A", {0}}}));
    EXPECT_EQ(handed[0].second, kHandOverMove);

    // Delete from the list only, and "Удалить все" asks.
    Select(view.GetList(), {0});
    f.Key(view, GetDlgItem(window, CPackView::kSend), VK_DELETE);
    EXPECT_EQ(f.model.GetPack(0)->GetOrderCount(), 3);
    f.Key(view, view.GetList(), VK_DELETE);
    EXPECT_EQ(Instruments(*f.model.GetPack(0)), (std::vector<std::string>{"S2", "S2"}));
    view.OnDeleteAll();
    // One question in all: the single order deleted by key before this went without asking.
    EXPECT_EQ(f.boxes, (std::vector<std::string>{"Удалить все заявки?"}));
    EXPECT_TRUE(f.model.GetPack(0)->orders.empty());
}

// The model outlives the view, so a view that stayed registered would be called after its
// destruction when the current pack changes.
TEST(PackView, ADestroyedViewHearsNothingMore) {
    SViewFixture f;
    f.model.AddPack(Pack("A", {"S0"}));
    {
        CPackView view(f.model, f.services);
        ASSERT_TRUE(view.CreateViewWindow(f.parent, RECT{0, 0, 700, 400}, 0));
    }
    f.model.SetCurrentPack(0);
    f.model.ClearCurrentPack();
    EXPECT_TRUE(f.model.GetPack(0)->orders.empty());
}

}  // namespace

// The markets tree combo: its tree filled from the first server's markets, the market selection by
// text, the pruning to market groups, and the drop-down tree driven by mouse and keys offscreen.

#include "terminal/dialogs/ui/MarketsTreeCombo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cstring>
#include <string>
#include <vector>

#include "common/UiSupport.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/model/ModelFakes.h"
#include "terminal/foundation/Exception.h"

namespace {

using testing_support::WaitUntil;

// The combo is created with this id, and CHost recognises the combo's notifications by it.
constexpr int kComboId = 10000;

// A shown window that writes down the combo's selection changes.
class CHost : public platform::ui::WindowImpl {
public:
    // Created in the constructor, so the window is there when SetUp puts the combo into it.
    CHost() { Create(nullptr, RECT{100, 100, 500, 400}, "host", WS_POPUP | WS_VISIBLE); }
    ~CHost() override {
        if (m_hWnd) DestroyWindow();
    }
    int selChanges = 0;
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) override {
        // WM_COMMAND carries the control's id in the low word and the notification in the high
        // word. A combo with another id, such as 10001 in one test below, does not change the
        // count.
        if (message != WM_COMMAND || LOWORD(wParam) != kComboId || HIWORD(wParam) != CBN_SELCHANGE)
            return FALSE;
        ++selChanges;
        result = 0;
        return TRUE;
    }
};

std::string Text(const CTreeComboCtrl& combo, HTREEITEM item) { return combo.GetItemText(item); }

// Null marks the end of a level, or an item without children; the loops in Shown stop on it.
HTREEITEM Next(HWND tree, WPARAM relation, HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(
        SendMessage(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

// The tree as "group{market,market} market ...".
std::string Shown(const CTreeComboCtrl& combo) {
    const HWND tree = combo.GetTree();
    std::string text;
    for (HTREEITEM item = Next(tree, TVGN_ROOT, nullptr); item; item = Next(tree, TVGN_NEXT, item)) {
        if (!text.empty()) text += " ";
        text += Text(combo, item);
        // Goes one level below the top and no deeper. An item without children gets no braces, so
        // a single market and an empty group look alike in the text.
        if (HTREEITEM child = Next(tree, TVGN_CHILD, item)) {
            text += "{";
            for (; child; child = Next(tree, TVGN_NEXT, child))
                text += Text(combo, child) + (Next(tree, TVGN_NEXT, child) ? "," : "");
            text += "}";
        }
    }
    return text;
}

RECT ItemRect(HWND tree, HTREEITEM item) {
    RECT rect{};
    // The handle travels in the first bytes of the RECT, which the reply then overwrites with the
    // text's rectangle.
    std::memcpy(&rect, &item, sizeof item);
    SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
    return rect;
}

class MarketsTreeCombo : public ::testing::Test {
protected:
    void SetUp() override {
        // Maps group codes to the texts shown. NOTEXT, used below for BBBB, is left out on
        // purpose, to give a group that has no text.
        owner.dictionaries["markets_group"] = {{"SHARES", "Фондовый рынок"}, {"FORTS", "Срочный рынок"}};
        for (const char* code : {"CETS", "EQBR", "PSFU", "TQBR", "BBBB"}) first.AddServerMarket(code);
        // Added in an order that is not the order of the codes, so the order the tests expect has
        // to come from the combo's own sorting.
        first.AddMarket("TQBR", "Т+ Акции", 0, 0, nullptr, "SHARES");
        first.AddMarket("PSFU", "Фьючерсы", 0, 1, nullptr, "FORTS");
        first.AddMarket("EQBR", "Основной", 0, 2, nullptr, "SHARES");
        first.AddMarket("CETS", "Валюта", 0, 3, nullptr, nullptr);
        first.AddMarket("BBBB", "Без текста", 0, 4, nullptr, "NOTEXT");
        ASSERT_TRUE(combo.Create(host.m_hWnd, RECT{10, 10, 210, 34}, kComboId));
        ASSERT_TRUE(IsWindow(combo.GetTree()));
        QWidget* window = platform::ui::WidgetOf(host.m_hWnd);
        // Focus and keys go to the active window, so the host is made active before a test opens
        // the tree.
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }
    HTREEITEM Item(const char* text) { return combo.FindItemByText(text); }
    void Select(HTREEITEM item) {
        // Moves the tree's selection without a click or a key. Nothing is committed by this; that
        // takes Enter or the loss of focus.
        SendMessage(combo.GetTree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    }
    // A click on the combo, and the tree shown once the combo's handling is over, in place of the
    // combo's own list.
    bool DropDown() {
        QTest::mouseClick(platform::ui::WidgetOf(combo.m_hWnd), Qt::LeftButton);
        return WaitUntil([&] { return combo.IsTreeShown(); }) &&
               !SendMessage(combo.m_hWnd, CB_GETDROPPEDSTATE, 0, 0);
    }
    // Sent straight to the tree, whatever window has the focus; the 1 is the repeat count.
    void Char(WPARAM key) { SendMessage(combo.GetTree(), WM_CHAR, key, 1); }
    HTREEITEM InsertRoot(const char* text) {
        TVINSERTSTRUCT insert{};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT;
        insert.item.pszText = const_cast<char*>(text);
        return reinterpret_cast<HTREEITEM>(
            SendMessage(combo.GetTree(), TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
    }

    // The order of these members matters: the model takes the owner's address and the services
    // take the model's. Destruction runs the other way, so the combo goes before the host window
    // it sits in.
    model_test::CDictionaryOwner owner;
    QvModel::CModel first{&owner};
    model_test::CServices services{{&first}};
    CHost host;
    CMarketsTreeCombo combo;
};

TEST_F(MarketsTreeCombo, FillsTheMarketsUnderTheirGroupsAndSelectsTheCurrentMarket) {
    // Set before the fill, because FillMarkets selects the market that is current at that moment.
    first.SetCurrentMarket("PSFU");
    // A group stands where its first market falls in code order: EQBR brings in the share group
    // after CETS, PSFU brings in the futures group, and TQBR then joins the share group already
    // there.
    combo.FillMarkets();
    // Code order: BBBB (its group has no text), CETS (no group), EQBR, PSFU, TQBR.
    EXPECT_EQ(Shown(combo), "Без текста Валюта Фондовый рынок{Основной,Т+ Акции} Срочный рынок{Фьючерсы}");
    EXPECT_EQ(combo.GetSelectedText(), "Фьючерсы");
    EXPECT_EQ(platform::ui::WindowText(combo.m_hWnd), "Фьючерсы") << "the face shows the choice";
    // Wider than the combo, whose face is 200 pixels across, from 10 to 210.
    EXPECT_EQ(SendMessage(combo.m_hWnd, CB_GETDROPPEDWIDTH, 0, 0), 300);

    // A current market the tree does not hold: the first market is selected, and the terminal's
    // current market stays as it was.
    first.SetCurrentMarket("SPBX");
    combo.FillMarkets();
    EXPECT_EQ(combo.GetSelectedText(), "Без текста");
    EXPECT_EQ(first.GetCurrentMarketCode(), "SPBX");

    // The chosen markets of the current server's choice, while its filter is on.
    first.SetChosenMarkets({"TQBR", "CETS"}, true);
    // With PSFU filtered out its group has no market left, and the group is gone from the tree
    // instead of standing empty.
    combo.FillMarkets();
    EXPECT_EQ(Shown(combo), "Валюта Фондовый рынок{Т+ Акции}");
    EXPECT_EQ(combo.GetSelectedText(), "Валюта") << "the choice made CETS current";

    // Without a first server the tree stays empty.
    services.models.clear();
    combo.FillMarkets();
    EXPECT_EQ(Shown(combo), "");
    EXPECT_EQ(platform::ui::WindowText(combo.m_hWnd), "");
}

// The catalog's ranks order the markets, and a newcomer without a current market starts on the first.
TEST_F(MarketsTreeCombo, ListsTheMarketsInTheCatalogsRankOrderAndStartsOnTheFirst) {
    // SetUp has already added markets without ranks, so the list starts afresh. The last argument
    // of AddMarket below is the rank.
    first.ClearMarkets();
    first.AddMarket("BEX", "Best Execution", 0, 0, nullptr, "SHARES", 60);
    first.AddMarket("TQBR", "Т+ Акции", 0, 1, nullptr, "SHARES", 5);
    first.AddMarket("PSFU", "Фьючерсы", 0, 2, nullptr, "FORTS", 20);
    first.AddMarket("EQBR", "Основной", 0, 3, nullptr, "SHARES", 5);
    first.AddMarket("CETS", "Валюта", 0, 4, nullptr, nullptr);
    // The other four codes were listed as server markets in SetUp, but BEX was not.
    first.AddServerMarket("BEX");
    first.SetCurrentMarket("");
    // The share group leads through rank 5, ahead of the futures group with 20. BEX has 60 and
    // still stands before PSFU, because it stays inside its group.
    combo.FillMarkets();
    // TQBR and EQBR share a rank: by code; a market without a rank stands last.
    EXPECT_EQ(Shown(combo),
              "Фондовый рынок{Основной,Т+ Акции,Best Execution} Срочный рынок{Фьючерсы} Валюта");
    EXPECT_EQ(combo.GetSelectedText(), "Основной");
}

TEST_F(MarketsTreeCombo, SelectsTheFirstItemOfAnExactText) {
    // On an empty tree the call returns 0 and selects nothing, without an exception.
    EXPECT_EQ(combo.SelectMarket("Основной"), 0);
    EXPECT_EQ(combo.GetSelectedItem(), nullptr) << "an empty tree";
    combo.FillMarkets();
    // A market of the same name as a group, after it.
    const HTREEITEM shares = Item("Фондовый рынок");
    // Appended last with the same text, so a search that did not stop at the first match would end
    // here.
    InsertRoot("Фондовый рынок");

    const struct {
        const char* text;
        std::string selected;
    } cases[] = {
        {"Т+ Акции", "Т+ Акции"},
        {"Фондовый рынок", "Фондовый рынок"},
        {"т+ акции", "Фондовый рынок"},
        {"Нет такого", "Фондовый рынок"},
    };
    // The rows run in order on one combo: the wrong case in the third and the unknown text in the
    // fourth must both leave the selection made by the second.
    for (const auto& c : cases) {
        combo.SelectMarket(c.text);
        EXPECT_EQ(combo.GetSelectedText(), c.selected) << c.text;
    }
    // Compared by handle, since the two items cannot be told apart by their text.
    EXPECT_EQ(combo.GetSelectedItem(), shares) << "the first in the walk";
    EXPECT_EQ(platform::ui::WindowText(combo.m_hWnd), "Фондовый рынок");
    // A null text is an error and throws, unlike an unknown text, which is passed over.
    EXPECT_THROW(combo.SelectMarket(nullptr), Win32::CException);
}

TEST_F(MarketsTreeCombo, KeepsOnlyTheTopItemsOfTheGivenGroups) {
    combo.FillMarkets();
    // Groups are given by code, not by the text shown. BBBB belongs to NOTEXT but stands at the
    // top as a plain market, so naming its group does not keep it.
    combo.KeepMarketGroups({"FORTS", "NOTEXT"});
    EXPECT_EQ(Shown(combo), "Срочный рынок{Фьючерсы}") << "markets without a group go too";
    // The pruning took items out of the tree, so it is filled again before the next check.
    combo.FillMarkets();
    // An empty list keeps nothing; it does not mean that there is no limit.
    combo.KeepMarketGroups({});
    EXPECT_EQ(Shown(combo), "");
}

TEST_F(MarketsTreeCombo, ADialogsComboBoxBecomesATreeCombo) {
    // Built as a dialog would build it: the window exists before the class is attached, so the
    // tree has to be asked for separately.
    const HWND plain = CreateWindowEx(
        0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 50, 200, 24, host.m_hWnd,
        reinterpret_cast<HMENU>(static_cast<std::intptr_t>(10001)), nullptr, nullptr);
    CMarketsTreeCombo attached;
    ASSERT_TRUE(attached.SubclassWindow(plain));
    EXPECT_EQ(attached.GetTree(), nullptr) << "no WM_CREATE came";
    // CreateTree takes no style argument and uses this member, so it is set first.
    attached.m_treeStyle = CTreeComboCtrl::kDefaultTreeStyle;
    ASSERT_TRUE(attached.CreateTree());
    EXPECT_FALSE(IsWindowVisible(attached.GetTree()));
    // The low word holds the control's own style bits; general window bits such as WS_VISIBLE are
    // in the high word and are masked off.
    EXPECT_EQ(GetWindowLong(attached.GetTree(), GWL_STYLE) & 0xFFFF, 0x1027u);
    attached.FillMarkets();
    EXPECT_EQ(attached.GetSelectedText(), "Без текста");
    // Taken while the combo still lives, so that the handle can be tested after the combo is
    // destroyed.
    const HWND tree = attached.GetTree();
    DestroyWindow(plain);
    EXPECT_FALSE(IsWindow(tree)) << "the tree goes with its combo";
}

TEST_F(MarketsTreeCombo, TheDropDownTreeCommitsAChoiceOnceAndEscapeTakesItBack) {
    EXPECT_EQ(platform::ui::WindowText(combo.m_hWnd), "");
    ASSERT_TRUE(DropDown());
    EXPECT_EQ(combo.GetSavedItem(), nullptr) << "nothing was selected";
    RECT face{}, tree{};
    GetWindowRect(combo.m_hWnd, &face);
    GetWindowRect(combo.GetTree(), &tree);
    EXPECT_EQ(tree.top - face.bottom, 0) << "where the list would drop down";
    EXPECT_GE(tree.right - tree.left, 200);
    Char(VK_ESCAPE);
    EXPECT_FALSE(combo.IsTreeShown());
    EXPECT_EQ(host.selChanges, 0);
    SendMessage(combo.m_hWnd, CB_SHOWDROPDOWN, TRUE, 0);
    ASSERT_TRUE(WaitUntil([&] { return combo.IsTreeShown(); })) << "the owner's drop-down is the tree too";
    EXPECT_FALSE(SendMessage(combo.m_hWnd, CB_GETDROPPEDSTATE, 0, 0)) << "the combo's own list stays closed";
    Char(VK_ESCAPE);

    first.SetCurrentMarket("CETS");
    combo.FillMarkets();
    ASSERT_TRUE(DropDown());
    // The item selected when the tree opens is saved, and Escape goes back to it.
    EXPECT_EQ(combo.GetSavedItem(), Item("Валюта"));
    // A group item chosen with Enter gives its first market.
    Select(Item("Срочный рынок"));
    Char(VK_RETURN);
    EXPECT_FALSE(combo.IsTreeShown());
    EXPECT_EQ(combo.GetSelectedText(), "Фьючерсы");
    EXPECT_EQ(platform::ui::WindowText(combo.m_hWnd), "Фьючерсы");
    // One notification in all, although the selection went from the currency market to the group
    // and on to the group's market.
    EXPECT_EQ(host.selChanges, 1);

    // Moving with the keys and then Escape: the choice before the drop-down, no notification.
    ASSERT_TRUE(DropDown());
    // A real key press this time, so the tree moves its own selection; that alone tells the host
    // nothing.
    QTest::keyClick(platform::ui::WidgetOf(combo.GetTree()), Qt::Key_Up);
    EXPECT_NE(combo.GetSelectedText(), "Фьючерсы");
    Char(VK_ESCAPE);
    EXPECT_EQ(combo.GetSelectedText(), "Фьючерсы");
    EXPECT_EQ(host.selChanges, 1);

    // The focus going elsewhere commits what the tree has selected then.
    ASSERT_TRUE(DropDown());
    Select(Item("Основной"));
    // Sent directly, in place of moving the focus to another window.
    SendMessage(combo.GetTree(), WM_KILLFOCUS, 0, 0);
    EXPECT_FALSE(combo.IsTreeShown());
    EXPECT_EQ(platform::ui::WindowText(combo.m_hWnd), "Основной");
    // The second commit of this test: the Enter above was the first, and the Escapes added none.
    EXPECT_EQ(host.selChanges, 2);
    EXPECT_EQ(first.GetCurrentMarketCode(), "CETS") << "the owner decides what a choice does";
}

TEST_F(MarketsTreeCombo, AClickOnAnItemChoosesItOneOnItsButtonOpensTheGroup) {
    combo.FillMarkets();
    ASSERT_TRUE(DropDown());
    const HWND tree = combo.GetTree();
    QWidget* client = platform::ui::FindWindow(tree)->Client();
    const HTREEITEM group = Item("Срочный рынок");
    const RECT label = ItemRect(tree, group);
    // The expand button lies in the indent left of the label, so half an indent back from the text
    // lands on it.
    const int indent = static_cast<int>(SendMessage(tree, TVM_GETINDENT, 0, 0));
    const QPoint button(label.left - indent / 2, (label.top + label.bottom) / 2);
    // Noted instead of assumed, because the check below is that the click changed the state,
    // whichever it was.
    const bool expanded =
        SendMessage(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(group), TVIS_EXPANDED) != 0;
    QTest::mouseClick(client, Qt::LeftButton, Qt::NoModifier, button);
    EXPECT_NE(SendMessage(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(group), TVIS_EXPANDED) != 0,
              expanded);
    EXPECT_TRUE(combo.IsTreeShown()) << "the button keeps the tree open";
    EXPECT_EQ(host.selChanges, 0);

    // The click on the button may have closed the group, and a market in a closed group has no
    // rectangle to click.
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(group));
    const RECT market = ItemRect(tree, Item("Фьючерсы"));
    QTest::mouseClick(client, Qt::LeftButton, Qt::NoModifier,
                      QPoint((market.left + market.right) / 2, (market.top + market.bottom) / 2));
    EXPECT_FALSE(combo.IsTreeShown());
    EXPECT_EQ(combo.GetSelectedText(), "Фьючерсы");
    EXPECT_EQ(host.selChanges, 1);
}

TEST_F(MarketsTreeCombo, AGroupWithoutMarketsStaysTheChoiceAndParentsMayBeChosenWhenAllowed) {
    combo.FillMarkets();
    const HTREEITEM empty = InsertRoot("Пустая группа");
    ASSERT_TRUE(DropDown());
    // Enter would normally go on to the group's first market; this one has none, so the group
    // itself becomes the choice.
    Select(empty);
    Char(VK_RETURN);
    EXPECT_EQ(combo.GetSelectedText(), "Пустая группа");
    // With this option a group counts as a choice. Without it, Enter on the share group would have
    // given its first market, \"Основной\".
    combo.m_options = CTreeComboCtrl::kParentChoice;
    ASSERT_TRUE(DropDown());
    Select(Item("Фондовый рынок"));
    Char(VK_RETURN);
    EXPECT_EQ(combo.GetSelectedText(), "Фондовый рынок");
    // One for each Enter: choosing a group notifies the host just as choosing a market does.
    EXPECT_EQ(host.selChanges, 2);
}

}  // namespace

// The composite-table dialog, offscreen, over a small catalog: the tables of a type, moving them,
// the lazily built columns and the result with its "*" marks.
#include "terminal/tableview/ui/CompositeTableDlg.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <vector>

#include "ModalDialogs.h"
#include "ViewTestServer.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Host.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/res/Resource.h"
#include "terminal/res/tableview/Resource.h"

namespace {

using tableview_test::ListBoxTexts;
using tableview_test::RunModal;
using tableview_test::SendCommand;
using Names = std::vector<std::string>;

// PORTFOLIO_B stands before PORTFOLIO_A, so a list in catalog order would fail the checks for
// display-name order. The portfolios have type 10 and the quotes type 1. The header declares
// windows-1251, so the bytes of the literal must be in that encoding.
constexpr char kCompositeCatalog[] = R"(<?xml version="1.0" encoding="windows-1251"?>
<catalog ver="1" name="test">
 <markets><EQBR name="Основной режим"/></markets>
 <acronyms>
  <I_KEY fieldtype="22" name="Ключ"/>
  <I_NAME fieldtype="2" name="Наименование" visible="1"/>
  <I_PRICE fieldtype="11" name="Цена" visible="1"/>
 </acronyms>
 <tables>
  <PORTFOLIO_B type="10" name="Портфель Б"><struct><I_KEY num="0"/></struct><parents><EQBR/></parents></PORTFOLIO_B>
  <PORTFOLIO_A type="10" name="Портфель А"><struct><I_KEY num="0"/></struct><parents><EQBR/></parents></PORTFOLIO_A>
  <PORTFOLIO_SUM type="10" name="Сводный портфель"><struct><I_KEY num="0"/></struct><parents><EQBR/></parents></PORTFOLIO_SUM>
  <QUOTES_X type="1" name="Котировки X"><struct><I_KEY num="0"/></struct><parents><EQBR/></parents></QUOTES_X>
  <QUOTES_Y type="1" name="Котировки Y"><struct><I_KEY num="0"/></struct><parents><EQBR/></parents></QUOTES_Y>
 </tables>
</catalog>)";

class CCompositeServer : public tableview_test::CQuotesTestServer {
public:
    // The size leaves out the terminating zero of the literal, which is no part of the XML. The
    // names must stay in step with the tables of the catalog above.
    CCompositeServer() {
        catalogDocument.LoadFile(kCompositeCatalog, sizeof kCompositeCatalog - 1);
        for (const char* name : {"PORTFOLIO_A", "PORTFOLIO_B", "PORTFOLIO_SUM", "QUOTES_X", "QUOTES_Y"})
            MakeTable(name);
    }
    // The pointer leads into this object, so the server must outlive whatever uses the catalog.
    const QvMeta::CCatalog* GetCatalog() override { return &catalogDocument; }
    void ReleaseTable(const std::string&) override {}
    void LogError(const std::string&, const std::string&) override {}
    QvMeta::CCatalog catalogDocument;
};

// CB_SETCURSEL sends no notification, so the CBN_SELCHANGE a user's choice would cause is sent by
// hand. Without it the dialog would not learn of the new type.
void ChooseType(HWND dialog, int index) {
    SendDlgItemMessage(dialog, IDC_CT_TYPE, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendCommand(dialog, IDC_CT_TYPE, CBN_SELCHANGE);
}

// The search starts at the top because of the -1. The text must be in the list: a failed search
// also gives -1, which LB_SETSEL takes to mean all items. Selecting moves nothing by itself, so
// the tests follow it with an add command.
void SelectItem(HWND dialog, int id, const std::string& text) {
    const LRESULT at = SendDlgItemMessage(dialog, id, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>(text.c_str()));
    SendDlgItemMessage(dialog, id, LB_SETSEL, TRUE, at);
}

// Keeps the order of the members and their "*" marks, so a comparison covers both.
Names MemberNames(const CCompositeTableDlg::SResult& result) {
    Names names;
    for (const QvDb2::SCompositeMember& member : result.info.members) names.push_back(member.tableName);
    return names;
}

// These are positions in the type box, not catalog types: the portfolios are chosen with 2 and
// come back as catalog type 10.
constexpr int kQuotes = 0;
constexpr int kPortfolio = 2;

// The resources are registered before a test body runs its dialog. Server and host are members, so
// they outlive the dialogs, which are locals of the test bodies.
class CompositeTableDlgTest : public testing::Test {
protected:
    void SetUp() override { res::RegisterAll(); }
    CCompositeServer server;
    testing_support::Host host{700, 500};
};

// The summary portfolio is no member: neither listed nor added by "Добавить все". The chosen tables
// sort by display name, and the members follow them without marks.
TEST_F(CompositeTableDlgTest, PortfoliosLeaveTheSummaryOutAndMembersFollowTheDisplayNames) {
    CCompositeTableDlg dialog(server, 0, true);
    // The lambda plays the user while the dialog is open and closes it with its last command,
    // whose id RunModal hands back.
    const INT_PTR result = RunModal(dialog, [&](HWND d) {
        ChooseType(d, kPortfolio);
        char name[64] = {};
        GetDlgItemText(d, IDC_CT_NAME, name, sizeof name);
        EXPECT_EQ(std::string(name), "Портфель");
        EXPECT_EQ(ListBoxTexts(d, IDC_CT_AVAILABLE), (Names{"Портфель А", "Портфель Б"}));
        SendCommand(d, IDC_CT_ADD_ALL);
        EXPECT_EQ(ListBoxTexts(d, IDC_CT_CHOSEN), (Names{"Портфель А", "Портфель Б"}));
        EXPECT_TRUE(ListBoxTexts(d, IDC_CT_AVAILABLE).empty());
        // The tables now go in one by one, Б before А. The list must still read А, Б, so the order
        // comes from the names and not from the clicks.
        SendCommand(d, IDC_CT_REMOVE_ALL);
        SelectItem(d, IDC_CT_AVAILABLE, "Портфель Б");
        SendCommand(d, IDC_CT_ADD);
        SelectItem(d, IDC_CT_AVAILABLE, "Портфель А");
        SendCommand(d, IDC_CT_ADD);
        EXPECT_EQ(ListBoxTexts(d, IDC_CT_CHOSEN), (Names{"Портфель А", "Портфель Б"}));
        // The picture is saved only when the variable names a folder, and no check depends on it.
        if (const char* folder = std::getenv("TESSAMAR_GRAB_DIR"))
            platform::ui::WidgetOf(d)->window()->grab().save(QString(folder) + "/composite.png");
        SendCommand(d, IDOK);
    });
    ASSERT_EQ(result, IDOK);
    // The result belongs to the dialog object and can still be read after its window has closed.
    const CCompositeTableDlg::SResult& made = dialog.GetResult();
    EXPECT_EQ(made.name, "Портфель");
    EXPECT_EQ(made.catalogType, 10);
    EXPECT_EQ(made.drawer, 5);
    EXPECT_EQ(made.menu, 1);
    EXPECT_EQ(MemberNames(made), (Names{"PORTFOLIO_A", "PORTFOLIO_B"}));
    ASSERT_GE(made.info.columns.size(), 2u);
    // SOURCE_RECID is in no table of the catalog: the composite puts this column in front of those
    // of its members.
    EXPECT_EQ(made.info.columns[0].acronym, "SOURCE_RECID");

    // The view options must agree with the result: the catalog type in composite, the same name
    // and member order, and the chosen columns.
    const TableViewOptions options = dialog.MakeViewOptions();
    EXPECT_EQ(options.composite, 10);
    EXPECT_EQ(options.compositeDefinition.name, "Портфель");
    ASSERT_EQ(options.compositeDefinition.tables.size(), 2u);
    EXPECT_EQ(options.compositeDefinition.tables[1].name, "PORTFOLIO_B");
    EXPECT_EQ(options.columns, made.chosenColumns);
}

// Quote members come back marked with "*"; a column choice is dropped when the members change.
TEST_F(CompositeTableDlgTest, QuoteMembersAreMarkedAndAChangeOfMembersDropsTheColumnChoice) {
    CCompositeTableDlg dialog(server, 0, true);
    std::vector<std::vector<SColumnEntry>> offered;
    // Stands in for the column choice. It edits the entries in place, and returning true accepts
    // them. The copy is taken before the edit, so offered holds what the dialog proposed.
    dialog.SetColumnsChooser([&](std::vector<SColumnEntry>& entries) {
        offered.push_back(entries);
        for (SColumnEntry& entry : entries) entry.visible = entry.acronym == "I_PRICE";
        return true;
    });
    const INT_PTR result = RunModal(dialog, [&](HWND d) {
        ChooseType(d, kQuotes);
        SelectItem(d, IDC_CT_AVAILABLE, "Котировки X");
        SendCommand(d, IDC_CT_ADD);
        SendCommand(d, IDC_CT_COLUMNS);
        EXPECT_EQ(dialog.GetResult().chosenColumns.size(), 1u) << "I_PRICE alone";
        // Adding a second member after the choice is the change that must clear it. The check
        // below runs before OK, which fills the columns in again.
        SelectItem(d, IDC_CT_AVAILABLE, "Котировки Y");
        SendCommand(d, IDC_CT_ADD);
        EXPECT_TRUE(dialog.GetResult().chosenColumns.empty()) << "the member change cleared it";
        SendCommand(d, IDOK);
    });
    ASSERT_EQ(result, IDOK);
    // The chooser ran once, for the button. Neither the new member nor OK asks again.
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_TRUE(offered[0].front().visible) << "the default choice shows its columns first";
    EXPECT_EQ(MemberNames(dialog.GetResult()), (Names{"QUOTES_X*", "QUOTES_Y*"}));
    // OK falls back to the default columns. More than one shows that the earlier choice of I_PRICE
    // alone did not survive.
    EXPECT_GT(dialog.GetResult().chosenColumns.size(), 1u) << "the default columns again";
}

// OK without members does nothing; without a name it warns; both stay open.
TEST_F(CompositeTableDlgTest, OKWantsMembersAndAName) {
    CCompositeTableDlg dialog(server, 0, true);
    Names boxes;
    // Replaces the message box, which would otherwise wait for an answer, and records caption and
    // text for the checks.
    dialog.SetMessageBox([&](const std::string& text, const std::string& caption, UINT) {
        boxes.push_back(caption + ": " + text);
        return IDOK;
    });
    const INT_PTR result = RunModal(dialog, [&](HWND d) {
        // No member is chosen yet, so this OK is refused without a message. The commands after it
        // work because the dialog is still open.
        SendCommand(d, IDOK);
        EXPECT_TRUE(boxes.empty());
        SendCommand(d, IDC_CT_ADD_ALL);
        // The dialog fills in a name by itself, so it has to be emptied to reach the warning. The
        // members were added first, because without them OK stops earlier and says nothing.
        SetDlgItemText(d, IDC_CT_NAME, "");
        SendCommand(d, IDOK);
        EXPECT_EQ(boxes, Names{"Ошибка: Не задано имя сводной таблицы!"});
        SendCommand(d, IDCANCEL);
    });
    // IDCANCEL as the result proves that neither OK closed the dialog.
    EXPECT_EQ(result, IDCANCEL);
}

// An edited composite opens on its first member's type with its members chosen, its name, and its
// columns kept.
TEST_F(CompositeTableDlgTest, AnEditedCompositeOpensWithItsTypeMembersNameAndColumns) {
    CCompositeTableDlg first(server, 0, false);
    RunModal(first, [&](HWND d) {
        ChooseType(d, kQuotes);
        SelectItem(d, IDC_CT_AVAILABLE, "Котировки Y");
        SendCommand(d, IDC_CT_ADD);
        SetDlgItemText(d, IDC_CT_NAME, "Мои котировки");
        SendCommand(d, IDOK);
    });
    // The second half needs a member that already carries its mark, so the test stops here if
    // there is none.
    ASSERT_EQ(MemberNames(first.GetResult()), Names{"QUOTES_Y*"});

    CCompositeTableDlg again(server, 0, false);
    // GetResult gives access to the dialog's own result, and filling it before the dialog runs is
    // how an edit begins. Only the name and the info are carried over, so the type shown has to be
    // worked out from the members.
    again.GetResult().name = first.GetResult().name;
    again.GetResult().info = first.GetResult().info;
    const size_t columns = first.GetResult().info.columns.size();
    RunModal(again, [&](HWND d) {
        // The stored member is "QUOTES_Y*", so the table must be recognised in spite of the mark
        // to find its type and to place it among the chosen ones.
        EXPECT_EQ(SendDlgItemMessage(d, IDC_CT_TYPE, CB_GETCURSEL, 0, 0), kQuotes);
        EXPECT_EQ(ListBoxTexts(d, IDC_CT_CHOSEN), Names{"Котировки Y"});
        EXPECT_EQ(ListBoxTexts(d, IDC_CT_AVAILABLE), Names{"Котировки X"});
        char name[64] = {};
        GetDlgItemText(d, IDC_CT_NAME, name, sizeof name);
        EXPECT_EQ(std::string(name), "Мои котировки");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_CT_COLUMNS)));
        // Opening must not rebuild the columns in a way that loses or adds any.
        EXPECT_EQ(again.GetResult().info.columns.size(), columns);
        SendCommand(d, IDOK);
    });
    // The mark is already there when the dialog opens, and OK must not turn it into "QUOTES_Y**".
    EXPECT_EQ(MemberNames(again.GetResult()), Names{"QUOTES_Y*"}) << "marked once";
}

// Sized by the user: the lists share the width gained and take the height, "Столбцы..." and OK keep to
// their corners, and the dialog does not shrink below its first size.
TEST_F(CompositeTableDlgTest, TheListsShareTheWidthGainedAndTheDialogKeepsItsFirstSize) {
    CCompositeTableDlg dialog(server, 0, true);
    // Screen coordinates. They can be compared before and after a resize because each MoveWindow
    // below keeps the dialog's left and top.
    const auto rectOf = [](HWND d, int id) {
        RECT r{};
        GetWindowRect(GetDlgItem(d, id), &r);
        return r;
    };
    // A client rectangle starts at 0, 0, so its right and bottom are the size.
    const auto client = [](HWND d) {
        RECT r{};
        GetClientRect(d, &r);
        return SIZE{r.right, r.bottom};
    };
    RunModal(dialog, [&](HWND d) {
        const SIZE first = client(d);
        const RECT available = rectOf(d, IDC_CT_AVAILABLE), chosen = rectOf(d, IDC_CT_CHOSEN);
        const RECT columns = rectOf(d, IDC_CT_COLUMNS), ok = rectOf(d, IDOK);
        RECT outer{};
        GetWindowRect(d, &outer);
        // Asks for far less than the first size; the client area must stay as it was.
        MoveWindow(d, outer.left, outer.top, 120, 90, TRUE);
        EXPECT_EQ(client(d).cx, first.cx);
        EXPECT_EQ(client(d).cy, first.cy);
        // Grows from the outer size measured before the attempt to shrink, by 200 and 80. The
        // checks use the client gain that really came out, dx and dy, and not the numbers asked
        // for.
        MoveWindow(d, outer.left, outer.top, outer.right - outer.left + 200, outer.bottom - outer.top + 80, TRUE);
        const SIZE grown = client(d);
        const int dx = grown.cx - first.cx, dy = grown.cy - first.cy;
        EXPECT_GE(dx, 200);
        const RECT available2 = rectOf(d, IDC_CT_AVAILABLE), chosen2 = rectOf(d, IDC_CT_CHOSEN);
        const int gainedA = (available2.right - available2.left) - (available.right - available.left);
        const int gainedC = (chosen2.right - chosen2.left) - (chosen.right - chosen.left);
        // More than a quarter each means that neither list takes all the width: with dx = 200 both
        // must gain over 50, and an even split of 100 each passes.
        EXPECT_GT(gainedA, dx / 4);
        EXPECT_GT(gainedC, dx / 4);
        // A tolerance of 2 leaves room for rounding when the width is divided.
        EXPECT_NEAR(chosen2.right - chosen.right, dx, 2) << "the chosen list reaches the right edge";
        EXPECT_EQ(available2.bottom - available.bottom, dy);
        EXPECT_EQ(chosen2.bottom - chosen.bottom, dy);
        // The columns button moves down by dy with the bottom edge. OK moves right by dx and keeps
        // its top, so it is tied to the upper right corner.
        EXPECT_EQ(rectOf(d, IDC_CT_COLUMNS).top - columns.top, dy);
        EXPECT_EQ(rectOf(d, IDOK).left - ok.left, dx);
        EXPECT_EQ(rectOf(d, IDOK).top, ok.top);
        if (const char* folder = std::getenv("TESSAMAR_GRAB_DIR"))
            platform::ui::WidgetOf(d)->window()->grab().save(QString(folder) + "/composite-grown.png");
        SendCommand(d, IDCANCEL);
    });
}

}  // namespace

// The option desk's settings sheet offscreen: its pages and first area per mode and table, the name
// of a new template and the checks of OK, what OK and Cancel leave in the template, and the look page's
// preview painted in the look being edited.
#include "terminal/tableview/ui/OptCalcSettingsSheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/UiSheet.h"
#include "common/UiSupport.h"
#include "platform/ui/controls/Host.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/Tab.h"
#include "terminal/res/options/Resource.h"

namespace {

// The message boxes shown since the list was last cleared, as "caption: text", in the order they
// came up.
std::vector<std::string> g_boxes;
// Stands in for the real message box. It answers IDOK at once, so a refused OK leaves its text
// here and does not stop the test at a modal box.
int RecordBox(HWND, const char* text, const char* caption, UINT) {
    g_boxes.push_back(std::string(caption) + ": " + text);
    return IDOK;
}

// Gives each test a fresh template with known columns and records message boxes in place of
// showing them. The static helpers talk to the sheet and its pages by window messages, as a user's
// input would, so the tests go through the pages' own handlers.
class OptCalcSettingsSheetTest : public testing::Test {
protected:
    // The handler in force before is kept for TearDown. The futures table gets three columns with
    // the last one switched off and the options table gets one, so a count of 3 or 1 tells which
    // table a page is showing.
    void SetUp() override {
        g_boxes.clear();
        m_previous = platform::SetMessageBoxHandler(&RecordBox);
        m_data.SetName("Мой");
        m_data.GetColumnSets()["FUTURES_CALCOPTION"].columns = {
            {true, "I_NAME"}, {true, "I_BID"}, {false, "I_ASK"}};
        m_data.GetColumnSets()["OPTION_CALCOPTION"].columns = {{true, "I_STRIKE"}};
    }
    // The handler is process-wide, so the previous one is put back for whatever test runs next.
    void TearDown() override { platform::SetMessageBoxHandler(m_previous); }

    // Shows the sheet, runs the steps in act and returns how it ended: 1 after OK was accepted, 2
    // when the steps leave it open or OK was refused.
    static int Run(COptCalcSettingsSheet& sheet, const std::function<void(HWND)>& act) {
        return testing_support::RunSheet(sheet, act);
    }
    // Switches the sheet to the page and returns that page's window. The switch has to come first,
    // because the second message reports the current page; it also means that asking for a page
    // changes the active one.
    static HWND Page(HWND sheet, int index) {
        SendMessage(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
        return reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    }
    // Sends the notification straight to the page without touching the control, for cases where
    // the control's state was set by a message beforehand.
    static void Command(HWND page, int id, WORD code = BN_CLICKED) {
        SendMessage(page, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
    }
    // Goes through the button itself, so a check box changes its own state before the page hears
    // of the click.
    static void Click(HWND page, int id) { SendDlgItemMessage(page, id, BM_CLICK, 0, 0); }
    // CB_SETCURSEL does not notify the parent, so the change has to be announced separately or the
    // page would keep showing the former area.
    static void ChooseArea(HWND page, int area) {
        SendDlgItemMessage(page, IDC_OPTCALC_AREA, CB_SETCURSEL, static_cast<WPARAM>(area), 0);
        Command(page, IDC_OPTCALC_AREA, CBN_SELCHANGE);
    }
    // As a click on the tab tells the page.
    static void ChooseTab(HWND page, int tab) {
        // Selecting a tab by message sends no TCN_SELCHANGE either, so the notice is built by hand
        // with the control's window and id.
        SendDlgItemMessage(page, IDC_OPTCALC_TABS, TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
        NMHDR notice{GetDlgItem(page, IDC_OPTCALC_TABS), static_cast<UINT_PTR>(IDC_OPTCALC_TABS),
                     TCN_SELCHANGE};
        SendMessage(page, WM_NOTIFY, IDC_OPTCALC_TABS, reinterpret_cast<LPARAM>(&notice));
    }
    static bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
    // Reads the control's own style bit. IsWindowVisible would also depend on the parents being
    // shown, and so could not tell a hidden control from one on a hidden page.
    static bool Visible(HWND page, int id) {
        return (GetWindowLong(GetDlgItem(page, id), GWL_STYLE) & WS_VISIBLE) != 0;
    }
    static int Selection(HWND page, int id) {
        return static_cast<int>(SendDlgItemMessage(page, id, CB_GETCURSEL, 0, 0));
    }
    static int Items(HWND page) {
        return static_cast<int>(SendDlgItemMessage(page, IDC_OPTCALC_COLUMNS, LVM_GETITEMCOUNT, 0, 0));
    }
    // A list view keeps its check box as a state image: image 1 is the empty box and image 2 the
    // ticked one. The mask limits the change to that image, so selection and focus stay as they
    // are.
    static void SetChecked(HWND page, int item, bool checked) {
        LVITEM state{};
        state.stateMask = LVIS_STATEIMAGEMASK;
        state.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
        SendDlgItemMessage(page, IDC_OPTCALC_COLUMNS, LVM_SETITEMSTATE, static_cast<WPARAM>(item),
                           reinterpret_cast<LPARAM>(&state));
    }
    // Selects and focuses the row, so the Up and Down buttons have a row to act on.
    static void Select(HWND page, int item) {
        LVITEM state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendDlgItemMessage(page, IDC_OPTCALC_COLUMNS, LVM_SETITEMSTATE, static_cast<WPARAM>(item),
                           reinterpret_cast<LPARAM>(&state));
    }
    // Returns the pixels of the preview list alone. With the environment variable set, it also
    // saves a picture of the whole sheet under the given name, for looking at by eye.
    static QImage Preview(HWND page, const char* picture) {
        const HWND list = GetDlgItem(page, IDC_OPTCALC_PREVIEW);
        const QImage image = testing_support::ClientOf(list)->grab().toImage();
        if (const char* folder = std::getenv("TESSAMAR_GRAB_DIR"))
            testing_support::ClientOf(page)->window()->grab().save(QString(folder) + "/" + picture + ".png");
        return image;
    }
    // Looks for one pixel of exactly this colour and stops at the first. Blended edge pixels do
    // not count, so the colours asked for should be ones that fill an area or a line.
    static bool Shows(const QImage& image, COLORREF colour) {
        const QColor wanted(GetRValue(colour), GetGValue(colour), GetBValue(colour));
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == wanted) return true;
        return false;
    }

    // The template handed to the sheets by reference; what OK or Cancel does to it can be read
    // here after the run.
    COptCalcTemplateData m_data;

private:
    platform::MessageBoxHandler m_previous = nullptr;
};

// The proposed name is written to the template by the sheet's constructor, so the first part needs
// no modal run. The later parts press OK with various names and follow the boxes and the result.
TEST_F(OptCalcSettingsSheetTest, ANewTemplateTakesTheFirstFreeNumberedNameAndOKChecksTheName) {
    // The lowest free number wins. With 1 and 2 taken the proposal is 3; with the bare name and 2
    // taken it is 1, since the name without a number occupies none.
    struct Case {
        std::vector<std::string> names;
        const char* proposed;
    } cases[] = {{{}, "Новый шаблон 1"},
                 {{"Новый шаблон 1", "Новый шаблон 2"}, "Новый шаблон 3"},
                 {{"Новый шаблон", "Новый шаблон 2"}, "Новый шаблон 1"}};
    for (const Case& c : cases) {
        COptCalcTemplateData data;
        COptCalcSettingsSheet sheet(kTemplateSheetNew, data, &c.names, "", "", nullptr);
        EXPECT_EQ(data.GetName(), c.proposed);
        EXPECT_EQ(sheet.GetPageCount(), 2);
    }

    // A renamed template may not take another's name, may keep its own; a new one needs a name.
    const std::vector<std::string> names = {"Мой", "Чужой"};
    // The list of taken names includes the template's own "Мой", so the uniqueness check has to
    // make an exception for it in edit mode.
    COptCalcSettingsSheet edit(kTemplateSheetEdit, m_data, &names, "", "", nullptr);
    std::vector<std::string> steps;
    EXPECT_EQ(Run(edit,
                  [&](HWND sheet) {
                      // Three tries in one run: another template's name, an empty one, then its
                      // own. The first two must leave the sheet open for the next try.
                      for (const char* name : {"Чужой", "", "Мой"}) {
                          SetDlgItemText(Page(sheet, 0), IDC_OPTCALC_NAME, name);
                          SendMessage(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
                          steps.push_back(edit.GetResult() == 1 ? "closed" : "open");
                          // Once OK has been accepted the sheet is finished, so no further page is
                          // asked for.
                          if (edit.GetResult() == 1) break;
                      }
                  }),
              1);
    EXPECT_EQ(steps, (std::vector<std::string>{"open", "open", "closed"}));
    // Two refusals give two boxes, in the order of the tries; the accepted name adds none.
    EXPECT_EQ(g_boxes, (std::vector<std::string>{"Ошибка: Имя шаблона должно быть уникальным.",
                                                 "Ошибка: Необходимо ввести название шаблона."}));
    EXPECT_EQ(m_data.GetName(), "Мой");

    // A name that cannot be its file's and that the edit's filter lets through (it strips "." and "/")
    // is refused with the reason.
    for (const std::string& name : {std::string("a\x01b"), std::string(201, 'n')}) {
        // One name holds a control character and the other is 201 characters long. Each gets a new
        // sheet and an emptied box list, so the single box counted below belongs to this name.
        SCOPED_TRACE(name);
        g_boxes.clear();
        COptCalcTemplateData data;
        COptCalcSettingsSheet sheet(kTemplateSheetNew, data, &names, "", "", nullptr);
        EXPECT_EQ(Run(sheet,
                      [&](HWND window) {
                          SetDlgItemText(Page(window, 0), IDC_OPTCALC_NAME, name.c_str());
                          SendMessage(window, PSM_PRESSBUTTON, PSBTN_OK, 0);
                      }),
                  2);
        ASSERT_EQ(g_boxes.size(), 1u);
        // Only the start of the text is compared, as the reason after it differs with the name;
        // rfind from position 0 matches at the very beginning or not at all.
        EXPECT_EQ(g_boxes[0].rfind("Ошибка: Имя ", 0), 0u) << g_boxes[0];
        EXPECT_NE(data.GetName(), name);
    }
}

TEST_F(OptCalcSettingsSheetTest, EachWindowTableOpensItsAreaAndTheQuotesHaveNoColumnsPage) {
    // Each row gives the mode and the window's table, then what the sheet should show. In edit
    // mode the table is ignored: OPTION_CALCOPTION there opens area 0 and the three futures
    // columns, while in a window's own mode it opens area 1 and its single column.
    struct Case {
        int mode;
        const char* table;
        int pages, area, activePage;
        bool nameEnabled, columnsEnabled;
        int columns;
    } cases[] = {
        {kTemplateSheetOwn, "QUOTES", 1, 2, 0, false, false, 0},
        {kTemplateSheetOwn, "ANY", 2, 4, 0, false, false, 0},
        {kTemplateSheetOwn, "OPTION_CALCOPTION", 2, 1, 0, false, true, 1},
        {kOptCalcSheetOwnColumns, "FUTURES_CALCOPTION", 2, 0, 1, true, true, 3},
        {kTemplateSheetEdit, "OPTION_CALCOPTION", 2, 0, 0, true, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const std::vector<std::string> names = {"Мой"};
        COptCalcSettingsSheet sheet(c.mode, m_data, &names, "", c.table, nullptr);
        EXPECT_EQ(Run(sheet,
                      [&](HWND window) {
                          EXPECT_EQ(sheet.GetPageCount(), c.pages);
                          // Has to be read before the first call of Page, which would move the
                          // sheet off the page it opened on.
                          EXPECT_EQ(sheet.GetActiveIndex(), c.activePage);
                          const HWND look = Page(window, 0);
                          EXPECT_EQ(Selection(look, IDC_OPTCALC_AREA), c.area);
                          EXPECT_EQ(Visible(look, IDC_OPTCALC_TABS), c.area == 1);
                          EXPECT_EQ(Enabled(look, IDC_OPTCALC_NAME), c.nameEnabled);
                          std::vector<int> topics;
                          // The opener is shared by the sheets and captures a local vector by
                          // reference, so it is cleared right after the help message, before that
                          // vector goes out of scope.
                          COptCalcSettingsSheet::HelpOpener() = [&](int topic) { topics.push_back(topic); };
                          SendMessage(window, WM_HELP, 0, 0);
                          COptCalcSettingsSheet::HelpOpener() = nullptr;
                          EXPECT_EQ(topics, std::vector<int>{10011}) << "the sheet's page of the manual";
                          // The quotes have the look page alone, and the checks below need a
                          // second page.
                          if (c.pages < 2) return;
                          const HWND columns = Page(window, 1);
                          EXPECT_EQ(Enabled(columns, IDC_OPTCALC_COLUMNS), c.columnsEnabled);
                          // The columns page shows the name field in edit mode alone, whereas the
                          // look page has it in each mode and merely disables it.
                          EXPECT_EQ(Visible(columns, IDC_OPTCALC_NAME), c.mode == kTemplateSheetEdit);
                          EXPECT_EQ(Items(columns), c.columns);
                      }),
                  2);
    }
}

// The same edits are made twice, first left without OK and then confirmed, each time on a fresh
// copy of the template. The first pass proves that the pages work on copies, the second that those
// copies are written back.
TEST_F(OptCalcSettingsSheetTest, OKWritesTheEditedLookAndColumnsAndCancelLeavesTheTemplateAsItWas) {
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        COptCalcTemplateData data = m_data;
        // The grid is switched on so that the click below surely turns it off. The wrong kind in
        // slot 3 shows whether the records were written: OK restores the kind that belongs to the
        // position, Cancel leaves this one.
        data.GetViewSettings()[1].useGrid = true;
        data.GetViewSettings()[3].kind = kOptCalcFutures;
        COptCalcSettingsSheet sheet(kTemplateSheetOwn, data, nullptr, "", "FUTURES_CALCOPTION", nullptr);
        // Replaces the font dialog. Returning true means accepted, so the height and colour set
        // here must reach the record being edited.
        sheet.GetWindowPage().SetFontChooser([](HWND, LOGFONT& font, COLORREF& colour) {
            font.lfHeight = -30;
            colour = RGB(1, 2, 3);
            return true;
        });
        Run(sheet, [&](HWND window) {
            const HWND look = Page(window, 0);
            // Area 1 is the options and tab 1 the Strike part, so the header font chosen next
            // belongs to subSettings[1].
            ChooseArea(look, 1);
            ChooseTab(look, 1);
            Click(look, IDC_OPTCALC_GRID);
            // Without the grid its colours have no use, and their buttons are disabled at once.
            EXPECT_FALSE(Enabled(look, IDC_OPTCALC_BACKGROUND));
            EXPECT_FALSE(Enabled(look, IDC_OPTCALC_HGRID));
            Click(look, IDC_OPTCALC_HEADER_FONT);
            EXPECT_EQ(sheet.GetWindowPage().GetSubSettings(), 1);

            // A cleared column and another moved keep both; nothing moves above the first or below
            // the last.
            const HWND columns = Page(window, 1);
            ASSERT_EQ(Items(columns), 3);
            // From name, bid, ask: clearing the first and moving bid down gives name (off), ask
            // (off), bid (on). The next two moves, up from row 0 and down from row 2, change
            // nothing.
            SetChecked(columns, 0, false);
            Select(columns, 1);
            Click(columns, IDC_OPTCALC_DOWN);
            Select(columns, 0);
            Click(columns, IDC_OPTCALC_UP);
            Select(columns, 2);
            Click(columns, IDC_OPTCALC_DOWN);
            if (confirm) SendMessage(window, PSM_PRESSBUTTON, PSBTN_OK, 0);
        });
        EXPECT_EQ(sheet.GetResult(), confirm ? 1 : 2);
        if (!confirm) {
            EXPECT_TRUE(data.GetViewSettings()[1].useGrid);
            EXPECT_NE(data.GetViewSettings()[1].subSettings[1].headerFont.lfHeight, -30);
            EXPECT_EQ(data.GetViewSettings()[3].kind, kOptCalcFutures);
            // Neither the cleared check nor the new order got through, so the set equals the
            // fixture's.
            EXPECT_EQ(data.GetColumnSets()["FUTURES_CALCOPTION"].columns,
                      m_data.GetColumnSets()["FUTURES_CALCOPTION"].columns);
            continue;
        }
        const SOptCalcViewSettings& options = data.GetViewSettings()[1];
        EXPECT_FALSE(options.useGrid);
        EXPECT_EQ(options.subSettings[1].headerFont.lfHeight, -30);
        EXPECT_EQ(options.subSettings[1].headerFontColor, RGB(1, 2, 3));
        EXPECT_NE(options.subSettings[0].headerFont.lfHeight, -30) << "Call is not Strike";
        EXPECT_NE(options.subSettings[2].headerFont.lfHeight, -30) << "nor Put";
        EXPECT_TRUE(data.GetViewSettings()[0].useGrid) << "another area";
        // The kind follows the position in the array, so slot 3 is the portfolio again in spite of
        // the futures kind put there above.
        const int kinds[] = {kOptCalcFutures, kOptCalcOptions, kOptCalcQuotes, kOptCalcPortfolio,
                             kOptCalcModulator};
        for (size_t i = 0; i < 5; ++i) EXPECT_EQ(data.GetViewSettings()[i].kind, kinds[i]) << i;
        const std::vector<SOptCalcColumn> expected = {{false, "I_NAME"}, {false, "I_ASK"}, {true, "I_BID"}};
        EXPECT_EQ(data.GetColumnSets()["FUTURES_CALCOPTION"].columns, expected);
        EXPECT_EQ(data.GetName(), "Мой") << "a window's own template keeps its name";
    }
}

TEST_F(OptCalcSettingsSheetTest, ACancelledFontDialogAndATableWithoutColumnsLeaveTheirRecordsAsTheyWere) {
    // The values before the edit, taken by copy so that they can be compared after the run.
    const LOGFONT row = m_data.GetViewSettings()[0].subSettings[0].rows.row.font;
    const COLORREF colour = m_data.GetViewSettings()[0].subSettings[0].rows.row.fontColor;
    COptCalcSettingsSheet sheet(kTemplateSheetEdit, m_data, nullptr, "", "", nullptr);
    // Changes both arguments and then reports a cancel. The page must therefore drop what the
    // chooser wrote and rely on its answer.
    sheet.GetWindowPage().SetFontChooser([](HWND, LOGFONT& font, COLORREF& chosen) {
        font.lfHeight = -40;
        chosen = RGB(9, 9, 9);
        return false;
    });
    std::map<std::string, SOptCalcColumnSet> sets;
    Run(sheet, [&](HWND window) {
        Click(Page(window, 0), IDC_OPTCALC_ROW_FONT);
        const HWND columns = Page(window, 1);
        // Entry 2 is the portfolio, for which the template has no columns. Switching to it must
        // show an empty list and must not carry the three futures columns over.
        SendDlgItemMessage(columns, IDC_OPTCALC_TABLE, CB_SETCURSEL, 2, 0);
        Command(columns, IDC_OPTCALC_TABLE, CBN_SELCHANGE);
        EXPECT_EQ(Items(columns), 0);
        // Copied while the sheet is still running, after the switch of tables, so it holds both
        // the table left and the table entered.
        sets = sheet.GetColumnsPage()->GetColumns();
    });
    // The page's working copy is checked, not the template: without OK the template would be
    // unchanged even if the cancelled font had been taken.
    const SOptCalcSubSettings& edited = sheet.GetWindowPage().GetWorkingCopy()[0].subSettings[0];
    EXPECT_EQ(edited.rows.row.font.lfHeight, row.lfHeight);
    EXPECT_EQ(edited.rows.row.fontColor, colour);
    ASSERT_EQ(sets.count("PORTFOLIO_CALCOPTION"), 1u) << "an empty set for the portfolio";
    EXPECT_TRUE(sets["PORTFOLIO_CALCOPTION"].columns.empty());
    EXPECT_EQ(sets["FUTURES_CALCOPTION"].columns.size(), 3u);
}

TEST_F(OptCalcSettingsSheetTest, ThePreviewIsPaintedInTheLookBeingEdited) {
    // Four colours that differ from one another, so finding one in the picture shows that its own
    // setting was used.
    SOptCalcViewSettings& futures = m_data.GetViewSettings()[0];
    futures.useGrid = true;
    futures.vGridColor = RGB(250, 0, 250);
    futures.hGridColor = RGB(0, 0, 250);
    futures.bgColor = RGB(200, 100, 0);
    futures.subSettings[0].rows.row.color = RGB(250, 250, 200);
    COptCalcSettingsSheet sheet(kTemplateSheetOwn, m_data, nullptr, "", "FUTURES_CALCOPTION", nullptr);
    Run(sheet, [&](HWND window) {
        const HWND look = Page(window, 0);
        // Lets pending paint events run before the picture is taken.
        testing_support::Pump(50);
        QImage image = Preview(look, "optcalc-settings-grid");
        for (const COLORREF colour : {RGB(250, 0, 250), RGB(0, 0, 250), RGB(200, 100, 0), RGB(250, 250, 200)})
            EXPECT_TRUE(Shows(image, colour)) << std::hex << colour;

        Click(look, IDC_OPTCALC_GRID);
        testing_support::Pump(50);
        image = Preview(look, "optcalc-settings-nogrid");
        // With the grid off, the two line colours and the background must be gone. The row colour
        // is left out, since it does not depend on the grid.
        for (const COLORREF colour : {RGB(250, 0, 250), RGB(0, 0, 250), RGB(200, 100, 0)})
            EXPECT_FALSE(Shows(image, colour)) << std::hex << colour;

        // A row colour chosen in the colour dialog shows at once.
        QTimer answer;
        // The colour dialog is modal, so it has to be answered from a timer that runs inside its
        // event loop. The timer polls until the dialog is the active modal window and stops before
        // accepting, so it answers once.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
                answer.stop();
                dialog->setCurrentColor(QColor(10, 20, 240));
                dialog->accept();
            }
        });
        answer.start(10);
        // A press and a release make up the click, sent to the colour button itself so that it
        // opens its dialog.
        const HWND row = GetDlgItem(look, IDC_OPTCALC_ROW_COLOR);
        SendMessage(row, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        SendMessage(row, WM_LBUTTONUP, 0, 0);
        // The working copy is the sign that the choice has arrived; the preview is pumped and
        // grabbed after that.
        ASSERT_TRUE(testing_support::WaitUntil(
            [&] {
                return sheet.GetWindowPage().GetWorkingCopy()[0].subSettings[0].rows.row.color ==
                       RGB(10, 20, 240);
            },
            10000));
        testing_support::Pump(50);
        EXPECT_TRUE(Shows(Preview(look, "optcalc-settings-row"), RGB(10, 20, 240)));
        EXPECT_EQ(m_data.GetViewSettings()[0].subSettings[0].rows.row.color, RGB(250, 250, 200))
            << "nothing reaches the template before OK";
    });
}

}  // namespace

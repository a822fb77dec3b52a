// The extended book's settings sheet offscreen: its name checks per mode, the wide-book warning, what
// OK, Cancel and unvisited pages leave in the template, and each page's controls as the user drives
// them.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/UiSheet.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Header.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "terminal/orderbook/ui/OrderBookExColorPage.h"
#include "terminal/orderbook/ui/OrderBookExSettingsSheet.h"
#include "terminal/orderbook/ui/OrderBookExTradePage.h"
#include "terminal/orderbook/ui/OrderBookExViewPages.h"
#include "terminal/res/orderbook/BookSettingsResource.h"
#include "terminal/templates/ui/TemplateSettingsSheet.h"

namespace {

// The message boxes the sheet showed, as "caption: text"; each answered with OK.
std::vector<std::string> g_boxes;
// Takes the place of the real message box, so a sheet that complains does not wait for a user. It
// is a plain function because the handler is set by its address, and that is why the texts go to a
// global. Both strings must be non-null, as they are joined into a std::string.
int RecordBox(HWND, const char* text, const char* caption, UINT) {
    g_boxes.push_back(std::string(caption) + ": " + text);
    return IDOK;
}

// Runs a real settings sheet and drives it with window messages, as a user would with the mouse
// and keyboard. The box handler is swapped before each test and put back after it, so tests
// neither block on a box nor see one recorded earlier.
class OrderBookExSettingsSheet : public testing::Test {
protected:
    void SetUp() override {
        g_boxes.clear();
        m_previous = platform::SetMessageBoxHandler(&RecordBox);
    }
    void TearDown() override { platform::SetMessageBoxHandler(m_previous); }

    // Opens the sheet, calls act with its window while it is open, and returns how it ended: 1
    // after an accepted OK, 2 when act finishes without one. Template values that OK writes can
    // therefore be checked only after Run returns.
    static int Run(CTemplateSettingsSheet& sheet, const std::function<void(HWND)>& act) {
        return testing_support::RunSheet(sheet, act);
    }
    // Switches to the page before asking for its handle, so every call counts as showing that
    // page. Tests about unvisited pages depend on not calling this for them.
    static HWND Page(HWND sheet, int index) {
        SendMessage(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
        return reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    }
    // Clicks as the mouse does: a check box flips from its present state, so two clicks restore
    // it.
    static void Click(HWND page, int id) { SendDlgItemMessage(page, id, BM_CLICK, 0, 0); }
    static bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
    static bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
    static std::string Text(HWND page, int id) { return OrderBookExItemText(page, id); }
    // OK may be refused, in which case the sheet stays open and can be used further.
    // sheet.GetResult() turns to 1 only once it was accepted.
    static void PressOK(HWND sheet) { SendMessage(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0); }

    // The test framework builds a new fixture for each test, so this template starts from its
    // defaults every time.
    CTemplateData_OrderBookEx m_data;

private:
    platform::MessageBoxHandler m_previous = nullptr;
};

TEST_F(OrderBookExSettingsSheet, ANewTemplateTakesAFreeNameAndRefusesAnEmptyOrTakenOne) {
    m_data.SetName("Старый");
    const std::vector<std::string> names = {"Исходный", "Новый шаблон", "Мой"};
    CPropertySheet_OrderBookExSettings sheet(kOrderBookExSettingsNew, m_data, &names, "Новый шаблон", 0);
    // The free name is chosen in the constructor, before any window exists: "Новый шаблон" is in
    // the list, so " 1" is added, and the template's old name is replaced.
    EXPECT_EQ(m_data.GetName(), "Новый шаблон 1");
    std::vector<std::string> steps;
    const int result = Run(sheet, [&](HWND window) {
        const HWND colors = Page(window, 0);
        EXPECT_EQ(Text(colors, IDC_OBEX_NAME), "Новый шаблон 1");
        EXPECT_TRUE(Enabled(colors, IDC_OBEX_NAME));
        // An empty, a taken and a free name in one open sheet. The first two are refused with a
        // box each and leave the sheet open for the next try; the third closes it.
        for (const char* name : {"", "Мой", "Свой"}) {
            SetDlgItemText(colors, IDC_OBEX_NAME, name);
            PressOK(window);
            steps.push_back(sheet.GetResult() == 1 ? "closed" : "open");
        }
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(steps, (std::vector<std::string>{"open", "open", "closed"}));
    EXPECT_EQ(g_boxes, (std::vector<std::string>{"Ошибка: Необходимо ввести название шаблона.",
                                                 "Ошибка: Имя шаблона должно быть уникальным."}));
    EXPECT_EQ(m_data.GetName(), "Свой");
}

TEST_F(OrderBookExSettingsSheet, AnEditedTemplateKeepsItsOwnNameButNotAnothers) {
    m_data.SetName("Мой");
    // The template's own name is in the list too, so the uniqueness check has to leave it out in
    // edit mode.
    const std::vector<std::string> names = {"Исходный", "Мой", "Чужой"};
    CPropertySheet_OrderBookExSettings sheet(kOrderBookExSettingsEdit, m_data, &names, "", 0);
    std::vector<std::string> steps;
    EXPECT_EQ(Run(sheet,
                  [&](HWND window) {
                      // The other pages' fields show the name the colour page edits.
                      SetDlgItemText(Page(window, 0), IDC_OBEX_NAME, "Чужой");
                      // Fetching page 3 makes it current, and its name field must already show the
                      // text typed on page 0.
                      EXPECT_EQ(Text(Page(window, 3), IDC_OBEX_NAME), "Чужой");
                      PressOK(window);
                      steps.push_back(sheet.GetResult() == 1 ? "closed" : "open");
                      // Back to page 0, where the name is edited. The own name is then accepted
                      // without a second box.
                      SetDlgItemText(Page(window, 0), IDC_OBEX_NAME, "Мой");
                      PressOK(window);
                  }),
              1);
    // Only the refused attempt is recorded as a step; the accepted one shows in Run's result of 1.
    EXPECT_EQ(steps, std::vector<std::string>{"open"});
    EXPECT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(m_data.GetName(), "Мой");
}

TEST_F(OrderBookExSettingsSheet, AWideBookCannotShowEmptyRowsWhetherOrNotTheViewPageWasShown) {
    // Run both ways because an unvisited page has no controls to take the value from: the flag
    // must reach the template in either case.
    for (const bool visitView : {false, true}) {
        g_boxes.clear();
        CTemplateData_OrderBookEx data;
        data.SetName("");
        data.GetView().hideEmptyRows = false;
        // The last argument is the book's width in price steps, and 51 is the first value over the
        // limit of 50. There is no name list, and the empty name is not refused in this mode, so
        // the width box is the only one.
        CPropertySheet_OrderBookExSettings sheet(kOrderBookExSettingsOwn, data, nullptr, "", 51);
        EXPECT_EQ(Run(sheet,
                      [&](HWND window) {
                          // A book's own settings have no template name to edit, so the field is
                          // disabled.
                          EXPECT_FALSE(Enabled(Page(window, 0), IDC_OBEX_NAME));
                          if (visitView) {
                              // The view page still shows the stored value; the flag is forced on
                              // at OK, not when the page opens.
                              EXPECT_FALSE(Checked(Page(window, 1), IDC_OBEX_HIDEROWS));
                          }
                          PressOK(window);
                      }),
                  1)
            << visitView;
        EXPECT_TRUE(data.GetView().hideEmptyRows) << visitView;
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_NE(g_boxes[0].find("превышает 50 шагов цены"), std::string::npos);
    }
    // Fifty steps may show them.
    CTemplateData_OrderBookEx data;
    data.GetView().hideEmptyRows = false;
    CPropertySheet_OrderBookExSettings sheet(kOrderBookExSettingsOwn, data, nullptr, "", 50);
    Run(sheet, [&](HWND window) { PressOK(window); });
    EXPECT_FALSE(data.GetView().hideEmptyRows);
}

TEST_F(OrderBookExSettingsSheet, CancelAndUnvisitedPagesLeaveTheTemplateAsItWas) {
    // Default values, equal to m_data at this point, to compare with after the cancelled sheet.
    const CTemplateData_OrderBookEx before;
    {
        CPropertySheet_OrderBookExSettings sheet(kOrderBookExSettingsOwn, m_data, nullptr, "", 0);
        EXPECT_EQ(Run(sheet,
                      [&](HWND window) {
                          // One change on each of three pages, then act ends without OK. All three
                          // must be dropped, including those from pages already left.
                          Click(Page(window, 0), IDC_OBEX_GRID);
                          Click(Page(window, 1), IDC_OBEX_ONECLICK);
                          Click(Page(window, 2), IDC_OBEX_P_POSITION);
                      }),
                  2);
    }
    EXPECT_EQ(m_data.GetColors().useGrid, before.GetColors().useGrid);
    EXPECT_EQ(m_data.GetView().showOrderDialog, before.GetView().showOrderDialog);
    EXPECT_EQ(m_data.GetPanels().position, before.GetPanels().position);

    // Only the colour page is shown: the others' records stay, even a trade page's stored source.
    m_data.GetTradeParams().limitBase = 2;
    m_data.GetView().rowsCount = 33;
    CPropertySheet_OrderBookExSettings sheet(kOrderBookExSettingsOwn, m_data, nullptr, "", 0);
    EXPECT_EQ(Run(sheet,
                  [&](HWND window) {
                      Click(Page(window, 0), IDC_OBEX_GRID);
                      PressOK(window);
                  }),
              1);
    // One click flipped the grid, so the visited page was saved while the rest was left alone.
    EXPECT_EQ(m_data.GetColors().useGrid, !before.GetColors().useGrid);
    EXPECT_EQ(m_data.GetView().rowsCount, 33);
    EXPECT_EQ(m_data.GetTradeParams().limitBase, 2);
}

TEST_F(OrderBookExSettingsSheet, TheColourPageEnablesWhatItsSwitchesGovernAndRedrawsItsSample) {
    // The start values set up both states of the switches: grid and own-orders colour off, last
    // price on. The gradient runs from the buy price colour to white, chosen so that its steps
    // come out as whole numbers.
    m_data.GetColors().useGrid = false;
    m_data.GetColors().showLast = true;
    m_data.GetColors().useGradient = true;
    m_data.GetColors().gradient = RGB(255, 255, 255);
    m_data.GetColors().buyPrice = RGB(0, 100, 200);
    m_data.GetColors().lastPrice = RGB(10, 20, 30);
    m_data.GetColors().useOwnOrdersColor = false;
    CPropertySheet_OrderBookExSettings sheet(kOrderBookExSettingsOwn, m_data, nullptr, "", 0);
    // Set before the sheet runs. It changes the buy and sell labels of the colour page to their
    // repo wording, checked below.
    sheet.SetRepo(true);
    // Filled while the sheet is open and compared after it has closed. If an assertion inside the
    // lambda fails, only the lambda ends; the column then has too few entries and the comparison
    // still fails.
    std::vector<QRgb> priceColumn;
    Run(sheet, [&](HWND window) {
        const HWND page = Page(window, 0);
        EXPECT_FALSE(Enabled(page, IDC_OBEX_HGRID));
        EXPECT_FALSE(Enabled(page, IDC_OBEX_VGRID));
        // The own-orders switch governs the colour alone: the font button beside it stays enabled
        // while the switch is off.
        EXPECT_FALSE(Enabled(page, IDC_OBEX_OWN_COLOR));
        EXPECT_TRUE(Enabled(page, IDC_OBEX_OWN_FONT));
        EXPECT_TRUE(Enabled(page, IDC_OBEX_LAST_FONT));
        EXPECT_EQ(Text(page, IDC_OBEX_PBUY_LABEL), "Купля(К/П)");
        EXPECT_EQ(Text(page, IDC_OBEX_SELLVOL_LABEL), "Продажа(П/К)");
        Click(page, IDC_OBEX_GRID);
        Click(page, IDC_OBEX_SHOWLAST);
        EXPECT_TRUE(Enabled(page, IDC_OBEX_HGRID));
        EXPECT_FALSE(Enabled(page, IDC_OBEX_LAST));
        EXPECT_FALSE(Enabled(page, IDC_OBEX_LAST_FONT));
        // Turned on again before the sample is grabbed, as row 4 shows the last price colour only
        // while the last price is shown.
        Click(page, IDC_OBEX_SHOWLAST);
        const HWND list = GetDlgItem(page, IDC_OBEX_SAMPLE);
        platform::ui::WindowObject* object = platform::ui::FindWindow(list);
        ASSERT_NE(object, nullptr);
        const QImage image = object->Client()->grab().toImage();
        // With the environment variable set, the sample and the whole sheet are saved as pictures
        // for viewing. The result of the test does not depend on it.
        if (const char* folder = std::getenv("TESSAMAR_GRAB_DIR")) {
            object->Client()->grab().save(QString::fromLocal8Bit(folder) + "/obex-sample.png");
            platform::ui::FindWindow(window)->widget->grab().save(QString::fromLocal8Bit(folder) +
                                                                  "/obex-sheet.png");
        }
        // The price column's header wears the book's price mark, from the table views' header images.
        const HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
        EXPECT_NE(SendMessage(header, HDM_GETIMAGELIST, 0, 0), 0);
        HDITEM price{};
        // The mask tells the header which fields to fill; without HDI_IMAGE the image index would
        // stay 0.
        price.mask = HDI_FORMAT | HDI_IMAGE;
        ASSERT_TRUE(SendMessage(header, HDM_GETITEM, 1, reinterpret_cast<LPARAM>(&price)));
        EXPECT_TRUE(price.fmt & HDF_IMAGE);
        EXPECT_EQ(price.iImage, 10);
        // Row 4 is the last price; rows 5 to 7 go from (0, 100, 200) towards white. A fifth of the
        // distance is 51, 31 and 11, so row 5 is (51, 131, 211) and row 6 is (102, 162, 222).
        for (int row = 4; row < 8; ++row) {
            RECT cell{};
            // The message reads its request from the rectangle it fills: top is the subitem, here
            // the price column, and left the kind of rectangle. The reply overwrites both, so the
            // rectangle is set up anew for each row.
            cell.top = 1;
            cell.left = LVIR_BOUNDS;
            ASSERT_TRUE(SendMessage(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                                    reinterpret_cast<LPARAM>(&cell)));
            // Read near the cell's left edge at half its height. The mask removes the alpha byte,
            // which the expected values drop as well.
            priceColumn.push_back(image.pixel(cell.left + 4, (cell.top + cell.bottom) / 2) & 0xFFFFFF);
        }
    });
    // Row 4 the last price; then a fifth of the way to white at each row.
    EXPECT_EQ(priceColumn,
              (std::vector<QRgb>{qRgb(10, 20, 30) & 0xFFFFFF, qRgb(51, 131, 211) & 0xFFFFFF,
                                 qRgb(102, 162, 222) & 0xFFFFFF, qRgb(153, 193, 233) & 0xFFFFFF}));
}

TEST_F(OrderBookExSettingsSheet, ColourPageFontsStayInItsCopyUntilOK) {
    CPropertySheet_OrderBookExSettings sheet(kOrderBookExSettingsOwn, m_data, nullptr, "", 0);
    // Replaces the font dialog. Font and colour are changed through the references, and true means
    // the user accepted them.
    sheet.GetColorPage().SetFontChooser([](HWND, LOGFONT& font, COLORREF& colour) {
        font.lfHeight = -30;
        colour = RGB(1, 2, 3);
        return true;
    });
    Run(sheet, [&](HWND window) {
        Click(Page(window, 0), IDC_OBEX_ROW_FONT);
        // The choice is in the page's working copy at once, but the template must not have it
        // until OK is pressed.
        EXPECT_EQ(sheet.GetColorPage().GetWorkingCopy().rowFont.lfHeight, -30);
        EXPECT_NE(m_data.GetColors().rowFont.lfHeight, -30);
        PressOK(window);
    });
    EXPECT_EQ(m_data.GetColors().rowFont.lfHeight, -30);
    EXPECT_EQ(m_data.GetColors().rowText, RGB(1, 2, 3));
}

TEST_F(OrderBookExSettingsSheet, TheViewPageKeepsEachLayoutsColumnsAndHoldsTheRowLimit) {
    // Layout 1 is the vertical one, with 10 columns; the diagonal one has 15. The order dialog
    // starts on so that the one-click box, which means its opposite, turns it off.
    m_data.GetView().layout = 1;
    m_data.GetView().showOrderDialog = true;
    // A copy, not a reference: the template's record is changed by OK and is then compared with
    // this.
    const SOrderBookExView before = m_data.GetView();
    CPropertySheet_OrderBookExSettings sheet(kOrderBookExSettingsOwn, m_data, nullptr, "", 0);
    Run(sheet, [&](HWND window) {
        const HWND page = Page(window, 1);
        const HWND list = GetDlgItem(page, IDC_OBEX_COLUMNS);
        EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 10);
        // "Номер" fills the list but for a vertical scroll bar's room, once the page is shown.
        QCoreApplication::processEvents();
        RECT client{};
        GetClientRect(list, &client);
        EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0), client.right - GetSystemMetrics(SM_CXVSCROLL));
        // No item is selected yet, so there is nothing for either arrow to move.
        EXPECT_FALSE(Enabled(page, IDC_OBEX_UP));
        EXPECT_FALSE(Enabled(page, IDC_OBEX_DOWN));
        // The last item cannot go further down, the first not up.
        sheet.GetViewPage().FillColumnList(9);
        EXPECT_TRUE(Enabled(page, IDC_OBEX_UP));
        EXPECT_FALSE(Enabled(page, IDC_OBEX_DOWN));
        // Item 9 is the last of the 10, so its Down arrow is disabled and this click must do
        // nothing; the same goes for Up on item 0. The working copy is compared after both.
        Click(page, IDC_OBEX_DOWN);
        sheet.GetViewPage().FillColumnList(0);
        Click(page, IDC_OBEX_UP);
        EXPECT_EQ(sheet.GetViewPage().GetWorkingCopy().vertical, before.vertical);
        // Item 0 goes down and loses its mark; the diagonal layout is edited too, then back.
        Click(page, IDC_OBEX_DOWN);
        // Changes the check mark the way the list does it: state image 1 is unchecked and 2 is
        // checked. The index is picked against the old value, so the mark flips whichever way it
        // stood.
        LVITEM state{};
        state.stateMask = LVIS_STATEIMAGEMASK;
        state.state = INDEXTOSTATEIMAGEMASK(before.vertical[0].show ? 1 : 2);
        // The column that was item 0 is item 1 after the move, so that is where its mark is
        // changed.
        SendMessage(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
        Click(page, IDC_OBEX_DIAGONAL);
        // Changing the layout refills the list, so the vertical order and marks must have been
        // kept in the working copy by now.
        EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 15);
        sheet.GetViewPage().FillColumnList(3);
        Click(page, IDC_OBEX_UP);
        Click(page, IDC_OBEX_VERTICAL);
        // Back in the vertical layout, the moved column still has its new mark.
        EXPECT_EQ(SendMessage(list, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK),
                  static_cast<LRESULT>(INDEXTOSTATEIMAGEMASK(before.vertical[0].show ? 1 : 2)));
        Click(page, IDC_OBEX_ONECLICK);
        // Above the limit: OK accepts it without a box and stores 200.
        SetDlgItemText(page, IDC_OBEX_ROWS, "500");
        PressOK(window);
    });
    const SOrderBookExView& view = m_data.GetView();
    EXPECT_EQ(view.layout, 1);
    // The first two columns changed places. The second is compared by type and mark separately
    // because its mark was flipped as well.
    EXPECT_EQ(view.vertical[0], before.vertical[1]);
    EXPECT_EQ(view.vertical[1].type, before.vertical[0].type);
    EXPECT_NE(view.vertical[1].show, before.vertical[0].show);
    // Diagonal item 3 was moved up by one while that layout was shown; its order is saved although
    // the sheet closed with the vertical layout.
    EXPECT_EQ(view.diagonal[2], before.diagonal[3]);
    EXPECT_FALSE(view.showOrderDialog);
    EXPECT_EQ(view.rowsCount, 200);

    CPropertySheet_OrderBookExSettings again(kOrderBookExSettingsOwn, m_data, nullptr, "", 0);
    Run(again, [&](HWND window) {
        const HWND page = Page(window, 1);
        EXPECT_EQ(Text(page, IDC_OBEX_ROWS), "200");
        EXPECT_TRUE(Checked(page, IDC_OBEX_ONECLICK));
        // An empty field is stored as 0, and 0 is shown as an empty field again by the third
        // sheet.
        SetDlgItemText(page, IDC_OBEX_ROWS, "");
        PressOK(window);
    });
    EXPECT_EQ(m_data.GetView().rowsCount, 0);
    CPropertySheet_OrderBookExSettings third(kOrderBookExSettingsOwn, m_data, nullptr, "", 0);
    Run(third, [&](HWND window) { EXPECT_EQ(Text(Page(window, 1), IDC_OBEX_ROWS), ""); });
}

TEST_F(OrderBookExSettingsSheet, PanelFlagsWaitForOKButThePanelFontIsKeptAtOnce) {
    CPropertySheet_OrderBookExSettings sheet(kOrderBookExSettingsOwn, m_data, nullptr, "", 0);
    sheet.GetPanelPage().SetFontChooser([](HWND, LOGFONT& font, COLORREF& colour) {
        font.lfHeight = -21;
        colour = RGB(9, 8, 7);
        return true;
    });
    // Taken before the sheet opens, as the default of the flag does not matter here, only that it
    // stays.
    const bool position = m_data.GetPanels().position;
    // The sheet ends without OK. The flag's click is lost with the page's copy, while the font
    // went straight into the template and stays.
    EXPECT_EQ(Run(sheet,
                  [&](HWND window) {
                      const HWND page = Page(window, 2);
                      Click(page, IDC_OBEX_P_POSITION);
                      Click(page, IDC_OBEX_P_FONT);
                  }),
              2);
    EXPECT_EQ(m_data.GetPanels().position, position);
    EXPECT_EQ(m_data.GetPanels().font.lfHeight, -21);
    EXPECT_EQ(m_data.GetPanels().fontColor, RGB(9, 8, 7));

    CPropertySheet_OrderBookExSettings second(kOrderBookExSettingsOwn, m_data, nullptr, "", 0);
    Run(second, [&](HWND window) {
        Click(Page(window, 2), IDC_OBEX_P_FAST);
        Click(Page(window, 2), IDC_OBEX_P_USERS);
        PressOK(window);
    });
    // The template still had its default flags when the second sheet opened, so one click followed
    // by OK makes each differ from a fresh template.
    EXPECT_NE(m_data.GetPanels().fastPanel, CTemplateData_OrderBookEx().GetPanels().fastPanel);
    EXPECT_NE(m_data.GetPanels().usersPanel, CTemplateData_OrderBookEx().GetPanels().usersPanel);
}

TEST_F(OrderBookExSettingsSheet, TradeParametersOfferTheBoardsSourcesAndReportAnEmptyDayField) {
    // The board decides how many price sources are offered. Source 2 is the third entry, so it
    // exists for PSFU and PSOP but not for TQBR.
    for (const auto& [board, count] : {std::pair{"PSFU", 3}, std::pair{"PSOP", 3}, std::pair{"TQBR", 2}}) {
        CTemplateData_OrderBookEx data;
        data.GetTradeParams().marketCode = board;
        data.GetTradeParams().limitBase = 2;
        CPropertySheet_OrderBookExSettings sheet(kOrderBookExSettingsOwn, data, nullptr, "", 0);
        Run(sheet, [&](HWND window) {
            const HWND page = Page(window, 3);
            EXPECT_EQ(SendDlgItemMessage(page, IDC_OBEX_SOURCE, CB_GETCOUNT, 0, 0), count) << board;
            // With only two entries there is nothing to select for source 2, so the box has no
            // selection. OK must then keep the stored 2 instead of writing the missing selection.
            EXPECT_EQ(SendDlgItemMessage(page, IDC_OBEX_SOURCE, CB_GETCURSEL, 0, 0), count == 3 ? 2 : -1);
            PressOK(window);
        });
        EXPECT_EQ(data.GetTradeParams().limitBase, 2) << board;
        EXPECT_EQ(data.GetTradeParams().marketCode, board);
    }

    // A reference into the template: the checks after Run read what OK wrote.
    SOrderBookExTradeParams& params = m_data.GetTradeParams();
    params.limitOrdersActive = params.pendingOrdersActive = true;
    params.pendingDays = 5;
    params.limitDeviation = 12.5;
    params.pendingDeviation = 0.256;
    CPropertySheet_OrderBookExSettings sheet(kOrderBookExSettingsOwn, m_data, nullptr, "", 0);
    Run(sheet, [&](HWND window) {
        const HWND page = Page(window, 3);
        // Four characters may be typed; a longer stored value still shows whole.
        EXPECT_EQ(Text(page, IDC_OBEX_LO_VALUE), "12.50");
        EXPECT_EQ(Text(page, IDC_OBEX_PO_VALUE), "0.26");
        EXPECT_EQ(SendDlgItemMessage(page, IDC_OBEX_PO_VALUE, EM_GETLIMITTEXT, 0, 0), 4);
        EXPECT_EQ(Text(page, IDC_OBEX_PO_DAYS), "5");
        for (const int id : {IDC_OBEX_LO_SPIN, IDC_OBEX_PO_SPIN}) {
            // The spins are hidden but are still switched together with their fields, so visible
            // and enabled have to be checked separately.
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, id))) << id;
            EXPECT_TRUE(Enabled(page, id)) << "the spins follow their switch, out of sight: " << id;
        }
        // Turns limit orders off. The pending fields have their own switch and stay enabled.
        Click(page, IDC_OBEX_LO_ACTIVE);
        for (const int id :
             {IDC_OBEX_SOURCE, IDC_OBEX_LO_PERCENT, IDC_OBEX_LO_POINTS, IDC_OBEX_LO_VALUE, IDC_OBEX_LO_SPIN})
            EXPECT_FALSE(Enabled(page, id)) << id;
        EXPECT_TRUE(Enabled(page, IDC_OBEX_PO_DAYS));
        Click(page, IDC_OBEX_PO_ACTIVE);
        for (const int id :
             {IDC_OBEX_PO_PERCENT, IDC_OBEX_PO_POINTS, IDC_OBEX_PO_VALUE, IDC_OBEX_PO_SPIN, IDC_OBEX_PO_DAYS})
            EXPECT_FALSE(Enabled(page, id)) << id;
        // Turned on again, so that the points button below is enabled and the saved switch ends as
        // true.
        Click(page, IDC_OBEX_PO_ACTIVE);
        Click(page, IDC_OBEX_PO_POINTS);
        EXPECT_FALSE(Checked(page, IDC_OBEX_PO_PERCENT));
        // Emptied, the day field is not read, nor are the switches after it.
        SetDlgItemText(page, IDC_OBEX_PO_DAYS, "");
        // The box is ticked again, but the day field is already empty, so reading the page stops
        // before this switch. The saved value stays false from the first click.
        Click(page, IDC_OBEX_LO_ACTIVE);
        // This value is read before the day field, so 2.5 is saved in spite of the warning.
        SetDlgItemText(page, IDC_OBEX_LO_VALUE, "2.5");
        PressOK(window);
    });
    EXPECT_EQ(g_boxes, std::vector<std::string>{"Внимание: Некоторые значения вне допустимого диапазона."});
    // The emptied field gives 0, not the 5 stored before. OK still closes the sheet after the
    // warning.
    EXPECT_EQ(params.pendingDays, 0);
    EXPECT_FALSE(params.limitOrdersActive);
    EXPECT_TRUE(params.pendingOrdersActive);
    EXPECT_FALSE(params.pendingInPercent);
    EXPECT_DOUBLE_EQ(params.limitDeviation, 2.5);
}

}  // namespace

namespace {

// The chart's sheet over pages that stand in for the chart dialogs' ones: which it makes per mode.
TEST_F(OrderBookExSettingsSheet, TheChartSheetMakesItsTemplatePagesOnlyForATemplate) {
    std::vector<std::string> made;
    // Makes a page factory that logs its name when the sheet calls it. The log is captured by
    // reference and must outlive the sheets; the name is a literal captured by value. The panel
    // dialog's resource serves only to give the page something valid to load.
    const auto maker = [&](const char* name) {
        return [&made, name](CGraphSettingsSheet&, int) {
            made.push_back(name);
            return std::make_unique<platform::ui::PropertyPage>(IDD_OBEX_PANELS);
        };
    };
    // The factories go in the order window, graph, indicators, trade. The last member, the reset
    // callback, is left empty here and set below.
    CGraphSettingsSheet::SPages pages{
        maker("window"), maker("graph"), maker("indicators"), maker("trade"), {}};
    int resets = 0;
    pages.reset = [&](CTemplateData&) { ++resets; };
    const std::vector<std::string> names = {"Исходный", "Новый шаблон"};
    // The two conditions work independently: the sheet's own mode leaves out graph and indicators,
    // and noTradeInfo leaves out the trade page in any mode.
    struct SCase {
        int mode;
        bool noTradeInfo;
        std::vector<std::string> pages;
    } cases[] = {
        {kTemplateSheetOwn, false, {"window", "trade"}},
        {kTemplateSheetOwn, true, {"window"}},
        {kTemplateSheetEdit, false, {"window", "graph", "indicators", "trade"}},
        {kTemplateSheetNew, true, {"window", "graph", "indicators"}},
    };
    for (const SCase& c : cases) {
        // The log is shared by all cases, so it is emptied before each sheet is built.
        made.clear();
        CTemplateData_OrderBookEx chart;  // any template object does for the sheet
        CGraphSettingsSheet sheet(c.mode, chart, &names, "", c.noTradeInfo, pages);
        // The sheet is never run here: its pages are made in the constructor, which is also where
        // a new template gets its free name.
        EXPECT_EQ(made, c.pages) << c.mode;
        EXPECT_EQ(sheet.GetPageCount(), static_cast<int>(c.pages.size()));
        if (c.mode == kTemplateSheetNew) {
            EXPECT_EQ(chart.GetName(), "Новый шаблон 1");
        }
    }
    // Counted over all four sheets together: just one of them resets its template.
    EXPECT_EQ(resets, 1);

    // Its OK checks the name as the book's sheet does.
    CTemplateData_OrderBookEx chart;
    chart.SetName("Мой");
    CGraphSettingsSheet sheet(kTemplateSheetEdit, chart, &names, "", true, pages);
    // These pages have no name field, so the edited name is set on the sheet directly.
    sheet.SetEditedName("Новый шаблон");
    EXPECT_EQ(Run(sheet,
                  [&](HWND window) {
                      // "Новый шаблон" belongs to another template, so this OK shows the box and
                      // leaves the sheet open. The second name is free and closes it.
                      PressOK(window);
                      sheet.SetEditedName("Мой 2");
                      PressOK(window);
                  }),
              1);
    EXPECT_EQ(g_boxes, std::vector<std::string>{"Ошибка: Имя шаблона должно быть уникальным."});
    EXPECT_EQ(chart.GetName(), "Мой 2");
}

}  // namespace

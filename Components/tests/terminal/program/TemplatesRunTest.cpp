// View templates through the running program: the templates of the user's folder are read at start,
// and a table view opens with the default look and column templates of its table type.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <algorithm>
#include <string>

#include "common/TempDir.h"
#include "common/UiDialog.h"
#include "platform/text/Text.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/chartwindow/GraphTemplate.h"
#include "terminal/chartwindow/ui/GraphSettingsGraph.h"
#include "terminal/charts/ui/GraphSettingsIndicators.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/orderbook/ui/OrderBookViewEx.h"
#include "terminal/program/ChartTestSupport.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/charts/DialogResource.h"
#include "terminal/res/tableview/Resource.h"
#include "terminal/tableview/ui/TableView.h"
#include "terminal/templates/TemplateStore.h"

namespace {

using namespace program_test;

// Only the file name is converted from windows-1251 to UTF-8; the text is passed on as it stands.
// Call it before the program is run, because the user's folder is read at start and a file written
// later would not be in the store.
void WriteTemplate(const std::string& name, const std::string& text) {
    testing_support::WriteAll(GetTemplatesFolder() + platform::text::Cp1251ToUtf8(name), text);
}

// The function items of the indicator page's used tree.
std::vector<std::string> UsedFunctions(HWND page) {
    const HWND tree = GetDlgItem(page, IDC_GSI_USED);
    std::vector<std::string> labels;
    // The top level of the tree holds groups, so only their children are collected and a group's
    // own label never appears in the result. A tree without items gives an empty list, and one
    // group holding one function gives a list of one.
    for (HTREEITEM group = TreeRelative(tree, nullptr, TVGN_ROOT); group;
         group = TreeRelative(tree, group, TVGN_NEXT))
        for (HTREEITEM item = TreeRelative(tree, group, TVGN_CHILD); item;
             item = TreeRelative(tree, item, TVGN_NEXT))
            labels.push_back(TreeItemText(tree, item));
    return labels;
}

// A chart template's sheet: its look, series, indicator and trade-information pages.
constexpr int kSeriesPage = 1, kIndicatorsPage = 2;

// The sheet the manager's button opens: its caption kept, the tab of its page (the indicators unless
// told) clicked, `act` run on the page, then OK.
void OnSheet(program::CProgram& program, HWND manager, int button, const std::string& caption,
             const std::function<void(HWND page)>& act, int page = kIndicatorsPage) {
    // The tab is clicked before the page is fetched, so that `act` gets the page just brought up.
    // A fatal assertion inside `act` leaves only `act`: OK is still clicked afterwards and the
    // modal sheet does not stay open and hold up the run.
    EXPECT_TRUE(OnModalOfButton(program, manager, button, caption, [&](HWND sheet) {
        EXPECT_TRUE(ClickSheetTab(sheet, page));
        act(SheetPage(sheet));
        ClickButton(sheet, IDOK);
    })) << caption;
}

// The other fields of the demo's quotes tables, as a saved template lists them.
std::string Hidden() {
    // Each of these columns is written with visible="0", so a template that adds them to its own
    // visible ones still shows only the latter.
    std::string columns;
    for (const char* acronym :
         {"I_RID", "TRADEBOARD", "I_BID", "I_OFFER", "I_BIDDEPTH", "I_OFFERDEPTH", "I_MINSTEP", "I_LOTSIZE",
          "I_TIME", "I_SHORTNAME", "I_OPEN", "I_MIN", "I_MAX", "I_LASTVOLLOT", "I_BIDTOTALSIZE",
          "I_ASKTOTALSIZE", "I_PREVCLOSE", "I_SETTLETYPE", "I_ASK"})
        columns += std::string("<column visible=\"0\" acronym=\"") + acronym + "\"/>";
    return columns;
}

// The template files are written between the making of the demo run and its start, and the
// defaults are set between the load and the opening of the view. Both orders matter: the store is
// filled at start, and a view takes its default templates as it opens.
TEST(TemplatesRun, AViewOpensWithTheDefaultTemplatesOfItsTableTypeFromTheUsersFolder) {
    CDemoRun run;
    // The type="1" here is the table type that the default is later set for. The two visible
    // columns stand in the order I_LAST, I_NAME, which the opened view must keep.
    WriteTemplate("quotes_Мой.tc", R"(<?xml version="1.0" encoding="windows-1251"?>
<table_template_columns><column_settings type="1" use_num_column="0">
<column visible="1" acronym="I_LAST"/><column visible="1" acronym="I_NAME"/>)" +
                                       Hidden() + "</column_settings></table_template_columns>");
    // The colours are decimal RGB values: 657930 is 0x0A0A0A, a near black with 10 in each
    // channel, 16777215 is 0xFFFFFF, white, and 8421504 is 0x808080, a middle grey. With equal
    // channels the byte order makes no difference to the checks below.
    WriteTemplate("Тёмный.tv", R"(<table_template_view><view_settings bgcolor="657930" rowcolor="657930"
        rowfontcolor="16777215" focusrowcolor="8421504"/></table_template_view>)");
    // The root element is left open, so this is not well-formed XML. It must cost one line in the
    // event log and must not keep the two good templates from being read.
    WriteTemplate("Битый.tv", "<table_template_view>");
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CTemplateStore* store = GetTemplateStore();
        ASSERT_NE(store, nullptr);
        // Templates are looked up by kind and by file name without the extension, so
        // "quotes_Мой.tc" is found as "quotes_Мой".
        EXPECT_NE(store->Find(kTemplateTableColumns, "quotes_Мой"), nullptr);
        EXPECT_NE(store->Find(kTemplateTableView, "Тёмный"), nullptr);
        const std::vector<std::string> events = Events(program);
        // The count must be exactly one: zero would mean the broken file was passed over in
        // silence, two that it was reported twice.
        EXPECT_EQ(std::count_if(
                      events.begin(), events.end(),
                      [](const std::string& e) { return e.find("шаблон Битый.tv") != std::string::npos; }),
                  1);

        CSettings& settings = *program.GetController()->GetSettings();
        // The last argument is the table type. The column default is set for type 1 alone, while
        // the look is set under 0 and then serves tables of other types too, as the second view
        // below shows.
        settings.SetDefaultTemplate(kTemplateTableColumns, "quotes_Мой", 1);
        settings.SetDefaultTemplate(kTemplateTableView, "Тёмный", 0);
        mainframe::CMainFrame& frame = *program.GetFrame();
        TableViewOptions options;
        options.table = "QUOTES_TQ";
        ASSERT_NE(frame.OpenTableView(options, true), nullptr);
        CTableView* view = FindTableView(frame, "QUOTES_TQ");
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetColumnTemplateName(), "quotes_Мой");
        EXPECT_EQ(view->GetViewTemplateName(), "Тёмный");
        EXPECT_EQ(view->GetOptions().viewSettings.bgColor, 657930u);
        QvDb2::CTableRepresentationBase* representation = view->GetRepresentation();
        ASSERT_NE(representation, nullptr);
        // The options hold only the visible columns of the template, so two remain although the
        // file lists many more. They are kept as indexes into the representation, not as acronyms,
        // hence the lookup by acronym for the comparison. The fatal size check guards the two
        // element reads after it.
        ASSERT_EQ(view->GetOptions().columns.size(), 2u);
        EXPECT_EQ(view->GetOptions().columns[0], representation->GetBaseAcronymIndex("I_LAST"));
        EXPECT_EQ(view->GetOptions().columns[1], representation->GetBaseAcronymIndex("I_NAME"));
        // The colour is asked of the list control itself, since the options could hold the right
        // value without it ever having reached the window.
        EXPECT_EQ(::SendMessage(view->GetList(), LVM_GETBKCOLOR, 0, 0), 657930) << "the list is in the look";
        // With TESSAMAR_GRAB_DIR set, the main window with the view is kept there to be looked at.
        if (const char* folder = std::getenv("TESSAMAR_GRAB_DIR")) {
            // The half second lets pending layout and painting finish, so that the picture shows
            // the filled view.
            program.Pump(500ms);
            platform::ui::WidgetOf(frame.m_hWnd)
                ->grab()
                .save(QString::fromLocal8Bit(folder) + "/templates-view.png");
        }

        // A table type without a default of its own takes the built-in look and the catalog's columns.
        options.table = "SECURITIES_TQBR";
        // The same options are used again with only the table changed, so any difference between
        // the two views comes from the table's type.
        ASSERT_NE(frame.OpenTableView(options, true), nullptr);
        CTableView* other = FindTableView(frame, "SECURITIES_TQBR");
        ASSERT_NE(other, nullptr);
        // An empty name means that no column template was applied: the only column default was set
        // for another table type.
        EXPECT_EQ(other->GetColumnTemplateName(), "");
        EXPECT_EQ(other->GetViewTemplateName(), "Тёмный") << "the look's default is one for every table";
    });
}

// "Управление шаблонами..." of an extended order book opens the manager of the books' templates; the
// one chosen at OK becomes the book's.
TEST(TemplatesRun, TheOrderBooksTemplateManagerAppliesTheChosenTemplate) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        const HWND window = frame.OpenOrderBookEx(0, "TQBR", "WRYI");
        ASSERT_NE(window, nullptr);
        // The book just opened is taken as the last of the frame's child windows, so nothing else
        // may be opened between the two calls.
        auto* book = dynamic_cast<COrderBookViewEx*>(
            dynamic_cast<mainframe::CChildFrame*>(frame.GetChildWindows().back())->GetView());
        ASSERT_NE(book, nullptr);
        // This is a copy, so raising its row count does not touch the open book. The nine extra
        // rows make the stored template differ from the book's present one: a book of 10 rows
        // would have to end with 19, and the final check cannot pass on the old template.
        CTemplateData_OrderBookEx large = book->GetTemplate();
        const int rows = large.GetView().rowsCount + 9;
        large.GetView().rowsCount = rows;
        // It is saved before the manager is opened, so that the manager has it to list.
        ASSERT_TRUE(large.SaveTemplate(kTemplateOrderBookEx, "Крупный"));

        // The first function brings the dialog up through the book's context menu, the second
        // works on it once it is there. The outcome is checked only after the dialog has closed
        // with OK.
        const bool shown = ActOnModal(
            program, "Управление шаблонами",
            [&] {
                EXPECT_TRUE(ui_input::RightClickAndChoose(book->m_hWnd, ui_input::CentreOf(book->m_hWnd),
                                                          {"Применить шаблон", "Управление шаблонами..."}));
            },
            [&](HWND dialog) {
                EXPECT_TRUE(ClickListBoxItem(GetDlgItem(dialog, IDC_TM_LIST), "Крупный"));
                program_test::ClickButton(dialog, IDOK);
            });
        EXPECT_TRUE(shown) << "the manager's caption";
        // The name alone would show just that the choice was noted; the row count shows that the
        // template's contents reached the book as well.
        EXPECT_EQ(book->GetTemplate().GetName(), "Крупный");
        EXPECT_EQ(book->GetTemplate().GetView().rowsCount, rows);
    });
}

TEST(TemplatesRun, AChartsTemplateManagerMakesAndEditsTheTemplatesIndicatorsInTheSettingsSheet) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CGraphWindow* chart = OpenRowChart(program);
        ASSERT_NE(chart, nullptr);
        const std::string name = "С индикаторами";

        // "Создать": the new template is named on the indicator page and takes an SMA.
        bool function = false;
        // What the dialogs show is copied into variables outside them and checked after they
        // close, because the trees are gone by then and a fatal assertion inside would leave only
        // the inner function.
        std::vector<std::string> shown;
        ASSERT_TRUE(OnTemplateManager(program, *chart, [&](HWND manager) {
            OnSheet(program, manager, IDC_TM_NEW, "Новый шаблон", [&](HWND page) {
                Retype(GetDlgItem(page, IDC_GSI_NAME), name.c_str());
                const HWND available = GetDlgItem(page, IDC_GSI_AVAILABLE);
                // Both loops stop as soon as an SMA item has been clicked. If none is found or the
                // click fails, the flag stays false and the check after the dialog reports it.
                for (HTREEITEM group = TreeRelative(available, nullptr, TVGN_ROOT); group && !function;
                     group = TreeRelative(available, group, TVGN_NEXT))
                    for (HTREEITEM item = TreeRelative(available, group, TVGN_CHILD); item && !function;
                         item = TreeRelative(available, item, TVGN_NEXT))
                        if (FunctionOfItem(available, item) == "SMA")
                            function = ClickTreeItem(available, item);
                // The button adds the item selected in the tree of available functions, so the
                // click on SMA has to come first.
                ClickButton(page, IDC_GSI_ADD);
                shown = UsedFunctions(page);
            });
            program_test::ClickButton(manager, IDOK);
        })) << "the manager's caption";
        ASSERT_TRUE(function) << "SMA clicked";
        ASSERT_EQ(shown.size(), 1u);
        // A search from the end limited to position 0 is a test for a prefix: the label may go on
        // after "SMA", for instance with parameters.
        EXPECT_EQ(shown[0].rfind("SMA", 0), 0u) << shown[0];
        // The template is loaded into a fresh object, so the check reads what OK stored and not
        // what the sheet held.
        CGraphTemplateData stored;
        ASSERT_TRUE(stored.LoadTemplate(kTemplateGraph, name));
        ASSERT_EQ(stored.GetIndicators().size(), 1u);
        EXPECT_EQ(stored.GetIndicators()[0].functionName, "SMA");

        // "Настроить" on it shows the stored indicator; removing it and OK store the template without.
        shown.clear();
        ASSERT_TRUE(OnTemplateManager(program, *chart, [&](HWND manager) {
            EXPECT_TRUE(ClickListBoxItem(GetDlgItem(manager, IDC_TM_LIST), name));
            OnSheet(program, manager, IDC_TM_CONFIGURE, "Редактирование шаблона", [&](HWND page) {
                shown = UsedFunctions(page);
                const HWND used = GetDlgItem(page, IDC_GSI_USED);
                // The first child of the first group is the SMA, as it is the only function in
                // use. It must be selected before the remove button is clicked.
                EXPECT_TRUE(ClickTreeItem(
                    used, TreeRelative(used, TreeRelative(used, nullptr, TVGN_ROOT), TVGN_CHILD)));
                ClickButton(page, IDC_GSI_REMOVE);
            });
            program_test::ClickButton(manager, IDOK);
        }));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].rfind("SMA", 0), 0u) << shown[0];
        CGraphTemplateData edited;
        ASSERT_TRUE(edited.LoadTemplate(kTemplateGraph, name));
        EXPECT_TRUE(edited.GetIndicators().empty());
    });
}

// The series page of a new chart template lists the demo catalogue's fields of the interval; a line
// chosen there for the last price, with a 5-minute period, is stored and restyles the chart that
// applies the template.
TEST(TemplatesRun, AChartTemplatesSeriesPageListsTheCataloguesFieldsAndItsLookRestylesTheChart) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CGraphWindow* chart = OpenRowChart(program);
        ASSERT_NE(chart, nullptr);
        const std::string name = "Линии по 5";
        std::vector<std::string> tickRows, minuteRows, allRows;
        bool seen = false, styled = false;
        ASSERT_TRUE(OnTemplateManager(program, *chart, [&](HWND manager) {
            OnSheet(
                program, manager, IDC_TM_NEW, "Новый шаблон",
                [&](HWND page) {
                    // The flag is set before any assertion, so that a sheet that never opened can
                    // be told from one whose page failed a check.
                    seen = true;
                    CGraphSettingsGraph* series = nullptr;
                    // One window can be served by a chain of implementation objects; the series
                    // page is the one in the chain that casts to its type.
                    for (platform::ui::WindowImpl* impl : platform::ui::FindWindow(page)->chain)
                        if (auto* found = dynamic_cast<CGraphSettingsGraph*>(impl)) series = found;
                    ASSERT_NE(series, nullptr);
                    CPropertyGridCtrl& grid = series->GetGrid();
                    const auto text = [&](int row, int column) {
                        char shown[128] = {};
                        grid.GetProperty(row, column)->GetDisplayValue(shown, sizeof shown);
                        return std::string(shown);
                    };
                    const auto rows = [&] {
                        std::vector<std::string> texts;
                        for (int r = 0; r < grid.GetItemCount(); ++r) texts.push_back(text(r, 0));
                        return texts;
                    };
                    // The interval and the period from their lists, "Все поля" by its mark, the style
                    // from its cell's list.
                    ChooseInCombo(GetDlgItem(page, 1045), 0);
                    tickRows = rows();
                    // The grid is read again after each change. "Все поля" is clicked twice, on
                    // for the full list and off again, so the minute list also shows that taking
                    // the mark away brings the short list back.
                    ChooseInCombo(GetDlgItem(page, 1045), 1);
                    ClickControl(GetDlgItem(page, 1434));
                    allRows = rows();
                    ClickControl(GetDlgItem(page, 1434));
                    minuteRows = rows();
                    ChooseInCombo(GetDlgItem(page, 1052), 1);
                    Retype(GetDlgItem(page, 1537), name.c_str());
                    const auto last = std::find(minuteRows.begin(), minuteRows.end(), "Последняя");
                    ASSERT_NE(last, minuteRows.end());
                    // The row is found by caption in the list just read: with the five rows
                    // expected below, "Последняя" is at index 2. Column 0 holds the captions and
                    // column 2 the line style.
                    const int row = static_cast<int>(last - minuteRows.begin());
                    EXPECT_TRUE(ChooseInListCell(grid, row, 2, "Линия"));
                    // The choice in the cell's list may take effect a little later, so the cell is
                    // polled for up to two seconds before OK is clicked.
                    styled = testing_support::WaitUntil([&] { return text(row, 2) == "Линия"; }, 2000);
                },
                kSeriesPage);
            program_test::ClickButton(manager, IDOK);
        }));
        ASSERT_TRUE(seen);
        EXPECT_TRUE(styled) << "the line chosen in the cell";
        // The demo's tables have the ask, the bid, the last price and its volume of the fields a chart
        // shows by default, each by the catalog's caption (their offer is I_OFFER, which only "Все поля"
        // lists).
        const std::vector<std::string> listed = {"Продажа", "Спрос", "Последняя", "Объём последней сделки",
                                                 "Остальные поля"};
        EXPECT_EQ(tickRows, listed);
        EXPECT_EQ(minuteRows, listed);
        // The short list has five rows, so the full one must have at least eleven. The row for the
        // remaining fields stays last in both.
        EXPECT_GT(allRows.size(), listed.size() + 5);
        EXPECT_EQ(allRows.back(), "Остальные поля");

        CGraphTemplateData stored;
        ASSERT_TRUE(stored.LoadTemplate(kTemplateGraph, name));
        // These are the stored forms of the choices on the page: the second interval is kept as
        // type 2, the second period as 5 and the style "Линия" as graph type 2.
        EXPECT_EQ(stored.GetFieldSettings().intervalType, 2);
        EXPECT_EQ(stored.GetFieldSettings().intervalPeriod, 5);
        ASSERT_TRUE(stored.GetFieldSettings().HasEntry("I_LAST"));
        EXPECT_EQ(stored.GetFieldSettings().Find("I_LAST").graphtype, 2);

        ASSERT_TRUE(
            ui_input::RightClickAndChoose(chart->m_hWnd, EmptyPoint(*chart), {"Применить шаблон", name}));
        // The configuration is read afresh at each call, as applying the template may change it. A
        // missing parameter gives 0, which can never pass for the awaited 2, so the wait then runs
        // out and the test fails.
        const auto style = [&] {
            for (const SGraphConfigParam& param : chart->GetGraphConfig().at(0).instruments.at(0).params)
                if (param.key == "tabTradesMin.I_LAST") return param.style;
            return 0;
        };
        EXPECT_TRUE(program.PumpUntil([&] { return style() == 2; }, 5s)) << "the template's line";
    });
}

}  // namespace

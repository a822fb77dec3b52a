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

void WriteTemplate(const std::string& name, const std::string& text) {
    testing_support::WriteAll(GetTemplatesFolder() + platform::text::Cp1251ToUtf8(name), text);
}

HWND ModalWindow() {
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? platform::ui::WindowFromWidget(modal) : nullptr;
}

// The function items of the indicator page's used tree.
std::vector<std::string> UsedFunctions(HWND page) {
    const HWND tree = GetDlgItem(page, IDC_GSI_USED);
    std::vector<std::string> labels;
    for (HTREEITEM group = TreeRelative(tree, nullptr, TVGN_ROOT); group;
         group = TreeRelative(tree, group, TVGN_NEXT))
        for (HTREEITEM item = TreeRelative(tree, group, TVGN_CHILD); item;
             item = TreeRelative(tree, item, TVGN_NEXT))
            labels.push_back(TreeItemText(tree, item));
    return labels;
}

// A chart template's sheet: its look, series, indicator and trade-information pages.
constexpr int kSeriesPage = 1, kIndicatorsPage = 2;

// Drives the sheet the manager's button opens: its caption, then `act` on its page (the indicators
// unless told), then OK.
void OnSheet(HWND manager, int button, std::string& caption, const std::function<void(HWND page)>& act,
             int page = kIndicatorsPage) {
    QTimer::singleShot(200, [&caption, act, page] {
        const HWND sheet = ModalWindow();
        if (!sheet) return;
        caption = testing_support::WindowText(sheet);
        SendMessage(sheet, PSM_SETCURSEL, static_cast<WPARAM>(page), 0);
        act(reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)));
        SendMessage(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    });
    SendMessage(manager, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
}

// The other fields of the demo's quotes tables, as a saved template lists them.
std::string Hidden() {
    std::string columns;
    for (const char* acronym :
         {"I_RID", "TRADEBOARD", "I_BID", "I_OFFER", "I_BIDDEPTH", "I_OFFERDEPTH", "I_MINSTEP", "I_LOTSIZE",
          "I_TIME", "I_SHORTNAME", "I_OPEN", "I_MIN", "I_MAX", "I_LASTVOLLOT", "I_BIDTOTALSIZE",
          "I_ASKTOTALSIZE", "I_PREVCLOSE", "I_SETTLETYPE", "I_ASK"})
        columns += std::string("<column visible=\"0\" acronym=\"") + acronym + "\"/>";
    return columns;
}

TEST(TemplatesRun, AViewOpensWithTheDefaultTemplatesOfItsTableTypeFromTheUsersFolder) {
    CDemoRun run;
    WriteTemplate("quotes_Мой.tc", R"(<?xml version="1.0" encoding="windows-1251"?>
<table_template_columns><column_settings type="1" use_num_column="0">
<column visible="1" acronym="I_LAST"/><column visible="1" acronym="I_NAME"/>)" +
                                       Hidden() + "</column_settings></table_template_columns>");
    WriteTemplate("Тёмный.tv", R"(<table_template_view><view_settings bgcolor="657930" rowcolor="657930"
        rowfontcolor="16777215" focusrowcolor="8421504"/></table_template_view>)");
    WriteTemplate("Битый.tv", "<table_template_view>");
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CTemplateStore* store = GetTemplateStore();
        ASSERT_NE(store, nullptr);
        EXPECT_NE(store->Find(kTemplateTableColumns, "quotes_Мой"), nullptr);
        EXPECT_NE(store->Find(kTemplateTableView, "Тёмный"), nullptr);
        const std::vector<std::string> events = Events(program);
        EXPECT_EQ(std::count_if(
                      events.begin(), events.end(),
                      [](const std::string& e) { return e.find("шаблон Битый.tv") != std::string::npos; }),
                  1);

        CSettings& settings = *program.GetController()->GetSettings();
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
        ASSERT_EQ(view->GetOptions().columns.size(), 2u);
        EXPECT_EQ(view->GetOptions().columns[0], representation->GetBaseAcronymIndex("I_LAST"));
        EXPECT_EQ(view->GetOptions().columns[1], representation->GetBaseAcronymIndex("I_NAME"));
        EXPECT_EQ(::SendMessage(view->GetList(), LVM_GETBKCOLOR, 0, 0), 657930) << "the list is in the look";
        // With TESSAMAR_GRAB_DIR set, the main window with the view is kept there to be looked at.
        if (const char* folder = std::getenv("TESSAMAR_GRAB_DIR")) {
            program.Pump(500ms);
            platform::ui::WidgetOf(frame.m_hWnd)
                ->grab()
                .save(QString::fromLocal8Bit(folder) + "/templates-view.png");
        }

        // A table type without a default of its own takes the built-in look and the catalog's columns.
        options.table = "SECURITIES_TQBR";
        ASSERT_NE(frame.OpenTableView(options, true), nullptr);
        CTableView* other = FindTableView(frame, "SECURITIES_TQBR");
        ASSERT_NE(other, nullptr);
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
        auto* book = dynamic_cast<COrderBookViewEx*>(
            dynamic_cast<mainframe::CChildFrame*>(frame.GetChildWindows().back())->GetView());
        ASSERT_NE(book, nullptr);
        CTemplateData_OrderBookEx large = book->GetTemplate();
        const int rows = large.GetView().rowsCount + 9;
        large.GetView().rowsCount = rows;
        ASSERT_TRUE(large.SaveTemplate(kTemplateOrderBookEx, "Крупный"));

        std::string caption;
        QTimer::singleShot(200, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            const HWND dialog = platform::ui::WindowFromWidget(modal);
            char text[128] = {};
            GetWindowText(dialog, text, sizeof text);
            caption = text;
            const HWND list = GetDlgItem(dialog, IDC_TM_LIST);
            const LRESULT index = SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>("Крупный"));
            SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_TM_LIST, LBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(list));
            program_test::ClickButton(dialog, IDOK);
        });
        SendMessage(book->m_hWnd, WM_COMMAND, 43201, 0);
        EXPECT_EQ(caption, "Управление шаблонами");
        EXPECT_EQ(book->GetTemplate().GetName(), "Крупный");
        EXPECT_EQ(book->GetTemplate().GetView().rowsCount, rows);
    });
}

TEST(TemplatesRun, AChartsTemplateManagerMakesAndEditsTheTemplatesIndicatorsInTheSettingsSheet) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        // An empty chart as "Графики…" opens it, but not asking for its first series.
        program.GetFrame()->OpenChartWindow(0, nullptr, {}, false);
        CGraphWindow* chart = nullptr;
        ASSERT_TRUE(program.PumpUntil(
            [&] { return (chart = FindView<CGraphWindow>(program)) && chart->m_hWnd; }, 10s));
        const std::string name = "С индикаторами";

        // "Создать": the new template is named on the indicator page and takes an SMA.
        std::string managerCaption, sheetCaption, function;
        std::vector<std::string> shown;
        QTimer::singleShot(200, [&] {
            const HWND manager = ModalWindow();
            if (!manager) return;
            managerCaption = testing_support::WindowText(manager);
            OnSheet(manager, IDC_TM_NEW, sheetCaption, [&](HWND page) {
                SetDlgItemText(page, IDC_GSI_NAME, name.c_str());
                SendMessage(page, WM_COMMAND, MAKEWPARAM(IDC_GSI_NAME, EN_CHANGE), 0);
                const HWND available = GetDlgItem(page, IDC_GSI_AVAILABLE);
                for (HTREEITEM group = TreeRelative(available, nullptr, TVGN_ROOT); group && function.empty();
                     group = TreeRelative(available, group, TVGN_NEXT))
                    for (HTREEITEM item = TreeRelative(available, group, TVGN_CHILD); item;
                         item = TreeRelative(available, item, TVGN_NEXT))
                        if (FunctionOfItem(available, item) == "SMA") {
                            SendMessage(available, TVM_SELECTITEM, TVGN_CARET,
                                        reinterpret_cast<LPARAM>(item));
                            function = "SMA";
                            break;
                        }
                SendMessage(page, WM_COMMAND, MAKEWPARAM(IDC_GSI_ADD, BN_CLICKED), 0);
                shown = UsedFunctions(page);
            });
            program_test::ClickButton(manager, IDOK);
        });
        SendMessage(chart->m_hWnd, WM_COMMAND, 43201, 0);
        EXPECT_EQ(managerCaption, "Управление шаблонами");
        EXPECT_EQ(sheetCaption, "Новый шаблон");
        ASSERT_EQ(function, "SMA");
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].rfind("SMA", 0), 0u) << shown[0];
        CGraphTemplateData stored;
        ASSERT_TRUE(stored.LoadTemplate(kTemplateGraph, name));
        ASSERT_EQ(stored.GetIndicators().size(), 1u);
        EXPECT_EQ(stored.GetIndicators()[0].functionName, "SMA");

        // "Настроить" on it shows the stored indicator; removing it and OK store the template without.
        shown.clear();
        QTimer::singleShot(200, [&] {
            const HWND manager = ModalWindow();
            if (!manager) return;
            const HWND list = GetDlgItem(manager, IDC_TM_LIST);
            const LRESULT index = SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(name.c_str()));
            SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
            SendMessage(manager, WM_COMMAND, MAKEWPARAM(IDC_TM_LIST, LBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(list));
            OnSheet(manager, IDC_TM_CONFIGURE, sheetCaption, [&](HWND page) {
                shown = UsedFunctions(page);
                const HWND used = GetDlgItem(page, IDC_GSI_USED);
                const HTREEITEM group = TreeRelative(used, nullptr, TVGN_ROOT);
                SendMessage(used, TVM_SELECTITEM, TVGN_CARET,
                            reinterpret_cast<LPARAM>(TreeRelative(used, group, TVGN_CHILD)));
                SendMessage(page, WM_COMMAND, MAKEWPARAM(IDC_GSI_REMOVE, BN_CLICKED), 0);
            });
            program_test::ClickButton(manager, IDOK);
        });
        SendMessage(chart->m_hWnd, WM_COMMAND, 43201, 0);
        EXPECT_EQ(sheetCaption, "Редактирование шаблона");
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
        std::string sheetCaption;
        std::vector<std::string> tickRows, minuteRows, allRows;
        bool seen = false;
        QTimer::singleShot(200, [&] {
            const HWND manager = ModalWindow();
            if (!manager) return;
            OnSheet(
                manager, IDC_TM_NEW, sheetCaption,
                [&](HWND page) {
                    seen = true;
                    CGraphSettingsGraph* series = nullptr;
                    for (platform::ui::WindowImpl* impl : platform::ui::FindWindow(page)->chain)
                        if (auto* found = dynamic_cast<CGraphSettingsGraph*>(impl)) series = found;
                    ASSERT_NE(series, nullptr);
                    CPropertyGridCtrl& grid = series->GetGrid();
                    const auto rows = [&] {
                        std::vector<std::string> texts;
                        for (int r = 0; r < grid.GetItemCount(); ++r) {
                            char text[128] = {};
                            grid.GetProperty(r, 0)->GetDisplayValue(text, sizeof text);
                            texts.push_back(text);
                        }
                        return texts;
                    };
                    const auto interval = [&](int index) {
                        SendDlgItemMessage(page, 1045, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
                        SendMessage(page, WM_COMMAND, MAKEWPARAM(1045, CBN_SELCHANGE), 0);
                    };
                    interval(0);
                    tickRows = rows();
                    interval(1);
                    SendMessage(GetDlgItem(page, 1434), BM_CLICK, 0, 0);
                    allRows = rows();
                    SendMessage(GetDlgItem(page, 1434), BM_CLICK, 0, 0);
                    minuteRows = rows();
                    SendDlgItemMessage(page, 1052, CB_SETCURSEL, 1, 0);
                    SendMessage(page, WM_COMMAND, MAKEWPARAM(1052, CBN_SELCHANGE), 0);
                    SetDlgItemText(page, 1537, name.c_str());
                    SendMessage(page, WM_COMMAND, MAKEWPARAM(1537, EN_CHANGE), 0);
                    const auto last = std::find(minuteRows.begin(), minuteRows.end(), "Последняя");
                    ASSERT_NE(last, minuteRows.end());
                    const int row = static_cast<int>(last - minuteRows.begin());
                    grid.SelectItem(row, 2);
                    VARIANT line{};
                    line.vt = VT_I4;
                    line.lVal = 2;  // "Свечи", "Бары", "Линия"
                    SendMessage(grid.m_hWnd, WM_PROPERTY_CHANGED, reinterpret_cast<WPARAM>(&line),
                                reinterpret_cast<LPARAM>(grid.GetProperty(row, 2)));
                },
                kSeriesPage);
            program_test::ClickButton(manager, IDOK);
        });
        SendMessage(chart->m_hWnd, WM_COMMAND, 43201, 0);
        ASSERT_TRUE(seen);
        EXPECT_EQ(sheetCaption, "Новый шаблон");
        // The demo's tables have the ask, the bid, the last price and its volume of the fields a chart
        // shows by default, each by the catalog's caption (their offer is I_OFFER, which only "Все поля"
        // lists).
        const std::vector<std::string> listed = {"Продажа", "Спрос", "Последняя", "Объём последней сделки",
                                                 "Остальные поля"};
        EXPECT_EQ(tickRows, listed);
        EXPECT_EQ(minuteRows, listed);
        EXPECT_GT(allRows.size(), listed.size() + 5);
        EXPECT_EQ(allRows.back(), "Остальные поля");

        CGraphTemplateData stored;
        ASSERT_TRUE(stored.LoadTemplate(kTemplateGraph, name));
        EXPECT_EQ(stored.GetFieldSettings().intervalType, 2);
        EXPECT_EQ(stored.GetFieldSettings().intervalPeriod, 5);
        ASSERT_TRUE(stored.GetFieldSettings().HasEntry("I_LAST"));
        EXPECT_EQ(stored.GetFieldSettings().Find("I_LAST").graphtype, 2);

        std::vector<std::string> names;
        GetTemplateNames(names, kTemplateGraph);
        const auto index = std::find(names.begin(), names.end(), name) - names.begin();
        ASSERT_LT(index, static_cast<long>(names.size()));
        SendMessage(chart->m_hWnd, WM_COMMAND, static_cast<WPARAM>(43000 + index), 0);
        int style = 0;
        for (const SGraphConfigParam& param : chart->GetGraphConfig().at(0).instruments.at(0).params)
            if (param.key == "tabTradesMin.I_LAST") style = param.style;
        EXPECT_EQ(style, 2) << "the template's line";
    });
}

}  // namespace

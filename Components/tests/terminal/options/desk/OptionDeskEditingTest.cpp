// The desk's views as the user works in them: their header and context menus, double clicks, the
// modulator's positions built by drops and edited in place, deletions, and the quotes view taking and
// letting go of instruments.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/foundation/TypedNumber.h"
#include "terminal/options/ModelatorPoints.h"
#include "terminal/options/desk/DeskWindowSupport.h"
#include "terminal/res/options/Resource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/representations/TableRepresentationBase.h"
#include "terminal/templates/TemplateTestSupport.h"

namespace desk_editing_test {

using desk_test::SDeskWindow;

// The message boxes asked, and what they are answered.
std::vector<std::string> g_asked;
// Returned for every box until a test changes it. The SEditedDesk constructor sets it back to
// IDYES, so a test that answers IDNO does not affect the next one.
int g_answer = IDYES;

// Stores caption and text joined by ": ", the form the tests compare with. A free function has no
// object to write to, which is why the record and the answer are globals.
int AnswerBox(HWND, const char* text, const char* caption, UINT) {
    g_asked.push_back(std::string(caption) + ": " + text);
    return g_answer;
}

// A separator has no text and the buffer is zeroed on each pass, so it comes out as an empty
// string. An index in the result is therefore also the item's position in the menu, which the
// tests use to reach submenus.
std::vector<std::string> Items(HMENU menu) {
    std::vector<std::string> items;
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        char text[128] = {};
        GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        items.emplace_back(text);
    }
    return items;
}

// A desk of МануВо whose modulator holds "Стрэддл" with two WR100C bought at the desk's price; the
// dialogs and message boxes answer as the test says.
struct SEditedDesk : SDeskWindow {
    // The base has already built the main frame when this runs. The box handler is replaced in the
    // initialiser and the earlier one kept for the destructor. The store, points, openers and
    // application are all set before Open() builds the panes.
    SEditedDesk() : previousBox(platform::SetMessageBoxHandler(&AnswerBox)) {
        g_asked.clear();
        g_answer = IDYES;
        SetTemplateStore(&store);
        engine->SetModelatorPoints(&points);
        // The openers are shared by all option views, not owned by this desk, and the lambdas
        // below capture `this`. The destructor must clear them, or they would point to a destroyed
        // desk.
        auto& openers = CTableView_OptionCalculator::DeskOpeners();
        // An empty `nextName` plays the user cancelling the name dialog: the opener returns false.
        // The counter tells a cancelled question from one that was not asked.
        openers.positionName = [this](HWND, std::string& name) {
            namesAsked++;
            name = nextName;
            return !nextName.empty();
        };
        openers.askPositionRecord = [this] { return askRecord; };
        // The answer is fixed at -4 lots for 1234.5, values unlike the desk's own price and the
        // default single lot, so a member reading "WR100P -4 1234.5" must have come through this
        // dialog.
        openers.positionRecord = [this](HWND, const std::string& instrument, double, double, double& price,
                                        int& quantity) {
            recordsAsked.push_back(instrument);
            price = 1234.5;
            quantity = -4;
            return true;
        };
        // Requests to open a book or a chart become strings such as "book PSOP WR100C", so a test
        // can compare board, code and kind of window in one go.
        CServerTableViewServer::SApplication application;
        application.openOrderBook = [this](int, const std::string& board, const std::string& code) {
            opened.push_back("book " + board + " " + code);
        };
        application.openChart = [this](int, const std::string& board, const std::string& code) {
            opened.push_back("chart " + board + " " + code);
        };
        viewServer.SetApplication(application);
        // The futures pane has the issuer's desk rows built.
        frame = Open();
        // The position is created first and the option is then added under the same name.
        // Position("Стрэддл") starts every test as "group" and "WR100C 2 5045.96".
        engine->AddEmptyPosition("Стрэддл");
        engine->AddPositionToDidedez("OPTION_CALCOPTION*", Row("OPTION_CALCOPTION", "WR100C", "PSOP"), 0,
                                     true, true, {"Стрэддл", 2});
        testing_support::Pump(20);
    }
    // This body runs before any member is destroyed, and the members go before the base that holds
    // the main frame. Whatever was handed a pointer to a member, here the points and the template
    // store, must be given null now, since the engine lives on after them.
    ~SEditedDesk() {
        CTableView_OptionCalculator::DeskOpeners() = {};
        platform::SetMessageBoxHandler(previousBox);
        // The engine saves its positions when it stops, after the desk's own parts are gone.
        engine->SetModelatorPoints(nullptr);
        SetTemplateStore(nullptr);
    }

    // The tests read the modulator's table itself, so their expectations do not depend on what the
    // pane has painted so far.
    QvDb2::CTable& Modulator() { return Table("DIDEDEZ_CALCOPTION"); }
    // The modulator's rows of a position (its group row first), as "kind name quantity open".
    std::vector<std::string> Position(const std::string& name) {
        // Collects every row of that position name. A position that does not exist gives an empty
        // list, while an existing one without instruments gives just "group".
        std::vector<std::string> rows;
        Modulator().ForEachRow([&](const QvDb2::CRow& row) {
            if (std::string(row.GetField(Modulator(), "I_POSITION_NAME_CALCOPTION").GetString()) != name)
                return;
            // Column type 0 marks the group row, which carries the position's totals. Other rows
            // are instruments and are written with their lots and open price.
            const bool group = row.GetField(Modulator(), "I_COLUMN_TYPE_CALCOPTION").GetLong() == 0;
            std::string text =
                group ? "group" : std::string(row.GetField(Modulator(), "I_NAME_CALCOPTION").GetString());
            if (!group) {
                text += " " + std::to_string(row.GetField(Modulator(), "I_QUANTITY_CALCOPTION").GetLong());
                char open[32];
                // %g keeps six significant digits, so 5045.9632 would read 5045.96 and 102000
                // stays 102000. A price of a million or more would turn into exponent form.
                std::snprintf(open, sizeof open, " %g",
                              row.GetField(Modulator(), "I_OPEN_PRICE_CALCOPTION").GetDouble());
                text += open;
            }
            rows.push_back(group ? text : text);
        });
        // The group row may stand anywhere in the table. Moving it to the front with a stable
        // partition keeps the instruments in table order, which the tests compare as a whole list.
        std::stable_partition(rows.begin(), rows.end(), [](const std::string& r) { return r == "group"; });
        return rows;
    }
    // Field 0 is the row's key, the one GetRow takes. The walk does not stop at a match, so with
    // several members of the same code the last one's key is returned, and -1 when there is none.
    std::int64_t MemberKey(const char* code) {
        std::int64_t key = -1;
        Modulator().ForEachRow([&](const QvDb2::CRow& row) {
            if (std::string(row.GetField(Modulator(), "I_NAME_CALCOPTION").GetString()) == code)
                key = row.GetField(0).GetInt64();
        });
        return key;
    }
    // The lots of the member of that key.
    long long Quantity(std::int64_t key) {
        // Found by key and not by code, so the same member can be followed after an edit changes
        // its instrument.
        return Modulator()
            .GetRow(CVarType(static_cast<long long>(key)))
            .GetField(Modulator(), "I_QUANTITY_CALCOPTION")
            .GetLong();
    }
    // The displayed row of a view whose field holds the text; -1 for none.
    static int RowOf(CTableView_OptionCalculator& view, const char* acronym, const std::string& text) {
        // Each value is converted to text before comparing, so a numeric field can be searched
        // too: "0" in the column type finds a group row. Only cached rows are looked through,
        // hence callers let the list paint first when rows have just changed.
        QvDb2::CTableRepresentationBase& rows = *view.GetRepresentation();
        for (unsigned i = 0; i < rows.GetCachedRowCount(); ++i) {
            CVarType value = rows.GetBaseField(i, acronym);
            if (value.ChangeType(VT_BSTR) && value.GetString() == text) return static_cast<int>(i);
        }
        return -1;
    }
    // The acronym gives an index among the base columns, while clicks need the position among the
    // displayed ones. The loop maps one to the other and returns -1 for a column that is hidden or
    // unknown.
    static int ColumnOf(CTableView_OptionCalculator& view, const char* acronym) {
        QvDb2::CTableRepresentationBase& rows = *view.GetRepresentation();
        const int base = rows.GetBaseAcronymIndex(acronym);
        for (int i = 0; i < rows.GetDisplayedColumnCount(); ++i)
            if (rows.GetBaseColumnIndex(static_cast<unsigned>(i)) == base) return i;
        return -1;
    }
    CTableView_OptionCalculator& Modulator(int) { return *Pane(kOptionViewModulator); }
    // The displayed row of the member once the list has shown it.
    int MemberRow(const char* code = "WR100C") {
        // Painting is repeated on each try because a change of the table reaches the pane's rows
        // later. If the wait runs out, `row` is still -1 and the caller's check fails.
        CTableView_OptionCalculator& modulator = *Pane(kOptionViewModulator);
        int row = -1;
        testing_support::WaitUntil([&] {
            Rows(modulator);
            row = RowOf(modulator, "I_NAME_CALCOPTION", code);
            return row >= 0;
        });
        return row;
    }
    // The record a drag of a pane's displayed row carries.
    SDragDropData Dragged(int kind, int row) {
        // A row that cannot be dragged fails the test but does not stop it, because a function
        // returning a value cannot use ASSERT. The caller then goes on with an empty record.
        SDragDropData data;
        EXPECT_TRUE(Pane(kind)->GetRowDragData(row, -1, data)) << kind << " " << row;
        return data;
    }
    // A point of the modulator's list: on a displayed row, or below every row.
    POINT PointOf(int row) {
        // A negative row, or one the list gives no rectangle for, falls through to a point three
        // pixels above the bottom edge. That is below the rows only while they do not fill the
        // pane. On a row from 20 to 36 the point is at height 28.
        HWND list = Pane(kOptionViewModulator)->GetList();
        RECT cell{LVIR_BOUNDS, 0, 0, 0};
        if (row >= 0 &&
            SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell)))
            return {cell.left + 5, (cell.top + cell.bottom) / 2};
        RECT client{};
        GetClientRect(list, &client);
        return {5, client.bottom - 3};
    }

    // Members are built in the order they are declared: each folder must precede the object that
    // takes its path, and `host` must precede `store`, which receives it.
    testing_support::TempDir folder;
    COptionModelatorPoints points{{}, folder.folder()};
    testing_support::TempDir templates;
    templates_test::CRecordingHost host;
    CTemplateStore store{templates.folder(), "Исходный", host};
    platform::MessageBoxHandler previousBox;
    // Null when the desk did not open, so each test asserts it before touching a pane.
    mainframe::CSplitChildFrame* frame = nullptr;
    std::string nextName;
    int namesAsked = 0;
    // Decides whether a drop asks for side and price through the record dialog or takes the desk's
    // own price at once.
    bool askRecord = false;
    std::vector<std::string> recordsAsked;
    std::vector<std::string> opened;
};

// Runs `command` on the view and acts on the settings sheet once it is up; false when it never showed.
bool OnSettingsSheet(CTableView_OptionCalculator& view, UINT command, const std::function<void(HWND)>& act) {
    // The command does not return until the sheet is closed, so the sheet has to be worked from a
    // timer that fires inside its message loop. That is also why the timer starts before the
    // command is sent.
    bool done = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const HWND window = GetActiveWindow();
        char title[128] = {};
        if (window) GetWindowText(window, title, sizeof title);
        // Until the active window carries the sheet's title the timer simply tries again at the
        // next tick.
        if (std::string(title) != "Настройки окна") return;
        // Stopped before `act`, which may itself process messages; another tick would otherwise
        // run the action a second time.
        timer.stop();
        done = true;
        act(window);
        // `act` may have closed the sheet with OK, so the handle is checked first. A sheet still
        // open is cancelled, since the waiting SendMessage would not return otherwise.
        if (IsWindow(window)) SendMessage(window, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    });
    timer.start(10);
    SendMessage(view.m_hWnd, WM_COMMAND, command, 0);
    return done;
}

}  // namespace desk_editing_test

using desk_editing_test::g_answer;
using desk_editing_test::g_asked;
using desk_editing_test::Items;
using desk_editing_test::OnSettingsSheet;
using desk_editing_test::SEditedDesk;
using desk_test::SDeskWindow;

TEST(OptionDeskEditing, TheHeaderMenuSortsAndFiltersOnlyInTheQuotesAndTheStrikesHaveNone) {
    SEditedDesk w;
    ASSERT_NE(w.frame, nullptr);
    // Empty strings are separators. The two in a row stand where the quotes' menu has its sort
    // commands between them; the plain menu also lacks "Фильтр".
    const std::vector<std::string> plain{"Сбросить фильтр", "Сбросить все фильтры", "", "",
                                         "Столбцы",         "Скрыть столбец"};
    const std::vector<std::string> quotes{"Фильтр",
                                          "Сбросить фильтр",
                                          "Сбросить все фильтры",
                                          "",
                                          "Сортировка по возрастанию",
                                          "Сортировка по убыванию",
                                          "",
                                          "Столбцы",
                                          "Скрыть столбец"};
    const struct {
        int kind;
        const std::vector<std::string>* items;  // null: no menu
    } cases[] = {
        {kOptionViewFutures, &plain}, {kOptionViewCalls, &plain},     {kOptionViewStrikes, nullptr},
        {kOptionViewPuts, &plain},    {kOptionViewPortfolio, &plain}, {kOptionViewModulator, &plain},
        {kOptionViewQuotes, &quotes},
    };
    for (const auto& c : cases) {
        const HMENU menu = w.Pane(c.kind)->BuildDeskHeaderMenu(0);
        if (!c.items) {
            EXPECT_EQ(menu, nullptr) << c.kind;
            continue;
        }
        ASSERT_NE(menu, nullptr) << c.kind;
        EXPECT_EQ(Items(menu), *c.items) << c.kind;
        // GetMenuState returns all bits set for a command the menu lacks, so this fails for a
        // missing item as well as for a greyed one.
        EXPECT_EQ(GetMenuState(menu, 32947, MF_BYCOMMAND) & MF_GRAYED, 0u) << c.kind;
        // The built menu belongs to the caller and is destroyed on each pass.
        DestroyMenu(menu);
    }
}

TEST(OptionDeskEditing, TheContextMenuEndsWithTheWindowsSettingsTemplatesAndDesktopsAndNeedsTheTemplate) {
    SEditedDesk w;
    ASSERT_NE(w.frame, nullptr);
    // A second template whose only purpose is to be recognised: its background appears in every
    // view, so one colour tells whether it was applied. The columns are initialised before it is
    // saved to the store.
    COptCalcTemplateData dark;
    dark.InitTableColumns();
    for (SOptCalcViewSettings& settings : dark.GetViewSettings()) settings.bgColor = RGB(10, 20, 30);
    ASSERT_TRUE(w.store.Put(kTemplateOptionCalc, "Тёмный", dark.Save()));
    CTableView_OptionCalculator& calls = *w.Pane(kOptionViewCalls);
    const HMENU menu = calls.BuildDeskMenu(1);
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> items = Items(menu);
    ASSERT_GE(items.size(), 4u);
    EXPECT_EQ(
        std::vector<std::string>(items.end() - 4, items.end()),
        (std::vector<std::string>{"Настройки окна", "Применить шаблон", "", "Перенести на рабочий стол"}));
    // "Применить шаблон" is third from the end of the four items checked above: in a menu of ten
    // it has position 7. Separators count as positions.
    const HMENU templates = GetSubMenu(menu, static_cast<int>(items.size()) - 3);
    const std::vector<std::string> names = Items(templates);
    // Two templates come first and two commands last, so fewer than four names would make the
    // indexes below meaningless.
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names.back(), "Управление шаблонами...");
    EXPECT_EQ(names[names.size() - 2], "Сохранить как шаблон...");
    COptCalcTemplateData* shared = nullptr;
    ASSERT_TRUE(w.engine->FindWindowTemplate(w.frame->m_hWnd, shared));
    EXPECT_EQ(names[0], shared->GetName());
    EXPECT_EQ(names[1], "Тёмный");
    EXPECT_EQ(GetMenuState(templates, 0, MF_BYPOSITION) & MF_CHECKED, static_cast<UINT>(MF_CHECKED))
        << "the template in use";
    EXPECT_EQ(GetMenuState(templates, 1, MF_BYPOSITION) & MF_CHECKED, 0u);

    // Its item applies the template to every view of the desk at once.
    SendMessage(calls.m_hWnd, WM_COMMAND, GetMenuItemID(templates, 1), 0);
    // `shared` was fetched before the command and is read again, so applying a template must
    // change the desk's own template object and not put another in its place.
    EXPECT_EQ(shared->GetName(), "Тёмный");
    for (CTableView_OptionCalculator* view : w.frame->CollectPaneViews())
        EXPECT_EQ(SendMessage(view->GetList(), LVM_GETBKCOLOR, 0, 0), RGB(10, 20, 30)) << view->GetViewKind();
    // The check mark is set when a menu is built. The earlier menu still shows the old choice, so
    // a fresh one is needed to see the mark move.
    const HMENU again = calls.BuildDeskMenu(1);
    const HMENU marked = GetSubMenu(again, GetMenuItemCount(again) - 3);
    EXPECT_EQ(GetMenuState(marked, 1, MF_BYPOSITION) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));

    // A window that lost its template shows no menu at all.
    w.engine->UnregisterWindow(w.frame->m_hWnd);
    EXPECT_EQ(calls.BuildDeskMenu(1), nullptr);
    EXPECT_EQ(w.Pane(kOptionViewModulator)->BuildDeskMenu(-1), nullptr);
}

TEST(OptionDeskEditing, TheSettingsSheetOpensOnTheViewsAreaAndOKRedrawsEveryViewOfTheDesk) {
    SEditedDesk w;
    ASSERT_NE(w.frame, nullptr);
    CTableView_OptionCalculator& puts = *w.Pane(kOptionViewPuts);
    CTableView_OptionCalculator& futures = *w.Pane(kOptionViewFutures);
    ASSERT_NE(puts.FindTableSettings(), nullptr);
    const bool grid = puts.FindTableSettings()->useGrid;
    // Cancel goes first and must leave the value read above; OK then flips it once. In the other
    // order the comparison with the starting value would no longer hold.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        EXPECT_TRUE(OnSettingsSheet(puts, 33377, [&](HWND sheet) {
            const HWND look = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            EXPECT_EQ(SendDlgItemMessage(look, IDC_OPTCALC_AREA, CB_GETCURSEL, 0, 0), 1) << "Опционы";
            // The click toggles the box in both passes. Without OK, the helper cancels the sheet
            // and the toggle must be lost.
            SendDlgItemMessage(look, IDC_OPTCALC_GRID, BM_CLICK, 0, 0);
            if (confirm) SendMessage(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
        }));
        EXPECT_EQ(puts.FindTableSettings()->useGrid, confirm ? !grid : grid);
        EXPECT_EQ(w.Pane(kOptionViewCalls)->FindTableSettings()->useGrid, puts.FindTableSettings()->useGrid)
            << "the calls share the options' look";
        // The list's own grid style is expected to be the opposite of the template's setting: with
        // `useGrid` on, LVS_EX_GRIDLINES is off. Reading it from the calls shows that a sheet
        // opened from the puts reached the other pane too.
        const auto styles =
            SendMessage(w.Pane(kOptionViewCalls)->GetList(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
        EXPECT_EQ((styles & LVS_EX_GRIDLINES) != 0, !puts.FindTableSettings()->useGrid) << "and drew it";
    }

    // "Столбцы" of the futures' header opens the columns page on the futures; a cleared column leaves
    // the view.
    const int shown = futures.GetRepresentation()->GetDisplayedColumnCount();
    // At least two columns are needed, so that one can be cleared and the view still has something
    // to show.
    ASSERT_GT(shown, 1);
    EXPECT_TRUE(OnSettingsSheet(futures, 32947, [&](HWND sheet) {
        const HWND columns = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        EXPECT_EQ(SendDlgItemMessage(columns, IDC_OPTCALC_TABLE, CB_GETCURSEL, 0, 0), 0) << "Фьючерсы";
        // State image 2 is a ticked box and 1 an empty one. The loop stops at the first ticked
        // column, or at the item count when none is ticked, and the bound is tested before the
        // state is read.
        WPARAM shownItem = 0;
        while (static_cast<int>(shownItem) <
                   SendDlgItemMessage(columns, IDC_OPTCALC_COLUMNS, LVM_GETITEMCOUNT, 0, 0) &&
               SendDlgItemMessage(columns, IDC_OPTCALC_COLUMNS, LVM_GETITEMSTATE, shownItem,
                                  LVIS_STATEIMAGEMASK) != INDEXTOSTATEIMAGEMASK(2))
            ++shownItem;
        LVITEM state{};
        state.stateMask = LVIS_STATEIMAGEMASK;
        state.state = INDEXTOSTATEIMAGEMASK(1);
        SendDlgItemMessage(columns, IDC_OPTCALC_COLUMNS, LVM_SETITEMSTATE, shownItem,
                           reinterpret_cast<LPARAM>(&state));
        SendMessage(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    }));
    EXPECT_EQ(futures.GetRepresentation()->GetDisplayedColumnCount(), shown - 1);
}

TEST(OptionDeskEditing, ADoubleClickOpensTheBookOnTheShortNameAChartElsewhereAndANewPositionInTheModulator) {
    SEditedDesk w;
    ASSERT_NE(w.frame, nullptr);
    // The clicked column decides: the short name opens the order book, another column a chart. In
    // the modulator a double click asks for a new position's name both on a member and below the
    // rows; the portfolio below its rows does nothing.
    const struct {
        int kind;
        const char* key;      // the acronym the row is found by
        const char* code;     // its value; null: below the rows
        const char* acronym;  // the column clicked
        std::vector<std::string> opened;
        int namesAsked;
    } cases[] = {
        {kOptionViewCalls, "I_SHORTNAME", "WR100C", "I_SHORTNAME", {"book PSOP WR100C"}, 0},
        {kOptionViewCalls, "I_SHORTNAME", "WR100C", "I_LAST", {"chart PSOP WR100C"}, 0},
        {kOptionViewPuts, "I_SHORTNAME", "WR100P", "I_SHORTNAME", {"book PSOP WR100P"}, 0},
        {kOptionViewFutures, "I_SHORTNAME", "WRIPH7", "I_LAST", {"chart PSFU WRIPH7"}, 0},
        {kOptionViewPortfolio, "", nullptr, "I_LAST", {}, 0},
        {kOptionViewModulator, "", nullptr, "I_QUANTITY_CALCOPTION", {}, 1},
        {kOptionViewModulator, "I_NAME_CALCOPTION", "WR100C", "I_QUANTITY_CALCOPTION", {}, 1},
    };
    for (const auto& c : cases) {
        // Cleared for every case, so each expects only what its own double click caused.
        w.opened.clear();
        w.namesAsked = 0;
        CTableView_OptionCalculator& view = *w.Pane(c.kind);
        const int row = c.code ? SEditedDesk::RowOf(view, c.key, c.code) : -1;
        if (c.code) {
            ASSERT_GE(row, 0) << c.code;
        }
        view.OnDeskDoubleClick(row, SEditedDesk::ColumnOf(view, c.acronym));
        EXPECT_EQ(w.opened, c.opened) << c.kind << " " << c.acronym;
        EXPECT_EQ(w.namesAsked, c.namesAsked) << c.kind;
    }
    // `nextName` was left empty, so both questions in the modulator counted as cancelled. A
    // position created despite that would have an empty name and be found here.
    EXPECT_EQ(w.Position("").size(), 0u) << "a cancelled name adds nothing";
}

TEST(OptionDeskEditing, AMembersQuantityAndOpenPriceAreTypedInPlaceAndEveryClosingKeyAppliesThem) {
    SEditedDesk w;
    ASSERT_NE(w.frame, nullptr);
    CTableView_OptionCalculator& modulator = *w.Pane(kOptionViewModulator);
    // The cases run on one member and build on each other. After "1,5" sets the price, the next
    // case expects quantity -3 with the price still 1.5, so their order matters.
    const struct {
        const char* acronym;
        const char* typed;
        Qt::Key closing;
        int quantity;
        double open;  // negative: any price that is not negative
    } cases[] = {
        {"I_OPEN_PRICE_CALCOPTION", "1,5", Qt::Key_Return, 2, 1.5},
        {"I_QUANTITY_CALCOPTION", "-3", Qt::Key_Escape, -3, 1.5},
        {"I_OPEN_PRICE_CALCOPTION", "-7", Qt::Key_Tab, -3, -1},  // the minus key cannot make it negative
        {"I_QUANTITY_CALCOPTION", "12", Qt::Key_Return, 12, -1},
        {"I_QUANTITY_CALCOPTION", "", Qt::Key_Return, 0, -1},  // an empty text reads as 0
    };
    // Taken once before the loop: edits change the member's fields, not its key.
    const std::int64_t key = w.MemberKey("WR100C");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.acronym) + " " + c.typed);
        const int row = w.MemberRow();
        const int column = SEditedDesk::ColumnOf(modulator, c.acronym);
        ASSERT_GE(row, 0);
        ASSERT_GE(column, 0);
        SDeskWindow::Click(modulator.GetList(), row, column);
        ASSERT_TRUE(testing_support::WaitUntil([&] { return modulator.GetCellEditor() != nullptr; }));
        const HWND edit = modulator.GetCellEditor();
        EXPECT_EQ(modulator.GetCellEditorKind(), CTableView_OptionCalculator::kCellEditorNumeric);
        // The editor opens with the current value, which is cleared so that the keys typed make up
        // the whole text.
        SetWindowText(edit, "");
        SetFocus(edit);
        // Keys are sent to the widget, but the editor must hold the focus first, since losing or
        // gaining it during the typing could close it.
        ASSERT_TRUE(testing_support::WaitUntil([&] { return GetFocus() == edit; }));
        QTest::keyClicks(platform::ui::WidgetOf(edit), QString::fromLatin1(c.typed));
        QTest::keyClick(platform::ui::WidgetOf(edit), c.closing);
        EXPECT_EQ(modulator.GetCellEditor(), nullptr) << "closed";
        testing_support::Pump(20);
        // The group row and the one member: an edit must neither drop the member nor add another.
        ASSERT_EQ(w.Position("Стрэддл").size(), 2u);
        const QvDb2::CRow member = w.Modulator().GetRow(CVarType(static_cast<long long>(key)));
        EXPECT_EQ(member.GetField(w.Modulator(), "I_QUANTITY_CALCOPTION").GetLong(), c.quantity);
        const double open = member.GetField(w.Modulator(), "I_OPEN_PRICE_CALCOPTION").GetDouble();
        if (c.open >= 0)
            EXPECT_DOUBLE_EQ(open, c.open);
        else
            EXPECT_GE(open, 0);
    }
}

// "1,5" lots typed into a member's quantity is no quantity: it was once read as 15, which "Выставить
// заявку" would send. It is refused by the column's name and the member keeps its lots.
TEST(OptionDeskEditing, AFractionOfALotTypedIntoAQuantityIsRefusedByNameAndChangesNothing) {
    SEditedDesk w;
    ASSERT_NE(w.frame, nullptr);
    CTableView_OptionCalculator& modulator = *w.Pane(kOptionViewModulator);
    const std::int64_t key = w.MemberKey("WR100C");
    const auto quantity = [&] { return w.Quantity(key); };
    const long long before = quantity();
    // Pasted, "1,5" is what it was given too, not 1 lot.
    const struct {
        const char* typed;
        bool pasted;
    } cases[] = {{"1,5", false}, {"1.5", false}, {"1,5", true}};
    for (const auto& [typed, pasted] : cases) {
        SCOPED_TRACE(std::string(typed) + (pasted ? " pasted" : " typed"));
        SDeskWindow::Click(modulator.GetList(), w.MemberRow(),
                           SEditedDesk::ColumnOf(modulator, "I_QUANTITY_CALCOPTION"));
        ASSERT_TRUE(testing_support::WaitUntil([&] { return GetFocus() == modulator.GetCellEditor(); }));
        const HWND edit = modulator.GetCellEditor();
        // Empties the field by keys alone, from the end backwards; eight presses are more than the
        // two lots shown need.
        QTest::keyClick(platform::ui::WidgetOf(edit), Qt::Key_End);
        for (int i = 0; i < 8; ++i) QTest::keyClick(platform::ui::WidgetOf(edit), Qt::Key_Backspace);
        if (pasted) {
            QGuiApplication::clipboard()->setText(QString::fromLatin1(typed));
            QTest::keyClick(platform::ui::WidgetOf(edit), Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(platform::ui::WidgetOf(edit), QString::fromLatin1(typed));
        }
        // A typed decimal mark follows the system's setting, a pasted text stays as it is. With a
        // decimal point in use, typed "1,5" shows as "1.5", while pasted "1,5" keeps its comma.
        EXPECT_EQ(platform::ui::WindowText(edit), IsDecimalComma() || pasted ? typed : "1.5")
            << "the decimal mark is shown as given";
        // Counted before Enter so that exactly one new report is asserted; errors from earlier
        // cases stay in the list.
        const size_t errors = w.bench.host.errors.size();
        QTest::keyClick(platform::ui::WidgetOf(edit), Qt::Key_Return);
        testing_support::Pump(20);
        EXPECT_EQ(quantity(), before);
        ASSERT_EQ(w.bench.host.errors.size(), errors + 1);
        EXPECT_NE(w.bench.host.errors.back().text.find("не является целым числом"), std::string::npos)
            << w.bench.host.errors.back().text;
    }
}

TEST(OptionDeskEditing, AnEditorLosingTheFocusAppliesWhatWasTypedAndAScrollClosesIt) {
    SEditedDesk w;
    ASSERT_NE(w.frame, nullptr);
    CTableView_OptionCalculator& modulator = *w.Pane(kOptionViewModulator);
    const std::int64_t key = w.MemberKey("WR100C");
    const auto quantity = [&] { return w.Quantity(key); };
    // Opens the quantity editor by a click and waits until it has the focus, because the first
    // half of the test is about losing it. Returns null when no editor appeared.
    const auto open = [&] {
        SDeskWindow::Click(modulator.GetList(), w.MemberRow(),
                           SEditedDesk::ColumnOf(modulator, "I_QUANTITY_CALCOPTION"));
        EXPECT_TRUE(testing_support::WaitUntil([&] { return GetFocus() == modulator.GetCellEditor(); }));
        return modulator.GetCellEditor();
    };
    HWND edit = open();
    ASSERT_NE(edit, nullptr);
    SetWindowText(edit, "");
    QTest::keyClicks(platform::ui::WidgetOf(edit), QStringLiteral("5"));
    // Moving the focus to another pane's list is the only thing that closes the editor here; no
    // closing key is sent, and the typed 5 must still be applied.
    SetFocus(w.Pane(kOptionViewCalls)->GetList());
    EXPECT_TRUE(testing_support::WaitUntil([&] { return modulator.GetCellEditor() == nullptr; }));
    EXPECT_EQ(quantity(), 5);

    edit = open();
    ASSERT_NE(edit, nullptr);
    SetWindowText(edit, "9");
    // The scroll has to close the editor before SendMessage returns, with the 9 applied, so no
    // wait stands between it and the checks.
    SendMessage(modulator.GetList(), WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(modulator.GetCellEditor(), nullptr);
    EXPECT_EQ(quantity(), 9);
    // The view forgets the editor at once, but its window is destroyed later, so the handle
    // becomes invalid only after messages have been processed.
    testing_support::Pump(20);
    EXPECT_FALSE(IsWindow(edit)) << "the closed editor is freed once its own message is over";
}

TEST(OptionDeskEditing, AMemberChangesItsTypeAndStrikeFromListsOfTheQuotedOptionsKeepingItsRow) {
    SEditedDesk w;
    ASSERT_NE(w.frame, nullptr);
    CTableView_OptionCalculator& modulator = *w.Pane(kOptionViewModulator);
    const std::int64_t key = w.MemberKey("WR100C");
    // The combo of a cell, opened by a click, with what it lists.
    const auto open = [&](const char* code, const char* acronym, std::vector<std::string>& listed) {
        const int row = w.MemberRow(code);
        SDeskWindow::Click(modulator.GetList(), row < 0 ? 0 : row, SEditedDesk::ColumnOf(modulator, acronym));
        EXPECT_TRUE(testing_support::WaitUntil([&] { return modulator.GetCellEditor() != nullptr; }))
            << acronym;
        const HWND combo = modulator.GetCellEditor();
        listed.clear();
        for (LRESULT i = 0, n = SendMessage(combo, CB_GETCOUNT, 0, 0); i < n; ++i) {
            char text[64] = {};
            SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            listed.emplace_back(text);
        }
        return combo;
    };
    std::vector<std::string> listed;
    HWND combo = open("WR100C", "I_STRIKE_CALCOPTION", listed);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(modulator.GetCellEditorKind(), CTableView_OptionCalculator::kCellEditorCombo);
    EXPECT_EQ(listed, (std::vector<std::string>{"105000", "100000"}))
        << "each strike once, the highest first";
    // CB_SETCURSEL sets the choice without notifying the owner, so the edit is ended explicitly.
    // Index 0 is 105000, the first of the list just checked.
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    modulator.EndCellEdit(true);
    EXPECT_EQ(w.Position("Стрэддл"), (std::vector<std::string>{"group", "WR105C 2 5045.96"}));
    // The member was changed in its row, not deleted and added again, so its key still leads to
    // it.
    EXPECT_EQ(w.MemberKey("WR105C"), key);

    combo = open("WR105C", "I_CALLPUT_CALCOPTION", listed);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(listed, (std::vector<std::string>{"Call", "Put"}));
    // No put is quoted at 105000: the member stays the call, and the report names what was chosen.
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    modulator.EndCellEdit(true);
    EXPECT_EQ(w.Position("Стрэддл"), (std::vector<std::string>{"group", "WR105C 2 5045.96"}));

    // Index 1 is 100000, which brings the member back to WR100C. At that strike a put is quoted,
    // so the same change to "Put" that had no effect at 105000 now succeeds.
    combo = open("WR105C", "I_STRIKE_CALCOPTION", listed);
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    modulator.EndCellEdit(true);
    combo = open("WR100C", "I_CALLPUT_CALCOPTION", listed);
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    modulator.EndCellEdit(true);
    EXPECT_EQ(w.Position("Стрэддл"), (std::vector<std::string>{"group", "WR100P 2 5045.96"}))
        << "the put of the same strike and expiry, quantity and open price kept";
    EXPECT_EQ(w.MemberKey("WR100P"), key);

    combo = open("WR100P", "I_PDATE_CALCOPTION", listed);
    EXPECT_EQ(listed, (std::vector<std::string>{"15.01.2027"}));
    // False closes the list without applying anything.
    modulator.EndCellEdit(false);
}

TEST(OptionDeskEditing, InstrumentsDroppedOnTheModulatorJoinThePositionUnderThemOrANewOne) {
    SEditedDesk w;
    ASSERT_NE(w.frame, nullptr);
    CTableView_OptionCalculator& modulator = *w.Pane(kOptionViewModulator);
    // The group row is found by its column type, compared as the text "0". The display index is
    // kept for all cases.
    const int groupRow = SEditedDesk::RowOf(modulator, "I_COLUMN_TYPE_CALCOPTION", "0");
    ASSERT_GE(w.MemberRow(), 0);
    // The cases add up: each one's expected rows include what the earlier ones dropped. A second
    // WR100C does not merge with the first but becomes a row of its own with one lot, which is why
    // "WR100C 2" and "WR100C 1" both stay.
    const struct {
        int kind;        // the view dragged from
        const char* by;  // the acronym its row is found by, and the value
        const char* value;
        int onto;  // 0 the position's group row, 1 its member, -1 below the rows
        bool asked;
        const char* name;  // the new position's name typed, when one is asked for
        std::vector<std::string> straddle;
        std::vector<std::string> other;  // the position "Новая"
        std::vector<std::string> boxes;
    } cases[] = {
        // A call onto the position: one bought at the desk's price, without the dialog.
        {kOptionViewCalls,
         "I_SHORTNAME",
         "WR100C",
         0,
         false,
         "",
         {"group", "WR100C 2 5045.96", "WR100C 1 5045.96"},
         {},
         {}},
        // With the dialog: the side and price it gives.
        {kOptionViewPuts,
         "I_SHORTNAME",
         "WR100P",
         1,
         true,
         "",
         {"group", "WR100C 2 5045.96", "WR100C 1 5045.96", "WR100P -4 1234.5"},
         {},
         {}},
        // Below the rows: a new position first, named by the user.
        {kOptionViewFutures,
         "I_SHORTNAME",
         "WRIPH7",
         -1,
         false,
         "Новая",
         {"group", "WR100C 2 5045.96", "WR100C 1 5045.96", "WR100P -4 1234.5"},
         {"group", "WRIPH7 1 102000"},
         {}},
        // A name already taken adds nothing and says so.
        {kOptionViewCalls,
         "I_SHORTNAME",
         "WR105C",
         -1,
         false,
         "Новая",
         {"group", "WR100C 2 5045.96", "WR100C 1 5045.96", "WR100P -4 1234.5"},
         {"group", "WRIPH7 1 102000"},
         {"Внимание, пользователь!: Позиция с таким именем уже существует"}},
        // A cancelled name adds nothing.
        {kOptionViewCalls,
         "I_SHORTNAME",
         "WR105C",
         -1,
         false,
         "",
         {"group", "WR100C 2 5045.96", "WR100C 1 5045.96", "WR100P -4 1234.5"},
         {"group", "WRIPH7 1 102000"},
         {}},
    };
    for (const auto& c : cases) {
        // The boxes are cleared and both dialog answers set anew for each drop. An empty name
        // means the user cancels, which adds nothing and, unlike a name already taken, shows no
        // message box.
        SCOPED_TRACE(c.value);
        g_asked.clear();
        w.askRecord = c.asked;
        w.nextName = c.name;
        CTableView_OptionCalculator& source = *w.Pane(c.kind);
        const int row = SEditedDesk::RowOf(source, c.by, c.value);
        ASSERT_GE(row, 0);
        const SDragDropData data = w.Dragged(c.kind, row);
        EXPECT_TRUE(modulator.AcceptsDrop(data));
        // Turns the case's number into a displayed row at the time of the drop, as rows shift when
        // members are added. -1 makes PointOf choose the empty space below the rows.
        const int target = c.onto == 0 ? groupRow : c.onto == 1 ? w.MemberRow() : -1;
        modulator.DropAt(data, w.PointOf(target));
        testing_support::Pump(20);
        EXPECT_EQ(w.Position("Стрэддл"), c.straddle);
        EXPECT_EQ(w.Position("Новая"), c.other);
        EXPECT_EQ(g_asked, c.boxes);
        // The record dialog must be asked once and for the dragged instrument when it is switched
        // on, and not at all otherwise.
        EXPECT_EQ(w.recordsAsked, c.asked ? std::vector<std::string>{c.value} : std::vector<std::string>{});
        w.recordsAsked.clear();
    }
}

TEST(OptionDeskEditing, ASeriesRowOrAStrikeIsNoInstrumentAndOnlyTheModulatorAndQuotesTakeDrops) {
    SEditedDesk w;
    ASSERT_NE(w.frame, nullptr);
    // Row 0 of the calls is the series' row and row 1 an option. Each record is dragged once and
    // then offered to several panes, so the cases differ in the receiving pane alone.
    const SDragDropData series = w.Dragged(kOptionViewCalls, 0);
    const SDragDropData call = w.Dragged(kOptionViewCalls, 1);
    const SDragDropData strike = w.Dragged(kOptionViewStrikes, 1);
    const SDragDropData futures = w.Dragged(kOptionViewFutures, 0);
    const struct {
        int kind;
        const SDragDropData* data;
        bool accepted;
    } cases[] = {
        {kOptionViewModulator, &series, false},
        {kOptionViewModulator, &strike, false},
        {kOptionViewModulator, &call, true},
        {kOptionViewModulator, &futures, true},
        {kOptionViewQuotes, &futures, true},
        {kOptionViewCalls, &call, false},
        // The quotes pane joins no option quotes: an option would never show there.
        {kOptionViewQuotes, &call, false},
        {kOptionViewFutures, &futures, false},
        {kOptionViewPortfolio, &call, false},
    };
    for (const auto& c : cases) EXPECT_EQ(w.Pane(c.kind)->AcceptsDrop(*c.data), c.accepted) << c.kind;
    // A record of another kind, without any instrument, must be refused even by the modulator,
    // which takes both options and futures.
    SDragDropData chart;
    chart.kind = SDragDropData::kChartSeries;
    EXPECT_FALSE(w.Pane(kOptionViewModulator)->AcceptsDrop(chart));
}

TEST(OptionDeskEditing, TheQuotesShowWhatIsDroppedOnThemAndLetGoOfWhatIsDeleted) {
    SEditedDesk w;
    ASSERT_NE(w.frame, nullptr);
    CTableView_OptionCalculator& quotes = *w.Pane(kOptionViewQuotes);
    // Painting first brings the cached rows up to date after a drop or a deletion. The names are
    // sorted because the test is about which instruments show, not in what order.
    const auto names = [&] {
        std::vector<std::string> shown;
        SDeskWindow::Rows(quotes);
        QvDb2::CTableRepresentationBase& rows = *quotes.GetRepresentation();
        for (unsigned i = 0; i < rows.GetCachedRowCount(); ++i)
            shown.emplace_back(rows.GetBaseField(i, "I_NAME").GetString());
        std::sort(shown.begin(), shown.end());
        return shown;
    };
    ASSERT_EQ(names(), std::vector<std::string>{"WRIPH7"});
    // The issuer's own quote on the futures board, from its futures pane.
    const int row = SEditedDesk::RowOf(*w.Pane(kOptionViewFutures), "I_SHORTNAME", "WRIPH7");
    ASSERT_GE(row, 0);
    // The dragged WRIPH7 record gets the issuer's name and keeps its other fields, so the drop
    // names an instrument the quotes do not show yet. Dropping WRIPH7 itself would leave the list
    // as it was.
    SDragDropData data = w.Dragged(kOptionViewFutures, row);
    data.values.TrySetField(w.Table("FUTURES_CALCOPTION*"), "I_NAME", CVarType("МануВо"));
    EXPECT_TRUE(quotes.DropAt(data, POINT{5, 5}));
    EXPECT_EQ(names(), (std::vector<std::string>{"WRIPH7", "МануВо"}));

    const int added = SEditedDesk::RowOf(quotes, "I_NAME", "МануВо");
    ASSERT_GE(added, 0);
    // The deletion acts on the selected row, so the new quote is selected before the key is sent.
    // WRIPH7 staying shows that nothing else was let go.
    quotes.SelectRow(added, false);
    SendMessage(quotes.m_hWnd, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(names(), std::vector<std::string>{"WRIPH7"});
    EXPECT_TRUE(g_asked.empty()) << "the quotes let go without asking";
}

TEST(OptionDeskEditing, DeletingAsksFirstAndAPositionTakesItsPointFileAndNoOtherFile) {
    SEditedDesk w;
    ASSERT_NE(w.frame, nullptr);
    CTableView_OptionCalculator& modulator = *w.Pane(kOptionViewModulator);
    // A second member of -1 lot is added so that the position outlives the deletion of one
    // instrument and its totals can be checked afterwards.
    w.engine->AddPositionToDidedez("OPTION_CALCOPTION*", w.Row("OPTION_CALCOPTION", "WR100P", "PSOP"), 0,
                                   true, true, {"Стрэддл", -1});
    w.engine->AddEmptyPosition("Straddle");
    const std::filesystem::path folder = w.folder.folder();
    // One file has the name of the position to be deleted. The others are a different position's
    // file, the same name with a further extension and an unrelated file, and all three must
    // survive.
    for (const char* file : {"Straddle.pt", "Other.pt", "Straddle.pt.bak", "notes.txt"})
        std::ofstream(folder / file) << "<Position/>";

    // A member: asked by its short name and position; no leaves it.
    g_answer = IDNO;
    int row = w.MemberRow("WR100P");
    ASSERT_GE(row, 0);
    modulator.SelectRow(row, false);
    SendMessage(modulator.m_hWnd, WM_COMMAND, 33432, 0);
    EXPECT_EQ(g_asked, std::vector<std::string>{
                           "Удаление инструмента: Инструмент WR100P будет удален из позиций Стрэддл"});
    EXPECT_EQ(w.Position("Стрэддл").size(), 3u);
    g_answer = IDYES;
    g_asked.clear();
    SendMessage(modulator.m_hWnd, WM_KEYDOWN, VK_DELETE, 0);
    testing_support::Pump(20);
    EXPECT_EQ(w.Position("Стрэддл"), (std::vector<std::string>{"group", "WR100C 2 5045.96"}));
    // Reads the delta from the row of the given column type, 0 for the group and 1 for an
    // instrument, and gives 0 when no row matches. With one member left, the group's total must
    // equal that member's delta.
    const auto delta = [&](const char* position, int kind) {
        double value = 0;
        w.Modulator().ForEachRow([&](const QvDb2::CRow& r) {
            if (std::string(r.GetField(w.Modulator(), "I_POSITION_NAME_CALCOPTION").GetString()) ==
                    position &&
                r.GetField(w.Modulator(), "I_COLUMN_TYPE_CALCOPTION").GetLong() == kind)
                value = r.GetField(w.Modulator(), "I_DELTA_CALCOPTION").GetDouble();
        });
        return value;
    };
    EXPECT_DOUBLE_EQ(delta("Стрэддл", 0), delta("Стрэддл", 1)) << "the group totals what is left";

    // A whole position, group row and instruments, and its point file alone.
    g_asked.clear();
    // The empty position has only its group row, so it is found by position name and not by
    // instrument. The wait allows for the pane showing it later than the table holds it.
    row = -1;
    ASSERT_TRUE(testing_support::WaitUntil([&] {
        SDeskWindow::Rows(modulator);
        row = SEditedDesk::RowOf(modulator, "I_POSITION_NAME_CALCOPTION", "Straddle");
        return row >= 0;
    }));
    modulator.SelectRow(row, false);
    SendMessage(modulator.m_hWnd, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(g_asked, std::vector<std::string>{
                           "Удаление инструмента: Позиция Straddle будет удалена из моделятора позиций"});
    EXPECT_TRUE(w.Position("Straddle").empty());
    // The other position keeps its group row and member, so the deletion went by the position's
    // name and not over the whole table.
    EXPECT_EQ(w.Position("Стрэддл").size(), 2u);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        left.push_back(entry.path().filename());
    // A directory is listed in no fixed order, so the names are sorted. The comparison is by
    // bytes, which puts capital letters before "notes.txt".
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Other.pt", "Straddle.pt.bak", "notes.txt"}));
}

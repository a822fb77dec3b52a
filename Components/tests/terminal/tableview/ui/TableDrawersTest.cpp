/*
 * Checks the colours that the table drawers give to rows, cells and texts. The server creates
 * tables in its data source, enters them in its catalog and answers the lookups of the strategy
 * drawer. A test makes a table, adds rows, opens a view with a drawer kind and perhaps a look,
 * then paints it offscreen and compares pixels. Text colours and return codes are checked by
 * calling the drawer directly over the page the view has loaded, so that view has to be painted
 * first.
 */
#include "terminal/tableview/ui/OptionCalculatorDrawers.h"
#include "terminal/tableview/ui/TableDrawers.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "ViewTestServer.h"
#include "common/UiSupport.h"
#include "platform/ui/controls/Host.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/TableTestSupport.h"
#include "terminal/tableview/ui/TableView.h"

namespace {

using tables_test::MakeColumns;
using tables_test::MakeRow;
using tables_test::Text;
using testing_support::ClientOf;
using testing_support::Host;
using testing_support::WaitUntil;

using Fields = std::vector<std::pair<const char*, VARTYPE>>;

// A server whose tables the tests make, with the quotes, user types and strategies the strategy
// drawer reads.
class CDrawerServer : public tableview_test::CQuotesTestServer {
public:
    // Leaves the table in the source when a view lets go of it, so the test's reference to it is
    // not affected by closing a view.
    void ReleaseTable(const std::string&) override {}
    void LogError(const std::string& caption, const std::string& text) override {
        logged.push_back(caption + ": " + text);
    }
    // Quotes are found under "market/code". The values are handed over by position without looking
    // at the field names, so they must be stored in the order the drawer asks for them. An unknown
    // quote or a different number of fields fails and leaves the output as it was.
    bool GetQuoteFields(const std::string& market, const std::string& code,
                        const std::vector<std::string>& acronyms, std::vector<CVarType>& values) override {
        const auto found = quotes.find(market + "/" + code);
        if (found == quotes.end() || found->second.size() != acronyms.size()) return false;
        values = found->second;
        return true;
    }
    // Client 7 is the strategy client of these tests; another number, such as 9, gets the other
    // type.
    int GetConnectorUserType(std::int64_t client) override { return client == 7 ? 1 : 2; }
    QvDb2::CDataSource* GetTradingDataSource() override { return &source; }

    // The tables start with an eight-byte integer key, followed by the given fields. Column 0 is
    // thus the key and the first field is column 1, which is why the colour checks mostly look at
    // cell 1. The catalog entry is what lets a view find the table by name.
    QvDb2::CTable& Make(const char* name, const Fields& fields, int catalogType = 3) {
        auto columns = MakeColumns(VT_I8, fields);
        QvDb2::CTable* table = source.CreateTable(name, "", columns.data(), static_cast<int>(columns.size()),
                                                  false, true, true, false);
        table->Open();
        catalog[name] = {catalogType, false, {}};
        return *table;
    }
    // The values begin with the key and follow the order of the fields. A failed ASSERT leaves
    // this helper alone, so the test carries on after reporting it.
    void Add(QvDb2::CTable& table, std::vector<CVarType> values) {
        ASSERT_TRUE(source.StoreNewRow(table, MakeRow(values), false, false));
    }

    // Filled by the test that needs quotes; for the strategy drawer each entry holds the last
    // price and then the lot size.
    std::map<std::string, std::vector<CVarType>> quotes;
    std::vector<std::string> logged;
};

class TableDrawersTest : public ::testing::Test {
protected:
    // The view is created in the fixture's host and returned to the test, whose local it becomes.
    // It is therefore destroyed before the server and the host it uses.
    std::unique_ptr<CTableView> Open(const char* table, int kind, const STableViewSettings& look = {}) {
        TableViewOptions options;
        options.table = table;
        options.draw = kind;
        options.viewSettings = look;
        auto view = std::make_unique<CTableView>(options, server, host.m_hWnd);
        // Wide enough for every column at its caption's width.
        view->Create(host.m_hWnd, RECT{0, 0, 900, 300});
        return view;
    }
    // The list focused, then its pixels.
    QImage Grab(const CTableView& view, bool focus = false) {
        // The client area is the widget with the pixels, while its parent is the one that takes
        // the focus.
        QWidget* list = ClientOf(view.GetList())->parentWidget();
        if (focus) {
            // The window is activated first because a widget reports focus only in an active
            // window. The focus arrives through events, hence the wait.
            list->window()->activateWindow();
            SetFocus(view.GetList());
            EXPECT_TRUE(WaitUntil([&] { return list->hasFocus(); }));
        }
        return ClientOf(view.GetList())->grab().toImage();
    }
    // The middle of a cell, off its text.
    static QColor CellColour(const QImage& image, const CTableView& view, int row, int subItem) {
        // The message takes its input in the rectangle: the kind of area in left and the column in
        // top. For column 0 the bounds would cover the whole row, so the label area is asked for.
        RECT r{subItem == 0 ? LVIR_LABEL : LVIR_BOUNDS, subItem, 0, 0};
        SendMessage(view.GetList(), LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                    reinterpret_cast<LPARAM>(&r));
        // Three pixels in from the right edge and one below the top, where the background shows
        // and the text does not reach.
        return image.pixelColor(r.right - 3, r.top + 1);
    }
    // Moves the list's selection off the rows a test looks at.
    static void SelectRow(CTableView& view, int row) { view.SelectRow(row, false); }
    static QColor Q(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
    // The drawer's answer and colours for one stage of a row (and cell), over the view's last page.
    static NMLVCUSTOMDRAW Draw(CTableView& view, DWORD stage, int row, int subItem, LRESULT& answer) {
        // The text colour starts as RGB(1, 2, 3), which the drawers do not use here. A drawer that
        // sets black can thus be told from one that leaves the field alone.
        NMLVCUSTOMDRAW record{};
        record.nmcd.dwDrawStage = stage;
        record.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
        // The device context is borrowed for this one call and released right after it, so the
        // handle in the returned record must not be used.
        record.nmcd.hdc = GetDC(view.GetList());
        record.iSubItem = subItem;
        record.clrText = RGB(1, 2, 3);
        answer = view.GetCustomDrawer()->OnCustomDraw(view.GetPage(), record, view.GetList());
        ReleaseDC(view.GetList(), record.nmcd.hdc);
        return record;
    }

    Host host{580, 320};
    CDrawerServer server;
};

// typeid gives the exact class of the object, so a drawer derived from the expected one would not
// pass. Kinds 12 and 13 are expected to give the same class, and a negative or unlisted kind falls
// back to the base drawer.
TEST_F(TableDrawersTest, KindsWithoutADrawerOfTheirOwnGetTheBaseOneAndTheCalculatorPairShareOne) {
    server.MakeTable("QUOTES");
    server.catalog["QUOTES"] = {2, false, {}};
    for (const int kind : {0, 16, 17, 18, 20, -1}) {
        auto view = Open("QUOTES", kind);
        EXPECT_EQ(typeid(*view->GetCustomDrawer()), typeid(CCustomDrawerBase)) << kind;
    }
    const struct {
        int kind;
        const std::type_info& type;
    } own[] = {{1, typeid(CCustomDrawerMainMargin)},      {2, typeid(CCustomDrawerTransactions)},
               {3, typeid(CCustomDrawerOrdersDeals)},     {4, typeid(CCustomDrawerStopTake)},
               {5, typeid(CCustomDrawerPortfolio)},       {6, typeid(CCustomDrawerQuotes)},
               {7, typeid(CCustomDrawerAllTrades)},       {8, typeid(CCustomDrawerOrdersMonitorForex)},
               {9, typeid(CCustomDrawerOrderbookExt)},    {15, typeid(CCustomDrawerTradesHistory)},
               {19, typeid(CCustomDrawerStrategiesMenu)}, {10, typeid(CCustomDrawerOCFutures)},
               {11, typeid(CCustomDrawerOCOption)},       {12, typeid(CCustomDrawerOCBase)},
               {13, typeid(CCustomDrawerOCBase)},         {14, typeid(CCustomDrawerOCQuotes)}};
    for (const auto& c : own) {
        auto view = Open("QUOTES", c.kind);
        EXPECT_EQ(typeid(*view->GetCustomDrawer()), c.type) << c.kind;
    }
}

// Row 0 breaks the minimum margin, row 1 has a low KDS with shares on margin, row 2 is in order; a
// MAIN_MARGIN row with a negative sort field is light red.
TEST_F(TableDrawersTest, MarginRowsThatBreakTheRulesAreLightRedOrLightYellow) {
    const Fields fields{{"I_KDS", VT_R8},           {"I_LIMIT_TYPE", VT_I4},    {"I_MIN_MARGIN", VT_R8},
                        {"I_TOTAL_CURRENT", VT_R8}, {"I_SHARES_MARGIN", VT_R8}, {"I_MONEY_MARGIN", VT_R8},
                        {"I_SORTFIELD", VT_R8}};
    // After the key come KDS, limit type, minimum margin, current total, shares margin, money
    // margin and sort field. Row 0 has a total of 90 against a minimum of 100; row 1 has 110, but
    // a KDS of 0.5 with 5 in shares; row 2 has the same 5 with a KDS of 2.
    QvDb2::CTable& tq = server.Make("MAIN_MARGIN_TQ", fields);
    server.Add(tq, {CVarType(1LL), CVarType(2.0), CVarType(201L), CVarType(100.0), CVarType(90.0),
                    CVarType(0.0), CVarType(0.0), CVarType(0.0)});
    server.Add(tq, {CVarType(2LL), CVarType(0.5), CVarType(201L), CVarType(100.0), CVarType(110.0),
                    CVarType(5.0), CVarType(0.0), CVarType(0.0)});
    server.Add(tq, {CVarType(3LL), CVarType(2.0), CVarType(201L), CVarType(100.0), CVarType(110.0),
                    CVarType(5.0), CVarType(0.0), CVarType(0.0)});
    auto view = Open("MAIN_MARGIN_TQ", kDrawerMainMargin);
    SelectRow(*view, 2);
    QImage image = Grab(*view);
    EXPECT_EQ(CellColour(image, *view, 0, 1), Q(kDrawerLightRed));
    EXPECT_EQ(CellColour(image, *view, 1, 1), Q(kDrawerLightYellow));
    EXPECT_EQ(CellColour(image, *view, 2, 1), Q(RGB(255, 255, 255)));

    // The same fields under another table name, where other rules hold. Row 0 is coloured for its
    // sort field of -1. Row 1 has 90 against a minimum of 100, as the red row above had, and must
    // not turn red here.
    QvDb2::CTable& plain = server.Make("MAIN_MARGIN", fields);
    server.Add(plain, {CVarType(1LL), CVarType(2.0), CVarType(201L), CVarType(0.0), CVarType(0.0),
                       CVarType(0.0), CVarType(0.0), CVarType(-1.0)});
    server.Add(plain, {CVarType(2LL), CVarType(2.0), CVarType(201L), CVarType(100.0), CVarType(90.0),
                       CVarType(0.0), CVarType(0.0), CVarType(1.0)});
    auto margin = Open("MAIN_MARGIN", kDrawerMainMargin);
    image = Grab(*margin);
    EXPECT_EQ(CellColour(image, *margin, 0, 1), Q(kDrawerLightRed)) << "the sort field rule";
    EXPECT_NE(CellColour(image, *margin, 1, 1), Q(kDrawerLightRed))
        << "the margin rules are MAIN_MARGIN_TQ's";
}

TEST_F(TableDrawersTest, ATransactionInState13IsLightRedAndDarkerWhenSelectedInTheFocusedList) {
    QvDb2::CTable& table = server.Make("TRANSACTIONS", {{"I_ORDER_CONDITION", VT_I4}});
    server.Add(table, {CVarType(1LL), CVarType(13L)});
    server.Add(table, {CVarType(2LL), CVarType(13L)});
    server.Add(table, {CVarType(3LL), CVarType(14L)});
    auto view = Open("TRANSACTIONS", kDrawerTransactions);
    // No row is selected by the test, which relies on the view opening with row 0 selected. Rows 0
    // and 1 have the same state, so the difference between them comes from selection and focus
    // alone.
    const QImage image = Grab(*view, true);
    EXPECT_EQ(CellColour(image, *view, 0, 1), QColor(205, 78, 78)) << "selected, the list focused";
    EXPECT_EQ(CellColour(image, *view, 1, 1), Q(kDrawerLightRed));
    EXPECT_EQ(CellColour(image, *view, 2, 1), Q(kDrawerLightGreen));
    // Asks the drawer directly for row 1 at the row stage: black text in place of the marker
    // colour, and an answer that tells the list the text settings have changed.
    LRESULT answer = 0;
    EXPECT_EQ(Draw(*view, CDDS_ITEMPREPAINT, 1, 0, answer).clrText, RGB(0, 0, 0));
    EXPECT_EQ(answer, CDRF_NEWFONT);
}

// Orders take their status group's colours only when the group is on; stop orders have groups of
// their own.
TEST_F(TableDrawersTest, OrderAndStopStatesTakeTheirGroupsColoursOnlyWhenTheGroupIsOn) {
    // Rise and static are on and fall is off, so a state of the fall group must come out in the
    // plain row colour.
    STableViewSettings look;
    look.highlights.rise.use = true;
    look.highlights.fall.use = false;
    look.highlights.stat.use = true;
    QvDb2::CTable& orders = server.Make("ORDERS", {{"I_ORDER_CONDITION", VT_I4}});
    for (long long key = 1; key <= 4; ++key)
        server.Add(orders,
                   {CVarType(key), CVarType(static_cast<long>(std::vector<long>{13, 14, 19, 1}[key - 1]))});
    auto view = Open("ORDERS", kDrawerOrdersDeals, look);
    // The fourth order, in state 1, is there to hold the selection while the three others are
    // examined.
    SelectRow(*view, 3);
    QImage image = Grab(*view);
    // State 13 belongs to the fall group, 14 to rise and 19 to static.
    EXPECT_EQ(CellColour(image, *view, 0, 1), Q(look.rows.row.color)) << "13 with the fall group off";
    EXPECT_EQ(CellColour(image, *view, 1, 1), Q(look.highlights.rise.color));
    EXPECT_EQ(CellColour(image, *view, 2, 1), Q(look.highlights.stat.color));

    // The state numbers have another meaning for stop orders: 14 rises in an order table but
    // belongs to no group here, so that row stays in the row colour.
    QvDb2::CTable& stops = server.Make("STOPLOSS", {{"I_ORDER_CONDITION", VT_I4}});
    server.Add(stops, {CVarType(1LL), CVarType(21L)});
    server.Add(stops, {CVarType(2LL), CVarType(16L)});
    server.Add(stops, {CVarType(3LL), CVarType(14L)});
    auto stop = Open("STOPLOSS", kDrawerStopTake, look);
    image = Grab(*stop);
    EXPECT_EQ(CellColour(image, *stop, 0, 1), Q(look.highlights.rise.color)) << "21 rises";
    EXPECT_EQ(CellColour(image, *stop, 1, 1), Q(look.highlights.stat.color)) << "16 is static";
    EXPECT_EQ(CellColour(image, *stop, 2, 1), Q(look.rows.row.color)) << "14 is no stop state";

    server.Make("NOSTATE", {{"I_PRICE", VT_R8}});
    auto none = Open("NOSTATE", kDrawerStopTake);
    // Starts at -1 because CDRF_DODEFAULT is 0: a zero start would pass even if the drawer's
    // answer never arrived.
    LRESULT answer = -1;
    Draw(*none, CDDS_PREPAINT, 0, 0, answer);
    EXPECT_EQ(answer, CDRF_DODEFAULT) << "a table without states is left to the list";
}

// Here the cell and not the row decides the colour, so one row can show two: row 1 is light blue
// in the state cell and light green in the direction cell.
TEST_F(TableDrawersTest, AnOrderBookColoursTheStateAndDirectionCellsAndLeavesTheOthersInTheWindowColour) {
    QvDb2::CTable& table =
        server.Make("ORDERS_EX", {{"I_ORDER_CONDITION", VT_I4}, {"I_DIRECTION", VT_I4}, {"I_PRICE", VT_R8}});
    server.Add(table, {CVarType(1LL), CVarType(26L), CVarType(3L), CVarType(10.0)});
    server.Add(table, {CVarType(2LL), CVarType(30L), CVarType(4L), CVarType(10.0)});
    auto view = Open("ORDERS_EX", kDrawerOrderbookExt);
    SelectRow(*view, 1);
    const QImage image = Grab(*view);
    EXPECT_EQ(CellColour(image, *view, 0, 1), Q(kDrawerLightRed)) << "state 26";
    EXPECT_EQ(CellColour(image, *view, 0, 2), Q(kDrawerLightRed)) << "direction 3";
    // The price and the key carry no state, so they keep the window colour beside two coloured
    // cells.
    EXPECT_EQ(CellColour(image, *view, 0, 3), Q(GetSysColor(COLOR_WINDOW)));
    EXPECT_EQ(CellColour(image, *view, 0, 0), Q(GetSysColor(COLOR_WINDOW)));
    EXPECT_EQ(CellColour(image, *view, 1, 1), Q(kDrawerLightBlue)) << "state 30";
    EXPECT_EQ(CellColour(image, *view, 1, 2), Q(kDrawerLightGreen)) << "direction 4";
}

TEST_F(TableDrawersTest, AnOpenedPositionHasGreyTextAndANegativeCellRedText) {
    // Row 0 is an opened position with a value of -5, so both rules meet in it; row 1 has neither
    // mark.
    QvDb2::CTable& table = server.Make("PORTFOLIO", {{"I_CREATE_OR_OPEN", VT_I4}, {"I_VALUE", VT_R8}});
    server.Add(table, {CVarType(1LL), CVarType(1L), CVarType(-5.0)});
    server.Add(table, {CVarType(2LL), CVarType(0L), CVarType(5.0)});
    auto view = Open("PORTFOLIO", kDrawerPortfolio);
    // The picture is thrown away. The painting is what matters, since it gives the view the page
    // that Draw hands to the drawer.
    Grab(*view);
    LRESULT answer = 0;
    EXPECT_EQ(Draw(*view, CDDS_ITEMPREPAINT, 0, 0, answer).clrText, kDrawerGrey);
    EXPECT_EQ(answer, 0x32);
    // Cell 1 follows the grey of its row, while cell 2 with -5 turns red: the rule for negative
    // numbers wins over the row's text colour.
    EXPECT_EQ(Draw(*view, CDDS_SUBITEM | CDDS_ITEMPREPAINT, 0, 1, answer).clrText, kDrawerGrey);
    EXPECT_EQ(Draw(*view, CDDS_SUBITEM | CDDS_ITEMPREPAINT, 0, 2, answer).clrText, kDrawerRed);
    EXPECT_EQ(answer, CDRF_NEWFONT);
    EXPECT_NE(Draw(*view, CDDS_ITEMPREPAINT, 1, 0, answer).clrText, kDrawerGrey);
    EXPECT_EQ(answer, 0x30);
    // The same cell with 5 in a row that is not grey, so the red above comes from the sign and not
    // from the column.
    EXPECT_NE(Draw(*view, CDDS_SUBITEM | CDDS_ITEMPREPAINT, 1, 2, answer).clrText, kDrawerRed);
}

// Lot 10, last price 100, limit 100000 and model quota 0.5: the target is 50 lots, so 505 shares
// (50.5 lots) are within one lot and 520 (52) are not; quotas of opposite sign or a zero model
// quota are always a mismatch, and a client who is no strategy client never is.
TEST_F(TableDrawersTest, AStrategyPositionMoreThanALotOffItsTargetIsRedInEveryCell) {
    QvDb2::CTable& strategies = server.Make(
        "S_STRATEGIES", {{"I_STRATEGYID", VT_I8}, {"I_CLIENT_NAME", VT_I8}, {"I_LIMITCURR", VT_R8}});
    // The limit is kept in this second table: strategy 5 of client 7 has 100000. The portfolio
    // rows carry the strategy and the client so that the drawer can find it.
    server.Add(strategies, {CVarType(1LL), CVarType(5LL), CVarType(7LL), CVarType(100000.0)});
    QvDb2::CTable& table = server.Make("S_PORTFOLIO", {{"I_MODELQUOTA", VT_R8},
                                                       {"I_POSITIONQUOTA", VT_R8},
                                                       {"I_CURRENT_PORTFOLIO", VT_R8},
                                                       {"I_STRATEGYID", VT_I8},
                                                       {"I_CLIENT_NAME", VT_I8},
                                                       {"I_SHORTNAME", VT_BSTR}});
    // The target is 100000 * 0.5 / 100 / 10 = 50 lots. Row 0 is 0.5 lots off and row 1 is 2 lots
    // off. Row 2 has a zero model quota against 3, and row 3 has -1 against 2. Row 4 repeats the
    // quotas of row 2 for client 9 and stays plain.
    const struct {
        double model, position, current;
        long long client;
        bool red;
    } rows[] = {{0.5, 0.5, 505, 7, false},
                {0.5, 0.5, 520, 7, true},
                {0, 3, 0, 7, true},
                {-1, 2, 0, 7, true},
                {0, 3, 0, 9, false}};
    long long key = 0;
    for (const auto& r : rows)
        server.Add(table, {CVarType(++key), CVarType(r.model), CVarType(r.position), CVarType(r.current),
                           CVarType(5LL), CVarType(r.client), Text("SBER")});
    // The key joins the market to the short name in the rows; the values are the price of 100 and
    // the lot of 10 used in the target.
    server.quotes["TQBR/SBER"] = {CVarType(100.0), CVarType(10.0)};
    auto view = Open("S_PORTFOLIO", kDrawerStrategiesMenu);
    SelectRow(*view, 4);
    const QImage image = Grab(*view);
    // Cells 1, 3 and 6 are the model quota, the current position and the short name. Being spread
    // over the row, they show that the whole row is coloured and not just the quota.
    for (int row = 0; row < 5; ++row)
        for (int cell : {1, 3, 6})
            EXPECT_EQ(CellColour(image, *view, row, cell) == Q(kDrawerRed), rows[row].red)
                << row << " " << cell;
}

TEST_F(TableDrawersTest, ATradesHistoryPriceEqualToTheRowBelowShowsTheStaticColours) {
    // The three groups are switched on, so a row left in its plain colour would fail the checks.
    STableViewSettings look;
    look.highlights.stat.use = true;
    look.highlights.rise.use = true;
    look.highlights.fall.use = true;
    QvDb2::CTable& table = server.Make("TRADES_HISTORY", {{"I_LAST", VT_R8}});
    // Each price is compared with the next row down: 10 with 10 is static, 10 with 12 is a fall
    // and 12 with 11 is a rise. The last row has nothing below it, so it takes the selection and
    // is not checked.
    for (const auto& [key, price] :
         std::vector<std::pair<long long, double>>{{1, 10}, {2, 10}, {3, 12}, {4, 11}})
        server.Add(table, {CVarType(key), CVarType(price)});
    auto view = Open("TRADES_HISTORY", kDrawerTradesHistory, look);
    SelectRow(*view, 3);
    const QImage image = Grab(*view);
    EXPECT_EQ(CellColour(image, *view, 0, 1), Q(look.highlights.stat.color)) << "10 over 10";
    EXPECT_EQ(CellColour(image, *view, 1, 1), Q(look.highlights.fall.color)) << "10 over 12";
    EXPECT_EQ(CellColour(image, *view, 2, 1), Q(look.highlights.rise.color)) << "12 over 11";
}

}  // namespace

namespace {

// Checks two things that could hide each other: the background set in the look is used, and the
// texts are still painted on top of it.
TEST_F(TableDrawersTest, QuotesShowTheirRowsInTheRowColours) {
    QvDb2::CTable& table = server.Make("QUOTES_X", {{"I_NAME", VT_BSTR}, {"I_LAST", VT_R8}}, 1);
    server.Add(table, {CVarType(1LL), Text("SBER"), CVarType(10.0)});
    server.Add(table, {CVarType(2LL), Text("GAZP"), CVarType(11.0)});
    STableViewSettings look;
    look.rows.row.color = RGB(250, 240, 200);
    auto view = Open("QUOTES_X", kDrawerQuotes, look);
    SelectRow(*view, 1);
    const QImage image = Grab(*view);
    EXPECT_EQ(CellColour(image, *view, 0, 1), Q(look.rows.row.color));
    // Counts dark pixels in the top left corner of the picture. The row colour has a grey value of
    // about 237, far above the threshold of 100, so the background adds nothing to the count.
    int dark = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 200; ++x) dark += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(dark, 10) << "the texts are drawn";
}

}  // namespace

/*
 * Binds one instrument's order book to its market's tables, keeps the levels in m_rows, merges the
 * current client's orders, stops, take-profits, deals and average into them, and lays out a main
 * list between two strips and a set of panels. BindTables supplies the subscription, the column
 * indexes and the filtered own-data views; BindPanels relies on that, so it is called second. Book
 * notices and own table rows bump m_changes, and Refresh turns pending changes into a rebuild
 * followed by MergeOwnData. Creation, the end of a data load and a change of instrument go through
 * the same two binding calls, and a failed bind closes the frame. Table names, column indexes,
 * m_quoteRow and m_firstSide are shared by these steps and have to belong to the instrument now
 * shown.
 */
#include "terminal/orderbook/ui/OrderBookViewEx.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Icons.h"
#include "platform/kernel/Resource.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Header.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/app/ConnectorSettings.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/app/StartupDefaults.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/app/settings/TemplateInfo.h"
#include "terminal/controls/Colors.h"
#include "terminal/controls/GDIManager.h"
#include "terminal/controls/NumericText.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/orderbook/OrderBookFeed.h"
#include "terminal/orderbook/OrderBookServices.h"
#include "terminal/orderbook/ui/CommandPanels.h"
#include "terminal/orderbook/ui/OrderBookExGrid.h"
#include "terminal/orderbook/ui/OrderBookExSettingsSheet.h"
#include "terminal/orderbook/ui/PanelMove.h"
#include "terminal/orderbook/ui/SecurityPanel.h"
#include "terminal/orderbook/ui/TableCustom.h"
#include "terminal/orderbook/ui/PanelBase.h"
#include "terminal/orderbook/ui/OrderBookViewExSupport.h"
#include "terminal/res/orderbook/Resource.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/protocol/catalog/Table.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/representations/TableRepresentation.h"
#include "terminal/templates/ui/TemplateDialogs.h"

using bookex::AlertImages;
using bookex::Column;

namespace {

constexpr char kBookTitle[] = "Расширенные КВП";
// The frame's caption.
constexpr UINT kFrameCaptionMessage = WM_USER + 73;

// The instrument's quote row: through the index (by code and board) of an index table, or of the one
// that keeps the rows of a quotes table keeping none of its own, else by a filter on its code and
// board.
bool FindQuoteRow(QvDb2::CTable& table, const std::string& board, const std::string& code, QvDb2::CRow& row) {
    // FindIndexedKey takes the code first and the board second, the reverse of this function's
    // parameters. Without an index the key is -1, and a negative key goes on to the filter search
    // below.
    QvDb2::CTable* index = table.IsIndexTable() ? &table : table.GetLinkedTable();
    const std::int32_t key = index ? index->FindIndexedKey(code.c_str(), board.c_str()) : -1;
    if (key >= 0) {
        // A key that the index gave but whose row cannot be read counts as no row: the exception
        // ends the search here, and the filter is not tried.
        try {
            row = index->getConstRowRef(CVarType(key));
            return true;
        } catch (const Win32::CException&) {
            return false;
        }
    }
    QvDb2::CTableFilter filter;
    // The board narrows the search just where the table has a TRADEBOARD column; in a table
    // without one the code alone picks the row.
    filter.SetFilterValue(table, "I_NAME", CVarType(code.c_str()));
    if (Column(table, "TRADEBOARD") >= 0) filter.SetFilterValue(table, "TRADEBOARD", CVarType(board.c_str()));
    return table.FindRow(row, filter);
}

// The header images' 9 and 10 mark the price column of the totals strip and of the levels.
constexpr int kBottomPriceImage = 9;
constexpr int kBookPriceImage = 10;

// Null for a null list, so callers can ask about a list that has not been created yet.
HWND HeaderOf(HWND list) {
    return list ? reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0)) : nullptr;
}

}  // namespace

// Defaulted here and not in the class, so the members' constructors and destructors are
// instantiated in this file, which includes the table representation's full definition.
SOrderBookStaticData::SOrderBookStaticData() = default;
SOrderBookStaticData::~SOrderBookStaticData() = default;

COrderBookViewEx::COrderBookViewEx(int serverIndex, std::string board, std::string code,
                                   const std::map<int, int>* columnWidths)
    : COrderBookWindow(serverIndex, std::move(board), std::move(code), kTemplateOrderBookEx, kBookTitle) {
    // The address test skips assigning the map to itself. When no widths are passed m_columnWidths
    // stays empty, which RebuildColumns takes as the sign to use the shared
    // OrderBookExColumnWidths.
    if (columnWidths && columnWidths != &m_columnWidths) m_columnWidths = *columnWidths;
    // The panels report to the book through whichever of their interfaces it takes.
    SOrderBookPanelEvents events;
    // An interface this class does not implement gives null here, not an error. Inside a
    // constructor the object's dynamic type is this class, so an interface that a further derived
    // class adds would not be found either.
    events.byMarket = dynamic_cast<IEvents_PanelCommandByMarket*>(this);
    events.orderCancel = dynamic_cast<IEvents_PanelOrderCancel*>(this);
    events.bidAsk = dynamic_cast<IEvents_PanelCommandBidAsk*>(this);
    events.stairs = dynamic_cast<IEvents_PanelCommandStairs*>(this);
    events.move = dynamic_cast<IEvents_PanelCommandMove*>(this);
    events.users = dynamic_cast<IEvents_PanelUsers*>(this);
    m_panels = std::make_unique<COrderBookPanels>(events, *this, serverIndex);
}

// The window goes last and inside the destructor's body: DestroyWindow sends its messages
// synchronously, and their handlers still need the lists and panels, which are members and are
// destroyed after the body ends.
COrderBookViewEx::~COrderBookViewEx() {
    RegisterHotKeys(false);
    m_customTable.reset();
    Unsubscribe();
    if (m_hWnd) DestroyWindow();
}

// A view that cannot bind says why before it closes.
bool COrderBookViewEx::Fail(const std::string& what) {
    // The return value is constant, so that a check can log and leave in one statement, "return
    // Fail(...)". Closing is left to whoever called BindTables; the text stays in m_bindFailure
    // until the next BindTables clears it.
    m_bindFailure = what;
    if (app::IMessages* messages = OrderBookServices().messages)
        messages->GetEventLog().AddEvent(kEventWarning,
                                         std::string(kBookTitle) + " " + GetCode() + ": " + what, kBookTitle);
    return false;
}

// Can be called again without effect, since a null m_book returns early. The pointer is dropped
// even when the server or its monitor is gone: BindTables subscribes just when m_book is null, so
// a pointer left over would keep the former instrument's book in use.
void COrderBookViewEx::Unsubscribe() {
    CServerController* server = Server();
    if (!m_book) return;
    if (server)
        if (COrderBookMonitor* monitor = server->GetOrderBookMonitor()) monitor->Unsubscribe(m_book, this);
    m_book = nullptr;
}

// Leaves m_book, m_rows and the own-data views alone. After a disconnect the subscription is
// therefore still held, and the next BindTables reuses it while it sets the filters, names and
// column indexes anew.
void COrderBookViewEx::ClearBindings() {
    m_clientIds.clear();
    for (QvDb2::CTableFilter* filter :
         {&positionsFilter, &ordersFilter, &dealsFilter, &stopsFilter, &takeProfitFilter})
        *filter = QvDb2::CTableFilter();
    quoteTable = nullptr;
    RemoveTable();
}

// ---- binding ----

bool COrderBookViewEx::BindTables() {
    // Stops at the first thing missing and returns false through Fail, with the steps already
    // taken left in place. The quotes, orders, deals and positions tables are required; the stop
    // and take-profit tables may be absent, and then their views are reset. Runs again on the same
    // object after a data load and after a change of instrument, so each result has to replace the
    // earlier one.
    m_bindFailure.clear();
    CServerController* server = Server();
    CServerDataSource* source = server ? server->GetServerDataSource() : nullptr;
    QvModel::CModel* model = GetModel();
    if (!server || !source) return Fail("нет соединения с сервером");
    // Skipped when a subscription exists, as after a reconnect; subscribing again would register
    // this view twice and lose the first pointer.
    if (!m_book) {
        const std::string bookTable = server->GetMarketTableName(GetBoard(), 3);
        COrderBookMonitor* monitor = server->GetOrderBookMonitor();
        if (bookTable.empty() || !monitor) return Fail("у рынка " + GetBoard() + " нет стакана");
        m_book = monitor->Subscribe({bookTable, GetBoard(), GetCode()}, this);
        if (!m_book) return Fail("нет таблицы стакана " + bookTable);
    }
    quoteTableName = server->MapMarketToQuotesTable(GetBoard());
    quoteTable = quoteTableName.empty() ? nullptr : source->GetTable(quoteTableName.c_str());
    if (!quoteTable) return Fail("нет таблицы котировок рынка " + GetBoard());
    quoteLast = Column(*quoteTable, "I_LAST");
    quoteLastVolLot = Column(*quoteTable, "I_LASTVOLLOT");
    quoteLastVolSht = Column(*quoteTable, "I_LASTVOLSHT");
    quoteName = Column(*quoteTable, "I_NAME");
    // The two volume columns may be missing and stay at -1, but the last price and the name are
    // read by index in DoUpdate and must exist. With both missing the message names I_LAST.
    if (quoteLast < 0 || quoteName < 0)
        return Fail("в таблице " + quoteTableName + " нет поля " + (quoteLast < 0 ? "I_LAST" : "I_NAME"));
    QvDb2::CRow quote;
    // The comma keeps both assignments under the if, so the flag is raised together with the row.
    // When the search finds nothing an earlier row survives, which is why ChangeInstrument lowers
    // the flag before it binds.
    if (FindQuoteRow(*quoteTable, GetBoard(), GetCode(), quote)) m_quoteRow = quote, m_hasQuoteRow = true;
    if (m_hasQuoteRow) lastPrice = m_quoteRow.GetField(static_cast<unsigned>(quoteLast)).GetDouble();
    AddTable(quoteTableName.c_str());

    // Every column a table needs, or the name of the first missing one.
    const auto columns = [this](const QvDb2::CTable& table, const std::string& name,
                                std::initializer_list<std::pair<const char*, int*>> wanted, size_t required) {
        size_t at = 0;
        for (const auto& [acronym, index] : wanted) {
            *index = Column(table, acronym);
            // The first `required` entries are mandatory and the rest optional, so optional
            // columns must stand last in the list. For the deals table 5 are listed and 4
            // required: a missing I_DEAL_NUMBER is at position 4, 4 < 4 is false, and dealNumber
            // just stays -1. A missing I_PRICE at position 2 fails the bind.
            if (*index < 0 && at < required) return Fail("в таблице " + name + " нет поля " + acronym);
            ++at;
        }
        return true;
    };
    // Sets the name even when no table comes back. An empty name means the market has no table of
    // that kind, which DoUpdate tests before it compares stop and take-profit names.
    const auto table = [&](int kind, std::string& name) -> QvDb2::CTable* {
        name = server->GetMarketTableName(GetBoard(), kind);
        return name.empty() ? nullptr : source->GetTable(name.c_str());
    };
    QvDb2::CTable* orders = table(11, ordersTableName);
    if (!orders) return Fail("нет таблицы заявок рынка " + GetBoard());
    if (!columns(*orders, ordersTableName,
                 {{"I_CLIENT_NAME", &orderClient},
                  {"I_SHORTNAME", &orderShortName},
                  {"I_ORDER_CONDITION", &orderCondition},
                  {"I_PRICE", &orderPrice},
                  {"I_PRICESIZE", &orderSize},
                  {"I_DIRECTION", &orderDirection}},
                 6))
        return false;
    // Registered after the column check, because DoUpdate reads the rows of this table through the
    // indexes that the check fills.
    AddTable(ordersTableName.c_str());
    QvDb2::CTable* stops = table(14, stopsTableName);
    QvDb2::CTable* takes = table(15, takeProfitTableName);
    SetConditionalOrdersAvailability(stops != nullptr, takes != nullptr);
    if (stops) {
        if (!columns(*stops, stopsTableName,
                     {{"I_CLIENT_NAME", &stopClient},
                      {"I_SHORTNAME", &stopShortName},
                      {"I_ORDER_CONDITION", &stopCondition},
                      {"I_MARKET_LEVEL", &stopMarketLevel},
                      {"I_PRICESIZE", &stopSize},
                      {"I_SYSTEM", &stopSystem},
                      {"I_ALERT_LEVEL", &stopAlertLevel}},
                     7))
            return false;
        AddTable(stopsTableName.c_str());
    }
    if (takes) {
        if (!columns(*takes, takeProfitTableName,
                     {{"I_CLIENT_NAME", &takeClient},
                      {"I_SHORTNAME", &takeShortName},
                      {"I_ORDER_CONDITION", &takeCondition},
                      {"I_ACTIVATION_PRICE", &takeActivationPrice},
                      {"I_PRICESIZE", &takeSize}},
                     5))
            return false;
        AddTable(takeProfitTableName.c_str());
    }
    // The deals and positions tables are not passed to AddTable here, and DoUpdate does not react
    // to them by name. Their changes reach the levels at the next MergeOwnData, which reads the
    // two views afresh.
    QvDb2::CTable* deals = table(12, dealsTableName);
    if (!deals) return Fail("нет таблицы сделок рынка " + GetBoard());
    if (!columns(*deals, dealsTableName,
                 {{"I_CLIENT_NAME", &dealClient},
                  {"I_SHORTNAME", &dealShortName},
                  {"I_PRICE", &dealPrice},
                  {"I_DIRECTION", &dealDirection},
                  {"I_DEAL_NUMBER", &dealNumber}},
                 4))
        return false;
    QvDb2::CTable* positions = table(10, positionsTableName);
    if (!positions) return Fail("нет таблицы позиций рынка " + GetBoard());
    if (!columns(*positions, positionsTableName,
                 {{"I_CLIENT_NAME", &positionClient},
                  {"I_SHORTNAME", &positionShortName},
                  {"I_AVER", &positionAverage}},
                 2))
        return false;

    // The current client's own data only: every client of a manager's model would count others' orders.
    m_clientIds.clear();
    // Without a model or a current client the set stays empty, and IsOwnRow then answers false for
    // whatever row it is given.
    if (model && model->GetCurrentClientId() != -1)
        m_clientIds.insert(static_cast<ULONG>(model->GetCurrentClientId()));
    const auto own = [this](QvDb2::CTableFilter& filter, const QvDb2::CTable& t,
                            std::initializer_list<int> conditions) {
        filter = QvDb2::CTableFilter();
        // The filter starts empty, so that no condition of the former instrument or client stays
        // in it. With no client at all it asks for id 4294967295, the unsigned form of -1: leaving
        // the client column unfiltered instead would let other clients' rows into the own data.
        for (const ULONG id : m_clientIds)
            filter.SetFilterValue(t, "I_CLIENT_NAME", CVarType(static_cast<unsigned>(id)));
        if (m_clientIds.empty())
            filter.SetFilterValue(t, "I_CLIENT_NAME", CVarType(static_cast<unsigned>(-1)));
        filter.SetFilterValue(t, "I_SHORTNAME", CVarType(GetCode().c_str()));
        for (const int condition : conditions)
            filter.SetFilterValue(t, "I_ORDER_CONDITION", CVarType(condition));
    };
    const auto represent = [&](const std::string& name, const QvDb2::CTableFilter& filter, int sort,
                               bool ascending) {
        return std::unique_ptr<QvDb2::CTableRepresentationBase>(
            QvDb2::CreateTableRepresentation(*source, name.c_str(), nullptr, &filter, sort, ascending, true));
    };
    own(positionsFilter, *positions, {});
    own(ordersFilter, *orders, {13, 15});
    own(dealsFilter, *deals, {});
    positions = nullptr;
    this->positions = represent(positionsTableName, positionsFilter, 0, true);
    this->orders = represent(ordersTableName, ordersFilter, 0, true);
    // Sorted by deal number, descending, so that row 0, the one MergeOwnData reads, is the deal
    // with the highest number: of deals 1001 and 1002 it is 1002. Where the table has no such
    // column, dealNumber is -1 and the view sorts by column 0, ascending.
    this->deals = represent(dealsTableName, dealsFilter, std::max(dealNumber, 0), dealNumber < 0);
    if (stops) {
        own(stopsFilter, *stops, {20});
        this->stops = represent(stopsTableName, stopsFilter, 0, true);
    } else {
        // Needed on a change of instrument: if the new market has no stops table, the view left
        // from the former market would still be merged into the new levels.
        this->stops.reset();
    }
    if (takes) {
        own(takeProfitFilter, *takes, {20, 22});
        takeProfits = represent(takeProfitTableName, takeProfitFilter, 0, true);
    } else {
        takeProfits.reset();
    }
    return true;
}

// Needs the m_book and quoteTableName that BindTables sets, and does nothing without a
// subscription or a server. The panels get client -1 when there is no model, the same value the
// model uses for no current client.
void COrderBookViewEx::BindPanels() {
    if (!m_book) return;
    CServerController* server = Server();
    if (!server) return;
    SEditRowRequest context;
    context.m_nServer = GetServerIndex();
    context.m_strTable = server->GetMarketTableName(GetBoard(), 1);
    context.m_nRowKey = 0;
    context.m_nOperation = 9;
    context.m_strMarket = GetBoard();
    context.m_values = {CVarType(GetCode().c_str())};
    const QvModel::CModel* model = GetModel();
    const SOrderBookExPanels& panels = m_template.GetPanels();
    m_panels->Bind(context, model ? static_cast<int>(model->GetCurrentClientId()) : -1, &panels.font,
                   &panels.fontColor);
    if (quoteTableName.empty()) return;
    FindTableTotals(*server, quoteTableName, m_totals.firstFromTable, m_totals.secondFromTable);
}

// ---- refresh ----

void COrderBookViewEx::OnOrderBookChanged(COrderBookSubscription*) {
    // Does no rebuilding itself: it counts the change and marks the window for repaint. Windows
    // merges pending paints, so a burst of notices can end in a single rebuild. The background is
    // not erased.
    m_changes.Bump();
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
}

void COrderBookViewEx::Refresh() {
    // The subscription is tested first, so that without a book the pending change is not taken and
    // is still there to trigger the rebuild once BindTables has subscribed.
    if (!m_book || !m_changes.TakeRebuild()) return;
    ++m_rebuilds;
    const std::set<std::string>* filter = m_monitorFilter.empty() ? nullptr : &m_monitorFilter;
    const SOrderBookExView& view = m_template.GetView();
    if (view.hideEmptyRows) {
        // With empty rows hidden the book gives the levels it has. Otherwise a ladder of prices is
        // asked for, one minimum step apart, over the range of the rows shown before. Those rows
        // may run up or down, hence min and max: rows from 101.5 down to 99.0 ask for 99.0 to
        // 101.5. With no earlier rows the range is 0 to 0.
        m_book->GetRows(m_rows, filter);
    } else if (const QvModel::CModel* model = GetModel()) {
        const SSecurityInfo instrument = model->GetInstrumentBySecCode(GetBoard(), GetCode());
        if (instrument.rowId != -1) {
            const double from = m_rows.empty() ? 0.0 : m_rows.front().price;
            const double to = m_rows.empty() ? 0.0 : m_rows.back().price;
            m_book->GetLadder(m_rows, std::min(from, to), std::max(from, to), instrument.minStep, filter);
        }
    }
    // m_firstSide describes this very state of m_rows. ItemCount and SelectCell use the two
    // together to map list rows to levels, so code that changes the rows has to renew it as well.
    m_firstSide =
        PrepareOrderBookExRows(m_rows, view.hideEmptyRows, m_bexKind, view.increasingPrices, m_marketMakers);
    if (m_rows.empty()) ResetPriceFormat();
    // The merge comes after the rows are prepared, since it needs their final set and order, and
    // before the export, so that the snapshot is filled once the own data and totals are in place.
    MergeOwnData();
    if (m_excel && m_excel->IsExportOn()) {
        // The snapshot is filled before the exporter is told to queue the book, and `full` is set
        // after the filling so that the value 0 has the last word.
        FillExportSnapshot();
        m_exportSnapshot.full = 0;
        m_excel->QueueBook();
    }
}

// Gathers the day range, average, last deal, orders, stops and take-profits into one structure and
// hands it to MergeOrderBookExOwnData with the rows and totals. False means nothing was merged: no
// rows, no server or quotes table, or a positions view that cannot be read. Refresh and DoUpdate
// ignore the result, and the rows then stay as they were.
bool COrderBookViewEx::MergeOwnData() {
    if (m_rows.empty()) return false;
    CServerController* server = Server();
    CServerDataSource* source = server ? server->GetServerDataSource() : nullptr;
    QvDb2::CTable* quotes =
        source && !quoteTableName.empty() ? source->GetTable(quoteTableName.c_str()) : nullptr;
    if (!quotes) return false;
    // A table that keeps no rows of its own (its quotes only pass through) leaves the last row heard.
    QvDb2::CRow quote;
    if (FindQuoteRow(*quotes, GetBoard(), GetCode(), quote)) {
        m_quoteRow = quote;
        m_hasQuoteRow = true;
    }
    // A quote not heard of yet has no day range or totals: the own data and the side totals of the
    // levels merge all the same.
    if (m_hasQuoteRow) quote = m_quoteRow;
    SOrderBookExOwnData own;
    // Gives an empty value when the column is missing, no quote has been heard or the row is
    // shorter than the table's column list. With a column at 12 and a row of 10 fields the read
    // would otherwise go past the row's end.
    const auto value = [&](const char* acronym) {
        const int at = Column(*quotes, acronym);
        return at < 0 || !m_hasQuoteRow || static_cast<unsigned>(at) >= quote.GetFieldCount()
                   ? CVarType()
                   : quote.GetField(static_cast<unsigned>(at));
    };
    own.dayLow = value("I_MIN").GetDouble();
    own.dayHigh = value("I_MAX").GetDouble();
    own.open = value("I_OPEN").GetDouble();
    own.bidTotal = static_cast<std::uint32_t>(value("I_BIDTOTALSIZE").GetULong());
    own.askTotal = static_cast<std::uint32_t>(value("I_ASKTOTALSIZE").GetULong());
    // I_AVER is optional in BindTables; without it hasAverage stays at its default and the merge
    // goes on. With it, a missing view or table gives up the whole merge, whereas a client without
    // a position has hasAverage set and the average left at its default.
    if (positionAverage >= 0) {
        if (!positions || !source->GetTable(positionsTableName.c_str())) return false;
        own.hasAverage = true;
        if (positions->GetCachedRowCount() > 0)
            own.average = positions->GetBaseField(0, positionAverage).GetDouble();
    }
    // Row 0 is the newest deal thanks to the descending sort by deal number set up in BindTables;
    // changing that sort would change which deal is marked.
    if (deals && deals->GetCachedRowCount() > 0) {
        own.hasDeal = true;
        own.dealPrice = deals->GetBaseField(0, dealPrice).GetDouble();
        own.dealDirection = static_cast<std::int32_t>(deals->GetBaseField(0, dealDirection).GetInt64());
    }
    if (orders)
        for (unsigned i = 0; i < orders->GetCachedRowCount(); ++i)
            own.orders.push_back({orders->GetBaseField(i, orderPrice).GetDouble(),
                                  static_cast<std::int32_t>(orders->GetBaseField(i, orderSize).GetInt64()),
                                  orders->GetBaseField(i, 0).GetInt64()});
    // The values are matched to the structure's fields by position: market level, alert level,
    // size, system, and the row's column 0 last. Reordering them, or the fields, can still compile
    // and put the wrong numbers on the levels. The orders above and the take-profits below depend
    // on the order in the same way.
    if (stops)
        for (unsigned i = 0; i < stops->GetCachedRowCount(); ++i)
            own.stops.push_back({stops->GetBaseField(i, stopMarketLevel).GetDouble(),
                                 stops->GetBaseField(i, stopAlertLevel).GetDouble(),
                                 static_cast<std::int32_t>(stops->GetBaseField(i, stopSize).GetInt64()),
                                 static_cast<std::int32_t>(stops->GetBaseField(i, stopSystem).GetInt64()),
                                 stops->GetBaseField(i, 0).GetInt64()});
    if (takeProfits)
        for (unsigned i = 0; i < takeProfits->GetCachedRowCount(); ++i)
            own.takeProfits.push_back(
                {takeProfits->GetBaseField(i, takeActivationPrice).GetDouble(),
                 static_cast<std::int32_t>(takeProfits->GetBaseField(i, takeSize).GetInt64()),
                 takeProfits->GetBaseField(i, 0).GetInt64()});
    MergeOrderBookExOwnData(m_rows, own, m_totals);
    return true;
}

bool COrderBookViewEx::IsOwnRow(const QvDb2::CTable& table, const QvDb2::CRow& row, int clientColumn,
                                int nameColumn) const {
    // The columns are passed in because orders, stops and take-profits keep the client and the
    // short name at different indexes. An index of -1, a column not found, makes the row a foreign
    // one.
    if (clientColumn < 0 || nameColumn < 0) return false;
    (void)table;
    // Compares the client and the instrument but not I_ORDER_CONDITION, which the views' filters
    // do test. An own order whose condition has just left the filter, so that it must vanish from
    // the levels, therefore still counts as own and triggers the merge.
    return m_clientIds.count(row.GetField(static_cast<unsigned>(clientColumn)).GetULong()) != 0 &&
           GetCode() == row.GetField(static_cast<unsigned>(nameColumn)).GetString();
}

void COrderBookViewEx::DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&, bool) {
    CServerController* server = Server();
    // Rows that arrive while the connection is not running are dropped; OnDataLoadComplete binds
    // the tables again and requests a full rebuild, which picks the data up.
    if (!server || !server->IsConnectionRunning()) return;
    const std::string& name = table.GetName();
    const auto repaint = [this] {
        if (m_bookList.m_hWnd) InvalidateRect(m_bookList.m_hWnd, nullptr, FALSE);
    };
    // A quote of the own instrument only keeps its last price: the levels do not change with it.
    if (name == quoteTableName) {
        if (quoteName >= 0 && quoteLast >= 0 &&
            GetCode() == newRow.GetField(static_cast<unsigned>(quoteName)).GetString()) {
            // The whole row is kept beside the price: MergeOwnData falls back on it for the day
            // range and totals when the table holds no rows to search. No repaint is asked for
            // here.
            lastPrice = newRow.GetField(static_cast<unsigned>(quoteLast)).GetDouble();
            m_quoteRow = newRow;
            m_hasQuoteRow = true;
        }
        return;
    }
    const bool ordersTable = name == ordersTableName;
    if (ordersTable) {
        // Done for each row of the orders table, ahead of the own-row test. The buttons are
        // updated afterwards, so that they show the state FollowMove leaves behind.
        FollowMove(table, newRow);
        ShowMoveState();
    }
    const bool stopsTable = !stopsTableName.empty() && name == stopsTableName;
    const bool takesTable = !takeProfitTableName.empty() && name == takeProfitTableName;
    if (!ordersTable && !stopsTable && !takesTable) return;
    const bool own = ordersTable  ? IsOwnRow(table, newRow, orderClient, orderShortName)
                     : stopsTable ? IsOwnRow(table, newRow, stopClient, stopShortName)
                                  : IsOwnRow(table, newRow, takeClient, takeShortName);
    if (own) {
        MergeOwnData();
        // The own-data views may hear of the row after this consumer: the next paint merges again.
        m_changes.Bump();
        if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
    }
    // Reached for other clients' rows of these three tables too: they repaint the list but cause
    // neither a merge nor a rebuild.
    repaint();
}

// A side's move button is off from the click until the server has shown every order of the move.
void COrderBookViewEx::ShowMoveState() {
    CPanelCommandMove& move = m_panels->Move();
    if (!move.GetHwnd()) return;
    // The first argument names the side, true for buy and false for sell. Both sides are set on
    // each call, so it does not matter which of them the incoming row concerned.
    move.SetMoving(true, m_moveBuy.running);
    move.SetMoving(false, m_moveSell.running);
}

void COrderBookViewEx::OnDataLoadComplete() {
    // Binding is repeated because OnDisconnected has cleared the filters and the quotes table
    // pointer. The change is then counted by hand, so that the next Refresh rebuilds even if the
    // book itself sends no notice, and the list disabled at the disconnect is enabled again.
    if (!BindTables()) {
        CloseFrame();
        return;
    }
    BindPanels();
    m_panels->RefreshOnline();
    m_changes.Bump();
    if (m_bookList.m_hWnd) EnableWindow(m_bookList.m_hWnd, TRUE);
}

// The levels are not cleared: the last known rows stay in the list, which is disabled until
// OnDataLoadComplete.
void COrderBookViewEx::OnDisconnected() {
    ClearBindings();
    m_panels->RefreshOnline();
    if (m_bookList.m_hWnd) EnableWindow(m_bookList.m_hWnd, FALSE);
}

// ---- the frame ----

std::string COrderBookViewEx::GetTitle() {
    // Empty without a subscription, because the text is built from the subscription's key. On repo
    // markets the market's name follows the code, on others the catalog's English name of the
    // quotes table; when that lookup fails, just the code and a space remain.
    if (!m_book) return {};
    std::string title = m_book->GetKey().code + " ";
    const std::string& board = m_book->GetKey().board;
    if (QvModel::CModel::IsEqRepoMarket(board) || QvModel::CModel::IsPsRepoMarket(board)) {
        if (const QvModel::CModel* model = GetModel()) title += model->GetMarket(board).name;
        return title;
    }
    if (const CServerController* server = Server())
        if (const QvMeta::CTable* table = server->FindCatalogTable(quoteTableName))
            title += table->GetNameEn();
    return title;
}

bool COrderBookViewEx::GetWindowDescription(CViewConfig& config, DWORD shortForm) {
    return DescribeBook(config, shortForm, kWindowKind, OrderBookExColumnWidths, m_excel.get(), m_export);
}

// Posted and not sent: the callers are still running methods of this view, and a synchronous
// WM_MDIDESTROY would destroy the frame underneath them. Code after CloseFrame therefore still
// runs on a live window. The parent of an MDI child frame is the MDI client, which handles this
// message.
void COrderBookViewEx::CloseFrame() {
    const HWND frame = Frame();
    const HWND client = frame ? GetParent(frame) : nullptr;
    if (client) PostMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(frame), 0);
}

LRESULT COrderBookViewEx::ChangeInstrument(const SLinkedSelection& selection) {
    // Returns 1 for an incomplete selection and after a change, 0 when the book already shows that
    // instrument.
    if (selection.board.empty() || selection.code.empty()) return 1;
    // A quotes view names its instrument by the short name the model keys it by.
    std::string code = selection.code;
    // The name is translated before the comparison below, so that a selection naming the current
    // instrument in another form does not reload it. A code the model does not know, or one with
    // an empty name, is used as it came.
    if (const QvModel::CModel* model = GetModel()) {
        QvModel::CInstrumentMap instruments;
        model->LoadInstruments(selection.board, instruments);
        const auto found = instruments.find(code);
        if (found != instruments.end() && !found->second.name.empty()) code = found->second.name;
    }
    if (selection.board == GetBoard() && code == GetCode()) return 0;
    // The order matters. The old subscription goes first, while the view still has its old key,
    // and its null pointer is what makes BindTables subscribe anew. The old quote row must not
    // lend its day range to the new instrument, and the old rows must not give GetLadder their
    // price range.
    Unsubscribe();
    m_hasQuoteRow = false;
    SetInstrument(selection.board, code);
    m_rows.clear();
    if (!BindTables()) CloseFrame();
    BindPanels();
    // Taken after the binding, since GetTitle reads the key of the new subscription and the new
    // quotes table's name.
    m_title = GetTitle();
    // The frame gets its own copy of the text for the message's time.
    const std::string caption = m_title;
    if (const HWND frame = Frame())
        SendMessage(frame, kFrameCaptionMessage, reinterpret_cast<WPARAM>(caption.c_str()), 0);
    m_changes.Bump();
    if (m_hWnd) {
        InvalidateRect(m_hWnd, nullptr, TRUE);
        UpdateWindow(m_hWnd);
    }
    for (const HWND list : {m_bookList.m_hWnd, m_topList.m_hWnd, m_bottomList.m_hWnd})
        if (list) InvalidateRect(list, nullptr, TRUE);
    return 1;
}

// ---- the window ----

void COrderBookViewEx::OnCreate() {
    if (CServerController* server = Server())
        if (QvModel::CModel* model = GetModel(); model && GetBoard() == "BEX") {
            std::vector<double> values;
            // Asked for on the BEX board alone, before the first Refresh passes the flag to
            // PrepareOrderBookExRows. Values 1 and 3 set it; if the query gives nothing it keeps
            // its initial value.
            if (server->GetQuoteFields("BEX", GetCode(), {"I_INSTRTYPE"}, values) && !values.empty())
                m_bexKind = values[0] == 1 || values[0] == 3;
        }
    RECT client{};
    GetClientRect(m_hWnd, &client);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    // A first placement that Layout later replaces. One caption height is left for the bottom
    // strip: with a client height of 300 and a caption of 23 the book gets 0 to 277 and the strip
    // 277 to 300. The max keeps a very small window from giving a negative height.
    const RECT book{0, 0, client.right, std::max(0, static_cast<int>(client.bottom) - caption)};
    // With LVS_OWNERDATA the list stores no items: it knows a count, set from ItemCount, and asks
    // its parent for the text. The count must therefore follow m_rows.
    m_bookList.Create(m_hWnd, book,
                      WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | LVS_OWNERDATA |
                          LVS_SINGLESEL | LVS_REPORT,
                      0, kBookListId);
    SendMessage(m_bookList.m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                LVS_EX_DOUBLEBUFFER | LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT);
    // Unlike the book, the strips hold their own items. They are created without WS_VISIBLE, and
    // ShowPanels decides whether they appear.
    const DWORD strip =
        WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | LVS_NOSCROLL | LVS_SINGLESEL | LVS_REPORT;
    m_topList.Create(m_hWnd, RECT{0, 0, client.right, caption}, strip, 0, kTopListId);
    m_bottomList.Create(m_hWnd, RECT{0, book.bottom, client.right, client.bottom}, strip, 0, kBottomListId);
    for (CMemListViewCtrl* list : {&m_topList, &m_bottomList})
        SendMessage(list->m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    const std::pair<HWND, CHeaderCtrlEx*> headers[] = {{m_bookList.m_hWnd, &m_bookHeader},
                                                       {m_topList.m_hWnd, &m_topHeader},
                                                       {m_bottomList.m_hWnd, &m_bottomHeader}};
    for (const auto& [list, header] : headers)
        if (const HWND window = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0)))
            header->SubclassWindow(window);
    // The top strip is left out because RebuildColumns puts the price image on the headers of the
    // book and the bottom strip.
    for (const HWND list : {m_bookList.m_hWnd, m_bottomList.m_hWnd})
        if (const HWND header = HeaderOf(list))
            SendMessage(header, HDM_SETIMAGELIST, HDSIL_NORMAL,
                        reinterpret_cast<LPARAM>(GetOrderBookExHeaderImages()));
    AlertImages();
    RebuildColumns();
    ShowPanels();
    // Comes after the lists, columns and panels exist, since binding the panels needs them. A
    // failure returns before the timer is started and the hot keys are registered, while the frame
    // waits for its posted close.
    if (!BindTables()) {
        CloseFrame();
        return;
    }
    BindPanels();
    m_title = GetTitle();
    if (app::IMainWindowServices* window = OrderBookServices().window)
        m_workspace = window->GetActiveWorkspace();
    SetTimer(m_hWnd, kRefreshTimer, 1000, nullptr);
    RegisterHotKeys(true);
    CServerController* server = Server();
    EnableWindow(m_bookList.m_hWnd, server && server->IsConnectionRunning() ? TRUE : FALSE);
}

bool COrderBookViewEx::RebuildColumns() {
    CMemListViewCtrl* lists[] = {&m_bookList, &m_topList, &m_bottomList};
    for (CMemListViewCtrl* list : lists) {
        if (!list->m_hWnd) continue;
        SendMessage(list->m_hWnd, LVM_DELETEALLITEMS, 0, 0);
        // The message returns FALSE when no column is left, which ends the loop; deleting index 0
        // repeatedly shifts the rest down.
        while (SendMessage(list->m_hWnd, LVM_DELETECOLUMN, 0, 0)) {
        }
        // An empty column of zero width takes index 0, because a list view keeps the text of that
        // column left-aligned whatever format is asked for. The visible columns start at 1 and can
        // be centred or right-aligned.
        LVCOLUMN hidden{};
        hidden.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        char empty[1] = {};
        hidden.pszText = empty;
        SendMessage(list->m_hWnd, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&hidden));
    }
    const SOrderBookExView& view = m_template.GetView();
    const std::span<const SOrderBookExColumn> columns = OrderBookExColumns(view);
    const bool repo = IsRepo();
    int at = 1;
    // One index, `at`, serves the three lists, so a column has the same number in the book and in
    // both strips and the totals stand under their levels. It advances just for columns that are
    // shown.
    for (const SOrderBookExColumn& column : columns) {
        if (!column.show) continue;
        const bool price =
            OrderBookExColumnContent(view.layout, column.type).content == EOrderBookExContent::kPrice;
        std::string caption = OrderBookExColumnCaption(view.layout, column.type, repo).substr(0, 258);
        for (CMemListViewCtrl* list : lists) {
            if (!list->m_hWnd) continue;
            // The price column's header shows its image instead of a caption.
            std::string text = list == &m_bookList && !price ? caption : std::string();
            LVCOLUMN info{};
            info.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
            info.fmt = price && list != &m_topList ? LVCFMT_CENTER : LVCFMT_RIGHT;
            info.cx = 80;
            info.pszText = text.data();
            info.iSubItem = at;
            SendMessage(list->m_hWnd, LVM_INSERTCOLUMN, static_cast<WPARAM>(at),
                        reinterpret_cast<LPARAM>(&info));
            if (!price || list == &m_topList) continue;
            HDITEM image{};
            // HDI_FORMAT replaces the header item's whole format, and without HDF_STRING the item
            // draws its image and no text.
            image.mask = HDI_FORMAT | HDI_IMAGE;
            image.fmt = HDF_CENTER | HDF_IMAGE;
            image.iImage = list == &m_bookList ? kBookPriceImage : kBottomPriceImage;
            if (const HWND header = HeaderOf(list->m_hWnd))
                SendMessage(header, HDM_SETITEM, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&image));
        }
        ++at;
    }
    // Widths are kept by column kind: header item i stands for entry i - 1 of the whole list.
    for (int i = 1; i < at; ++i) {
        const int kind =
            i - 1 < static_cast<int>(columns.size()) ? columns[static_cast<size_t>(i - 1)].type : -1;
        // One map is used as a whole, not a mix. As soon as m_columnWidths has an entry the shared
        // map is not consulted, and a kind it lacks keeps the width of 80 given at insertion.
        const std::map<int, int>& widths = m_columnWidths.empty() ? OrderBookExColumnWidths : m_columnWidths;
        const auto found = widths.find(kind);
        if (found == widths.end()) continue;
        for (CMemListViewCtrl* list : lists)
            if (list->m_hWnd)
                SendMessage(list->m_hWnd, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(i),
                            MAKELPARAM(found->second, 0));
    }
    // Copies the widths just applied into the shared map, so the next book opened without widths
    // of its own starts with them.
    SaveDefaultColumnWidths();
    // The rows went with the columns; the book shows them again at once, not at its next change.
    if (m_bookList.m_hWnd)
        SendMessage(m_bookList.m_hWnd, LVM_SETITEMCOUNT, static_cast<WPARAM>(ItemCount()), LVSICF_NOSCROLL);
    return true;
}

bool COrderBookViewEx::ShowPanels() {
    SOrderBookExPanels& panels = m_template.GetPanels();
    for (const int panel : {kPanelSecurity, kPanelPosition, kPanelCommand, kPanelOrderCancel, kPanelByMarket,
                            kPanelBidAsk, kPanelStairs})
        ShowPanel(panel, COrderBookPanels::Flag(panels, panel));
    // Moving orders is the own server's: an outside connector's orders cannot be moved in place.
    if (panels.moveButtons && ConnectorsSettings::ConnectorsEnabled()) {
        if (app::IMessages* messages = OrderBookServices().messages)
            messages->ShowErrorById(IDS_BOOK_WARNING, IDS_NO_MOVE_PANEL, 2, 0, true, true);
        // `panels` refers to the template itself, so the choice is switched off there and not just
        // for this call. The warning does not come back at the next ShowPanels unless the flag is
        // set again.
        panels.moveButtons = false;
    }
    ShowPanel(kPanelMove, panels.moveButtons);
    ShowPanel(kPanelUsers, panels.usersPanel);
    ShowPanel(kPanelFast, panels.fastPanel);
    // Kept in a member because Layout and CalcFrameSize reserve room by it; after a change of the
    // view's settings this has to run before either of them.
    m_topVisible = OrderBookExTopListVisible(m_template.GetView());
    if (m_topList.m_hWnd) ShowWindow(m_topList.m_hWnd, m_topVisible ? SW_SHOW : SW_HIDE);
    if (m_bottomList.m_hWnd) ShowWindow(m_bottomList.m_hWnd, SW_SHOW);
    return true;
}

void COrderBookViewEx::ShowPanel(int panel, bool show) {
    if (m_hWnd) m_panels->ShowPanel(panel, show, m_hWnd);
}

void COrderBookViewEx::RedrawPanels() {
    m_panels->Redraw();
    for (const HWND list : {m_bookList.m_hWnd, m_bottomList.m_hWnd, m_topList.m_hWnd}) {
        if (!list) continue;
        if (const HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0)))
            InvalidateRect(header, nullptr, TRUE);
        // The book's rows are left out and just its header is repainted; the strips are repainted
        // whole.
        if (list != m_bookList.m_hWnd) InvalidateRect(list, nullptr, TRUE);
    }
}

bool COrderBookViewEx::GetUseMargin() { return m_panels->Command().UseMarginCredit(); }

// Works out the frame height that shows the template's rowsCount rows together with the panels,
// headers and scroll bars, and writes it as rect.bottom, counted from rect.top. The width is
// touched in one case, to make room for a vertical scroll bar. It reads the windows' present
// sizes, so the lists have to exist for the headers to count.
void COrderBookViewEx::CalcFrameSize(RECT& rect, int itemCount) {
    const int rowsCount = m_template.GetView().rowsCount;
    const int rowHeight = m_maxFontHeight + 3;
    int bottom = static_cast<int>(OrderBookExRowArea(rowsCount, m_topVisible, m_maxFontHeight));
    bottom += m_panels->UpperHeight();
    const auto windowHeight = [](HWND window) {
        RECT r{};
        if (window) GetWindowRect(window, &r);
        return static_cast<int>(r.bottom - r.top);
    };
    const auto clientHeight = [](HWND window) {
        RECT r{};
        if (window) GetClientRect(window, &r);
        return static_cast<int>(r.bottom - r.top);
    };
    const HWND bookHeader = m_bookList.m_hWnd
                                ? reinterpret_cast<HWND>(SendMessage(m_bookList.m_hWnd, LVM_GETHEADER, 0, 0))
                                : nullptr;
    const HWND topHeader = m_topList.m_hWnd
                               ? reinterpret_cast<HWND>(SendMessage(m_topList.m_hWnd, LVM_GETHEADER, 0, 0))
                               : nullptr;
    const HWND bottomHeader =
        m_bottomList.m_hWnd ? reinterpret_cast<HWND>(SendMessage(m_bottomList.m_hWnd, LVM_GETHEADER, 0, 0))
                            : nullptr;
    if (m_topVisible) bottom += windowHeight(bookHeader) + clientHeight(topHeader);
    bottom += m_panels->LowerHeight();
    bottom += windowHeight(bookHeader) + clientHeight(bottomHeader);
    RECT client{};
    if (m_hWnd) GetClientRect(m_hWnd, &client);
    const int clientWidth = client.right - client.left;
    // Rounded up, so a partly visible row counts: with a font height of 13 a row takes 16 pixels,
    // and a client height of 410 gives 25.6, hence 26 rows. A row height of zero or less gives 0
    // instead of a division by zero.
    const int visible =
        rowHeight > 0
            ? static_cast<int>(std::ceil(static_cast<double>(client.bottom - client.top) / rowHeight))
            : 0;
    // No scroll bar now, but one to come.
    if (visible >= itemCount && rowsCount < itemCount) rect.right += GetSystemMetrics(SM_CXVSCROLL);
    int width = 0;
    const int columns = bookHeader ? static_cast<int>(SendMessage(bookHeader, HDM_GETITEMCOUNT, 0, 0)) : 0;
    for (int column = 0; column < columns; ++column)
        width += static_cast<int>(
            SendMessage(m_bookList.m_hWnd, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
    // A vertical scroll bar, present or to come, takes width from the columns and can so bring on
    // a horizontal one, whose height is then added. Five columns of 80 make 400 and fit in 410,
    // but with a scroll bar of 17 they need 417 and do not.
    if (visible < itemCount || rowsCount < itemCount) width += GetSystemMetrics(SM_CXVSCROLL);
    if (width > clientWidth) bottom += GetSystemMetrics(SM_CYHSCROLL);
    rect.bottom = rect.top + bottom;
}

void COrderBookViewEx::SaveDefaultColumnWidths() {
    if (!m_bookList.m_hWnd) return;
    const std::span<const SOrderBookExColumn> columns = OrderBookExColumns(m_template.GetView());
    const HWND header = reinterpret_cast<HWND>(SendMessage(m_bookList.m_hWnd, LVM_GETHEADER, 0, 0));
    const int count = header ? static_cast<int>(SendMessage(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    for (int i = 1; i < count && i - 1 < static_cast<int>(columns.size()); ++i)
        OrderBookExColumnWidths[columns[static_cast<size_t>(i - 1)].type] =
            static_cast<int>(SendMessage(m_bookList.m_hWnd, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0));
}

// The index counts as the list does: 0 is the hidden column and is ignored, as is an index beyond
// the column list. The width is just stored by kind; RebuildColumns applies it to the windows.
void COrderBookViewEx::SetColumnWidth(unsigned index, int width) {
    const std::span<const SOrderBookExColumn> columns = OrderBookExColumns(m_template.GetView());
    if (index == 0 || index > columns.size()) return;
    m_columnWidths[columns[index - 1].type] = width;
}

// The selection is stored in list coordinates, -1 included, which clears it. The focus moves to
// the list just when the cell stands for a level, so a click on an empty cell leaves it where it
// was.
void COrderBookViewEx::SelectCell(int row, int column) {
    m_selectedRow = row;
    m_selectedColumn = column;
    if (row == -1 || column == -1) return;
    const SOrderBookExView& view = m_template.GetView();
    if (OrderBookExListRowToBookRow(row, column, view.layout, view.horizontal, view.increasingPrices,
                                    static_cast<int>(m_rows.size()), m_firstSide) != -1 &&
        m_bookList.m_hWnd)
        SetFocus(m_bookList.m_hWnd);
}

void COrderBookViewEx::Layout(int width, int height) {
    if (!m_bookList.m_hWnd) return;
    const UINT flags = SWP_NOZORDER | SWP_SHOWWINDOW;
    const HWND bookHeader = reinterpret_cast<HWND>(SendMessage(m_bookList.m_hWnd, LVM_GETHEADER, 0, 0));
    RECT headerRect{};
    if (bookHeader) GetWindowRect(bookHeader, &headerRect);
    const int headerHeight =
        std::max<int>(headerRect.bottom - headerRect.top, GetSystemMetrics(SM_CYCAPTION));
    int y = 0;
    int bottom = height;
    // The panels are placed before the lists, which then share the space between y and bottom.
    m_panels->Place(0, width, y, bottom);
    if (m_topVisible) {
        SetWindowPos(m_topList.m_hWnd, nullptr, 0, y, width, headerHeight, flags);
        y += headerHeight;
    }
    // The bottom strip follows the book's horizontal scroll, so that its totals stay under their columns.
    // The hidden first column starts where the scrolled list begins.
    int scroll = 0;
    // LVM_GETSUBITEMRECT reads its request from the rectangle it fills: left holds the kind of
    // bounds wanted and top the column, here the hidden 0. It needs an existing item, hence the
    // count test; an empty list is treated as not scrolled.
    RECT first{LVIR_BOUNDS, 0, 0, 0};
    if (SendMessage(m_bookList.m_hWnd, LVM_GETITEMCOUNT, 0, 0) > 0 &&
        SendMessage(m_bookList.m_hWnd, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&first)))
        scroll = std::max(0, static_cast<int>(-first.left));
    bottom -= headerHeight;
    // For a list scrolled by 120 pixels first.left is -120, so the strip starts at x = -120 and is
    // 120 wider, which keeps its right edge at the window's.
    SetWindowPos(m_bottomList.m_hWnd, nullptr, -scroll, bottom, width + scroll, headerHeight, flags);
    // The book gets what the strips leave. At a height of 500 with no panels and strips of 23, it
    // runs from 23 to 477 and is 454 high. The max covers a window too low to hold them.
    SetWindowPos(m_bookList.m_hWnd, nullptr, 0, y, width, std::max(0, bottom - y), flags);
    for (const HWND list : {m_bookList.m_hWnd, m_topList.m_hWnd, m_bottomList.m_hWnd})
        if (const HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0)))
            InvalidateRect(header, nullptr, TRUE);
    RedrawPanels();
}

// The number of list rows, which need not equal the number of levels: the layout and m_firstSide
// enter into it. Use this, not m_rows.size(), for the list's item count.
int COrderBookViewEx::ItemCount() const {
    return OrderBookExItemCount(m_template.GetView().layout, static_cast<int>(m_rows.size()), m_firstSide);
}

// ---- pricing ----

bool COrderBookViewEx::ApplyPriceOffset(double& price, bool limitPart, bool buy, double basePrice) {
    // Returns false with the price untouched when the quotes table, one of its three price columns
    // or the instrument's row is missing. The table is the market's kind 1 table, looked up on
    // each call, so its column indexes are found here and not taken from the quoteLast of
    // BindTables.
    CServerController* server = Server();
    CServerDataSource* source = server ? server->GetServerDataSource() : nullptr;
    const std::string name = server ? server->GetMarketTableName(GetBoard(), 1) : std::string();
    QvDb2::CTable* quotes = source && !name.empty() ? source->GetTable(name.c_str()) : nullptr;
    if (!quotes) return false;
    const int last = Column(*quotes, "I_LAST"), ask = Column(*quotes, "I_ASK"),
              bid = Column(*quotes, "I_BID");
    if (last < 0 || ask < 0 || bid < 0) return false;
    QvDb2::CRow row;
    if (!FindQuoteRow(*quotes, GetBoard(), GetCode(), row)) return false;
    SOrderPriceQuote quote;
    quote.last = row.GetField(static_cast<unsigned>(last)).GetDouble();
    quote.ask = row.GetField(static_cast<unsigned>(ask)).GetDouble();
    quote.bid = row.GetField(static_cast<unsigned>(bid)).GetDouble();
    // A failed query may have filled one of the limits, so both are set to 0 together and the
    // price rule does not see half a pair.
    if (app::IServerAccess* servers = OrderBookServices().servers)
        if (!servers->GetDerivativeQuoteValues(GetBoard(), GetCode(), quote.lower, quote.upper,
                                               GetServerIndex()))
            quote.lower = quote.upper = 0;
    SOrderPriceInstrument instrument;
    if (const QvModel::CModel* model = GetModel()) {
        const SSecurityInfo info = model->GetInstrumentBySecCode(GetBoard(), GetCode());
        // `known` tells the rule whether the model has the instrument. It is set apart from the
        // step, because a lookup that finds nothing still returns a structure with a minStep in
        // it.
        instrument.known = info.rowId != -1;
        instrument.step = info.minStep;
    }
    instrument.derivatives = QvModel::CModel::IsDerivativesMarket(GetBoard());
    ApplyOrderPriceRule(m_template.GetTradeParams(), quote, instrument, price, limitPart, buy, basePrice);
    return true;
}

void COrderBookViewEx::AdjustBexRequest(SEditRowRequest& request) {
    CServerController* server = Server();
    std::vector<double> values;
    // The values come in the order the fields are asked for, settle type first, and the size is
    // tested before they are indexed. Unless the settle type is 226 the request keeps the
    // operation it came with.
    if (!server || !server->GetQuoteFields(GetBoard(), GetCode(), {"I_SETTLETYPE", "I_INSTRTYPE"}, values) ||
        values.size() < 2 || values[0] != 226)
        return;
    // With a settle type of 226, an instrument type of 3 gives operation 15 and a type of 1 gives
    // 16; a type such as 4 matches neither branch and leaves the operation unchanged.
    if (values[1] == 2 || values[1] == 3)
        request.m_nOperation = 15;
    else if (values[1] == 1)
        request.m_nOperation = 16;
}

#include "terminal/tableview/menus/OrderMenus.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/app/Model.h"
#include "terminal/foundation/DoubleCompare.h"
#include "terminal/foundation/Exception.h"
#include "terminal/orderbook/OrderPlacement.h"
#include "terminal/res/tableview/TradingMenuTexts.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/filters/TableFilter.h"
#include "terminal/tableview/menus/TableMenuServices.h"

namespace tablemenus {

namespace texts = res::tableview::trading;

namespace {

constexpr long kAccepted = 12;
constexpr long kSystemBroker = 25;

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The number the server knows the order by: I_ORDER_CODE, else the row's key.
long long OrderNumber(const QvDb2::CTable& table, const QvDb2::CRow& row, std::int64_t key) {
    return FieldNumber(table, row, "I_ORDER_CODE", key);
}

void InsertBeforeLastTwo(HMENU menu, UINT command, const char* text) {
    InsertAt(menu, GetMenuItemCount(menu) - 2, command, text);
}

}  // namespace

// ---- the orders menu ----

std::string GetMarketCaption(const std::string& table) {
    static const std::map<std::string, std::string> captions = {
        {"ORDERS", "ММВБ КЦБ"},
        {"ORDERSG", "ММВБ ГЦБ"},
        {"ORDERS_RPEO", "ММВБ КЦБ РЕПО"},
        {"ORDERSG_RPEO", "ММВБ ГЦБ РЕПО"},
        {"ORDERS_AUCT", "ММВБ Размещение"},
        {"ORDERS_PSFU", "FORTS Фьючерсы"},
        {"ORDERS_PSOP", "FORTS Опционы"},
        {"ORDERS_BROK", "Внебиржевые рынки"},
        {"ORDERS_PFTS", "ПФТС"},
        {"ORDERS_PFTS_RPEO", "ПФТС КЦБ РЕПО"},
        {"ORDERS_FEV", "FOREX"},
        {"ORDERS_ETFU", "ETS Фьючерсы"},
        {"ORDERS_ETOP", "ETS Опционы"},
        {"ORDERS_MONITOR_FEV", "Монитор FOREX"},
        {"ORDERS_UXFU", "UX Фьючерсы"},
        {"ORDERS_UXOP", "UX Опционы"},
        {"ORDERS_UTSF", "Украинская биржа"},
        {"ORDERS_KASE", "KASE"},
        {"ORDERS_CETS", "ММВБ СЭЛТ ЕТС"},
        {"ORDERS_CETS_RPEO", "ММВБ СЭЛТ Внесист.сделки"},
    };
    const auto found = captions.find(table);
    return found != captions.end() ? found->second : std::string();
}

void BuildOrdersItems(const SOrderRowFacts& f, HMENU menu) {
    RenameItem(menu, kCmdAdd, texts::kAddOrder);
    if (!f.row) return;
    const long c = f.condition;
    const bool derivatives = QvModel::CModel::IsDerivativesMarket(f.market);
    if (f.readable) {
        if (derivatives && IsOneOf(c, {13, 15})) InsertBeforeLastTwo(menu, kCmdMoveOrder, texts::kMoveOrder);
        if (StartsWith(f.market, "EQ") || StartsWith(f.market, "TQ") || f.market == "MAIN" || derivatives)
            Append(menu, kCmdMarketMakerOrder, texts::kAddMarketMakerOrder);
        if (f.serverIndex == 0 && f.tableHasRows) {
            if (!IsOneOf(c, {14, 16, 19, 23})) Append(menu, kCmdCancelByCondition, texts::kCancelByCondition);
            if (f.activeOrder) Append(menu, kCmdCancelAllActive, texts::kCancelAllActive);
        }
        if (IsOneOf(c, {12, 13, 15}) || f.orderRef)
            ChangeItem(menu, kCmdEdit, kCmdEditOrder, texts::kEditOrder);
        else
            RemoveItem(menu, kCmdEdit);
        if (IsOneOf(c, {12, 13, 15, 26, 30}) || f.orderRef)
            Append(menu, kCmdCancelOrder, texts::kCancelOrder);

        // The broker's operators handle the client orders that wait in the broker's system; the
        // server holds them to it whatever the menu offers.
        if (f.system == kSystemBroker && f.client != f.user.id && f.market != "FEV") {
            const long type = f.user.type;
            const bool waiting = IsOneOf(c, {12, 15, 26});
            if (IsOneOf(type, {-1, 1, 3})) {
                if (IsOneOf(c, {12, 15, 26, 30})) AppendSeparator(menu);
                if (IsOneOf(c, {12, 15})) Append(menu, kCmdBlock, texts::kBlock);
                if (waiting) {
                    Append(menu, kCmdExecute, texts::kExecute);
                    Append(menu, kCmdReject, texts::kReject);
                }
                if (c == 30) {
                    Append(menu, kCmdConfirmCancel, texts::kConfirmCancel);
                } else if (waiting) {
                    Append(menu, kCmdSendToSystem, texts::kSendToSystem);
                    if ((type == 3 && f.user.flag) || type == 1)
                        Append(menu, kCmdToUpperLevel, texts::kToUpperLevel);
                }
            } else if (type == 4 && waiting) {
                Append(menu, kCmdSendToSystem, texts::kSendToSystem);
                Append(menu, kCmdForwardAccepted, texts::kForwardAccepted);
            }
        }
    }
    AppendSeparator(menu);
    Append(menu, kCmdOrderBook, texts::kOrderBook);
    AppendSeparator(menu);
    if (f.tickerTape) Append(menu, kCmdTickerTape, texts::kTickerTape);
    if (f.readable && f.market == "FEV" && IsOneOf(c, {12, 13, 26}))
        Append(menu, kCmdExecute, texts::kExecute);
}

SOrderRowFacts CTableViewContextMenuOrders::ReadFacts(const SEditRowRequest& row) {
    SOrderRowFacts f;
    QvDb2::CTable* table = nullptr;
    QvDb2::CRow read;
    if (!ReadSelectedRow(row, table, read)) return f;
    f.row = true;
    f.serverIndex = row.m_nServer;
    f.market = row.m_strMarket;
    f.tickerTape = IsTickerTapeShown();
    try {
        f.tableHasRows = table->GetRowCount() > 0;
        f.activeOrder = table->IsDiskBased();
        if (!f.activeOrder && HasColumn(*table, "I_ORDER_CONDITION")) {
            QvDb2::CTableFilter filter;
            filter.SetFilterValue(*table, "I_ORDER_CONDITION", CVarType(13));
            QvDb2::CRow found(*table);
            f.activeOrder = table->FindRow(found, filter);
        }
        f.system = FieldNumber(*table, read, "I_SYSTEM", 24) == kSystemBroker ? kSystemBroker : 24;
        f.client = FieldNumber(*table, read, row.m_nServer != 0 ? "I_CODE" : "I_CLIENT_NAME", -1);
        f.condition = static_cast<long>(FieldNumber(*table, read, "I_ORDER_CONDITION", 0));
        f.orderRef = !FieldText(*table, read, "I_ORDERREF").empty();
        if (CServerController* server = ServerOf(row)) f.user = CurrentUser(*server);
    } catch (const Win32::CException&) {
        f.readable = false;
    }
    return f;
}

void CTableViewContextMenuOrders::BuildMenu(SEditRowRequest& row, HMENU menu) {
    BuildOrdersItems(ReadFacts(row), menu);
}

UINT CTableViewContextMenuOrders::GetKeyCommand(char character) {
    return character == '-' ? kCmdAdd : character == '.' ? kCmdCancelOrder : 0u;
}

bool CTableViewContextMenuOrders::PrepareRowAction(TableViewOptions& options, SEditRowRequest& row) {
    (void)options;
    if (row.m_nOperation != SEditRowRequest::kEdit) return true;
    QvDb2::CTable* table = nullptr;
    QvDb2::CRow read;
    if (ReadSelectedRow(row, table, read) && !FieldText(*table, read, "I_ORDERREF").empty()) row.m_nKind = 7;
    return true;
}

void CTableViewContextMenuOrders::SetEditKindByQuote(SEditRowRequest& request, const QvDb2::CTable& table,
                                                     const QvDb2::CRow& read) {
    CServerController* server = ServerOf(request);
    // A server whose orders table names the instrument by I_SECCODE alone still has its BEX orders
    // edited in the BEX editor.
    const std::string code = table.GetColumnIndex("I_NAME", -1) >= 0 ? FieldText(table, read, "I_NAME")
                                                                     : FieldText(table, read, "I_SECCODE");
    std::vector<double> values;
    if (!server || code.empty() ||
        !server->GetQuoteFields(request.m_strMarket, code, {"I_SETTLETYPE", "I_INSTRTYPE"}, values) ||
        values.size() < 2 || values[0] != 226)
        return;
    if (values[1] == 2 || values[1] == 3) request.m_nKind = 15;
    if (values[1] == 1) request.m_nKind = 16;
}

bool CTableViewContextMenuOrders::SetOrderCondition(const SEditRowRequest& row, long condition, HWND owner) {
    QvDb2::CTable* table = nullptr;
    QvDb2::CRow read;
    CServerController* server = ServerOf(row);
    if (!server || !ReadSelectedRow(row, table, read)) return false;
    const long long number = OrderNumber(*table, read, row.m_nRowKey);
    SRequestRow request;
    if (QvDb2::CTable* qvorder = FindServerTable(row, "QVORDER")) {
        request.row = QvDb2::CRow(*qvorder);
        request.row.TrySetField(*qvorder, "I_SECBOARD",
                                CVarType(FieldText(*table, read, "TRADEBOARD").c_str()));
        request.row.TrySetField(*qvorder, "I_ORDER_NUMBER", CVarType(number));
        request.row.TrySetField(*qvorder, "I_ORDER_CONDITION", CVarType(static_cast<int>(condition)));
    }
    request.name = "№ " + std::to_string(number);
    std::vector<SRequestRow> rows;
    rows.push_back(std::move(request));
    const SRequestResult result =
        SendRequestRows(*server, "QVORDER", std::move(rows), false, texts::kOrdersCaption, owner);
    if (result.sent > 0)
        Tell(
            texts::kOrdersCaption,
            "Заявка № " + std::to_string(number) + ": состояние " + std::to_string(condition) + " отправлено",
            false);
    return result.sent == result.total;
}

int CTableViewContextMenuOrders::ForwardAcceptedOrders(const SEditRowRequest& row, HWND owner) {
    CServerController* server = ServerOf(row);
    QvDb2::CTable* orders = FindServerTable(row, row.m_strTable);
    if (!server || !orders) return 0;
    const QvModel::CMarket market = server->GetModel().GetMarket(row.m_strMarket);
    const bool broker = market.kind != 0;
    const std::string name = server->GetCatalogTransactionName(1, broker ? "BROK" : row.m_strMarket);
    QvDb2::CTable* transaction = FindServerTable(row, name);
    const bool derivatives = QvModel::CModel::IsDerivativesMarket(row.m_strMarket);

    std::vector<QvDb2::CRow> accepted;
    orders->GetAllRows(accepted);
    std::vector<SRequestRow> requests;
    std::vector<std::int64_t> originals;
    for (const QvDb2::CRow& order : accepted) {
        if (FieldNumber(*orders, order, "I_ORDER_CONDITION", 0) != kAccepted) continue;
        const std::int64_t key = order.GetFieldCount() > 0 ? order.GetField(0).GetInt64() : -1;
        originals.push_back(key);
        const long long number = OrderNumber(*orders, order, key);
        SRequestRow request;
        request.name = "№ " + std::to_string(number);
        if (transaction) {
            QvDb2::CRow out(*transaction);
            const auto& columns = orders->GetColumns();
            for (unsigned i = 0; i < columns.size() && i < order.GetFieldCount(); ++i) {
                const std::string& acronym = columns[i].acronym;
                if (!acronym.empty() && acronym != "I_RID" && HasColumn(*transaction, acronym.c_str()))
                    out.TrySetField(*transaction, acronym.c_str(), order.GetField(i));
            }
            const auto text = [&](const char* field) { return FieldText(*orders, order, field); };
            out.TrySetField(*transaction, "I_ORDER_NUMBER", CVarType(number));
            out.TrySetField(*transaction, "I_SECBOARD", CVarType(text("TRADEBOARD").c_str()));
            request.figures.push_back(QvOrder::TypedFigure("I_QUANTITY", QvOrder::EFigure::kQuantity,
                                                           "Количество", text("I_PRICESIZE")));
            out.TrySetField(*transaction, "I_BROKERREF", CVarType(text("I_BROKERREF").c_str()));
            out.TrySetField(*transaction, "I_SYSTEM", CVarType(24));
            // The orders table's direction is its dictionary's code; the transaction takes the side's
            // letter in both its fields.
            const char* side = FieldNumber(*orders, order, "I_DIRECTION", 0) == 3 ? "B" : "S";
            out.TrySetField(*transaction, "I_BUYSELL", CVarType(side));
            out.TrySetField(*transaction, "I_DIRECTION", CVarType(side));
            const double price = std::atof(text("I_PRICE").c_str());
            if (!IsDoubleEqual(price, 0.0))
                request.figures.push_back(
                    QvOrder::NumberFigure("I_PRICE", QvOrder::PriceKindOf(row.m_strMarket), "Цена", price));
            std::string limit = IsDoubleEqual(price, 0.0) || derivatives ? "M" : "L";
            CVarType type(text("I_ORDER_TYPE").c_str());
            if (!text("I_ORDER_TYPE").empty()) {
                CVarType translated = server->TranslateByDictionary("order_types_dict", type);
                if (translated.ChangeType(VT_BSTR) && translated.GetString() && *translated.GetString() &&
                    text("I_ORDER_TYPE") != translated.GetString())
                    limit = translated.GetString();
            }
            out.TrySetField(*transaction, "I_MKTLIMIT", CVarType(limit.c_str()));
            const SSecurityInfo instrument =
                server->GetModel().GetInstrumentBySecCode(row.m_strMarket, text("I_SHORTNAME"));
            if (instrument.rowId != -1 && !instrument.name.empty())
                out.TrySetField(*transaction, "I_SECCODE", CVarType(instrument.name.c_str()));
            request.board = text("TRADEBOARD");
            request.secCode = instrument.rowId != -1 ? instrument.name : text("I_SECCODE");
            request.row = std::move(out);
        }
        requests.push_back(std::move(request));
    }
    if (requests.empty()) {
        Tell(texts::kOrdersCaption, "Принятых заявок для пересылки нет", false);
        return 0;
    }
    const SRequestResult result = SendRequestRows(*server, name.empty() ? "(нет транзакции)" : name,
                                                  std::move(requests), false, texts::kOrdersCaption, owner);
    Tell(texts::kOrdersCaption,
         "Переслано принятых заявок: " + std::to_string(result.sent) + " из " + std::to_string(result.total),
         result.sent != result.total);
    // The forwarded order now lives upstream: the original is cancelled, each by the ticket's cancel.
    // One whose forward did not go stays as it was.
    for (std::size_t k = 0; k < originals.size() && k < result.went.size(); ++k) {
        if (!result.went[k]) continue;
        SEditRowRequest cancel(row);
        cancel.m_nRowKey = originals[k];
        cancel.m_nOperation = SEditRowRequest::kNew;
        cancel.m_nKind = 1;
        OpenRowEditor(cancel);
    }
    return result.sent;
}

void CTableViewContextMenuOrders::CancelByCondition(const SEditRowRequest& row) {
    QvDb2::CTable* table = nullptr;
    QvDb2::CRow read;
    if (!ReadSelectedRow(row, table, read) || table->GetRowCount() == 0) return;
    SEditRowRequest request;
    request.m_nServer = row.m_nServer;
    request.m_strTable = "DEL_ORDERS";
    request.m_nOperation = SEditRowRequest::kNew;
    request.m_strMarket = FieldText(*table, read, "TRADEBOARD");
    for (const char* field : {"I_DIRECTION", "I_CLIENT_NAME", "I_SHORTNAME", "I_PRICE"})
        if (HasColumn(*table, field)) request.m_values.emplace_back(FieldText(*table, read, field).c_str());
    OpenRowEditor(request);
}

void CTableViewContextMenuOrders::CancelAllActive(const SEditRowRequest& row, HWND owner) {
    QvDb2::CTable* table = nullptr;
    QvDb2::CRow read;
    CServerController* server = ServerOf(row);
    app::IMessages* messages = TableMenuServices().messages;
    if (!server || !messages || !ReadSelectedRow(row, table, read)) return;
    const std::string client = FieldText(*table, read, "I_CLIENT_NAME");
    std::string caption = GetMarketCaption(table->GetName());
    if (caption.empty()) caption = server->GetModel().GetMarket(row.m_strMarket).name;
    if (messages->MessageBoxText(owner, texts::kCancelAllQuestion + caption + "?",
                                 texts::kConfirmationCaption, MB_ICONQUESTION | MB_YESNO) != IDYES)
        return;
    // One cancel request cancels every active order of the client on its board: a board goes once.
    std::vector<QvDb2::CRow> all;
    table->GetAllRows(all);
    std::set<std::pair<std::string, std::string>> boards;
    for (const QvDb2::CRow& order : all) {
        if (!IsOneOf(static_cast<long>(FieldNumber(*table, order, "I_ORDER_CONDITION", 0)), {13, 15}))
            continue;
        if (FieldText(*table, order, "I_CLIENT_NAME") != client) continue;
        boards.emplace(FieldText(*table, order, "TRADEBOARD"), client);
    }
    QvDb2::CTable* del = FindServerTable(row, "DEL_ORDERS");
    std::vector<SRequestRow> requests;
    for (const auto& [board, whose] : boards) {
        SRequestRow request;
        request.name = board + " " + whose;
        if (del) {
            request.row = QvDb2::CRow(*del);
            request.row.TrySetField(*del, "TRADEBOARD", CVarType(board.c_str()));
            request.row.TrySetField(*del, "I_CLIENT_NAME", CVarType(whose.c_str()));
        }
        requests.push_back(std::move(request));
    }
    if (requests.empty()) {
        Tell(texts::kOrdersCaption, "Активных заявок клиента нет", false);
        return;
    }
    const SRequestResult result =
        SendRequestRows(*server, "DEL_ORDERS", std::move(requests), true, texts::kOrdersCaption, owner);
    Tell(texts::kOrdersCaption,
         "Запросов на снятие активных заявок отправлено: " + std::to_string(result.sent) + " из " +
             std::to_string(result.total),
         result.sent != result.total);
}

LRESULT CTableViewContextMenuOrders::OnCommand(TableViewOptions& options, SEditRowRequest& row,
                                               UINT notifyCode, UINT command, HWND list, bool& handled,
                                               CTableView* view) {
    (void)options, (void)notifyCode, (void)handled, (void)view;
    const HWND owner = OwnerOf(list);
    try {
        switch (command) {
            case kCmdTickerTape:
                AddRowToTickerTape(row);
                return 0;
            case kCmdCancelByCondition:
                CancelByCondition(row);
                return 0;
            case kCmdCancelAllActive:
                CancelAllActive(row, owner);
                return 0;
            case kCmdMarketMakerOrder: {
                SEditRowRequest request;
                request.m_nServer = row.m_nServer;
                request.m_strTable = "MARKET_MAKING";
                request.m_nOperation = SEditRowRequest::kNew;
                OpenRowEditor(request);
                return 0;
            }
            default:
                break;
        }
        QvDb2::CTable* table = nullptr;
        QvDb2::CRow read;
        if (!ReadSelectedRow(row, table, read)) return 0;
        SEditRowRequest request(row);
        const auto open = [&](int operation, int kind) {
            request.m_nOperation = operation;
            request.m_nKind = kind;
            OpenRowEditor(request);
        };
        switch (command) {
            case kCmdCancelOrder:
                open(SEditRowRequest::kNew, 1);
                break;
            case kCmdBlock:
                SetOrderCondition(row, 26, owner);
                break;
            case kCmdExecute:
                open(SEditRowRequest::kEdit, 3);
                break;
            case kCmdReject:
                SetOrderCondition(row, 27, owner);
                break;
            case kCmdConfirmCancel:
                SetOrderCondition(row, 16, owner);
                break;
            case kCmdSendToSystem:
            case kCmdSendToSystemToo:
                open(SEditRowRequest::kEdit, 4);
                break;
            case kCmdToUpperLevel:
                SetOrderCondition(row, 0, owner);
                break;
            case kCmdEditOrder:
                request.m_nOperation = SEditRowRequest::kEdit;
                if (!FieldText(*table, read, "I_ORDERREF").empty()) request.m_nKind = 7;
                SetEditKindByQuote(request, *table, read);
                OpenRowEditor(request);
                break;
            case kCmdForwardAccepted:
                ForwardAcceptedOrders(row, owner);
                break;
            case kCmdMoveOrder:
                request.m_nOperation = SEditRowRequest::kMove;
                OpenRowEditor(request);
                break;
            default:
                break;
        }
    } catch (const Win32::CException& e) {
        Tell(texts::kOrdersCaption, e.GetMessage(), true);
    } catch (...) {
        Tell(texts::kOrdersCaption, "Unknown error while CTableViewContextMenuOrders", true);
    }
    return 0;
}

// ---- the outside connector's orders ----

void BuildExtOrdersItems(const SExtOrderRowFacts& f, HMENU menu) {
    RenameItem(menu, kCmdAdd, texts::kAddOrder);
    if (!f.row) return;
    if (f.readable) {
        if (!IsOneOf(f.condition, {12, 13, 15})) RemoveItem(menu, kCmdEdit);
        if (IsOneOf(f.condition, {12, 13, 15, 26, 30})) Append(menu, kCmdCancelOrder, texts::kCancelOrder);
    }
    if (f.tickerTape) Append(menu, kCmdTickerTape, texts::kTickerTape);
}

void CTableViewContextMenuExtOrders::BuildMenu(SEditRowRequest& row, HMENU menu) {
    SExtOrderRowFacts f;
    QvDb2::CTable* table = nullptr;
    QvDb2::CRow read;
    if (ReadSelectedRow(row, table, read)) {
        f.row = true;
        f.condition = static_cast<long>(FieldNumber(*table, read, "I_ORDER_CONDITION", 0));
    } else {
        f.row = table && row.m_nRowKey != SEditRowRequest::kNoRow;
        f.readable = false;
    }
    BuildExtOrdersItems(f, menu);
}

LRESULT CTableViewContextMenuExtOrders::OnCommand(TableViewOptions& options, SEditRowRequest& row,
                                                  UINT notifyCode, UINT command, HWND list, bool& handled,
                                                  CTableView* view) {
    (void)options, (void)notifyCode, (void)list, (void)handled, (void)view;
    if (command != kCmdCancelOrder) return 0;
    try {
        QvDb2::CTable* table = nullptr;
        QvDb2::CRow read;
        if (!ReadSelectedRow(row, table, read)) return 0;
        // The outside connector's orders are cancelled through its route, which the gate holds.
        orderbook::delOrder(FieldText(*table, read, "TRADEBOARD"), FieldText(*table, read, "I_SHORTNAME"),
                            row.m_nRowKey, row.m_nServer, FieldText(*table, read, "I_EXTREF"));
    } catch (const Win32::CException& e) {
        Tell(texts::kOrdersCaption, e.GetMessage(), true);
    } catch (...) {
        Tell(texts::kOrdersCaption, "Unknown error while CTableViewContextMenuExtOrders", true);
    }
    return 0;
}

bool CTableViewContextMenuExtOrders::PrepareRowAction(TableViewOptions& options, SEditRowRequest& row) {
    CTableViewContextMenuOrders orders;
    return orders.PrepareRowAction(options, row);
}

UINT CTableViewContextMenuExtOrders::GetKeyCommand(char character) {
    return character == '-' ? kCmdAdd : character == '.' ? kCmdCancelOrder : 0u;
}

// ---- stop-losses and take-profits ----

int StopEditKind(bool quantityEmpty, long stopKind, bool orderRef, int kind) {
    if (quantityEmpty && (stopKind == 0 || stopKind == 135)) kind = 6;
    if (orderRef) kind = 7;
    return kind;
}

void BuildStopTakeItems(const SStopRowFacts& f, HMENU menu) {
    const bool stops = StartsWith(f.table, "STOP");
    if (stops) {
        RenameItem(menu, kCmdAdd, texts::kAddStopLoss);
    } else if (StartsWith(f.table, "TAKE")) {
        RenameItem(menu, kCmdAdd, texts::kAddTakeProfit);
    }
    if (stops || StartsWith(f.table, "TAKE")) {
        ChangeItem(menu, kCmdEdit, kCmdEditStop, texts::kEdit);
        ChangeItem(menu, kCmdView, kCmdViewStop, texts::kView);
    }
    if (stops) InsertAt(menu, 1, kCmdAddAlert, texts::kAddAlert);
    if (!f.row) return;
    InsertBeforeLastTwo(menu, kCmdCancelStop, texts::kCancelOrder);
    if (IsOneOf(f.condition, {16, 21, 31})) {
        GreyItem(menu, kCmdCancelStop);
        GreyItem(menu, kCmdEdit);
        GreyItem(menu, kCmdEditStop);
    }
    if (f.orderRef) InsertBeforeLastTwo(menu, kCmdCancelLinked, texts::kCancelLinked);
    if (f.market == "FEV" && IsOneOf(f.condition, {12, 20, 26}))
        InsertBeforeLastTwo(menu, kCmdExecuteStop, texts::kExecute);
}

void CTableViewContextMenuStopTake::BuildMenu(SEditRowRequest& row, HMENU menu) {
    SStopRowFacts f;
    f.table = row.m_strTable;
    f.market = row.m_strMarket;
    QvDb2::CTable* table = nullptr;
    QvDb2::CRow read;
    if (ReadSelectedRow(row, table, read)) {
        f.row = true;
        f.condition = static_cast<long>(FieldNumber(*table, read, "I_ORDER_CONDITION", 0));
        f.orderRef = !FieldText(*table, read, "I_ORDERREF").empty();
    }
    BuildStopTakeItems(f, menu);
}

namespace {

// The kind of the stop row's editor and, on FEV, the row's sender after the request's values.
void PrepareStopRequest(SEditRowRequest& request, const QvDb2::CTable& table, const QvDb2::CRow& read) {
    request.m_nKind = StopEditKind(FieldText(table, read, "I_PRICESIZE").empty(),
                                   static_cast<long>(FieldNumber(table, read, "I_STOPKIND", 0)),
                                   !FieldText(table, read, "I_ORDERREF").empty(), request.m_nKind);
    if (request.m_strMarket == "FEV" && HasColumn(table, "I_SENDER"))
        request.m_values.emplace_back(FieldText(table, read, "I_SENDER").c_str());
}

}  // namespace

LRESULT CTableViewContextMenuStopTake::OnCommand(TableViewOptions& options, SEditRowRequest& row,
                                                 UINT notifyCode, UINT command, HWND list, bool& handled,
                                                 CTableView* view) {
    (void)options, (void)notifyCode, (void)list, (void)handled, (void)view;
    SEditRowRequest request(row);
    QvDb2::CTable* table = nullptr;
    QvDb2::CRow read;
    const bool hasRow = ReadSelectedRow(row, table, read);
    switch (command) {
        case kCmdAddAlert:
            request.m_nOperation = SEditRowRequest::kNew;
            request.m_nKind = 6;
            break;
        case kCmdEditStop:
        case kCmdViewStop:
            request.m_nOperation = command == kCmdEditStop ? SEditRowRequest::kEdit : SEditRowRequest::kView;
            if (hasRow) PrepareStopRequest(request, *table, read);
            if (table && hasRow && HasColumn(*table, "I_USE_MARGIN") &&
                FieldText(*table, read, "I_USE_MARGIN").empty())
                request.m_nKind = 6;
            break;
        case kCmdCancelStop:
            if (!hasRow) return 0;
            if (request.m_strMarket == "FEV" && HasColumn(*table, "I_SENDER"))
                request.m_values.emplace_back(FieldText(*table, read, "I_SENDER").c_str());
            request.m_nOperation = SEditRowRequest::kNew;
            request.m_nKind = 2;
            break;
        case kCmdCancelLinked:
            if (!hasRow) return 0;
            request.m_nOperation = SEditRowRequest::kNew;
            request.m_nKind = 1;
            break;
        case kCmdExecuteStop:
            request.m_nOperation = SEditRowRequest::kEdit;
            request.m_nKind = 3;
            break;
        default:
            return 0;
    }
    OpenRowEditor(request);
    return 0;
}

bool CTableViewContextMenuStopTake::PrepareRowAction(TableViewOptions& options, SEditRowRequest& row) {
    (void)options;
    if (row.m_nOperation != SEditRowRequest::kCopy && row.m_nOperation != SEditRowRequest::kEdit) return true;
    QvDb2::CTable* table = nullptr;
    QvDb2::CRow read;
    if (ReadSelectedRow(row, table, read)) PrepareStopRequest(row, *table, read);
    return true;
}

UINT CTableViewContextMenuStopTake::GetKeyCommand(char character) {
    return character == '-' ? kCmdAdd : character == '.' ? kCmdCancelStop : 0u;
}

// ---- incoming orders ----

void CTableViewContextMenuInOrders::BuildMenu(SEditRowRequest& row, HMENU menu) {
    if (row.m_nRowKey == SEditRowRequest::kNoRow) return;
    Append(menu, kCmdCancelOrder, texts::kCancelOrder);
    Append(menu, kCmdExecute, texts::kExecute);
}

LRESULT CTableViewContextMenuInOrders::OnCommand(TableViewOptions& options, SEditRowRequest& row,
                                                 UINT notifyCode, UINT command, HWND list, bool& handled,
                                                 CTableView* view) {
    (void)options, (void)notifyCode, (void)list, (void)handled, (void)view;
    if (row.m_nRowKey == SEditRowRequest::kNoRow || (command != kCmdCancelOrder && command != kCmdExecute))
        return 0;
    SEditRowRequest request(row);
    request.m_nOperation = command == kCmdCancelOrder ? SEditRowRequest::kNew : SEditRowRequest::kEdit;
    request.m_nKind = command == kCmdCancelOrder ? 1 : 3;
    OpenRowEditor(request);
    return 0;
}

}  // namespace tablemenus

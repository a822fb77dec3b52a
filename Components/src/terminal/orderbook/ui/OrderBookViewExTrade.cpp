// The extended order book's trading: clicks on its levels, its context menu and commands, its hot
// keys, the header's scrolling and name filter, and the events of its trading panels.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

#include "platform/ui/Messages.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/frame/Frame.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/app/Model.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/app/settings/TemplateInfo.h"
#include "terminal/app/TrustGroupOperation.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/ui/DialogOwner.h"
#include "terminal/orderbook/OrderBookExOperations.h"
#include "terminal/orderbook/OrderBookExTrading.h"
#include "terminal/orderbook/OrderBookServices.h"
#include "terminal/orderbook/OrderPlacement.h"
#include "terminal/orderbook/ui/BookGroupOperations.h"
#include "terminal/orderbook/ui/CommandPanels.h"
#include "terminal/orderbook/ui/FilterPopupDlg.h"
#include "terminal/orderbook/ui/OrderBookPanels.h"
#include "terminal/orderbook/ui/PanelBidAsk.h"
#include "terminal/orderbook/ui/PanelMove.h"
#include "terminal/orderbook/ui/PanelStairs.h"
#include "terminal/orderbook/ui/PositionPanel.h"
#include "terminal/orderbook/ui/OrderBookViewEx.h"
#include "terminal/orderbook/ui/TableCustom.h"
#include "terminal/res/orderbook/TradingResource.h"
#include "terminal/server/OrderGate.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/templates/TemplateStore.h"
#include "terminal/templates/ui/TemplateDialogs.h"

namespace {

// Shared by the views through SetHotKeysManager. It is a plain pointer that nothing here deletes,
// and while it is null RegisterHotKeys returns without touching a view's registered flag.
IHotKeysManager* g_hotKeysManager = nullptr;

// The menu's commands.
enum : UINT {
    // The menu built by BuildContextMenu and the switch in OnTradeCommand meet through these
    // numbers, so an item appended with a new number needs a case there as well. Single commands
    // have to stay outside the two ranges below, because the switch is tried before the ranges
    // are.
    kCmdCancelOrder = 41104,
    kCmdBuy = 41110,
    kCmdSell = 41111,
    kCmdStopLoss = 455,
    kCmdTakeProfit = 41107,
    kCmdAlert = 41113,
    kCmdGroupOrder = 41105,
    kCmdGroupStopLoss = 41108,
    kCmdGroupTakeProfit = 41109,
    kCmdCancelByCondition = 41114,
    kCmdChart = 41112,
    kCmdSettings = 41102,
    // First and last id of a range: the entry's place in the template list is added to the first.
    // The ids 43000 to 43100 hold 101 templates, and the sixth name, index 5, becomes 43005.
    kCmdTemplateFirst = 43000,
    kCmdTemplateLast = 43100,
    kCmdManageTemplates = 43201,
    kCmdSaveTemplate = 43202,
    // Another range of 101 ids, here offset by the desktop's key: key 7 becomes 41007, and
    // OnTradeCommand subtracts 41000 to get 7 back.
    kCmdDesktopFirst = 41000,
    kCmdDesktopLast = 41100,
};

// The hot keys of the order-book group.
enum : UINT {
    // These arrive in OnTradeCommand together with the menu's commands, so the two sets of numbers
    // must not overlap.
    kKeyClosePosition = 33453,
    kKeyReversePosition = 33454,
    kKeyCancelAll = 33455,
    kKeyBuyMarket = 33456,
    kKeySellMarket = 33457,
    kKeyBuyBid = 33458,
    kKeySellAsk = 33459,
    kKeyToLast = 33460,
    kKeyPanels = 33461,
    kKeyBuyStairs = 33502,
    kKeySellStairs = 33503,
    kKeyMoveBuy = 33504,
    kKeyMoveSell = 33505,
    kKeyNewOrder = 32987,
};

// Posted to the main window with the view's frame in wParam and the desktop's key in lParam.
constexpr UINT kMoveToDesktopMessage = WM_USER + 70;
// Conditions 13 and 15 count as active. Condition 16 is the one ending after which FollowMove
// sends a replacement order.
constexpr int kActiveCondition = 13;
constexpr int kPartlyFilledCondition = 15;
constexpr int kCancelledCondition = 16;

// Gives an empty string when there is no message service, so callers need no check of their own.
std::string Text(UINT id) {
    app::IMessages* messages = OrderBookServices().messages;
    return messages ? messages->LoadString(id) : std::string();
}

// Whether an order row is one of the current client's active orders of the instrument.
bool IsActiveCondition(int condition) {
    // Only the condition is tested here. OwnActiveOrders compares the client and the security
    // itself, and FollowMove takes a negative answer to mean that the order has ended.
    return condition == kActiveCondition || condition == kPartlyFilledCondition;
}

}  // namespace

void COrderBookViewEx::SetHotKeysManager(IHotKeysManager* manager) { g_hotKeysManager = manager; }

// Repeated calls with the same value do nothing, which keeps AddHandler and RemoveHandler paired
// for a view.
void COrderBookViewEx::RegisterHotKeys(bool on) {
    if (!g_hotKeysManager || on == m_hotKeysRegistered) return;
    if (on)
        g_hotKeysManager->AddHandler(this);
    else
        g_hotKeysManager->RemoveHandler(this);
    m_hotKeysRegistered = on;
    // Without the table PreTranslateMessage returns at once, so an unregistered view stops
    // translating keys.
    if (!on) m_hotKeys = nullptr;
}

// Returns true when the message was a hot key and has been dealt with, repeats included; false
// leaves it to normal handling.
bool COrderBookViewEx::PreTranslateMessage(MSG* message) {
    if (!m_hotKeys || !message || !m_hWnd) return false;
    // A held key repeats its WM_KEYDOWN: one press sends one order, so the repeats are eaten unseen.
    const bool repeated = message->message == WM_KEYDOWN && (message->lParam & (1 << 30)) != 0;
    // TranslateAccelerator sends its WM_COMMAND synchronously, so the flag is in force while the
    // command is handled and must be set before the call and cleared after it. The repeat is still
    // translated so that the key does not go on as ordinary input.
    m_swallowHotKeys = repeated;
    const bool translated = TranslateAccelerator(m_hWnd, m_hotKeys, message) != 0;
    m_swallowHotKeys = false;
    return translated;
}

// ---- common parts ----

bool COrderBookViewEx::CheckMarketChosen() const {
    // The gate in front of the trading actions. It refuses, with a warning, in one case: the first
    // model's market filter is on and this board is not among the chosen markets. Without route
    // services or a first model there is nothing to filter by, and the answer is yes.
    connectors::IRouteServices* services = connectors::GetRouteServices();
    const QvModel::CModel* first = services ? services->GetModel(0) : nullptr;
    if (!first || !first->IsMarketFilterOn() || first->IsMarketChosen(GetBoard())) return true;
    if (app::IMessages* messages = OrderBookServices().messages) messages->WarnMarketNotChosen();
    return false;
}

// Returns -1 when the view has no model. The value is passed on to order placement and compared
// with the client column in OwnActiveOrders.
int COrderBookViewEx::CurrentClientId() const {
    const QvModel::CModel* model = GetModel();
    return model ? static_cast<int>(model->GetCurrentClientId()) : -1;
}

// Parses the quantity typed in the command panel. On false the callers give up without placing
// anything, so lots must not be used then.
bool COrderBookViewEx::TradeQuantity(int& lots) const {
    return orderbook::ReadOrderQuantity(m_panels->Command().GetQuantityText(), lots);
}
bool COrderBookViewEx::TradeMargin() const { return m_panels->Command().UseMarginCredit(); }
double COrderBookViewEx::TakeProfitRollback() const { return m_panels->Command().GetTakeProfitRollback(); }

// A negative quantity means "take it from the command panel" and is overwritten with the parsed
// number; zero or more is used as given. Callers that have already put their own question to the
// user, the ladder and the move, pass asked as true.
bool COrderBookViewEx::PlaceBookOrder(bool buy, double price, int quantity, bool asked) {
    if (quantity < 0 && !TradeQuantity(quantity)) return false;
    return orderbook::PlaceOrder(CurrentClientId(), GetBoard(), GetCode(), buy, price, GetPriceFormat(),
                                 quantity, TradeMargin(), m_account, -1, GetServerIndex(), asked, nullptr);
}

// Places a stop loss or take profit straight from a click, without the editor. With pending orders
// switched off, the order goes out with no execution price given (given is false, execution 0) and
// an empty expiry.
void COrderBookViewEx::PlaceStopAtLevel(const SOrderBookRow& level, bool takeProfit) {
    int lots = 0;
    if (!TradeQuantity(lots)) return;
    const double price = level.price;
    const SOrderBookExTradeParams& params = m_template.GetTradeParams();
    bool given = false;
    double execution = 0.0;
    std::string expiry;
    if (params.pendingOrdersActive) {
        // The offset's direction depends on where the last price stands, so without a quote row or
        // its last-price column nothing is placed.
        if (!m_hasQuoteRow || quoteLast < 0) return;
        const double last = m_quoteRow.GetField(static_cast<unsigned>(quoteLast)).GetDouble();
        // The two kinds look at the level from opposite sides. With a last price of 100 and a
        // level at 95, the flag is true for a take profit (100 > 95) and false for a stop loss (95
        // > 100). When the prices are equal it is false for both.
        const bool flag = takeProfit ? last > price : price > last;
        if (!ApplyPriceOffset(execution, false, flag, price)) return;
        given = true;
        // Zero days leaves the expiry text empty. Otherwise the days are added as seconds, 3 days
        // being 259200, and the local date is written as dd.mm.yyyy: ten characters and a
        // terminator, which fit the 16-byte buffer.
        if (params.pendingDays != 0) {
            std::time_t at = std::time(nullptr) + static_cast<std::time_t>(params.pendingDays) * 86400;
            std::tm local{};
            localtime_r(&at, &local);
            char text[16];
            std::strftime(text, sizeof text, "%d.%m.%Y", &local);
            expiry = text;
        }
    }
    if (takeProfit)
        orderbook::PlaceTakeProfit(CurrentClientId(), GetBoard(), GetCode(), price, GetPriceFormat(), lots,
                                   TakeProfitRollback(), TradeMargin(), expiry, GetServerIndex(), given,
                                   execution, 0);
    else
        orderbook::PlaceStopLoss(CurrentClientId(), GetBoard(), GetCode(), price, GetPriceFormat(), lots,
                                 TradeMargin(), expiry, GetServerIndex(), given, execution, 0);
}

// ---- the mouse ----

LRESULT COrderBookViewEx::OnClick(int item, int subItem) {
    // A single click trades directly and works only while the order dialog is off; with the dialog
    // on, OnDoubleClick opens the editor instead. The two tests of showOrderDialog must stay
    // opposite, or one double click would do both.
    if (!CheckMarketChosen()) return 0;
    SelectCell(item, subItem);
    const SOrderBookExView& view = m_template.GetView();
    // The cell is selected before this return, so a click in the first column or in dialog mode
    // still moves the selection.
    if (subItem == 0 || view.showOrderDialog) return 0;
    int kind = -1;
    const SOrderBookRow* found = LevelAt(item, subItem, kind);
    if (!found) return 0;
    // An order's confirmation runs a loop that may rebuild the rows: the level is kept as it was.
    const double price = found->price;
    const int side = found->side;
    // The layout, the column's kind, the opposite-price setting and the level's side together
    // decide what the click does. In the answer direction 1 means buy and anything else means
    // sell.
    const SOrderBookExClick click = OrderBookExClickAction(
        view.layout, kind, view.oppositePrice, side, QvModel::CModel::IsEqRepoMarket(GetBoard()), false);
    try {
        switch (click.action) {
            case EOrderBookExAction::kOrder:
                PlaceBookOrder(click.direction == 1, price);
                break;
            case EOrderBookExAction::kAlert:
                orderbook::PlaceAlert(CurrentClientId(), GetBoard(), GetCode(), price, GetPriceFormat(),
                                      GetServerIndex());
                break;
            case EOrderBookExAction::kStopLoss:
            case EOrderBookExAction::kTakeProfit: {
                // PlaceStopAtLevel reads nothing but the price, so a fresh row with the saved
                // price is enough and the pointer from LevelAt is not used again.
                SOrderBookRow level;
                level.price = price;
                level.side = side;
                PlaceStopAtLevel(level, click.action == EOrderBookExAction::kTakeProfit);
                break;
            }
            default:
                break;
        }
    } catch (const Win32::CException& e) {
        // The user is shown where the failure happened and its message; the click then counts as
        // handled and returns 1.
        if (app::IMessages* messages = OrderBookServices().messages)
            messages->ShowError(e.GetWhere(), e.GetMessage(), 0, 0, true, false);
    } catch (...) {
    }
    return 1;
}

// Builds the request that opens an editor on a new row. The values are positional: 0 the security
// code, 1 the direction, 2 the price, 3 the volume, 4 the quote's key. Without a level just the
// code is sent. OpenEditorAtLevel rewrites and extends the list by these positions, so the order
// must not change.
SEditRowRequest COrderBookViewEx::LevelRequest(const SOrderBookRow* level, int direction, int tableKind,
                                               int kind) {
    SEditRowRequest request;
    request.m_nServer = GetServerIndex();
    request.m_nRowKey = 0;
    request.m_nOperation = SEditRowRequest::kNew;
    request.m_nKind = kind;
    request.m_strMarket = GetBoard();
    // With no server the table name stays empty.
    if (CServerController* server = Server())
        request.m_strTable = server->GetMarketTableName(GetBoard(), tableKind);
    request.m_values.emplace_back(GetCode().c_str());
    if (level) {
        request.m_values.emplace_back(static_cast<std::int32_t>(direction));
        request.m_values.emplace_back(level->price);
        request.m_values.emplace_back(static_cast<std::int32_t>(level->volume));
        request.m_values.emplace_back(static_cast<std::int64_t>(level->quoteKey));
    }
    return request;
}

// Opens an editor for the order, stop loss or take profit, and returns silently for other actions.
// The direction passed in matters for orders; for a stop at a level it is worked out again from
// the level's side.
void COrderBookViewEx::OpenEditorAtLevel(EOrderBookExAction action, const SOrderBookRow* level,
                                         int direction) {
    app::IWindowOpeners* openers = OrderBookServices().openers;
    app::IServerAccess* servers = OrderBookServices().servers;
    if (!openers || !servers) return;
    if (action == EOrderBookExAction::kOrder) {
        SEditRowRequest request = LevelRequest(level, direction, 11, 9);
        // Requests for this one table go through a further adjustment before the editor sees them.
        if (request.m_strTable == "ORDERS_BEX") AdjustBexRequest(request);
        openers->ShowRowEditor(request);
        return;
    }
    if (action != EOrderBookExAction::kStopLoss && action != EOrderBookExAction::kTakeProfit) return;
    const bool take = action == EOrderBookExAction::kTakeProfit;
    SEditRowRequest request = LevelRequest(level, direction, take ? 15 : 14, 9);
    // LevelRequest adds five values when there is a level, so positions 1 and 2 exist. An editor
    // opened without a level keeps only the security code.
    if (level && request.m_values.size() >= 3) {
        // The same level gives opposite values for the two kinds: a level of side 0 yields 1 for a
        // take profit and 0 for a stop loss, and a level of side 1 the reverse. This replaces the
        // direction LevelRequest stored.
        const bool sideValue = take ? level->side == 0 : level->side == 1;
        request.m_values[1] = CVarType(static_cast<std::int32_t>(sideValue ? 1 : 0));
        double execution = 0.0;
        // The execution price comes from the template's offset applied to the level's price when
        // pending orders are active, and from the derivative quotes otherwise. If the quotes can't
        // be read it is 0.
        if (m_template.GetTradeParams().pendingOrdersActive) {
            ApplyPriceOffset(execution, false, sideValue, request.m_values[2].GetDouble());
        } else {
            double first = 0.0, second = 0.0;
            if (!servers->GetDerivativeQuoteValues(GetBoard(), GetCode(), first, second, GetServerIndex()))
                first = second = 0.0;
            execution = sideValue ? second : first;
        }
        // The execution price becomes value 5, and a take profit adds its rollback as value 6, so
        // the two must be appended in this order.
        request.m_values.emplace_back(execution);
        if (take) request.m_values.emplace_back(TakeProfitRollback());
    }
    openers->ShowRowEditor(request);
}

LRESULT COrderBookViewEx::OnDoubleClick(int item, int subItem) {
    if (!CheckMarketChosen()) return 0;
    SelectCell(item, subItem);
    // The first column holds no level of its own to act on, so a double click there counts as one
    // on column 1, provided the header has at least two columns. The selection keeps the cell that
    // was really clicked.
    if (subItem == 0) {
        const HWND header = reinterpret_cast<HWND>(SendMessage(m_bookList.m_hWnd, LVM_GETHEADER, 0, 0));
        if (!header || SendMessage(header, HDM_GETITEMCOUNT, 0, 0) < 2) return 0;
        subItem = 1;
    }
    const SOrderBookExView& view = m_template.GetView();
    if (!view.showOrderDialog) return 0;
    // The kind is taken from the shown column and not from LevelAt, so an action can be found even
    // where the row has no level; the editor then opens with the security code alone.
    const int kind = OrderBookExShownKind(view, subItem);
    int levelKind = -1;
    const SOrderBookRow* level = LevelAt(item, subItem, levelKind);
    // Just the fields that LevelRequest and the choice of action read are copied. The editor gets
    // the copy because the row behind the pointer may be rebuilt while it is open.
    SOrderBookRow copy;
    if (level) {
        copy.price = level->price;
        copy.volume = level->volume;
        copy.side = level->side;
        copy.quoteKey = level->quoteKey;
    }
    const SOrderBookExClick click =
        OrderBookExClickAction(view.layout, kind, view.oppositePrice, copy.side, false, true);
    OpenEditorAtLevel(click.action, level ? &copy : nullptr, click.direction);
    return 0;
}

// Removes what the clicked cell shows: own orders, an alert or stops. Where there is nothing to
// remove, m_rightClick stays false and the context menu that follows may open.
LRESULT COrderBookViewEx::OnRightClick(int item, int subItem, bool shiftAndControl) {
    if (shiftAndControl) {
        // OnContextMenu reads and clears this flag: true means the click has been used and no menu
        // should appear.
        m_rightClick = true;
        ShowCustomTable();
        return 0;
    }
    // Cleared first, so that a true left over from an earlier click can't suppress this click's
    // menu.
    m_rightClick = false;
    SelectCell(item, subItem);
    const SOrderBookExView& view = m_template.GetView();
    int kind = -1;
    // In the first column and in dialog mode a right click removes nothing and goes on to the
    // menu.
    const SOrderBookRow* level =
        subItem == 0 || view.showOrderDialog ? nullptr : LevelAt(item, subItem, kind);
    // An alertId of -1 as an unsigned number means the level has no alert.
    if (!level || (level->ownOrders.empty() && level->conditionalIds.empty() && level->stopIds.empty() &&
                   level->alertId == static_cast<std::uint32_t>(-1)))
        return 0;
    // The editors and routes may run loops that rebuild the rows: what the click acts on is copied.
    const std::vector<std::int64_t> own = level->ownOrders;
    // The fields' names are misleading here: the ids in conditionalIds go to RemoveStopLoss and
    // those in stopIds to RemoveTakeProfit.
    const std::vector<std::uint32_t> stops = level->conditionalIds;
    const std::vector<std::uint32_t> takes = level->stopIds;
    const std::uint32_t alert = level->alertId;
    const double price = level->price;
    const int side = level->side;
    switch (OrderBookExColumnRole(view.layout, kind)) {
        case EOrderBookExColumnRole::kOrders:
            if (own.empty()) break;
            // Set before the cancelling call and not after it, since that call may run a message
            // loop in which the context-menu message could already arrive.
            m_rightClick = true;
            // One order is cancelled by its key. Several are cancelled together by side and price,
            // so the user deals with one operation and not with one for each order.
            if (own.size() == 1)
                orderbook::delOrder(GetBoard(), GetCode(), own.front(), GetServerIndex(), std::string());
            else
                orderbook::CancelOrdersAtPrice(GetBoard(), GetCode(), side != 0, price, GetServerIndex());
            break;
        case EOrderBookExColumnRole::kPrice:
            if (alert == static_cast<std::uint32_t>(-1)) break;
            m_rightClick = true;
            orderbook::RemoveAlert(GetBoard(), alert, GetServerIndex());
            break;
        case EOrderBookExColumnRole::kStopLoss:
            if (stops.empty()) break;
            m_rightClick = true;
            for (const std::uint32_t id : stops) orderbook::RemoveStopLoss(GetBoard(), id, GetServerIndex());
            break;
        case EOrderBookExColumnRole::kTakeProfit:
            if (takes.empty()) break;
            m_rightClick = true;
            for (const std::uint32_t id : takes)
                orderbook::RemoveTakeProfit(GetBoard(), id, GetServerIndex());
            break;
        default:
            break;
    }
    return 1;
}

// Opens a new table window over the book's rows, replacing an earlier one. The old window is
// destroyed before its object is released, so that no window is left without the object behind it.
void COrderBookViewEx::ShowCustomTable() {
    if (m_customTable) {
        if (m_customTable->m_hWnd) m_customTable->DestroyWindow();
        m_customTable.reset();
    }
    m_customTable = std::make_unique<CTableCustom>(m_rows);
    app::IMainWindowServices* window = OrderBookServices().window;
    // The main window is the preferred parent; this view takes its place when there is none.
    const HWND main = window ? window->GetMainWindow() : nullptr;
    if (m_customTable->Create(main ? main : m_hWnd)) ShowWindow(m_customTable->m_hWnd, SW_SHOW);
}

// ---- the menu ----

void COrderBookViewEx::BuildContextMenu(CIconedMenu& menu) {
    // Fills the popup for the cell that OnContextMenu has just recorded in m_selectedRow and
    // m_selectedColumn, so those must be set first. Sections that do not apply are left out,
    // except the trading items, which are greyed in direct-trading mode.
    HMENU popup = menu.GetMenu();
    if (!popup) return;
    const SOrderBookExView& view = m_template.GetView();
    int kind = -1;
    const SOrderBookRow* level = m_selectedRow >= 0 && m_selectedColumn != -1
                                     ? LevelAt(m_selectedRow, m_selectedColumn, kind)
                                     : nullptr;
    const auto append = [&](UINT command, UINT text) {
        // AppendMenu copies the text of a string item, so the temporary string may go at the end
        // of the statement.
        AppendMenu(popup, MF_STRING, command, Text(text).c_str());
    };
    if (level && !level->ownOrders.empty()) append(kCmdCancelOrder, IDS_OB_CANCEL_ORDER);
    // A click outside the rows leaves m_selectedRow at -1, and the menu then has no trading items.
    if (m_selectedRow >= 0) {
        if (GetMenuItemCount(popup) > 0) AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
        append(kCmdBuy, IDS_OB_BUY);
        menu.AddItemText(RGB(0, 180, 0), kCmdBuy);
        append(kCmdSell, IDS_OB_SELL);
        menu.AddItemText(RGB(180, 0, 0), kCmdSell);
        AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
        append(kCmdStopLoss, IDS_OB_STOPLOSS);
        append(kCmdTakeProfit, IDS_OB_TAKEPROFIT);
        append(kCmdAlert, IDS_OB_ALERT);
        AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
        // Without the order dialog the trading commands have no editor to open. They lose their
        // green and red text and are disabled; OnTradeCommand makes the same test, so both places
        // must change together.
        if (!view.showOrderDialog) {
            menu.RemoveItemText(kCmdBuy);
            menu.RemoveItemText(kCmdSell);
            for (const UINT command : {kCmdBuy, kCmdSell, kCmdStopLoss, kCmdTakeProfit, kCmdAlert})
                EnableMenuItem(popup, command, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
        }
    }
    if (CurrentServerOffersGroupOperations()) {
        const HMENU trust = CreatePopupMenu();
        AppendMenu(trust, MF_STRING, kCmdGroupOrder, Text(IDS_OB_GROUP_ORDER).c_str());
        AppendMenu(trust, MF_STRING, kCmdGroupStopLoss, Text(IDS_OB_GROUP_STOPLOSS).c_str());
        AppendMenu(trust, MF_STRING, kCmdGroupTakeProfit, Text(IDS_OB_GROUP_TAKEPROFIT).c_str());
        // The submenu is inserted at the current item count, which puts it at the end of the menu
        // as built so far.
        menu.InsertSubMenu(static_cast<UINT>(GetMenuItemCount(popup)), MF_BYPOSITION, trust,
                           Text(IDS_OB_TRUST_OPERATIONS).c_str(), false);
        AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    }
    append(kCmdCancelByCondition, IDS_OB_CANCEL_BY_CONDITION);
    AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    append(kCmdChart, IDS_OB_CHART);
    AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    append(kCmdSettings, IDS_OB_SETTINGS);

    const HMENU templates = CreatePopupMenu();
    std::vector<std::string> names;
    GetTemplateNames(names, kTemplateOrderBookEx);
    // Stops after 101 names, because the next id would leave the template range and OnTradeCommand
    // would not recognise it as a template.
    for (size_t i = 0; i < names.size() && i <= kCmdTemplateLast - kCmdTemplateFirst; ++i) {
        // A template is ticked while the view follows it. Once the view has local settings no name
        // is ticked, even if the name still matches.
        const bool current = names[i] == m_template.GetName() && !m_localSettings;
        AppendMenu(templates, MF_STRING | (current ? MF_CHECKED : 0), kCmdTemplateFirst + i,
                   names[i].c_str());
    }
    if (!names.empty()) AppendMenu(templates, MF_SEPARATOR, 0, nullptr);
    AppendMenu(templates, MF_STRING, kCmdSaveTemplate, Text(IDS_OB_SAVE_TEMPLATE).c_str());
    AppendMenu(templates, MF_STRING, kCmdManageTemplates, Text(IDS_OB_MANAGE_TEMPLATES).c_str());
    menu.InsertSubMenu(static_cast<UINT>(GetMenuItemCount(popup)), MF_BYPOSITION, templates,
                       Text(IDS_OB_APPLY_TEMPLATE).c_str(), false);

    if (GetMenuItemCount(popup) > 0) AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    const HMENU desktops = CreatePopupMenu();
    std::map<int, std::string> windows;
    app::IMainWindowServices* window = OrderBookServices().window;
    // Without a main window service the list is empty and the current desktop is -1, so the
    // submenu has no entries.
    const int currentDesktop = window ? window->GetWorkspaceWindows(windows) : -1;
    for (const auto& [key, title] : windows)
        if (key >= 0 && key <= static_cast<int>(kCmdDesktopLast - kCmdDesktopFirst))
            AppendMenu(desktops, MF_STRING | (key == currentDesktop ? MF_CHECKED : 0),
                       kCmdDesktopFirst + static_cast<UINT>(key), title.c_str());
    menu.InsertSubMenu(static_cast<UINT>(GetMenuItemCount(popup)), MF_BYPOSITION, desktops,
                       Text(IDS_OB_MOVE_TO_DESKTOP).c_str(), false);
}

LRESULT COrderBookViewEx::OnContextMenu(POINT screen) {
    if (!CheckMarketChosen()) return 0;
    // Reads the flag and clears it in one step: a right click that removed something suppresses
    // exactly one menu.
    if (std::exchange(m_rightClick, false)) return 0;
    if (!m_menu.CreatePopup(m_hWnd)) return 0;
    // The hit test wants coordinates relative to the list, while TrackPopup at the end needs the
    // original screen point, so the conversion is done on a copy.
    POINT at = screen;
    ScreenToClient(m_bookList.m_hWnd, &at);
    LVHITTESTINFO hit{};
    hit.pt = at;
    SendMessage(m_bookList.m_hWnd, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    SelectCell(hit.iItem, hit.iSubItem);
    // Read after SelectCell, because it asks the list which row is selected now. If no row is
    // selected the hit row is used, and that is -1 when the click missed the rows.
    m_selectedRow = static_cast<int>(
        SendMessage(m_bookList.m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (m_selectedRow < 0) m_selectedRow = hit.iItem;
    BuildContextMenu(m_menu);
    m_menu.TrackPopup(TPM_RIGHTBUTTON, screen.x, screen.y);
    return 0;
}

// ---- the commands ----

void COrderBookViewEx::OpenCancelEditor() {
    // Uses the cell recorded when the menu was opened and looks the level up again, because its
    // own orders may have gone in the meantime; then nothing opens.
    int kind = -1;
    const SOrderBookRow* level = m_selectedRow >= 0 && m_selectedColumn >= 0
                                     ? LevelAt(m_selectedRow, m_selectedColumn, kind)
                                     : nullptr;
    app::IWindowOpeners* openers = OrderBookServices().openers;
    if (!level || level->ownOrders.empty() || !openers) return;
    if (level->ownOrders.size() == 1) {
        // Kind 1 on the order's row: the ticket cancels it without showing itself.
        SEditRowRequest request;
        request.m_nServer = GetServerIndex();
        if (CServerController* server = Server())
            request.m_strTable = server->GetMarketTableName(GetBoard(), 11);
        request.m_nRowKey = level->ownOrders.front();
        request.m_nOperation = SEditRowRequest::kNew;
        request.m_nKind = 1;
        request.m_strMarket = GetBoard();
        openers->ShowRowEditor(request);
        return;
    }
    // With several orders at the level the request names the side and price instead of a row key.
    openers->ShowRowEditor(orderbook::MakeCancelAtPriceRequest(GetBoard(), GetCode(), level->side != 0,
                                                               level->price, GetServerIndex()));
}

void COrderBookViewEx::CancelByCondition() {
    app::IWindowOpeners* openers = OrderBookServices().openers;
    app::IServerAccess* servers = OrderBookServices().servers;
    // Works only while the current server is the first one, index 0; otherwise the command does
    // nothing.
    if (!openers || !servers || servers->GetCurrentServerIndex() != 0) return;
    SEditRowRequest request;
    request.m_nServer = GetServerIndex();
    request.m_strTable = "DEL_ORDERS";
    request.m_nRowKey = 0;
    request.m_nOperation = SEditRowRequest::kNew;
    request.m_strMarket = GetBoard();
    // The values are positional: the client is the second and the security code the third.
    request.m_values = {CVarType("0"), CVarType(static_cast<std::int32_t>(CurrentClientId())),
                        CVarType(GetCode().c_str()), CVarType("")};
    openers->ShowRowEditor(request);
}

// The group operation of the board and security at the selected cell's level goes to the main window
// for the trust manager; a cell the operation has no side for posts nothing.
void COrderBookViewEx::PostGroupOperation(int kind) {
    // LevelAt fills this with the kind of the clicked column, which then helps to decide the
    // operation's side.
    int column = -1;
    const int row = static_cast<int>(
        SendMessage(m_bookList.m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    // The list's present selection comes first, with the row recorded for the menu as the
    // fallback. The column is always the recorded one.
    const SOrderBookRow* level = LevelAt(row >= 0 ? row : m_selectedRow, m_selectedColumn, column);
    if (!level) return;
    const SOrderBookExView& view = m_template.GetView();
    const char side = OrderBookExGroupSide(kind, view.layout, column, view.oppositePrice, level->side);
    if (side) PostBookGroupOperation(*this, kind, side, level->price);
}

void COrderBookViewEx::ToggleAllPanels() {
    // Works on a copy of the template's panels. The toggle keeps the earlier arrangement in
    // m_savedPanels and m_hasSavedPanels so that the next press can use it, and ApplySettings puts
    // the result on screen after it has been stored.
    SOrderBookExPanels panels = m_template.GetPanels();
    ToggleOrderBookExPanels(panels, m_hasSavedPanels, m_savedPanels);
    m_template.SetPanels(panels);
    ApplySettings();
}

// Handles menu commands and hot keys alike. True means the command belongs to this view, even when
// it was refused or had nothing to act on; false is returned only for ids not known here.
bool COrderBookViewEx::OnTradeCommand(UINT command, POINT at) {
    const SOrderBookExView& view = m_template.GetView();
    switch (command) {
        case kCmdBuy:
        case kCmdSell:
        case kCmdStopLoss:
        case kCmdTakeProfit:
        case kCmdAlert: {
            if (!CheckMarketChosen() || !view.showOrderDialog) return true;
            int row = static_cast<int>(
                SendMessage(m_bookList.m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
            // For buy and sell the row is the selected one, while the column comes from the point
            // where the command was given. The first column and an empty selection are refused.
            // Stops and alerts keep the column that was recorded earlier.
            if (command == kCmdBuy || command == kCmdSell) {
                POINT client = at;
                ScreenToClient(m_bookList.m_hWnd, &client);
                LVHITTESTINFO hit{};
                hit.pt = client;
                SendMessage(m_bookList.m_hWnd, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
                if (hit.iSubItem >= 0) SelectCell(row, hit.iSubItem);
                if (m_selectedColumn < 1 || row < 0) return true;
            }
            int kind = -1;
            const SOrderBookRow* found = row >= 0 ? LevelAt(row, m_selectedColumn, kind) : nullptr;
            // The editors get a copy for the same reason as on a double click: the rows may change
            // while one is open.
            SOrderBookRow copy;
            if (found)
                copy.price = found->price, copy.volume = found->volume, copy.side = found->side,
                copy.quoteKey = found->quoteKey;
            const SOrderBookRow* level = found ? &copy : nullptr;
            // With no level this is computed from a default side, but it is used only in the
            // branches that require a level.
            const int levelDirection = OrderBookExLevelDirection(copy.side, view.oppositePrice);
            // Buy and sell open the editor even without a level, with just the security filled in.
            // An alert, a stop loss or a take profit needs a level for its price.
            if (command == kCmdBuy || command == kCmdSell) {
                OpenEditorAtLevel(EOrderBookExAction::kOrder, level, command == kCmdBuy ? 1 : 0);
            } else if (level && command == kCmdAlert) {
                // An alert uses the same table kind as a stop loss, 14, and is told apart by
                // request kind 6, where stops use 9.
                if (app::IWindowOpeners* openers = OrderBookServices().openers)
                    openers->ShowRowEditor(LevelRequest(level, levelDirection, 14, 6));
            } else if (level)
                OpenEditorAtLevel(
                    command == kCmdStopLoss ? EOrderBookExAction::kStopLoss : EOrderBookExAction::kTakeProfit,
                    level, levelDirection);
            return true;
        }
        case kCmdCancelOrder:
            OpenCancelEditor();
            return true;
        case kCmdCancelByCondition:
            CancelByCondition();
            return true;
        case kCmdGroupOrder:
            PostGroupOperation(kTrustGroupOrder);
            return true;
        case kCmdGroupStopLoss:
            PostGroupOperation(kTrustGroupStopLoss);
            return true;
        case kCmdGroupTakeProfit:
            PostGroupOperation(kTrustGroupTakeProfit);
            return true;
        case kCmdChart:
            if (app::IWindowOpeners* openers = OrderBookServices().openers)
                openers->OpenChart(GetBoard(), GetCode(), GetServerIndex());
            return true;
        case kCmdSaveTemplate: {
            // The dialog works on a copy, so cancelling it leaves the view's template alone. After
            // OK the view switches to the template under its saved name.
            CTemplateData_OrderBookEx copy = m_template;
            CTemplateSaverDlg saver(kTemplateOrderBookEx, copy, 0);
            if (saver.DoModal(ActiveWindowOr(m_hWnd)) == IDOK) ApplyTemplateByName(saver.GetName());
            return true;
        }
        case kKeyPanels:
            ToggleAllPanels();
            return true;
        case kKeyCancelAll:
            OnCancelAll();
            return true;
        case kKeyBuyMarket:
            OnBuyMarket();
            return true;
        case kKeySellMarket:
            OnSellMarket();
            return true;
        case kKeyBuyBid:
        case kKeySellAsk: {
            // Without the bid/ask panel its offsets count as off.
            const CPanelCommandBidAsk* panel = m_panels->Window(kPanelBidAsk) ? &m_panels->BidAsk() : nullptr;
            const bool buy = command == kKeyBuyBid;
            // An offset that is switched off counts as 0, so the order goes at the best price
            // itself.
            const double offset = !panel || !panel->IsOffsetOn() ? 0.0
                                  : buy                          ? panel->GetBidOffset()
                                                                 : panel->GetAskOffset();
            if (buy)
                OnBuyBid(offset);
            else
                OnSellAsk(offset);
            return true;
        }
        case kKeyToLast:
            OnGoToLast();
            return true;
        case kKeyClosePosition:
        case kKeyReversePosition:
        case kKeyBuyStairs:
        case kKeySellStairs:
        case kKeyMoveBuy:
        case kKeyMoveSell:
            PanelHotKey(command);
            return true;
        case kKeyNewOrder:
            return true;
        default:
            break;
    }
    // The names are read again and not kept from the menu. The index is checked because the list
    // may have become shorter since the menu was built; an id past its end is taken as handled and
    // does nothing.
    if (command >= kCmdTemplateFirst && command <= kCmdTemplateLast) {
        std::vector<std::string> names;
        GetTemplateNames(names, kTemplateOrderBookEx);
        const size_t at = command - kCmdTemplateFirst;
        if (at < names.size()) ApplyTemplateByName(names[at]);
        return true;
    }
    if (command >= kCmdDesktopFirst && command <= kCmdDesktopLast) {
        // The desktop's key is stored in the view before the main window is asked to move the
        // frame there.
        m_workspace = static_cast<int>(command - kCmdDesktopFirst);
        if (app::IMainWindowServices* window = OrderBookServices().window)
            window->PostToMainWindow(kMoveToDesktopMessage, reinterpret_cast<WPARAM>(Frame()),
                                     static_cast<LPARAM>(m_workspace));
        return true;
    }
    return false;
}

// A panel's key does what its button does. A panel that does not show has no counts or amounts to
// read (a move by nothing would cancel and replace every order), so its keys do nothing.
void COrderBookViewEx::PanelHotKey(UINT command) {
    // Any key other than the four named here is treated as belonging to the move panel, and the
    // default case below sells. A new panel key therefore needs its own entry in both places
    // before OnTradeCommand passes it on.
    const int panel = command == kKeyClosePosition || command == kKeyReversePosition ? kPanelPosition
                      : command == kKeyBuyStairs || command == kKeySellStairs        ? kPanelStairs
                                                                                     : kPanelMove;
    if (!m_panels->Window(panel)) return;
    switch (command) {
        case kKeyClosePosition:
            m_panels->Position().OnClose();
            break;
        case kKeyReversePosition:
            m_panels->Position().OnReverse();
            break;
        case kKeyBuyStairs:
            m_panels->Stairs().OnBuy();
            break;
        case kKeySellStairs:
            m_panels->Stairs().OnSell();
            break;
        case kKeyMoveBuy:
            m_panels->Move().OnBuy();
            break;
        default:
            m_panels->Move().OnSell();
            break;
    }
}

// ---- the header and scrolling ----

void COrderBookViewEx::OnHeaderClick(HWND list, int item) {
    // A header click does up to two things: it scrolls the book by one row when the rows do not
    // fit, and on a name column it also opens the name filter.
    const HWND book = m_bookList.m_hWnd;
    // LVM_GETITEMRECT reads the wanted part of the item from the left field before filling the
    // rectangle, so LVIR_BOUNDS has to be put there first.
    RECT first{LVIR_BOUNDS, 0, 0, 0};
    if (m_firstSide > 0 && SendMessage(book, LVM_GETITEMCOUNT, 0, 0) > 0 &&
        SendMessage(book, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first))) {
        // At least 1, since the height is the divisor below.
        const int height = std::max(1, static_cast<int>(first.bottom - first.top));
        RECT client{};
        GetClientRect(book, &client);
        // One row is taken off the count. A client height of 205 with rows of 20 gives 10 - 1 = 9,
        // so the header scrolls once there are 10 rows or more.
        const int visible = static_cast<int>(client.bottom - client.top) / height - 1;
        if (static_cast<int>(m_rows.size()) > visible && (list == book || list == m_bottomList.m_hWnd)) {
            // The scroll distance is in pixels. The book's own header moves the view up by one
            // row, the bottom list's header moves it down by one.
            SendMessage(book, LVM_SCROLL, 0, static_cast<LPARAM>(list == book ? -height : height));
            // Scrolling by hand ends constant centring unless the template asks for a centred
            // book.
            if (!m_template.GetView().centred) m_centreAlways = false;
        }
    }
    if (item == 0) return;
    const SOrderBookExView& view = m_template.GetView();
    if (!IsOrderBookExNameColumn(view.layout, OrderBookExShownKind(view, item))) return;
    CFilterPopupDlg filter(&m_marketMakers, &m_monitorFilter, 0);
    if (filter.DoModal(ActiveWindowOr(m_hWnd)) == IDOK) {
        // The filter dialog was given m_monitorFilter by pointer, so the new filter is already in
        // place here; the bump records the change before the view is redrawn.
        m_changes.Bump();
        InvalidateRect(m_hWnd, nullptr, FALSE);
    }
    InvalidateRect(book, nullptr, FALSE);
}

// Keeps the columns of the three lists equally wide while the user drags a divider in one of them.
// The header tells which list is the source, and its widths are copied to the others.
void COrderBookViewEx::OnHeaderWidthChanging(HWND header) {
    const HWND lists[] = {m_bookList.m_hWnd, m_topList.m_hWnd, m_bottomList.m_hWnd};
    HWND source = nullptr;
    for (const HWND list : lists)
        if (list && reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0)) == header) source = list;
    // Setting a width makes the other list's header send its own notification, which leads back
    // here. The flag stops that nested call from copying widths back while the loop is still
    // running.
    if (source && !m_widthUpdate) {
        m_widthUpdate = true;
        const int count = static_cast<int>(SendMessage(header, HDM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            const LRESULT width = SendMessage(source, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0);
            for (const HWND list : lists)
                if (list && list != source &&
                    SendMessage(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0) != width)
                    SendMessage(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(i), MAKELPARAM(width, 0));
        }
        m_widthUpdate = false;
    }
    // The lists are redrawn even when no width was copied, as in a nested call.
    for (const HWND list : lists)
        if (list) InvalidateRect(list, nullptr, FALSE);
}

// ---- the panels' events ----

void COrderBookViewEx::OnBuyMarket() {
    // The price depends on the settings: with limit orders active it comes from the template's
    // offset, on a derivatives board it is the second of the two quote values, and otherwise it
    // stays 0. The quantity is read from the command panel by PlaceBookOrder.
    if (!CheckMarketChosen()) return;
    double price = 0.0;
    if (m_template.GetTradeParams().limitOrdersActive) {
        ApplyPriceOffset(price, true, true, 0.0);
    } else if (QvModel::CModel::IsDerivativesMarket(GetBoard())) {
        double first = 0.0, second = 0.0;
        if (app::IServerAccess* servers = OrderBookServices().servers)
            if (servers->GetDerivativeQuoteValues(GetBoard(), GetCode(), first, second, GetServerIndex()))
                price = second;
    }
    PlaceBookOrder(true, price);
}

void COrderBookViewEx::OnSellMarket() {
    // Mirrors OnBuyMarket with the offset's direction reversed, and takes the first of the two
    // derivative quote values where buying takes the second.
    if (!CheckMarketChosen()) return;
    double price = 0.0;
    if (m_template.GetTradeParams().limitOrdersActive) {
        ApplyPriceOffset(price, true, false, 0.0);
    } else if (QvModel::CModel::IsDerivativesMarket(GetBoard())) {
        double first = 0.0, second = 0.0;
        if (app::IServerAccess* servers = OrderBookServices().servers)
            if (servers->GetDerivativeQuoteValues(GetBoard(), GetCode(), first, second, GetServerIndex()))
                price = first;
    }
    PlaceBookOrder(false, price);
}

void COrderBookViewEx::OnGoToLast() { GoToLast(); }

// Lists the current client's active orders in this security. Direction 3 selects buys, 4 selects
// sells and 0 takes both; these are the codes in the table's direction column. Without the table
// or a needed column the list is empty, and cancelling or moving then does nothing.
std::vector<COrderBookViewEx::SOwnOrder> COrderBookViewEx::OwnActiveOrders(int direction) {
    std::vector<SOwnOrder> found;
    CServerController* server = Server();
    CServerDataSource* source = server ? server->GetServerDataSource() : nullptr;
    QvDb2::CTable* table =
        source && !ordersTableName.empty() ? source->GetTable(ordersTableName.c_str()) : nullptr;
    if (!table || orderClient < 0 || orderCondition < 0 || orderShortName < 0) return found;
    // The direction column is required only when orders are filtered by it, so cancelling
    // everything can work without it.
    if (direction != 0 && orderDirection < 0) return found;
    const int client = CurrentClientId();
    const int remainder = table->GetColumnIndex("I_REMAINDER_SIZE", -1);
    std::vector<QvDb2::CRow> rows;
    table->GetAllRows(rows);
    for (const QvDb2::CRow& row : rows) {
        const auto field = [&](int column) -> const CVarType& {
            return row.GetField(static_cast<unsigned>(column));
        };
        if (!IsActiveCondition(static_cast<int>(field(orderCondition).GetInt64()))) continue;
        if (field(orderShortName).GetString() != GetCode()) continue;
        if (static_cast<int>(field(orderClient).GetInt64()) != client) continue;
        if (direction != 0 && field(orderDirection).GetInt64() != direction) continue;
        SOwnOrder order;
        order.key = field(0).GetInt64();
        order.price = orderPrice >= 0 ? field(orderPrice).GetDouble() : 0.0;
        // The unfilled rest is preferred to the full size: an order for 10 with 4 left is listed
        // as 4. The full size is used only when the table has no remainder column.
        order.size = static_cast<std::int32_t>(field(remainder >= 0 ? remainder : orderSize).GetInt64());
        found.push_back(order);
    }
    return found;
}

void COrderBookViewEx::CancelOwn(int direction) {
    if (!CheckMarketChosen()) return;
    // The list is fixed before the question is shown, so the orders cancelled are the ones the
    // user read about. An order that appears while the question is open is not touched.
    const std::vector<SOwnOrder> orders = OwnActiveOrders(direction);
    if (orders.empty()) return;
    // One question for the whole group: a "No" leaves every order, a "Yes" cancels them all.
    std::string question = orders.size() == 1 ? "Снять заявку?" : "Снять заявки?";
    for (const SOwnOrder& order : orders)
        question += "\n" + GetCode() + " №" + std::to_string(order.key) + " @ " +
                    orderbook::PriceText(GetServerIndex(), GetBoard(), GetCode(), order.price);
    if (!QvOrder::AskOnce(m_hWnd, "del_order", question)) return;
    // The last argument is true because the group question has been answered; the orders are then
    // cancelled without asking about each.
    for (const SOwnOrder& order : orders)
        orderbook::delOrder(GetBoard(), GetCode(), order.key, GetServerIndex(), std::string(), true);
}

// 3 and 4 are the table's codes for buy and sell orders, and 0 means both directions.
void COrderBookViewEx::OnCancelBuy() { CancelOwn(3); }
void COrderBookViewEx::OnCancelSell() { CancelOwn(4); }
void COrderBookViewEx::OnCancelAll() { CancelOwn(0); }

// Finds the best level of one side in the rows now shown. When that side is empty the user is
// told, price is left unchanged and false is returned.
bool COrderBookViewEx::BestPrice(bool bid, double& price) const {
    const int best = OrderBookExBestLevel(m_rows, bid);
    if (best >= 0) {
        price = m_rows[static_cast<size_t>(best)].price;
        return true;
    }
    if (app::IMessages* messages = OrderBookServices().messages)
        messages->ShowError("Внимание, пользователь!",
                            bid ? "В стакане нет заявок на покупку: цена покупателя не известна."
                                : "В стакане нет заявок на продажу: цена продавца не известна.",
                            0, 0, true, true);
    return false;
}

void COrderBookViewEx::OnBuyBid(double offset) {
    double bid = 0;
    if (!CheckMarketChosen() || !BestPrice(true, bid)) return;
    // The offset moves the price away from the market: a best bid of 100 with an offset of 0.5
    // buys at 99.5. OnSellAsk adds its offset instead, so an ask of 101 sells at 101.5.
    PlaceBookOrder(true, bid - offset);
}

void COrderBookViewEx::OnSellAsk(double offset) {
    double ask = 0;
    if (!CheckMarketChosen() || !BestPrice(false, ask)) return;
    PlaceBookOrder(false, ask + offset);
}

// Places up to five orders in steps starting from the best price of their own side: the best bid
// for buying, the best ask for selling.
void COrderBookViewEx::PlaceStairs(bool buy, int count, double step) {
    double base = 0;
    if (!CheckMarketChosen() || !BestPrice(buy, base)) return;
    app::IMessages* messages = OrderBookServices().messages;
    int lots = 0;
    // Zero gets its own message naming the panel where the quantity is set, so it is tested before
    // the text is parsed.
    if (m_panels->Command().GetQuantity() == 0) {
        if (messages)
            messages->ShowError(
                "Внимание, пользователь!",
                "Вы пытаетесь выполнить приказ с нулевым объёмом. Объём устанавливается в панели "
                "\"Последняя цена и объём\"",
                0, 0, true, true);
        return;
    }
    if (!TradeQuantity(lots)) return;
    if (count > 5) {
        if (messages)
            messages->ShowError("Внимание, пользователь!",
                                "Вы пытаетесь выставить лестницу более чем из 5 заявок.", 0, 0, true, true);
        return;
    }
    // The ladder is one action: every stair checked before the one question, then each placed unasked.
    const std::vector<double> prices = OrderBookExStairs(base, count, step, buy);
    std::string question = "Выставить лестницу из " + std::to_string(prices.size()) + " заявок?";
    for (const double price : prices) {
        // One price or quantity that fails the check stops the whole ladder before anything is
        // asked or placed.
        if (!orderbook::CheckOrderFigures(GetServerIndex(), GetBoard(), GetCode(), price, lots)) return;
        question += "\n" + GetCode() + (buy ? " Покупка " : " Продажа ") + std::to_string(lots) + " @ " +
                    orderbook::PriceText(GetServerIndex(), GetBoard(), GetCode(), price);
    }
    if (!QvOrder::AskOnce(m_hWnd, "order", question)) return;
    // The quantity read before the question is passed on, so editing the panel while the question
    // is open does not change the orders. Placing stops at the first failure, and the stairs
    // already placed remain.
    for (const double price : prices)
        if (!PlaceBookOrder(buy, price, lots, true)) return;
}

void COrderBookViewEx::OnBuyStairs(int count, double step) { PlaceStairs(true, count, step); }
void COrderBookViewEx::OnSellStairs(int count, double step) { PlaceStairs(false, count, step); }

// A move never leaves both orders live: each own order is cancelled first, and its replacement goes
// only once the server shows it cancelled, for the rest it still had. An order that filled instead
// has nothing to replace. The move is one action: every new price checked and one question asked
// before anything is cancelled; a "No" leaves every order as it was.
void COrderBookViewEx::StartMove(bool buy, bool raise, double amount) {
    if (!CheckMarketChosen()) return;
    // Buys and sells are moved independently and may run at the same time, but a direction whose
    // move is still running refuses another, since its orders are already being cancelled.
    SMove& move = buy ? m_moveBuy : m_moveSell;
    if (move.running) return;
    const std::vector<SOwnOrder> orders = OwnActiveOrders(buy ? 3 : 4);
    if (orders.empty()) return;
    std::string question = orders.size() == 1 ? "Переместить заявку?" : "Переместить заявки?";
    for (const SOwnOrder& order : orders) {
        // For an order at 100 and an amount of 0.5, raising gives 100.5 and lowering 99.5. The
        // same sum is repeated below when the move is recorded, so the two must agree or the user
        // would confirm another price.
        const double price = raise ? order.price + amount : order.price - amount;
        if (!orderbook::CheckOrderFigures(GetServerIndex(), GetBoard(), GetCode(), price, order.size)) return;
        question += "\n" + GetCode() + " №" + std::to_string(order.key) + " " +
                    orderbook::PriceText(GetServerIndex(), GetBoard(), GetCode(), order.price) + " на " +
                    orderbook::PriceText(GetServerIndex(), GetBoard(), GetCode(), price);
    }
    // Either switch on asks: the move cancels and places.
    app::IMainWindowServices* window = OrderBookServices().window;
    CSettings* settings = window ? window->GetSettings() : nullptr;
    // Missing settings count as "ask". The question uses the cancel warning's switch when that is
    // on and the order warning's switch otherwise.
    const bool cancelAsks = !settings || settings->IsWarningOn("del_order");
    if (!QvOrder::AskOnce(m_hWnd, cancelAsks ? "del_order" : "order", question)) return;
    // The move is recorded in full before the first cancel is sent, because FollowMove finds an
    // order by its key and a reply must not arrive before its entry exists. Pending always starts
    // equal to the number of entries.
    move.running = true;
    move.orders.clear();
    move.pending = static_cast<int>(orders.size());
    for (const SOwnOrder& order : orders)
        move.orders.push_back({order.key, raise ? order.price + amount : order.price - amount, order.size});
    // Both directions share this timer id, so starting a second move sets the waiting time anew
    // for the first as well.
    SetTimer(m_hWnd, kMoveTimer, kMoveTimeoutMs, nullptr);
    for (const SOwnOrder& order : orders)
        if (!orderbook::delOrder(GetBoard(), GetCode(), order.key, GetServerIndex(), std::string(), true)) {
            // An order whose cancel could not be sent is taken off the list. It stays live at its
            // old price and must get no replacement.
            --move.pending;
            std::erase_if(move.orders, [&](const SMovedOrder& moved) { return moved.key == order.key; });
        }
    // If no cancel is left to wait for, the state is reset so that this direction can be moved
    // again.
    if (move.pending <= 0) move = SMove();
    ShowMoveState();
}

void COrderBookViewEx::OnMoveBuy(bool raise, double amount) { StartMove(true, raise, amount); }
void COrderBookViewEx::OnMoveSell(bool raise, double amount) { StartMove(false, raise, amount); }

void COrderBookViewEx::FollowMove(const QvDb2::CTable& table, const QvDb2::CRow& row) {
    // Takes one changed row of the orders table and advances the move that is waiting for it. Rows
    // of other tables and orders that belong to no move are ignored.
    if (table.GetName() != ordersTableName || orderCondition < 0) return;
    const std::int64_t key = row.GetField(0).GetInt64();
    const int condition = static_cast<int>(row.GetField(static_cast<unsigned>(orderCondition)).GetInt64());
    // While the order is still active the move keeps waiting. A partial fill that arrives before
    // the cancel lands here, and the later row carries the smaller remainder.
    if (IsActiveCondition(condition)) return;
    for (SMove* move : {&m_moveBuy, &m_moveSell}) {
        const auto found = std::find_if(move->orders.begin(), move->orders.end(),
                                        [&](const SMovedOrder& moved) { return moved.key == key; });
        if (found == move->orders.end()) continue;
        // Both values are copied out because erasing the entry makes the iterator invalid.
        const double price = found->newPrice;
        const std::int32_t seen = found->seen;
        // The entry goes before the replacement is placed, so a second row for the same cancelled
        // order finds nothing and can't place it twice.
        move->orders.erase(found);
        --move->pending;
        if (condition == kCancelledCondition) {
            // The replacement takes what remained when the move began at most: an echo that says more
            // does not grow the order.
            const int remainder = table.GetColumnIndex("I_REMAINDER_SIZE", -1);
            // With 10 seen at the start, a remainder of 7 places 7, while a reported 12 still
            // places 10.
            const int size = std::min<std::int64_t>(
                seen, row.GetField(static_cast<unsigned>(remainder >= 0 ? remainder : orderSize)).GetInt64());
            // Nothing is placed when nothing remained. The test also keeps out negative sizes,
            // which PlaceBookOrder would take as a request to read the panel's quantity. The user
            // agreed to the whole move beforehand, so asked is true.
            if (size > 0) PlaceBookOrder(move == &m_moveBuy, price, size, true);
        }
        if (move->pending <= 0) *move = SMove();
        // The timer serves both directions and may stop only when neither is running.
        if (!m_moveBuy.running && !m_moveSell.running && m_hWnd) KillTimer(m_hWnd, kMoveTimer);
        return;
    }
}

void COrderBookViewEx::EndMoveOnTimeout() {
    // A window timer keeps firing until it is killed, so it is stopped before anything else, even
    // when no move is left.
    if (m_hWnd) KillTimer(m_hWnd, kMoveTimer);
    if (!m_moveBuy.running && !m_moveSell.running) return;
    // Both moves are dropped together, because they share the timer. FollowMove then finds no
    // entry for a cancel that is confirmed later, and no replacement is sent for it.
    m_moveBuy = SMove();
    m_moveSell = SMove();
    ShowMoveState();
    if (app::IMessages* messages = OrderBookServices().messages)
        messages->ShowError("Внимание, пользователь!",
                            "Перемещение заявок не завершено: сервер не ответил вовремя.", 0, 0, true, true);
}

// The ticket's figures in its window: the order context, the maximum quantity and the quantity for a
// sum behind the "C" menu, the planned margin label, the order sum, the sticky quantity, the iceberg
// lots, the price steps of the plus and minus keys, and the reactions to price and quantity edits.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/ui/controls/Button.h"
#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Resource.h"
#include "platform/ui/Resource.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/frame/Menu.h"
#include "platform/ui/frame/Monitor.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/MainFrame.h"
#include "terminal/app/Model.h"
#include "terminal/controls/NumericText.h"
#include "terminal/foundation/TypedNumber.h"
#include "terminal/foundation/Exception.h"
#include "terminal/orders/OrderFigures.h"
#include "terminal/orders/OrderServices.h"
#include "terminal/orders/TicketFigures.h"
#include "terminal/orders/ui/TabEditOrder2.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/orders/Resource.h"
#include "terminal/server/OrderGate.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/valuation/ServerValuation.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/filters/TableFilter.h"

namespace {

// The format may come from a string resource, as UpdatePlannedMargin passes one, so that resource
// must hold a single conversion that takes a double. A result longer than 63 characters is cut.
std::string FormatFigure(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string LoadText(UINT id) { return platform::ui::LoadStringText(id); }

// Text that reads as no number counts as 0 here. Where 0 and unreadable text must be told apart,
// as in the margin and the order sum, ReadTypedNumber is used instead.
double NumberOf(const std::string& text) { return TypedNumberOr(text, 0); }

// The largest sum a double holds to the unit.
constexpr double kExactSum = 9007199254740992.0;

}  // namespace

// Builds the calculator afresh for one request. Without a server or a model the result is null, so
// callers test the pointer before they use it.
std::unique_ptr<QvOrder::CTicketFigures> CTabEdit_Order2::MakeFigures() const {
    CServerController* server = Server();
    QvModel::CModel* model = GetModel();
    if (!server || !model) return nullptr;
    auto figures = std::make_unique<QvOrder::CTicketFigures>(*server, *model);
    // The lambda holds the raw pointer of the message service, so the figures must not outlive
    // that service. The callers here keep them in a local variable for the length of one call.
    if (app::IMessages* messages = OrderServices().messages)
        figures->SetLog([messages](const std::string& text, const std::string& caption) {
            messages->GetEventLog().AddEvent(0, text, caption);
        });
    return figures;
}

// Shows what the last calculation left to say. A composed text goes out as it is; otherwise the
// message holds resource ids that the message service loads. QuietMaxQuantity leaves this call
// out, and that is what keeps it quiet.
void CTabEdit_Order2::ShowFigureMessage(QvOrder::CTicketFigures& figures) {
    if (!figures.HasMessage()) return;
    const QvOrder::SFigureMessage message = figures.TakeMessage();
    app::IMessages* messages = OrderServices().messages;
    if (!messages) return;
    if (message.composed.empty())
        messages->MessageBoxById(MB_OK | message.icon, message.text, message.caption);
    else
        ::MessageBox(nullptr, message.composed.c_str(), LoadText(message.caption).c_str(),
                     MB_OK | message.icon);
}

// The price the ticket's figures take: the typed one, or the quote's for a market-price order. Empty
// when an enabled, visible price edit is empty or the quote cannot be read.
std::optional<double> CTabEdit_Order2::FigurePrice() {
    const HWND edit = GetDlgItem(IDC_TICKET_PRICE);
    const bool enabled = edit && ::IsWindowEnabled(edit);
    const std::string text = Text(IDC_TICKET_PRICE);
    // An empty price counts as missing when the user could have typed one. An edit that is enabled
    // but hidden passes this test and is read as a number below.
    if (text.empty() && enabled && IsVisibleControl(IDC_TICKET_PRICE)) return std::nullopt;
    if (enabled) return NumberOf(text);
    std::vector<double> values;
    if (!QuoteFields({"I_LAST", "I_PREVCLOSE"}, values) || values.size() < 2) return std::nullopt;
    // A last price of 0 stands for no price, and the previous close steps in: 0 and 101.5 give
    // 101.5. If both are 0 the result is 0, not an empty value, so callers go on with a zero
    // price.
    return values[0] != 0 ? values[0] : values[1];
}

// Gathers what the calculations need from the ticket and the current client. The context is filled
// step by step, so after a false result it may be half filled, for instance with the market alone,
// and must not be used.
bool CTabEdit_Order2::GetOrderContext(QvOrder::SOrderContext& context) {
    QvModel::CModel* model = GetModel();
    context.market = CurrentMarket();
    if (!model || !m_instrument || InstrumentText().empty() || context.market.empty()) return false;
    context.instrument = *m_instrument;
    const std::optional<double> price = FigurePrice();
    if (!price) return false;
    context.price = *price;
    // This is the model's current client, the one the ticket is for. OnQuantityForOwnMoney asks
    // the server for its client id instead.
    context.client = static_cast<ULONG>(model->GetCurrentClient().id);
    context.buy = m_isBuy;
    return true;
}

bool CTabEdit_Order2::CalcMaxQuantity(double& quantity) {
    // Cleared before the checks, so a caller that ignores the result still finds 0 when no context
    // can be built.
    quantity = 0;
    QvOrder::SOrderContext context;
    std::unique_ptr<QvOrder::CTicketFigures> figures = MakeFigures();
    if (!figures || !GetOrderContext(context)) return false;
    const bool computed =
        figures->CalcMaxQuantity(context, Checked(IDC_TICKET_USE_MARGIN), IsMarketPriceOrder(), quantity);
    // Comes before the return on both outcomes, so a message is shown whether or not a quantity
    // was computed.
    ShowFigureMessage(*figures);
    return computed;
}

// The same calculation as CalcMaxQuantity without the message box. A result of 0 means there is no
// usable figure.
long long CTabEdit_Order2::QuietMaxQuantity() {
    QvOrder::SOrderContext context;
    std::unique_ptr<QvOrder::CTicketFigures> figures = MakeFigures();
    double quantity = 0;
    // The test is written as a negated >= because a NaN fails every comparison: it is refused
    // here, where "quantity < 1" would let it through to the cast. 0.9 gives 0, 12.7 gives 12, and
    // kMaxLots itself is still accepted.
    if (!figures || !GetOrderContext(context) ||
        !figures->CalcMaxQuantity(context, Checked(IDC_TICKET_USE_MARGIN), IsMarketPriceOrder(), quantity) ||
        !(quantity >= 1) || quantity > static_cast<double>(QvOrder::kMaxLots))
        return 0;
    return static_cast<long long>(quantity);
}

// Turns a sum of money into lots and writes them into the quantity field. The checks run from the
// market and instrument to the price and then the quote, each with its own message, and a failed
// check leaves the quantity as it was.
void CTabEdit_Order2::CalcQuantityForSum(double sum) {
    app::IMessages* messages = OrderServices().messages;
    CServerController* server = Server();
    if (!messages || !server) return;
    const std::string market = CurrentMarket(), code = InstrumentText();
    if (market.empty() || code.empty() || !m_instrument) {
        messages->MessageBoxByIdEx(m_hWnd, MB_OK, IDS_ORDER_NO_FIGURE_PARAMETERS, IDS_ORDER_ERROR);
        return;
    }
    const HWND edit = GetDlgItem(IDC_TICKET_PRICE);
    const bool enabled = edit && ::IsWindowEnabled(edit);
    // The same condition as in FigurePrice, repeated here because an empty price must get its own
    // message rather than a plain failure.
    if (Text(IDC_TICKET_PRICE).empty() && enabled && IsVisibleControl(IDC_TICKET_PRICE)) {
        messages->MessageBoxByIdEx(m_hWnd, MB_OK, IDS_ORDER_NO_PRICE, IDS_ORDER_ERROR);
        return;
    }
    std::vector<double> values;
    // The order of the names fixes the indexes used below: 0 is the settle type, 1 the last price,
    // 2 the face value and 3 I_DOHPRO. The size check guards those indexes.
    const bool quoted =
        QuoteFields({"I_SETTLETYPE", "I_LAST", "I_FACEVALUE", "I_DOHPRO"}, values) && values.size() == 4;
    double price = 0;
    if (enabled) {
        price = NumberOf(Text(IDC_TICKET_PRICE));
    } else if (quoted) {
        // With the price edit disabled the last price is taken as it is. FigurePrice would fall
        // back to the previous close when it is 0; this path does not.
        price = values[1];
    } else {
        const std::string text = LoadText(IDS_ORDER_NO_MARKET_PRICE) + " \"" + code + "\".";
        ::MessageBox(m_hWnd, text.c_str(), LoadText(IDS_ORDER_ERROR).c_str(), MB_OK);
        return;
    }
    // The quote is needed even when the price was typed, since the settle type, the face value and
    // I_DOHPRO come from it. A settle type of 0 counts as unknown.
    if (!quoted || values[0] == 0) {
        messages->MessageBoxByIdEx(m_hWnd, MB_OK, IDS_ORDER_NO_MARKET_TYPE, IDS_ORDER_ERROR);
        return;
    }
    // Part of a lot cannot be ordered, so the fraction is dropped: 12.8 lots put 12 into the
    // field.
    const double lots = QvOrder::QuantityForSum(sum, static_cast<long>(values[0]), price,
                                                m_instrument->lotSize, values[2], values[3]);
    SetText(IDC_TICKET_QUANTITY, std::to_string(static_cast<long long>(QvOrder::Truncated(lots))));
}

// ---- the calculator menu ----

void CTabEdit_Order2::OnCalculatorButton() {
    // The range up to 3 takes in kind 0, which ApplyMarketLayout sets when there is no server.
    const bool short201 = IsLimitType201() && (m_kind <= 3 || m_kind == 7 || m_kind == 11);
    const HMENU menu = LoadMenu(nullptr, MAKEINTRESOURCE(static_cast<WORD>(short201 ? IDR_ORDER_CALCULATOR_201
                                                                                    : IDR_ORDER_CALCULATOR)));
    if (!menu) return;
    POINT at{};
    ::GetCursorPos(&at);
    MONITORINFO monitor{};
    // GetMonitorInfo fails unless the structure's size is set beforehand.
    monitor.cbSize = sizeof monitor;
    // Keeps the menu's left edge on the work area of the monitor under the cursor: a work area
    // from 0 to 1920 limits x to 0..1919. The inner max keeps the upper bound from dropping below
    // the lower one, which std::clamp requires.
    if (::GetMonitorInfo(::MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &monitor))
        at.x = std::clamp(at.x, monitor.rcWork.left, std::max(monitor.rcWork.left, monitor.rcWork.right - 1));
    // The call returns once the menu has closed, and the chosen command reaches this window as a
    // WM_COMMAND message. That is why the menu can be destroyed right after it.
    TrackPopupMenu(GetSubMenu(menu, 0), TPM_RIGHTBUTTON, at.x, at.y, 0, m_hWnd, nullptr);
    DestroyMenu(menu);
}

void CTabEdit_Order2::OnQuantityForSum() {
    const HWND edit = GetDlgItem(IDC_TICKET_ORDER_SUM);
    const std::string text = Text(IDC_TICKET_ORDER_SUM);
    // An empty sum is an error when the user could have filled it in; a disabled or hidden field
    // is passed on as a number.
    if (text.empty() && edit && ::IsWindowEnabled(edit) && IsVisibleControl(IDC_TICKET_ORDER_SUM)) {
        if (app::IMessages* messages = OrderServices().messages)
            messages->MessageBoxByIdEx(m_hWnd, MB_OK, IDS_ORDER_NO_SUM, IDS_ORDER_ERROR);
        return;
    }
    CalcQuantityForSum(NumberOf(text));
}

// Own money is the logged-in user's, whichever client the ticket is for.
void CTabEdit_Order2::OnQuantityForOwnMoney() {
    CServerController* server = Server();
    if (!server) return;
    std::unique_ptr<QvOrder::CTicketFigures> figures = MakeFigures();
    double free = 0;
    // When the free money cannot be had, the quantity stays as it is.
    if (figures &&
        figures->GetFreeMoney(static_cast<ULONG>(server->GetCurrentClientId()), CurrentMarket(), free))
        CalcQuantityForSum(free);
}

void CTabEdit_Order2::OnMaxOrderVolume() {
    double quantity = 0;
    // The result is not tested, since CalcMaxQuantity reports for itself. Without a context the
    // quantity is 0, and 0 is what the field gets.
    CalcMaxQuantity(quantity);
    char text[32];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(QvOrder::Truncated(quantity)));
    SetText(IDC_TICKET_QUANTITY, text);
}

// The FEV portfolio of the logged-in client (of everyone's for a client of broker status 4), of FEV's
// own board alone when FEV is traded through the broker.
void CTabEdit_Order2::OnShowPortfolio() {
    CServerController* server = Server();
    QvModel::CModel* model = GetModel();
    app::IWindowOpeners* openers = OrderServices().openers;
    if (!server || !model || !openers || !server->GetDataSource()) return;
    const std::string table = server->GetMarketTableName("FEV", 10);
    QvDb2::CTable* shown = table.empty() ? nullptr : server->GetDataSource()->FindTable(table.c_str());
    if (!shown) return;
    openers->OpenFevPortfolio(GetEditContext().m_nServer, *shown, *model, server->GetCurrentClientId());
}

// ---- the sticky quantity ----

void CTabEdit_Order2::OnStickyQuantityToggle() {
    // The flag is kept in this window, while the value is held by the server access service.
    // Switching on stores the quantity now in the field, and switching off clears the stored one.
    m_stickyQuantity = !m_stickyQuantity;
    if (app::IServerAccess* servers = OrderServices().servers) {
        if (m_stickyQuantity)
            servers->SetStickyOrderValue(static_cast<int>(NumberOf(Text(IDC_TICKET_QUANTITY))));
        else
            servers->ClearStickyOrderValue();
    }
    ShowStickyState();
}

void CTabEdit_Order2::ShowStickyState() {
    // The button keeps its own copy of the image.
    const auto icon = static_cast<HICON>(LoadImage(
        nullptr, MAKEINTRESOURCE(static_cast<WORD>(m_stickyQuantity ? IDI_STICKY_ON : IDI_STICKY_OFF)),
        IMAGE_ICON, 13, 12, LR_DEFAULTCOLOR));
    ::SendDlgItemMessage(m_hWnd, IDC_TICKET_STICKY, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    // LoadImage was called without LR_SHARED, so this code owns the icon and has to destroy it.
    // Otherwise every toggle would leave a handle behind.
    if (icon) DestroyIcon(icon);
}

// ---- edit reactions ----

void CTabEdit_Order2::OnQuantityChange() {
    // On the two REPO markets tested here price and quantity exclude each other: text in one
    // disables the other, and emptying it enables the other again. OnPriceChange holds the mirror
    // half of this rule, so the two must change together.
    const std::string market = CurrentMarket();
    const std::string text = Text(IDC_TICKET_QUANTITY);
    if (QvModel::CModel::IsEqRepoMarket(market) || QvModel::CModel::IsPsRepoMarket(market))
        Enable(IDC_TICKET_PRICE, text.empty());
    if (m_stickyQuantity)
        if (app::IServerAccess* servers = OrderServices().servers)
            servers->SetStickyOrderValue(static_cast<int>(NumberOf(text)));
    UpdatePlannedMargin();
    UpdateOrderSum();
    UpdateIcebergQuantities(IDC_TICKET_QUANTITY);
}

// The iceberg lots do not depend on the price, so they are not updated here as they are after a
// quantity edit.
void CTabEdit_Order2::OnPriceChange() {
    const std::string market = CurrentMarket();
    if (QvModel::CModel::IsEqRepoMarket(market) || QvModel::CModel::IsPsRepoMarket(market))
        Enable(IDC_TICKET_QUANTITY, Text(IDC_TICKET_PRICE).empty());
    UpdatePlannedMargin();
    UpdateOrderSum();
    UpdateRepoRate();
}

// Brings the visible, hidden and total lots into line after one of them changed; id names the
// control that did. Writing a field can raise its own change notification and lead back here, and
// m_inIceberg turns such a nested call away.
void CTabEdit_Order2::UpdateIcebergQuantities(int id) {
    if (m_inIceberg) return;
    auto number = [&](int control) { return static_cast<long long>(NumberOf(Text(control))); };
    QvOrder::SIcebergLots lots{number(IDC_TICKET_QUANTITY), number(IDC_TICKET_HIDDEN),
                               number(IDC_TICKET_TOTAL)};
    // An id other than the hidden or total field counts as the visible quantity.
    const QvOrder::EIcebergField field = id == IDC_TICKET_HIDDEN  ? QvOrder::EIcebergField::Hidden
                                         : id == IDC_TICKET_TOTAL ? QvOrder::EIcebergField::Total
                                                                  : QvOrder::EIcebergField::Visible;
    // Tells an edit by the user, who has the focus in the field, from a value written by code.
    const bool focused = ::GetFocus() == GetDlgItem(id);
    // UpdateIcebergLots changes the lots in place. The former values are kept so that a field
    // whose number did not change is not rewritten.
    const long long hidden = lots.hidden, total = lots.total;
    if (!QvOrder::UpdateIcebergLots(field, focused, lots)) return;
    m_inIceberg = true;
    if (lots.total != total) SetText(IDC_TICKET_TOTAL, std::to_string(lots.total));
    if (lots.hidden != hidden) SetText(IDC_TICKET_HIDDEN, std::to_string(lots.hidden));
    m_inIceberg = false;
}

bool CTabEdit_Order2::OnPriceStepKey(UINT key) { return m_editPrice.StepByKey(key); }

// ---- planned margin and order sum ----

void CTabEdit_Order2::UpdatePlannedMargin() {
    // While the label is hidden nothing is computed, and m_plannedMargin keeps its last value.
    if (!m_hWnd || !IsVisibleControl(IDC_TICKET_PLANNED_MARGIN)) return;
    QvOrder::SOrderContext context;
    std::unique_ptr<QvOrder::CTicketFigures> figures = MakeFigures();
    double margin = 0;
    const std::string quantity = Text(IDC_TICKET_QUANTITY);
    // Lots that read as no number, or too many to be held exactly with their sum, have no margin.
    const std::optional<double> lots = ReadTypedNumber(quantity);
    // The lot size counts as at least 1, so a size of 0 cannot turn the product into 0 and let a
    // huge quantity pass. With 1000 lots of 10 at a price of 250 the product is 2500000, far below
    // the limit.
    const bool held = lots && std::isfinite(*lots) && m_instrument &&
                      std::fabs(*lots * std::max<double>(1, m_instrument->lotSize) *
                                TypedNumberOr(Text(IDC_TICKET_PRICE), 0)) <= kExactSum;
    // The order of the conditions matters: held guarantees that lots has a value before it is
    // dereferenced, and the context must be filled before the margin is asked for.
    const bool computed = figures && held && GetOrderContext(context) &&
                          figures->CalcPlannedMargin(context, *lots, IsMarketPriceOrder(),
                                                     NumberOf(Text(IDC_TICKET_PRICE)), margin);
    // Without a margin the number is 0, and the label falls back to its plain caption instead of
    // showing a zero.
    m_plannedMargin = computed ? margin : 0;
    SetText(IDC_TICKET_PLANNED_MARGIN,
            computed ? FormatFigure(LoadText(IDS_ORDER_PLANNED_MARGIN_VALUE).c_str(), margin)
                     : LoadText(IDS_ORDER_PLANNED_MARGIN));
}

void CTabEdit_Order2::UpdateOrderSum() {
    if (!m_hWnd) return;
    // Orders of these two kinds show no sum, so whatever an earlier kind left in the field is
    // cleared.
    if (m_kind == 3 || m_kind == 4) {
        SetText(IDC_TICKET_ORDER_SUM, "");
        return;
    }
    QvModel::CModel* model = GetModel();
    // The instrument may have been typed without being resolved yet. A row id of -1 means it was
    // not found, and m_instrument then stays empty.
    if (!m_instrument && model && !InstrumentText().empty()) {
        SSecurityInfo found = model->GetInstrumentBySecCode(CurrentMarket(), InstrumentText());
        if (found.rowId != -1) m_instrument = found;
    }
    CServerController* server = Server();
    if (!m_instrument || m_instrument->rowId == -1 || !server) return;
    const std::optional<double> price = FigurePrice();
    const HWND quantityEdit = GetDlgItem(IDC_TICKET_QUANTITY);
    const std::string quantity = Text(IDC_TICKET_QUANTITY);
    // An empty quantity the user could fill in blanks the sum. With the field disabled or hidden,
    // an empty quantity goes on as 0 lots.
    if (!price || (quantity.empty() && quantityEdit && ::IsWindowEnabled(quantityEdit) &&
                   IsVisibleControl(IDC_TICKET_QUANTITY))) {
        SetText(IDC_TICKET_ORDER_SUM, "");
        return;
    }
    // Lots that read as no number have no sum; one beyond what a double holds exactly would show noise.
    const std::optional<double> lots = quantity.empty() ? 0.0 : ReadTypedNumber(quantity);
    // Checked before the calculator runs, with the lot size again taken as at least 1 so that a
    // size of 0 cannot hide a product that is too large.
    if (!lots || !std::isfinite(*lots) ||
        std::fabs(*lots * *price * std::max<double>(1, m_instrument->lotSize)) > kExactSum) {
        SetText(IDC_TICKET_ORDER_SUM, "");
        return;
    }
    try {
        QvOrder::COrderSumCalculator calculator(*server, CurrentMarket(), *m_instrument, *price, *lots);
        const double sum = calculator.Calculate();
        // The result is checked again because the limit above was applied to the plain product of
        // lots, price and lot size, not to what the calculator returns. The number of decimals
        // follows the instrument's price step.
        SetText(IDC_TICKET_ORDER_SUM, std::isfinite(sum) && std::fabs(sum) <= kExactSum
                                          ? FixedNumberText(sum, GetDecimalPlaces(m_instrument->minStep))
                                          : std::string());
    } catch (const Win32::CException& e) {
        if (app::IMessages* messages = OrderServices().messages)
            messages->ShowError(e.GetWhere(), e.GetMessage(), kEventError, 0, false, true);
    }
}

// The ticket's layout: the groups of controls its template holds, placed by the market and the
// order's kind (price, remainder, REPO deal and exchange-board rows, buttons, the instrument's width)
// and the dialog's height fitted to what shows.
#include "terminal/orders/ui/TabEditOrder2.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/MessageBox.h"
#include "platform/text/Text.h"
#include "platform/ui/Resource.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/dialogs/Dialog.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/foundation/Exception.h"
#include "terminal/orders/OrderSending.h"
#include "terminal/orders/OrderServices.h"
#include "terminal/orders/ui/OrderPacksView.h"
#include "terminal/orders/ui/TabEditMmorder.h"
#include "terminal/orders/ui/TabEditOrder2Support.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/protocol/catalog/Table.h"
#include "terminal/res/orders/Resource.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"

using order_ticket::ClientRect;
using order_ticket::HasField;
using order_ticket::Load;

namespace {

// The controls of each group, by id, as the template holds them.
const std::map<int, std::vector<int>>& GroupControls() {
    // Built once, on the first call. A control may belong to several groups: 1468 and 1018 are in
    // both the quantity and the range group, 1151 and 1329 in both discount groups. Moving or
    // hiding one of these groups therefore also affects the other. Ids 1 and 2 are the standard OK
    // and Cancel.
    static const std::map<int, std::vector<int>> groups = {
        {QvOrder::kGroupQuantity, {1468, 1088, 1472, 1018, 1085, 1403, 1010}},
        {QvOrder::kGroupRange, {1476, 1427, 1475, 1473, 1024, 1474, 1025, 1468, 1018}},
        {QvOrder::kGroupParameters, {1497}},
        {QvOrder::kGroupDestination, {1482, 1483, 1484}},
        {QvOrder::kGroupOrderType, {1485, 1066, 1487}},
        {QvOrder::kGroupRemainder, {1488, 10002, 1498}},
        {QvOrder::kGroupComment, {1400, 1305}},
        {QvOrder::kGroupMargin, {1008}},
        {QvOrder::kGroupIceberg, {1402, 1019, 1404, 1020}},
        {QvOrder::kGroupButtons, {1479, 1, 2, 1767}},
        {QvOrder::kGroupRepoDeal,
         {1086, 1011, 1137, 1015, 1144, 1016, 1139, 1014, 1140, 1143, 1496, 1081, 1141, 1145}},
        {QvOrder::kGroupDiscount, {1151, 1332, 1329, 1333, 1330, 1334, 1331}},
        {QvOrder::kGroupSingleDiscount, {1151, 1329}},
        {QvOrder::kGroupDelivery, {1490, 1489, 1017, 1491, 1129, 1303, 1009}},
        {QvOrder::kGroupSettleDays, {1401, 1495}},
        {QvOrder::kGroupHedge, {1494, 1128}},
        {QvOrder::kGroupPlannedMargin, {1704}},
        {QvOrder::kGroupValidUntil, {1922, 1519}},
        {QvOrder::kGroupSwapRates, {2063, 2064, 2065, 2066}},
        {QvOrder::kGroupBexParties, {2122, 2119, 2123, 2120, 1501, 1082, 1502, 1083}},
        {QvOrder::kGroupBexOrderType, {2121}},
        {QvOrder::kGroupDynamicLimits, {1012}},
    };
    return groups;
}

// The rows of the REPO deal group, each a label and its field.
enum ERepoRow { kSumRow, kPartnerRow, kSettleRow, kReferenceRow, kRefundRow, kRateRow, kTermRow };
// Indexed by ERepoRow, so the pairs must stay in the order of the enum: kRateRow is 5 and picks
// 1496 and 1081.
constexpr int kRepoRows[][2] = {{1086, 1011}, {1137, 1015}, {1144, 1016}, {1139, 1014},
                                {1140, 1143}, {1496, 1081}, {1141, 1145}};

}  // namespace

// ---- layout ----

void CTabEdit_Order2::DefineGroups() {
    // Ids for which the dialog has no control are skipped. The groups must be filled before
    // BuildLayouts, which measures and moves them.
    for (const auto& [group, controls] : GroupControls())
        for (int id : controls)
            if (const HWND control = GetDlgItem(id)) m_groups[group].AddControl(control);
}

// The rectangle is in the dialog's client coordinates. An unknown group gives an empty rectangle.
// With visibleOnly, hidden controls take no part, so the result depends on what is shown at the
// time of the call.
RECT CTabEdit_Order2::Bound(int group, bool visibleOnly) const {
    RECT r{};
    auto found = m_groups.find(group);
    if (found != m_groups.end()) found->second.GetBoundingRect(r, m_hWnd, visibleOnly);
    return r;
}

// Moves a group so that it starts gap pixels under the anchor: a bottom of 120 and a gap of 6 give
// a top of 126. With ownLeft the group keeps its own left edge; otherwise it lines up with the
// anchor's.
void CTabEdit_Order2::PlaceBelow(int group, const RECT& anchor, int gap, bool ownLeft) {
    const RECT own = Bound(group);
    m_groups[group].MoveTo(ownLeft ? own.left : anchor.left, anchor.bottom + gap, m_hWnd);
}

// Stretches or shrinks the frame to end m_frameBottomInset below the group's visible controls,
// keeping its left, top and width. A frame top of 100, a group bottom of 180 and an inset of 8
// give a height of 88. The group must already be in its final place with the right rows shown.
void CTabEdit_Order2::FitFrameToGroup(int frame, int group) {
    const HWND window = GetDlgItem(frame);
    if (!window) return;
    const RECT r = ClientRect(window, m_hWnd);
    const RECT g = Bound(group, true);
    ::MoveWindow(window, r.left, r.top, r.right - r.left, g.bottom + m_frameBottomInset - r.top, TRUE);
}

// Reads the spacing off the template's own controls instead of fixing it in code. It has to run
// while they still stand where the template put them, and before BuildLayouts, which uses these
// distances.
void CTabEdit_Order2::MeasureLayoutMetrics() {
    auto rect = [&](int id) { return ClientRect(GetDlgItem(id), m_hWnd); };
    m_gapFrames =
        static_cast<int>(rect(IDC_TICKET_INSTRUMENT_FRAME).top - rect(IDC_TICKET_USER_FRAME).bottom);
    m_gapButtons = static_cast<int>(rect(IDC_TICKET_SELL).top - rect(IDC_TICKET_BUY).bottom);
    m_frameTopInset = static_cast<int>(rect(IDC_EDITOR_CLIENT).top - rect(IDC_TICKET_USER_FRAME).top);
    m_frameBottomInset =
        static_cast<int>(rect(IDC_TICKET_USER_FRAME).bottom - rect(IDC_EDITOR_CLIENT).bottom);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // The space under the OK button, which FitDialogHeight restores for every layout.
    m_dialogBottomMargin = static_cast<int>(client.bottom - rect(IDOK).bottom);
    // The full-width place of the instrument field. ApplyInstrumentWidth starts from this copy, so
    // repeated switches do not shrink the field.
    m_instrumentRect = rect(IDC_EDITOR_INSTRUMENT);
}

// Works out the layouts once by really moving the controls, setting which of them show, and saving
// the result under a number that ApplyGroup later restores. Many steps measure a group where an
// earlier step left it, so the order of the steps is part of the result. A new layout must be
// saved after the groups it is anchored to are in place.
void CTabEdit_Order2::BuildLayouts() {
    using namespace QvOrder;
    const HWND dialog = m_hWnd;
    auto& g = m_groups;
    auto save = [&](int group, int layout) { g[group].SaveLayout(dialog, layout); };
    auto restore = [&](int group, int layout) { g[group].RestoreLayout(layout, true); };
    auto showRows = [&](std::initializer_list<int> rows, bool show) {
        for (int row : rows)
            for (int id : kRepoRows[row]) Show(id, show);
    };
    const int frameTop = static_cast<int>(ClientRect(GetDlgItem(1497), dialog).top);
    auto atFrameTop = [&](int group, int lift) {
        const RECT own = Bound(group);
        g[group].MoveTo(own.left, frameTop + m_frameTopInset - lift, dialog);
    };

    // 1 and 2.
    save(kGroupQuantity, 0);
    // These are the range group's controls without 1468 and 1018, which the quantity group shares
    // and still needs.
    for (int id : {1476, 1427, 1475, 1473, 1024, 1474, 1025}) Show(id, false);
    PlaceBelow(kGroupParameters, Bound(kGroupQuantity), m_gapFrames, false);
    // Read after the parameters frame has moved below the quantity row. Read earlier, it would
    // give the template's position, and the groups placed by atParametersTop would miss the frame.
    const int parametersTop = static_cast<int>(ClientRect(GetDlgItem(1497), dialog).top);
    // Puts a group at the top of the parameters frame's inside, raised by lift pixels, and keeps
    // its left edge.
    auto atParametersTop = [&](int group, int lift) {
        const RECT own = Bound(group);
        g[group].MoveTo(own.left, parametersTop + m_frameTopInset - lift, dialog);
    };
    (void)atFrameTop;
    atParametersTop(kGroupDestination, 0);
    save(kGroupDestination, 0);
    PlaceBelow(kGroupRemainder, Bound(kGroupDestination), m_gapFrames, false);
    save(kGroupRemainder, 0);

    // 3: the REPO deal rows.
    showRows({kSumRow}, false);
    // Layout 0 is the template's place without the sum row. Layouts 1, 2 and 4 start from it,
    // which is why it is restored between them.
    save(kGroupRepoDeal, 0);
    PlaceBelow(kGroupRepoDeal, Bound(kGroupOrderType), m_gapFrames, false);
    // Layout 1 leaves the partner and reference rows, under the order type group.
    showRows({kSumRow, kSettleRow, kRefundRow, kRateRow, kTermRow}, false);
    save(kGroupRepoDeal, 1);
    restore(kGroupRepoDeal, 0);
    atParametersTop(kGroupRepoDeal, 0);
    // Layout 2 shows the rows from the sum to the refund, inside the parameters frame, and hides
    // the rate and the term.
    showRows({kSumRow, kPartnerRow, kSettleRow, kReferenceRow, kRefundRow}, true);
    showRows({kRateRow, kTermRow}, false);
    save(kGroupRepoDeal, 2);
    restore(kGroupRepoDeal, 0);
    atParametersTop(kGroupRepoDeal, 0);
    // A first version of layout 4. It is saved again further down, raised by m_lift, once the
    // discount group has been placed.
    save(kGroupRepoDeal, 4);
    // Kept because the deal group moves on in the next lines, while the discounts still need this
    // position as their anchor.
    const RECT repoUnlifted = Bound(kGroupRepoDeal);
    PlaceBelow(kGroupRepoDeal, Bound(kGroupDelivery, true), m_gapFrames, false);
    // Layouts 5 and 6 show the partner row alone: 5 under the visible delivery controls, 6 at the
    // top of the parameters frame.
    showRows({kSumRow, kSettleRow, kReferenceRow, kRefundRow, kRateRow, kTermRow}, false);
    showRows({kPartnerRow}, true);
    save(kGroupRepoDeal, 5);
    atParametersTop(kGroupRepoDeal, 0);
    save(kGroupRepoDeal, 6);

    // 4: discounts, settlement days, valid until.
    PlaceBelow(kGroupDiscount, repoUnlifted, m_gapFrames - m_lift, false);
    save(kGroupDiscount, 0);
    // The discounts were placed with a gap already shortened by m_lift. Raising the deal rows by
    // the same amount brings the space between them back to m_gapFrames: with a bottom of 200, a
    // gap of 6 and a lift of 4, the discounts start at 202 and the rows now end at 196.
    restore(kGroupRepoDeal, 4);
    atParametersTop(kGroupRepoDeal, m_lift);
    save(kGroupRepoDeal, 4);
    restore(kGroupRepoDeal, 6);
    // Layout 6 has the partner row alone, so the bounds are taken over visible controls; otherwise
    // the hidden rows would push the settlement days down.
    PlaceBelow(kGroupSettleDays, Bound(kGroupRepoDeal, true), m_gapButtons, false);
    save(kGroupSettleDays, 1);
    PlaceBelow(kGroupValidUntil, Bound(kGroupDestination), m_gapFrames, false);
    save(kGroupValidUntil, 0);

    // 5: the comment.
    PlaceBelow(kGroupComment, Bound(kGroupRemainder), m_gapButtons, false);
    // The comment gets a layout for each group it can stand under: 0 for the remainder, 2 for the
    // destination, 4 for the settlement days and 5 for the valid-until row. Step 6 uses these
    // numbers.
    save(kGroupComment, 0);
    PlaceBelow(kGroupComment, Bound(kGroupDestination), m_gapButtons, false);
    save(kGroupComment, 2);
    restore(kGroupSettleDays, 1);
    PlaceBelow(kGroupComment, Bound(kGroupSettleDays, true), m_gapButtons, false);
    save(kGroupComment, 4);
    PlaceBelow(kGroupComment, Bound(kGroupValidUntil, true), m_gapButtons, false);
    save(kGroupComment, 5);

    // 6: the parameters frame around what it holds.
    const std::pair<int, std::pair<int, int>> frames[] = {
        {0, {kGroupComment, 0}},  {1, {kGroupComment, 0}},  {2, {kGroupComment, 2}}, {3, {kGroupRepoDeal, 1}},
        {4, {kGroupRepoDeal, 2}}, {5, {kGroupDiscount, 0}}, {9, {kGroupComment, 4}}, {10, {kGroupComment, 5}},
    };
    // An entry names the frame's layout, then the group that ends the frame's contents and that
    // group's layout. {4, {kGroupRepoDeal, 2}} restores deal layout 2, fits frame 1497 around it
    // and saves the frame as layout 4. The layouts named here must have been saved in the steps
    // before.
    for (const auto& [layout, source] : frames) {
        restore(source.first, source.second);
        FitFrameToGroup(1497, source.first);
        save(kGroupParameters, layout);
    }

    // 7: the margin box.
    auto marginBelow = [&](int layout, int group, int groupLayout, int gap) {
        // A layout of -1 means the group is used where it stands now, with nothing restored.
        if (groupLayout >= 0) restore(group, groupLayout);
        PlaceBelow(kGroupMargin, Bound(group), gap, true);
        save(kGroupMargin, layout);
    };
    // Puts the quantity row back in its saved place, since the next line measures it without
    // restoring it.
    restore(kGroupQuantity, 0);
    marginBelow(100, kGroupQuantity, -1, m_gapFrames);
    marginBelow(0, kGroupParameters, 0, m_gapFrames);
    marginBelow(2, kGroupParameters, 2, m_gapFrames);
    // The margin's layout numbers are not those of the parameters frame: margin 7 belongs to frame
    // 10, margin 3 to frame 4 and margin 4 to frame 5.
    marginBelow(7, kGroupParameters, 10, m_gapFrames);
    marginBelow(3, kGroupParameters, 4, m_gapFrames);
    marginBelow(4, kGroupParameters, 5, m_gapFrames);
    // Anchored to the deal rows instead of the frame, with the gap shortened by the same m_lift.
    marginBelow(8, kGroupRepoDeal, 4, m_gapFrames + 2 * m_gapButtons - m_lift);
    // Swap rates directly under the quantity row are layout 50, and the margin box below them is
    // 51. The rates must be saved first, because the margin restores them as its anchor.
    PlaceBelow(kGroupSwapRates, Bound(kGroupQuantity), m_gapFrames + 2 * m_gapButtons, false);
    save(kGroupSwapRates, 50);
    marginBelow(51, kGroupSwapRates, 50, m_gapFrames + 2 * m_gapButtons);

    // 8, 9: dynamic limits, iceberg, planned margin beside the margin box.
    auto besideMargin = [&](int group, int layout, int marginLayout, int dx) {
        // The margin box is first brought to the layout this one goes with; the group then takes
        // the box's top and stands dx pixels from its left edge.
        restore(kGroupMargin, marginLayout);
        const RECT m = Bound(kGroupMargin);
        g[group].MoveTo(static_cast<int>(m.left) + dx, static_cast<int>(m.top), dialog);
        save(group, layout);
    };
    // The numbers are crossed here: dynamic limits layout 0 goes with margin layout 100, and
    // layout 1 with margin layout 0.
    besideMargin(kGroupDynamicLimits, 0, 100, 161);
    besideMargin(kGroupDynamicLimits, 1, 0, 177);
    restore(kGroupMargin, 0);
    PlaceBelow(kGroupIceberg, Bound(kGroupMargin), m_gapFrames, false);
    save(kGroupIceberg, 0);
    // Each pair is the planned margin's layout and the margin box's. They are equal but for 52,
    // which goes with margin layout 51.
    for (const auto& [layout, marginLayout] : {std::pair<int, int>{100, 100}, {0, 0}, {52, 51}}) {
        restore(kGroupMargin, marginLayout);
        const RECT m = Bound(kGroupMargin);
        // The label stands to the right of the margin box and a little below its top, so a change
        // in the box's width moves it as well.
        g[kGroupPlannedMargin].MoveTo(static_cast<int>(m.right) + m_gapButtons,
                                      static_cast<int>(m.top) + m_gapFrames, dialog);
        save(kGroupPlannedMargin, layout);
    }

    // 10, 11: swap rates below the iceberg; the BEX groups.
    PlaceBelow(kGroupSwapRates, Bound(kGroupIceberg), m_gapFrames + 2 * m_gapButtons, false);
    // A second place for the swap rates, below the iceberg row; layout 50 keeps them under the
    // quantity row.
    save(kGroupSwapRates, 60);
    {
        // The move starts from the group's current position and is not saved as a layout. Running
        // BuildLayouts a second time would raise the group by another 19 pixels.
        const RECT bexType = Bound(kGroupBexOrderType);
        g[kGroupBexOrderType].MoveTo(static_cast<int>(bexType.left), static_cast<int>(bexType.top) - 19,
                                     dialog);
    }
    PlaceBelow(kGroupBexParties, Bound(kGroupIceberg), 5, true);

    // 12: the buttons.
    const HWND more = GetDlgItem(IDC_TICKET_MORE);
    // The More button is shown or hidden before the save, so that its state is part of the
    // buttons' layout. As in marginBelow, -1 leaves the anchor group where it stands.
    auto buttons = [&](int layout, int group, int groupLayout, int gap, bool moreShown) {
        if (groupLayout >= 0) restore(group, groupLayout);
        PlaceBelow(kGroupButtons, Bound(group), gap, false);
        ::ShowWindow(more, moreShown ? SW_SHOW : SW_HIDE);
        save(kGroupButtons, layout);
    };
    const int twice = 2 * m_gapButtons;
    buttons(100, kGroupMargin, 100, twice, true);
    // The same place as layout 100, but without the More button.
    buttons(102, kGroupMargin, 100, twice, false);
    // For a ticket without the margin box: the buttons follow the quantity row directly.
    buttons(101, kGroupQuantity, 0, m_gapButtons + m_gapFrames, true);
    buttons(0, kGroupMargin, 0, twice, true);
    buttons(10, kGroupIceberg, 0, twice, true);
    buttons(2, kGroupMargin, 2, twice, true);
    buttons(3, kGroupMargin, 3, twice, false);
    buttons(4, kGroupMargin, 4, twice, false);
    buttons(8, kGroupParameters, 9, m_gapButtons + m_gapFrames, false);
    buttons(9, kGroupMargin, 7, twice, true);
    buttons(11, kGroupParameters, 5, m_gapButtons + m_gapFrames - m_lift, false);
    buttons(53, kGroupMargin, 51, twice, false);
    buttons(61, kGroupSwapRates, 60, twice, false);
    // The BEX parties have no saved layout. They still stand where step 11 put them, hence -1.
    buttons(103, kGroupBexParties, -1, twice, true);
    ::ShowWindow(more, SW_SHOW);
    // Opens the gate in ApplyMarketLayout, which does nothing until the layouts exist.
    m_layoutsBuilt = true;
}

// The choice is one of two special values or a layout number saved by BuildLayouts. Showing a
// group leaves its controls where they stand; restoring a layout puts them in the saved places.
void CTabEdit_Order2::ApplyGroup(int group, int choice) {
    CControlGroup& g = m_groups[group];
    if (choice == QvOrder::kGroupHidden) {
        g.HideAll();
    } else if (choice == QvOrder::kGroupShown) {
        g.Show(SW_SHOW);
    } else {
        g.RestoreLayout(choice, true);
    }
}

// Tells whether the iceberg row can be offered: the kind must allow it and the ORDER table must
// have the field. The kind is tested first, which spares the table lookup.
bool CTabEdit_Order2::HasHiddenQuantity(int kind) const {
    if (!QvOrder::KindMayHaveHiddenQuantity(kind)) return false;
    CServerController* server = Server();
    try {
        QvDb2::CTable* table = server ? server->GetDataSource()->GetTable("ORDER") : nullptr;
        // A failure to get the table counts as no hidden quantity. It must not leave this method,
        // because ApplyMarketLayout would then stop halfway with m_inLayout still set and turn
        // later calls away.
        return table && HasField(*table, "I_HIDDEN");
    } catch (...) {
        return false;
    }
}

// The answer depends on the transaction the order would be sent with, looked up in the server's
// catalog. A missing server, name or transaction counts as having no such date.
bool CTabEdit_Order2::HasDateTo() {
    CServerController* server = Server();
    const std::string name = GetOrderTransactionName();
    const QvMeta::CCatalogObject* object =
        server && !name.empty() ? server->GetCatalog().FindObject(name, QvMeta::kTransaction) : nullptr;
    // The cast relies on the lookup having asked for a transaction, whose catalog object is a
    // table.
    return object && static_cast<const QvMeta::CTable*>(object)->GetStructure().FindField("I_DATE_TO");
}

bool CTabEdit_Order2::IsLimitType201() const {
    QvModel::CModel* model = GetModel();
    return model && model->GetLimitTypes(model->GetCurrentClient().id, CurrentMarket()).limitType == 201;
}

void CTabEdit_Order2::ApplyMarketPriceBox(int kind) {
    // The mode is also the index of m_marketPriceFlags, so the box keeps a separate check mark for
    // each mode and gets it back when the mode returns. Mode 0 has no box and clears the caption,
    // which ApplyBexLayout relies on.
    m_priceMode = QvOrder::PriceModeOfKind(kind);
    const UINT caption = QvOrder::PriceModeCaption(m_priceMode);
    SetText(IDC_TICKET_MARKET_PRICE, caption ? Load(caption) : std::string());
    Show(IDC_TICKET_MARKET_PRICE, m_priceMode != 0);
    Check(IDC_TICKET_MARKET_PRICE, m_marketPriceFlags[m_priceMode]);
    // The non-exchange box counts only while it is visible; a mark left in a hidden one does not
    // lock the market price.
    bool enabled = !(IsVisibleControl(IDC_TICKET_NON_EXCHANGE) && Checked(IDC_TICKET_NON_EXCHANGE));
    if (m_priceMode == 1 && !IsToTradingSystem()) enabled = false;
    // A move keeps the order's kind.
    if (MovesOrder()) enabled = false;
    Enable(IDC_TICKET_MARKET_PRICE, enabled);
}

// The caption goes into the field as its placeholder, never as its text: the numeric field would read
// it as a number, and the order would go as a priced one.
void CTabEdit_Order2::ApplyPriceLayout() {
    const bool market = IsMarketPriceOrder();
    // Done on each call, before the early return, because OnQuantityChange may have enabled the
    // edit since the last one.
    if (market) m_editPrice.EnableWindow(false);
    // This return protects the saved price. A second pass in the market state would store the
    // emptied field over m_typedPrice and lose what the user typed.
    if (market == m_marketPriceShown) return;
    // Switching to a market price stores the typed text and empties the field; switching back
    // restores it. A typed 101.5 is back once the market price is turned off.
    if (market)
        m_typedPrice = Text(IDC_TICKET_PRICE);
    else
        m_editPrice.EnableWindow(!m_editLocked);
    m_marketPriceShown = market;
    // EM_SETCUEBANNER takes UTF-16 text, while the resource strings are in code page 1251, hence
    // the conversion. An empty cue removes the placeholder.
    const std::u16string cue =
        market ? platform::text::Cp1251ToUtf16(Load(IDS_ORDER_MARKET_PRICE)) : std::u16string();
    ::SendMessage(m_editPrice.m_hWnd, EM_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(cue.c_str()));
    ::SetWindowText(m_editPrice.m_hWnd, market ? "" : m_typedPrice.c_str());
}

void CTabEdit_Order2::ApplyRemainderLayout() {
    const HWND combo = GetDlgItem(IDC_TICKET_REMAINDER);
    const bool market = IsMarketPriceOrder();
    if (combo && IsVisibleControl(IDC_TICKET_REMAINDER) && ::IsWindowEnabled(combo)) {
        const LRESULT expected = market ? 2 : 3;
        // The number of items shows which list the combo holds: two for a market price, three for
        // a priced order. It is refilled when the count is wrong, so the user's choice is
        // otherwise left alone.
        if (::SendMessage(combo, CB_GETCOUNT, 0, 0) != expected) {
            const std::string selected = Text(IDC_TICKET_REMAINDER);
            ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
            // The item data is 9 plus the item's position, so the three entries get 9, 10 and 11.
            // Changing their order would change the values that go with them.
            std::vector<UINT> items = {IDS_ORDER_QUEUE, IDS_ORDER_FILL_OR_KILL};
            if (!market) items.push_back(IDS_ORDER_CANCEL_REST);
            for (UINT id : items) {
                const std::string text = Load(id);
                const LRESULT item =
                    ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
                ::SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(item),
                              9 + static_cast<LPARAM>(item));
            }
            // Picks the former choice again by its text. If that entry is gone, as "cancel the
            // rest" is for a market price, the first one is chosen.
            if (::SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(selected.c_str())) == CB_ERR)
                ::SendMessage(combo, CB_SETCURSEL, 0, 0);
        }
    }
    if (market) ::SendMessage(combo, CB_SETCURSEL, 0, 0);
    Enable(IDC_TICKET_REMAINDER, !market && !MovesOrder());
    Enable(IDC_TICKET_TERM_DENY, !market && !MovesOrder());
}

void CTabEdit_Order2::ApplyBexLayout(int kind) {
    if (kind != 12) {
        // Undoes the hiding done for kind 12. The caption tells whether the present kind has a
        // market price box at all, since ApplyMarketPriceBox empties it in mode 0.
        if (!Text(IDC_TICKET_MARKET_PRICE).empty()) Show(IDC_TICKET_MARKET_PRICE, true);
        return;
    }
    SetText(IDC_TICKET_PRICE_LABEL, Load(IDS_ORDER_PRICE_CAPTION));
    Show(IDC_TICKET_MARKET_PRICE, false);
    // Both fields start out disabled and are enabled again further down for the REPO type alone,
    // so a change of type leaves nothing enabled from the former one.
    Enable(IDC_TICKET_MATCHREF, false);
    Enable(IDC_TICKET_BEX_RATE, false);
    // The type is recognised by its displayed text, so the combo's entries must match these
    // resource strings exactly.
    const std::string type = Text(IDC_TICKET_BEX_TYPE);
    const bool addressed = type == Load(IDS_ORDER_ADDRESSED), repo = type == Load(IDS_ORDER_BEX_REPO);
    Enable(IDC_TICKET_INITIATOR, addressed || repo);
    Enable(IDC_TICKET_COUNTERPARTY, addressed || repo);
    if (!repo) return;
    Enable(IDC_TICKET_BEX_RATE, true);
    try {
        CServerController* server = Server();
        QvDb2::CTable* table = server ? server->GetDataSource()->GetTable("ORDER_BEX") : nullptr;
        // The field is offered when the server's table has it. If the lookup throws, the field
        // stays disabled from above and the error is shown, while the layout goes on.
        Enable(IDC_TICKET_MATCHREF, table && HasField(*table, "I_MATCHREF"));
    } catch (const Win32::CException& e) {
        if (app::IMessages* messages = OrderServices().messages)
            messages->ShowError("Exception in CTabEdit_Order2::ApplyBexLayout.", e.GetMessage(), kEventError,
                                0, false, true);
    }
}

void CTabEdit_Order2::ApplyButtonsLayout(int kind) {
    Show(IDC_TICKET_PACK, QvOrder::IsPackButtonShown(kind, m_extended));
    if (IsVisibleControl(IDC_TICKET_MORE))
        SetText(IDC_TICKET_MORE, Load(m_extended ? IDS_ORDER_LESS : IDS_ORDER_MORE));
}

// Sizes the dialog from the OK button, so the buttons group must already be in its layout.
// Position, z-order and activation are left alone.
void CTabEdit_Order2::FitDialogHeight() {
    RECT window{}, client{};
    ::GetWindowRect(m_hWnd, &window);
    ::GetClientRect(m_hWnd, &client);
    const RECT ok = ClientRect(GetDlgItem(IDOK), m_hWnd);
    // The height of the title bar and borders, needed because SetWindowPos takes the outer size.
    // An OK bottom of 400, a margin of 10 and a frame of 30 give a height of 440.
    const int frame = static_cast<int>((window.bottom - window.top) - (client.bottom - client.top));
    const int height = static_cast<int>(ok.bottom) + m_dialogBottomMargin + frame;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, static_cast<int>(window.right - window.left), height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CTabEdit_Order2::ApplyInstrumentWidth(int kind) {
    const HWND instrument = GetDlgItem(IDC_EDITOR_INSTRUMENT);
    const HWND route = GetDlgItem(IDC_TICKET_ROUTE);
    if (!instrument || !route) return;
    const RECT& r = m_instrumentRect;
    const int height = static_cast<int>(r.bottom - r.top);
    if (kind == 9) {
        Show(IDC_TICKET_TERM_DENY, false);
        // Splits the row with one pixel between the halves: for a field from 10 to 210, half is
        // 99, the instrument takes 10 to 109 and the route 110 to 209.
        const int half = static_cast<int>(r.right - r.left) / 2 - 1;
        ::MoveWindow(instrument, r.left, r.top, half, height, TRUE);
        ::MoveWindow(route, r.left + half + 1, r.top, half, height, TRUE);
        ::ShowWindow(route, SW_SHOW);
        m_routeShown = true;
        return;
    }
    Show(IDC_TICKET_TERM_DENY, true);
    // The full width is restored only after a split, which spares a needless move and repaint on
    // other changes.
    if (m_routeShown) {
        ::MoveWindow(instrument, r.left, r.top, static_cast<int>(r.right - r.left), height, TRUE);
        ::ShowWindow(route, SW_HIDE);
        m_routeShown = false;
    }
}

void CTabEdit_Order2::ApplyMarketLayout(std::string market, const std::string& instrument) {
    // Changing the controls can send notifications that ask for the layout again; m_inLayout turns
    // such a nested call away.
    if (!m_hWnd || !m_layoutsBuilt || m_inLayout) return;
    // From here to the line that clears the flag there must be no early return, or later layout
    // requests would be ignored.
    m_inLayout = true;
    if (market.empty()) market = CurrentMarket();
    CServerController* server = Server();
    const std::string current = CurrentMarket();
    m_kind = server
                 ? QvOrder::GetTransactionKind(
                       [&](int type) { return server->GetCatalogTransactionName(type, current); }, instrument)
                 : 0;
    SetText(IDC_TICKET_PRICE_LABEL, Load(QvOrder::PriceCaptionId(m_kind, market, IsSwapPriceInstrument())));
    UINT buy = 0, sell = 0;
    QvOrder::DirectionCaptionIds(market, buy, sell);
    SetText(IDC_TICKET_BUY, Load(buy));
    SetText(IDC_TICKET_SELL, Load(sell));
    ApplyInstrumentWidth(m_kind);
    Enable(IDC_TICKET_BASE_RATE, false);
    Enable(IDC_TICKET_YIELD, false);
    // m_marketPriceShown still describes the previous layout at this point. ApplyPriceLayout
    // corrects the edit for the new kind once the quantity group is placed.
    Enable(IDC_TICKET_PRICE, !m_marketPriceShown && !m_editLocked);
    Enable(IDC_TICKET_QUANTITY, !m_editLocked && m_replace.CanSend());

    // The facts about the order are gathered here, and ChooseGroupLayouts alone decides from them
    // which layout each group gets.
    QvOrder::SLayoutInputs in;
    in.kind = m_kind;
    in.extended = m_extended;
    in.nonExchange = Checked(IDC_TICKET_NON_EXCHANGE);
    in.hasDateTo = HasDateTo();
    in.hasHidden = HasHiddenQuantity(m_kind);
    in.limit201 = IsLimitType201();
    // The follow-up for a group runs after ApplyGroup, which sets anew where its controls stand
    // and which are visible. ApplyButtonsLayout, for one, reads whether the More button is shown,
    // and that is part of the buttons' layout.
    for (const auto& [group, choice] : QvOrder::ChooseGroupLayouts(in)) {
        ApplyGroup(group, choice);
        if (group == QvOrder::kGroupOrderType) ApplyMarketPriceBox(m_kind);
        if (group == QvOrder::kGroupQuantity) ApplyPriceLayout();
        if (group == QvOrder::kGroupRemainder) ApplyRemainderLayout();
        if (group == QvOrder::kGroupBexOrderType) ApplyBexLayout(m_kind);
        if (group == QvOrder::kGroupButtons) ApplyButtonsLayout(m_kind);
    }
    // The quantity row keeps only its own controls of the range group.
    for (int id : {1476, 1427, 1475, 1473, 1024, 1474, 1025}) Show(id, false);
    // Must follow the loop, since the height depends on where the OK button ended up.
    FitDialogHeight();

    // The market's rules come after the groups and have the last word on which of these fields are
    // enabled.
    if (!market.empty()) {
        const QvOrder::SMarketRules rules =
            QvOrder::GetMarketRules(market, Checked(IDC_TICKET_MARKET_PRICE),
                                    !Text(IDC_TICKET_QUANTITY).empty(), QvOrder::IsTodTomSwap(instrument));
        for (int id : {IDC_TICKET_PARTNER_LABEL, IDC_TICKET_PARTNER}) Enable(id, rules.partnerEnabled);
        // The price is both emptied and locked, so a value typed for another market cannot stay in
        // the order.
        if (rules.clearPrice) {
            SetText(IDC_TICKET_PRICE, "");
            Enable(IDC_TICKET_PRICE, false);
        }
        for (int id :
             {IDC_TICKET_REFUND_LABEL, IDC_TICKET_REFUND, IDC_TICKET_REFERENCE_LABEL, IDC_TICKET_REFERENCE})
            Enable(id, rules.refundEnabled);
        for (int id : {IDC_TICKET_TERM_LABEL, IDC_TICKET_TERM, IDC_TICKET_SETTLE_LABEL, IDC_TICKET_SETTLE})
            Enable(id, rules.termEnabled);
        for (int id : {IDC_TICKET_SUM_LABEL, IDC_TICKET_ORDER_SUM, IDC_TICKET_CALCULATOR}) {
            Enable(id, rules.sumEnabled);
            // The rule decides the visibility of the sum controls while the instrument box is
            // shown; otherwise the groups' layout stands.
            if (IsVisibleControl(IDC_TICKET_INSTRUMENT_BOX)) Show(id, rules.sumShown);
        }
    }
    if (m_kind == 11) ShowRepoMarketPrice();
    SetCommentLengthLimit();
    m_inLayout = false;
    // Comes last because it depends on the finished layout: it returns at once when the planned
    // margin label is hidden, and it reads the price and quantity fields set above.
    UpdatePlannedMargin();
}

// Flips the flag and lays the whole ticket out again, as the extended state affects the choice of
// groups, the buttons and the dialog's height.
void CTabEdit_Order2::OnMoreToggle() {
    m_extended = !m_extended;
    ApplyMarketLayout(CurrentMarket(), InstrumentText());
}

/*
 * Colours the rows and cells of list views during the control's custom-draw notifications, with
 * one drawer class per kind of table and a factory that picks it. A drawer's OnCustomDraw runs
 * once per stage: the prepaint answer asks for item stages, and some drawers then ask for cell
 * stages too. Within a stage the base row colours go into the record first, the table's own rules
 * overwrite them, and the selection shading comes last. Several drawers carry state between calls,
 * such as a looked-up column index, the row's text colour or a mismatch flag, so they depend on
 * the stages arriving in the control's order.
 */
#include "terminal/tableview/ui/TableDrawers.h"

#include <algorithm>
#include <cmath>

#include "terminal/controls/Colors.h"
#include "terminal/controls/VoidTableRepresentation.h"
#include "terminal/foundation/Exception.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/filters/TableFilter.h"
#include "terminal/tableview/ui/OptionCalculatorDrawers.h"
#include "terminal/tableview/ui/TableView.h"

namespace {

// CDRF_NOTIFYITEMDRAW and CDRF_NOTIFYSUBITEMDRAW have the same value in the Windows headers.
// Returned from the prepaint stage this asks for item stages, and returned from an item's prepaint
// stage it asks for that row's cell stages.
constexpr LRESULT kNotifyItems = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The margin grows with the larger magnitude and has a floor of 1e-8. For 2,000,000 and 5 it is
// 0.02; for 0.3 and 0.1 it stays 1e-8, because 1.0 wins the maximum.
double Margin(double a, double b) { return 1e-8 * std::max({std::fabs(a), std::fabs(b), 1.0}); }

int Item(const NMLVCUSTOMDRAW& record) { return static_cast<int>(record.nmcd.dwItemSpec); }

// The cell stage carries the CDDS_SUBITEM bit on top of CDDS_ITEMPREPAINT, so it does not equal
// the plain item stage and the row branches of the drawers do not take it.
bool IsSubItemStage(const NMLVCUSTOMDRAW& record) {
    return record.nmcd.dwDrawStage == (CDDS_SUBITEM | CDDS_ITEMPREPAINT);
}

// A missing field counts as 0, so it cannot satisfy tests such as "< 0" or "> 0" by itself.
double DoubleOf(const CVarType* value) { return value ? value->GetDouble() : 0.0; }

// -1 when the row has no such field, so that no status rule applies.
long StatusOf(const STableViewPage& page, int item, const char* acronym) {
    // A field that is present but empty also gives -1. The drawers read other small codes through
    // this helper as well, such as I_DIRECTION and I_CREATE_OR_OPEN; none of the codes they
    // compare with is negative.
    const CVarType* value = page.FieldOf(item, acronym);
    return value && value->HasValue() ? static_cast<long>(value->GetLong()) : -1;
}

void Colour(NMLVCUSTOMDRAW& record, COLORREF background, COLORREF text) {
    record.clrTextBk = background;
    record.clrText = text;
}

// Compares height, weight and italics only; two fonts that differ just in face name or underline
// count as the same.
bool SameFont(const LOGFONT& a, const LOGFONT& b) {
    return a.lfHeight == b.lfHeight && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic;
}

}  // namespace

namespace drawer_rules {
// The strict comparison must also clear the margin, so for finite values exactly one of greater,
// less and equal holds. With a = 1.000000001 and b = 1 the difference is 1e-9, below the margin of
// about 1e-8, and the pair is equal, not greater.
bool IsDoubleGreater(double a, double b) { return a > b && std::fabs(a - b) > Margin(a, b); }
bool IsDoubleLess(double a, double b) { return a < b && std::fabs(a - b) > Margin(a, b); }
bool IsDoubleEqual(double a, double b) { return std::fabs(a - b) <= Margin(a, b); }
}  // namespace drawer_rules

using drawer_rules::IsDoubleEqual;
using drawer_rules::IsDoubleGreater;
using drawer_rules::IsDoubleLess;

// ---- margin ----

LRESULT CCustomDrawerMainMargin::OnCustomDraw(const STableViewPage& page, NMLVCUSTOMDRAW& record, HWND list) {
    // Called before the stage is tested, so it also receives the stages for which this drawer then
    // returns the default answer, such as the post-paint stage that kNotifyItems requests.
    PaintGrid(record, list);
    if (record.nmcd.dwDrawStage == CDDS_PREPAINT) return kNotifyItems;
    if (record.nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
    const int item = Item(record);
    // The base colours must go in before the rules below, which overwrite them only when they
    // match.
    ApplyRowColors(record, true);
    try {
        if (const QvDb2::CTable* table = page.TableOf(item)) {
            const CVarType* kds = page.FieldOf(item, "I_KDS");
            const CVarType* limitType = page.FieldOf(item, "I_LIMIT_TYPE");
            COLORREF colour = CLR_NONE;
            // A row of limit type 201 in MAIN_MARGIN_TQ is judged by its margin figures alone; it
            // does not fall through to the I_SORTFIELD rule even when neither margin rule matches.
            if (kds && limitType && limitType->GetLong() == 201 && table->GetName() == "MAIN_MARGIN_TQ") {
                // The red rule wins over the yellow one. A minimum margin of 1200 against a
                // current total of 1000 gives red. With a minimum of 900, an I_KDS of 0.8 and an
                // I_SHARES_MARGIN of 50 the row becomes yellow.
                if (IsDoubleGreater(DoubleOf(page.FieldOf(item, "I_MIN_MARGIN")),
                                    DoubleOf(page.FieldOf(item, "I_TOTAL_CURRENT"))))
                    colour = kDrawerLightRed;
                else if (IsDoubleLess(kds->GetDouble(), 1) &&
                         (DoubleOf(page.FieldOf(item, "I_SHARES_MARGIN")) > 0 ||
                          DoubleOf(page.FieldOf(item, "I_MONEY_MARGIN")) > 0))
                    colour = kDrawerLightYellow;
            } else if (DoubleOf(page.FieldOf(item, "I_SORTFIELD")) < 0) {
                colour = kDrawerLightRed;
            }
            // CLR_NONE marks that no rule matched, in which case the base colours, text included,
            // stay as they are.
            if (colour != CLR_NONE) Colour(record, colour, kBlack);
        }
    } catch (const Win32::CException&) {
        // The row keeps the colours it has so far.
    }
    // The selection steps come after the rules so that they receive the record with the row's
    // final rule colour; run earlier, their result would be overwritten by Colour.
    DarkenFocusedSelection(record, list);
    ShadeSelectedRow(record, -100);
    return ItemStageAnswer();
}

// ---- transactions ----

LRESULT CCustomDrawerTransactions::OnCustomDraw(const STableViewPage& page, NMLVCUSTOMDRAW& record,
                                                HWND list) {
    PaintGrid(record, list);
    if (record.nmcd.dwDrawStage == CDDS_PREPAINT) return kNotifyItems;
    if (record.nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
    ApplyRowColors(record, true);
    // A failing field read must not end the painting of the row: it keeps its base colours and
    // still goes through the selection steps.
    try {
        const long status = StatusOf(page, Item(record), "I_ORDER_CONDITION");
        if (status == 13) Colour(record, kDrawerLightRed, kBlack);
        if (status == 14) Colour(record, kDrawerLightGreen, kBlack);
    } catch (const Win32::CException&) {
    }
    DarkenFocusedSelection(record, list);
    ShadeSelectedRow(record, -100);
    return ItemStageAnswer();
}

// ---- orders, deals, stop and take orders ----

CCustomDrawerStatusGroups::EGroup CCustomDrawerOrdersDeals::GroupOfStatus(long status) const {
    // Codes not listed here, and the -1 of a missing or empty status, end in kNoGroup, which
    // leaves the row in its base colours.
    switch (status) {
        case 13:
            return kFallGroup;
        case 14:
            return kRiseGroup;
        case 15:
            return kAlertGroup;
        case 19:
        case 23:
        case 31:
        case 128:
        case 129:
            return kStaticGroup;
        default:
            return kNoGroup;
    }
}

// Works like the mapping for orders and deals but with other codes: 20, 21 and 22 take the places
// of 13, 14 and 15, and 16 joins the static group. A status of 13 therefore has no group here.
CCustomDrawerStatusGroups::EGroup CCustomDrawerStopTake::GroupOfStatus(long status) const {
    switch (status) {
        case 16:
        case 19:
        case 23:
        case 31:
        case 128:
        case 129:
            return kStaticGroup;
        case 20:
            return kFallGroup;
        case 21:
            return kRiseGroup;
        case 22:
            return kAlertGroup;
        default:
            return kNoGroup;
    }
}

LRESULT CCustomDrawerStatusGroups::OnCustomDraw(const STableViewPage& page, NMLVCUSTOMDRAW& record,
                                                HWND list) {
    PaintGrid(record, list);
    // The index is looked up once, as soon as the page has a representation, and then kept for the
    // drawer's life. The separate flag is needed because -1 is also a valid result: it means the
    // table has no status column and must not trigger a new lookup on every call.
    if (!m_lookedUp && page.representation) {
        m_statusColumn = page.representation->GetBaseAcronymIndex("I_ORDER_CONDITION");
        m_lookedUp = true;
    }
    // Without a status column the subclass decides. Orders and deals still ask for item stages and
    // so get the base row colours, while stop and take orders answer with the default and receive
    // no item stages.
    if (record.nmcd.dwDrawStage == CDDS_PREPAINT)
        return m_statusColumn < 0 ? AnswerWithoutStatus() : kNotifyItems;
    if (record.nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
    const int item = Item(record);
    ApplyRowColors(record, true);
    const STableViewHighlight* group = nullptr;
    HFONT font = nullptr;
    try {
        // Picks the settings and the font of one group together. The pointer refers into the
        // shared highlight settings and copies nothing; with no status column the field is not
        // read at all.
        switch (m_statusColumn < 0 ? kNoGroup : GroupOfStatus(StatusOf(page, item, "I_ORDER_CONDITION"))) {
            case kRiseGroup:
                group = &m_highlights->rise, font = m_riseFont;
                break;
            case kFallGroup:
                group = &m_highlights->fall, font = m_fallFont;
                break;
            case kStaticGroup:
                group = &m_highlights->stat, font = m_staticFont;
                break;
            case kAlertGroup:
                group = &m_highlights->alert, font = m_alertFont;
                break;
            case kNoGroup:
                break;
        }
    } catch (const Win32::CException&) {
    }
    // A group switched off in the settings is dropped entirely, so the row also skips the group
    // font and the focus handling below.
    if (group && !group->use) group = nullptr;
    if (group) {
        Colour(record, group->color, group->fontColor);
        // The font is selected into the control's device context for drawing this row; the handle
        // is only borrowed here. A null font leaves the current one in place.
        if (font) SelectObject(record.nmcd.hdc, font);
    }
    // Passes -50, half of what the other drawers pass, because a grouped row in the focused
    // selection is darkened by another 50 below.
    ShadeSelectedRow(record, -50);
    if (group && IsFocusedSelection(list, item)) {
        record.clrTextBk = ShiftColorBrightness(record.clrTextBk, -50);
        // Item indexes start at 0, so an odd index is an even row to the reader: item 3 is the
        // fourth row and takes the even style if that mark is in use.
        const bool even = (item & 1) && m_rowSettings->useEvenMark;
        const STableViewRowStyle& own = even ? m_rowSettings->even : m_rowSettings->row;
        // When the group's colour equals the row's ordinary colour, a darkened version would not
        // show the focus in its configured look, so the focus colour replaces the background
        // computed above. The next line applies the same idea to the font.
        if (group->color == own.color) record.clrTextBk = m_rowSettings->focus.color;
        if (SameFont(group->font, own.font) && m_focusFont) SelectObject(record.nmcd.hdc, m_focusFont);
    }
    return ItemStageAnswer();
}

// ---- portfolio ----

CCustomDrawerPortfolio::CCustomDrawerPortfolio(CTableView& view)
    : CCustomDrawerBase(view), m_rowText(GetSysColor(COLOR_WINDOWTEXT)) {}

// Works in two stages: the row stage settles the text colour and keeps it in m_rowText, then each
// cell stage starts from that colour and may turn its own text red.
LRESULT CCustomDrawerPortfolio::OnCustomDraw(const STableViewPage& page, NMLVCUSTOMDRAW& record, HWND list) {
    PaintGrid(record, list);
    const int item = Item(record);
    if (record.nmcd.dwDrawStage == CDDS_PREPAINT) return kNotifyItems;
    if (record.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        ApplyRowColors(record, true);
        m_rowText = record.clrText;
        LRESULT answer = kNotifyItems;
        try {
            if (StatusOf(page, item, "I_CREATE_OR_OPEN") == 1) {
                // The grey goes into m_rowText as well, since the cell stages restore their text
                // colour from there; set in the record alone it would be lost.
                record.clrText = m_rowText = kDrawerGrey;
                // Added to the answer rather than replacing it, so that the cell stages of this
                // row are still requested.
                answer |= CDRF_NEWFONT;
            }
        } catch (const Win32::CException&) {
        }
        ShadeSelectedRow(record, -100);
        return answer;
    }
    if (!IsSubItemStage(record)) return CDRF_DODEFAULT;
    // The list view carries a colour set for one cell over to the next one, so without this reset
    // the red of a negative value could spread to the cells after it.
    record.clrText = m_rowText;
    const int column = DisplayColumnOf(record);
    double value = 0;
    try {
        // The page must hold the item before its row is read, and the column must lie within that
        // row. A cell that fails these checks, or whose value cannot be read, returns at once and
        // gets no formula highlight either.
        if (column < 0 || !page.Holds(item) ||
            static_cast<unsigned>(column) >= page.RowOf(item).GetFieldCount())
            return CDRF_DODEFAULT;
        value = page.RowOf(item).GetField(static_cast<unsigned>(column)).GetDouble();
    } catch (const Win32::CException&) {
        return CDRF_DODEFAULT;
    }
    LRESULT answer = ApplyFormulaHighlight(record) ? CDRF_NEWFONT : CDRF_DODEFAULT;
    // Only columns that map to a base column can turn red. The rule comes after the formula
    // highlight and replaces just the text colour, so a background set by a formula stays: a cell
    // of -5 is red on that background.
    if (page.representation && page.representation->GetBaseColumnIndex(static_cast<unsigned>(column)) >= 0 &&
        value < 0) {
        record.clrText = kDrawerRed;
        answer = CDRF_NEWFONT;
    }
    return answer;
}

// ---- quotes and all trades ----

LRESULT CCustomDrawerQuotes::OnCustomDraw(const STableViewPage& page, NMLVCUSTOMDRAW& record, HWND list) {
    PaintGrid(record, list);
    // Both stages return the same answer because nothing is coloured per row here; the row
    // colours, highlights and shading are all applied cell by cell.
    if (record.nmcd.dwDrawStage == CDDS_PREPAINT || record.nmcd.dwDrawStage == CDDS_ITEMPREPAINT)
        return kNotifyItems;
    if (!IsSubItemStage(record)) return CDRF_DODEFAULT;
    const int item = Item(record);
    bool changed = !ApplyRowColors(record, true);
    // "|=" evaluates its right side even when changed is already true, so each highlight runs;
    // "||" would skip the later ones. The price change comes after the formula and can overwrite
    // its colours.
    changed |= ApplyFormulaHighlight(record);
    changed |= ApplyPriceChangeHighlight(page, record);
    const bool rowSelected = ShadeSelectedRow(record, -100);
    changed |= rowSelected;
    // The cell is shaded only if the row was not, so that one cell does not get both shadings.
    if (!rowSelected) changed |= ShadeSelectedCell(record, -100);
    (void)item;
    return changed ? CDRF_NEWFONT : CDRF_DODEFAULT;
}

// ---- forex orders ----

CCustomDrawerOrdersMonitorForex::CCustomDrawerOrdersMonitorForex(CTableView& view)
    : CCustomDrawerBase(view) {}

CCustomDrawerOrdersMonitorForex::~CCustomDrawerOrdersMonitorForex() {
    // Both representations were given this drawer as their event receiver, so they are released
    // first, while the members that their callbacks use still exist.
    m_quotes.reset();
    m_securities.reset();
}

// Folds a burst of row events into one repaint: the first event invalidates the list and sets the
// flag, and the rest return until the next prepaint stage clears it. A hundred changed quotes
// between two paints cost one InvalidateRect call.
void CCustomDrawerOrdersMonitorForex::InvalidateOnce() {
    if (!m_list || m_invalidated) return;
    m_invalidated = true;
    InvalidateRect(m_list, nullptr, FALSE);
}

// Runs on the first draw call, which is where the list's handle becomes known. The started flag is
// set before any work, so a failed connection is not tried again on every paint, and the handle is
// set before the representations connect, so that row events already have a window to invalidate.
void CCustomDrawerOrdersMonitorForex::Start(HWND list) {
    m_started = true;
    m_list = list;
    ITableViewServer& server = m_view.GetServer();
    const auto watch = [&](int type, std::unique_ptr<QvDb2::CTableRepresentationBase>& into) {
        const std::string name = server.GetMarketTableName(m_market, type);
        // With no such table the pointer stays null and its changes cause no repaints; the price
        // rule still works, as it reads its values through the server.
        if (name.empty() || !server.GetDataSource().GetTable(name.c_str())) return;
        try {
            auto representation =
                std::make_unique<CVoidTableRepresentation>(server.GetDataSource(), name.c_str(), this);
            representation->Connect();
            representation->Refresh();
            // The member takes ownership only after connecting and refreshing succeeded. If either
            // throws a Win32::CException, the local pointer destroys the half-ready
            // representation, the error is logged, and the other table is still tried.
            into = std::move(representation);
        } catch (const Win32::CException& e) {
            server.LogError(e.GetWhere(), e.GetMessage());
        }
    };
    watch(1, m_securities);
    watch(4, m_quotes);
}

LRESULT CCustomDrawerOrdersMonitorForex::OnCustomDraw(const STableViewPage& page, NMLVCUSTOMDRAW& record,
                                                      HWND list) {
    PaintGrid(record, list);
    if (!m_started) Start(list);
    if (record.nmcd.dwDrawStage == CDDS_PREPAINT) {
        // Clearing the flag as painting begins lets a change that arrives from now on request
        // another repaint.
        m_invalidated = false;
        return kNotifyItems;
    }
    if (record.nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
    const int item = Item(record);
    ApplyRowColors(record, true);
    try {
        const long status = StatusOf(page, item, "I_ORDER_CONDITION");
        const long direction = StatusOf(page, item, "I_DIRECTION");
        const CVarType* shortName = page.FieldOf(item, "I_SHORTNAME");
        const CVarType* code = page.FieldOf(item, "I_SECCODE");
        if (!code) code = page.FieldOf(item, "I_NAME");
        // Both fields must exist because the short name finds the quote while the code, or I_NAME
        // in its absence, finds the instrument.
        if ((status == 12 || status == 13 || status == 20 || status == 22) && shortName && code &&
            (direction == 3 || direction == 4)) {
            ITableViewServer& server = m_view.GetServer();
            std::vector<CVarType> quote;
            CVarType delta;
            // The order of the requested names fixes the indexes used below: quote[0] is the bid
            // and quote[1] the ask. If either lookup fails, the row keeps its base colours.
            if (server.GetQuoteFields(m_market, shortName->GetString(), {"I_BID", "I_ASK"}, quote) &&
                quote.size() == 2 &&
                server.GetInstrumentField(m_market, code->GetString(), "I_DELTA", delta)) {
                const double price = DoubleOf(page.FieldOf(item, "I_PRICE"));
                // Direction 3 is measured against the ask and direction 4 against the bid. With
                // direction 3, a price of 1.1002, an ask of 1.1005 and a delta of 0.0005, the
                // distance of 0.0003 is below the delta and the row turns yellow. The comparison
                // is strict, so a delta of 0 marks nothing.
                const double market = (direction == 3 ? quote[1] : quote[0]).GetDouble();
                if (std::fabs(price - market) < delta.GetDouble()) Colour(record, kDrawerLightYellow, kBlack);
            }
        }
    } catch (const Win32::CException&) {
    }
    ShadeSelectedRow(record, -100);
    return ItemStageAnswer();
}

// ---- extended order book ----

CCustomDrawerOrderbookExt::CCustomDrawerOrderbookExt(CTableView& view)
    : CCustomDrawerBase(view), m_window(GetSysColor(COLOR_WINDOW)) {}

// Gives a rule colour only to the status and direction cells; other cells end up with the window
// background, whatever row colour was applied before.
LRESULT CCustomDrawerOrderbookExt::OnCustomDraw(const STableViewPage& page, NMLVCUSTOMDRAW& record,
                                                HWND list) {
    PaintGrid(record, list);
    if (!m_lookedUp && page.representation) {
        m_statusColumn = page.representation->GetBaseAcronymIndex("I_ORDER_CONDITION");
        m_directionColumn = page.representation->GetBaseAcronymIndex("I_DIRECTION");
        m_lookedUp = true;
    }
    // Without a status column no stage is requested, so the direction cells stay uncoloured as
    // well. Past this point m_statusColumn is not negative, which is why the status test below
    // needs no check for a base of -1.
    if (m_statusColumn < 0) return CDRF_DODEFAULT;
    if (record.nmcd.dwDrawStage == CDDS_PREPAINT) return kNotifyItems;
    if (record.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) return CDRF_NOTIFYSUBITEMDRAW;
    if (!IsSubItemStage(record)) return CDRF_DODEFAULT;
    const int item = Item(record);
    ApplyRowColors(record, true);
    const int column = DisplayColumnOf(record);
    const int base = column < 0 || !page.representation
                         ? -1
                         : page.representation->GetBaseColumnIndex(static_cast<unsigned>(column));
    // Starting from the window colour means that a status or direction code without a rule, or a
    // failed read, clears the cell's row colour instead of keeping it.
    COLORREF colour = m_window;
    try {
        if (base == m_statusColumn) {
            switch (StatusOf(page, item, "I_ORDER_CONDITION")) {
                case 13:
                case 26:
                    colour = kDrawerLightRed;
                    break;
                case 14:
                    colour = kDrawerLightGreen;
                    break;
                case 15:
                    colour = kDrawerLightYellow;
                    break;
                case 16:
                    colour = kDrawerLightGrey;
                    break;
                case 30:
                    colour = kDrawerLightBlue;
                    break;
                default:
                    break;
            }
        } else if (base == m_directionColumn && base >= 0) {
            // The check that base is not negative matters here: a table without I_DIRECTION has -1
            // as its direction column, which would otherwise match each cell that has no base
            // column.
            const long direction = StatusOf(page, item, "I_DIRECTION");
            if (direction == 3) colour = kDrawerLightRed;
            if (direction == 4) colour = kDrawerLightGreen;
        } else if (record.clrTextBk == m_window) {
            // The background is already right, so the default answer is enough; any other
            // background falls through and is reset to the window colour.
            return CDRF_DODEFAULT;
        }
    } catch (const Win32::CException&) {
    }
    record.clrTextBk = colour;
    return CDRF_NEWFONT;
}

// ---- trades history ----

LRESULT CCustomDrawerTradesHistory::OnCustomDraw(const STableViewPage& page, NMLVCUSTOMDRAW& record,
                                                 HWND list) {
    PaintGrid(record, list);
    if (record.nmcd.dwDrawStage == CDDS_PREPAINT || record.nmcd.dwDrawStage == CDDS_ITEMPREPAINT)
        return kNotifyItems;
    if (!IsSubItemStage(record)) return CDRF_DODEFAULT;
    const int item = Item(record);
    bool changed = !ApplyRowColors(record, true);
    changed |= ApplyFormulaHighlight(record);
    const int column = DisplayColumnOf(record);
    try {
        const int base = column < 0 || !page.representation
                             ? -1
                             : page.representation->GetBaseColumnIndex(static_cast<unsigned>(column));
        // A column of -1 becomes the largest unsigned value, which the comparison with the field
        // count then rejects.
        const auto field = static_cast<unsigned>(column);
        // The row below must be on the page too, so the last row held gets no price highlight from
        // this rule.
        if (m_view.IsPriceColumn(base) && page.Holds(item) && page.Holds(item + 1) &&
            field < page.RowOf(item).GetFieldCount() && field < page.RowOf(item + 1).GetFieldCount()) {
            const CVarType& mine = page.RowOf(item).GetField(field);
            const CVarType& next = page.RowOf(item + 1).GetField(field);
            if (mine.HasValue() && next.HasValue()) {
                const double a = mine.GetDouble();
                const double b = next.GetDouble();
                // The row below acts as the earlier price: 101.5 above 101.2 is a rise and 101.0
                // above 101.2 a fall. Prices count as equal within an absolute 1e-8, not the
                // relative margin used by the drawer_rules comparisons.
                if (std::fabs(a - b) <= 1e-8)
                    changed |= ApplyStaticHighlight(record);
                else
                    changed |= a < b ? ApplyFallHighlight(record, false) : ApplyRiseHighlight(record, false);
            }
        }
    } catch (const Win32::CException&) {
    }
    changed |= ShadeSelectedRow(record, -100);
    return changed ? CDRF_NEWFONT : CDRF_DODEFAULT;
}

// ---- strategy portfolios ----

bool CCustomDrawerStrategiesMenu::FindLimit(long long strategy, long long client, double& limit) {
    const auto key = std::make_pair(strategy, client);
    // Rows that share a strategy and client search the table once per paint. Only successful
    // searches are stored, so a missing limit is looked for again at the next such row.
    if (const auto found = m_limits.find(key); found != m_limits.end()) {
        limit = found->second;
        return true;
    }
    QvDb2::CDataSource* source = m_view.GetServer().GetTradingDataSource();
    QvDb2::CTable* strategies = source ? source->GetTable("S_STRATEGIES") : nullptr;
    if (!strategies) return false;
    const int idColumn = strategies->GetColumnIndex("I_STRATEGYID", -1);
    const int clientColumn = strategies->GetColumnIndex("I_CLIENT_NAME", -1);
    const int limitColumn = strategies->GetColumnIndex("I_LIMITCURR", -1);
    if (idColumn < 0 || clientColumn < 0 || limitColumn < 0) return false;
    QvDb2::CTableFilter filter;
    filter.SetFilterValue(*strategies, "I_STRATEGYID", CVarType(static_cast<long long>(strategy)));
    filter.SetFilterValue(*strategies, "I_CLIENT_NAME", CVarType(static_cast<long long>(client)));
    QvDb2::CRow row;
    const bool found =
        strategies->FindRow(row, filter) && static_cast<unsigned>(limitColumn) < row.GetFieldCount();
    // On failure the caller's limit keeps its value and only the false result tells; IsMismatch
    // gives up on the row in that case.
    if (found) limit = row.GetField(static_cast<unsigned>(limitColumn)).GetDouble();
    if (found) m_limits[key] = limit;
    return found;
}

// Decides first by sign, which needs no market data, and only then by size, comparing the holding
// with the one that the limit and model call for. Whenever a needed value is missing the answer is
// false, so a row is not marked on incomplete data.
bool CCustomDrawerStrategiesMenu::IsMismatch(const STableViewPage& page, int item) {
    const QvDb2::CTable* table = page.TableOf(item);
    if (!table) return false;
    const bool shares = table->GetName() == "S_PORTFOLIO";
    if (!shares && table->GetName() != "S_PORTFOLIO_PSFU") return false;
    const double model = DoubleOf(page.FieldOf(item, "I_MODELQUOTA"));
    const double position = DoubleOf(page.FieldOf(item, "I_POSITIONQUOTA"));
    const double current = DoubleOf(page.FieldOf(item, "I_CURRENT_PORTFOLIO"));
    const CVarType* strategy = page.FieldOf(item, "I_STRATEGYID");
    const CVarType* client = page.FieldOf(item, "I_CLIENT_NAME");
    const CVarType* shortName = page.FieldOf(item, "I_SHORTNAME");
    if (!strategy || !client) return false;
    ITableViewServer& server = m_view.GetServer();
    if (server.GetConnectorUserType(static_cast<std::int32_t>(client->GetInt64())) != 1) return false;
    // A position on the opposite side of the model, or one held while the model is zero, is a
    // mismatch whatever its size.
    if ((model < 0 && position > 0) || (model > 0 && position < 0) ||
        (IsDoubleEqual(model, 0) && !IsDoubleEqual(position, 0)))
        return true;
    double limit = 0;
    if (!FindLimit(strategy->GetInt64(), client->GetInt64(), limit)) return false;
    const std::string name = shortName ? shortName->GetString() : "";
    std::vector<CVarType> quote;
    double target = 0, held = 0;
    if (shares) {
        if (!server.GetQuoteFields("TQBR", name, {"I_LAST", "I_LOTSIZE"}, quote) || quote.size() != 2)
            return false;
        const double last = quote[0].GetDouble();
        const double lot = quote[1].GetDouble();
        if (last == 0 || lot == 0) return false;
        // Both sides are counted in lots. A limit of 1,000,000 with a model of 0.1, a lot of 10
        // and a last price of 250 gives 100,000 / 2,500 = 40 lots; a current holding of 385 is
        // 38.5 lots. The zero check above protects both divisions.
        target = limit * model / (lot * last);
        held = current / lot;
    } else {
        if (!server.GetQuoteFields("PSFU", name, {"I_BUY_DEPOSIT"}, quote) || quote.size() != 1) return false;
        const double deposit = quote[0].GetDouble();
        if (deposit == 0) return false;
        // Here the deposit takes the place of the lot's price and the current holding is used
        // undivided: 1,000,000 * 0.1 / 5,000 gives a target of 20.
        target = limit * model / deposit;
        held = current;
    }
    // A deviation of exactly one is tolerated. Against a target of 40, holding 38.5 is below 39
    // and counts as a mismatch, while 39.5 or 41 does not.
    return IsDoubleLess(held, target - 1) || IsDoubleGreater(held, target + 1);
}

LRESULT CCustomDrawerStrategiesMenu::OnCustomDraw(const STableViewPage& page, NMLVCUSTOMDRAW& record,
                                                  HWND list) {
    PaintGrid(record, list);
    switch (record.nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            // Limits are kept for a single paint, so a changed limit takes effect at the next one.
            m_limits.clear();
            return kNotifyItems;
        case CDDS_ITEMPREPAINT:
            try {
                // Worked out once per row and kept for its cell stages, which would otherwise
                // repeat the table and quote lookups for each column.
                m_mismatch = IsMismatch(page, Item(record));
            } catch (const Win32::CException&) {
                m_mismatch = false;
            }
            return kNotifyItems;
        case CDDS_SUBITEM | CDDS_ITEMPREPAINT: {
            bool changed = !ApplyRowColors(record, true);
            // Set after the row colours and before the highlights, so a formula or price change
            // highlight can still replace the red in its own cell.
            if (m_mismatch) record.clrTextBk = kDrawerRed;
            changed |= ApplyFormulaHighlight(record);
            changed |= ApplyPriceChangeHighlight(page, record);
            const bool rowSelected = ShadeSelectedRow(record, -100);
            changed |= rowSelected;
            if (!rowSelected) changed |= ShadeSelectedCell(record, -100);
            return changed ? CDRF_NEWFONT : CDRF_DODEFAULT;
        }
        case CDDS_ITEMPOSTPAINT:
            // The item stage's answer includes the post-paint request, which brings the control
            // here after the row's cells; the flag then does not outlive its row.
            m_mismatch = false;
            return CDRF_DODEFAULT;
        default:
            return CDRF_DODEFAULT;
    }
}

// ---- the factory ----

std::unique_ptr<ITableViewCustomDraw> CreateCustomDrawer(CTableView& view, int kind) {
    // The result is not null for any kind: unknown values get the plain base drawer. The caller
    // owns the drawer, and the view must outlive it because drawers go back to the view while
    // painting.
    switch (kind) {
        case kDrawerMainMargin:
            return std::make_unique<CCustomDrawerMainMargin>(view);
        case kDrawerTransactions:
            return std::make_unique<CCustomDrawerTransactions>(view);
        case kDrawerOrdersDeals:
            return std::make_unique<CCustomDrawerOrdersDeals>(view);
        case kDrawerStopTake:
            return std::make_unique<CCustomDrawerStopTake>(view);
        case kDrawerPortfolio:
            return std::make_unique<CCustomDrawerPortfolio>(view);
        case kDrawerQuotes:
            return std::make_unique<CCustomDrawerQuotes>(view);
        case kDrawerAllTrades:
            return std::make_unique<CCustomDrawerAllTrades>(view);
        case kDrawerOrdersMonitorForex:
            return std::make_unique<CCustomDrawerOrdersMonitorForex>(view);
        case kDrawerOrderbookExt:
            return std::make_unique<CCustomDrawerOrderbookExt>(view);
        case kDrawerTradesHistory:
            return std::make_unique<CCustomDrawerTradesHistory>(view);
        case kDrawerStrategiesMenu:
            return std::make_unique<CCustomDrawerStrategiesMenu>(view);
        case kDrawerCalculatorFutures:
            return std::make_unique<CCustomDrawerOCFutures>(view);
        case kDrawerCalculatorOption:
            return std::make_unique<CCustomDrawerOCOption>(view);
        // These two kinds share one drawer class and are painted by the same rules.
        case kDrawerCalculatorPortfolio:
        case kDrawerCalculatorModulator:
            return std::make_unique<CCustomDrawerOCBase>(view);
        case kDrawerCalculatorQuotes:
            return std::make_unique<CCustomDrawerOCQuotes>(view);
        default:
            return std::make_unique<CCustomDrawerBase>(view);
    }
}

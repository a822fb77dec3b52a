// The copies of the server's orders, deals and positions in the terminal's own tables of the first
// controller, where the trading connector, the strategies and the outside systems read them.

#include <ctime>
#include <initializer_list>

#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerHost.h"
#include "terminal/server/orders/ServerOrders.h"

namespace {

// One missing column is enough for false. Callers use this before reading fields by name from a
// source table.
bool HasMirrorColumns(const QvDb2::CTable& table, std::initializer_list<const char*> acronyms) {
    for (const char* acronym : acronyms)
        if (table.GetColumnIndex(acronym, -1) < 0) return false;
    return true;
}

// The value into the target's column in the column's own type; a column the target lacks is skipped.
void PutMirrorField(const QvDb2::CTable& target, QvDb2::CRow& row, const char* acronym,
                    const CVarType& value) {
    const int column = target.GetColumnIndex(acronym, -1);
    if (column < 0) return;
    // The conversion works on a copy, so the caller's value keeps its type.
    CVarType converted = value;
    converted.ChangeType(target.GetColumnType(static_cast<unsigned>(column)));
    row.SetField(static_cast<unsigned>(column), converted);
}

void CopyMirrorField(const QvDb2::CTable& target, QvDb2::CRow& row, const QvDb2::CTable& source,
                     const QvDb2::CRow& from, const char* acronym, const char* into = nullptr) {
    // The source must have the column, which the callers check first; a missing target column is
    // skipped by PutMirrorField. A null into means that both columns have the same name.
    PutMirrorField(target, row, into ? into : acronym, from.GetField(source, acronym));
}

}  // namespace

std::string CServerOrders::DateText(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char text[16];
    // The result is ten characters, day and month with leading zeros, in the local time zone. The
    // mirror functions compare it as text with I_DATE, so the format must match that column
    // exactly.
    std::strftime(text, sizeof text, "%d.%m.%Y", &local);
    return text;
}

std::string CServerOrders::TodayText() const {
    // The offset counts only once the server's answer has been read; before, the local clock holds.
    const std::int64_t offset = m_owner.IsServerTimeKnown() ? m_owner.GetServerTimeOffset() : 0;
    // Near midnight the offset decides the date: at 23:59:00 locally, an offset of 120 seconds
    // already gives the next day.
    return DateText(static_cast<std::time_t>(std::time(nullptr) + offset));
}

bool CServerOrders::FillExtDealRow(const QvDb2::CTable& target, QvDb2::CRow& row, const QvDb2::CTable& deals,
                                   const QvDb2::CRow& deal) {
    // These five columns are required, and without one of them no deal is mirrored. The other
    // columns in the list further down are optional and are checked one by one.
    if (!HasMirrorColumns(deals, {"I_RID", "I_DEAL_NUMBER", "TRADEBOARD", "I_SHORTNAME", "I_DATE"}))
        return false;
    // Deals of other days are not mirrored; false tells OnDealRow to drop the copy.
    if (deal.GetField(deals, "I_DATE").GetString() != TodayText()) return false;
    const std::string board = deal.GetField(deals, "TRADEBOARD").GetString();
    const std::string code = deal.GetField(deals, "I_SHORTNAME").GetString();
    for (const char* acronym : {"I_RID", "I_DEAL_NUMBER", "I_ORDER_CODE", "I_SHORTNAME", "TRADEBOARD",
                                "I_DIRECTION", "I_TIME", "I_DATE", "I_BROKERREF", "I_PRICE", "I_PRICESIZE",
                                "I_PRICEVOL", "I_DOHPRO", "I_DOHODN", "I_COMMISSION"})
        if (deals.GetColumnIndex(acronym, -1) >= 0) CopyMirrorField(target, row, deals, deal, acronym);
    // The deal's I_SHORTNAME serves as the security code in this lookup, together with the board,
    // and the short name of the instrument found goes into I_SECCODE.
    const SSecurityInfo instrument = m_owner.GetModel().GetInstrumentBySecCode(board, code);
    PutMirrorField(target, row, "I_SECCODE", CVarType(instrument.shortName.c_str()));
    return true;
}

bool CServerOrders::FillExtOrderRow(const QvDb2::CTable& target, QvDb2::CRow& row,
                                    const QvDb2::CTable& orders, const QvDb2::CRow& order) {
    static const std::initializer_list<const char*> kCopied = {
        "I_SHORTNAME", "TRADEBOARD", "I_ORDER_CONDITION", "I_DIRECTION", "I_TIME",           "I_DATE",
        "I_BROKERREF", "I_PRICE",    "I_PRICESIZE",       "I_PRICEVOL",  "I_REMAINDER_SIZE", "I_CLIENT_NAME"};
    // An orders table without one of the columns is not mirrored (its rows would fail to read).
    if (!HasMirrorColumns(orders, kCopied) || !HasMirrorColumns(orders, {"I_ORDER_CODE", "I_ORDERREF"}))
        return false;
    if (order.GetField(orders, "I_DATE").GetString() != TodayText()) return false;
    // The order code is written twice, as the copy's I_RID and under its own name. It therefore
    // identifies the copy, and later changes of the same order carry the same I_RID.
    CopyMirrorField(target, row, orders, order, "I_ORDER_CODE", "I_RID");
    CopyMirrorField(target, row, orders, order, "I_ORDER_CODE");
    for (const char* acronym : kCopied) CopyMirrorField(target, row, orders, order, acronym);
    CopyMirrorField(target, row, orders, order, "I_ORDERREF", "I_EXTREF");
    return true;
}

// Runs for the portfolio rows that the valuation passes to the mirror callback set in the
// constructor. It builds a fresh local row, fills in what the source table offers and stores it
// under the pair of I_RID and I_SHORTNAME.
void CServerOrders::MirrorPortfolioRow(QvDb2::CTable& portfolio, const QvDb2::CRow& source) {
    if (!m_owner.GetHost().IsQvConnectorActive()) return;
    QvDb2::CTable* local = FirstControllerTable("LOCAL_EXT_PORTFOLIO");
    CServerDataSource* dataSource = FirstDataSource();
    if (!local || !dataSource || !HasMirrorColumns(portfolio, {"I_RID", "I_SHORTNAME"})) return;
    QvDb2::CRow row(*local);
    for (const char* acronym : {"I_RID", "I_CLIENT_NAME", "I_SHORTNAME", "I_NAME"})
        if (portfolio.GetColumnIndex(acronym, -1) >= 0)
            CopyMirrorField(*local, row, portfolio, source, acronym);
    const std::string& name = portfolio.GetName();
    // The exact name must be tested first, because it also contains "PORTFOLIO" and would
    // otherwise be handled by the general branch, with I_TOTAL and the board TQBR. A table
    // matching neither test is still stored, just without a board and a current value.
    if (name == "PORTFOLIO_PSFU") {
        if (portfolio.GetColumnIndex("I_PLANNED", -1) >= 0)
            CopyMirrorField(*local, row, portfolio, source, "I_PLANNED", "I_CURRENT_PORTFOLIO");
        PutMirrorField(*local, row, "TRADEBOARD", CVarType("PSFU"));
    } else if (name.find("PORTFOLIO") != std::string::npos) {
        if (portfolio.GetColumnIndex("I_TOTAL", -1) >= 0)
            CopyMirrorField(*local, row, portfolio, source, "I_TOTAL", "I_CURRENT_PORTFOLIO");
        PutMirrorField(*local, row, "TRADEBOARD", CVarType("TQBR"));
        if (portfolio.GetColumnIndex("I_INSTRUMENT_TYPE", -1) >= 0)
            CopyMirrorField(*local, row, portfolio, source, "I_INSTRUMENT_TYPE");
    }
    QvDb2::CTableFilter filter;
    // Both columns are needed for the match, so rows that share an I_RID but differ in I_SHORTNAME
    // remain separate.
    filter.SetFilterValue(*local, "I_RID", row.GetField(*local, "I_RID"));
    filter.SetFilterValue(*local, "I_SHORTNAME", row.GetField(*local, "I_SHORTNAME"));
    QvDb2::CRow found(*local);
    // The row found only decides between update and insert; none of its values are carried over
    // into the new one.
    if (local->FindRow(found, filter))
        dataSource->StoreRowAndExport(local, &row, false, true);
    else
        dataSource->StoreNewRowAndExport(local, &row, false, true);
}

void CServerOrders::StoreExtPortfolioRow(const QvDb2::CRow& source) {
    QvDb2::CTable* local = FirstControllerTable("LOCAL_EXT_PORTFOLIO");
    CServerDataSource* dataSource = FirstDataSource();
    if (!local || !dataSource || source.GetFieldCount() == 0) return;
    // The source is already laid out like the local table, so it is copied whole instead of column
    // by column.
    QvDb2::CRow row = source;
    QvDb2::CTableFilter filter;
    // Unlike MirrorPortfolioRow, this matches by I_SHORTNAME alone, as the incoming I_RID is not
    // used as the identity.
    filter.SetFilterValue(*local, "I_SHORTNAME", row.GetField(*local, "I_SHORTNAME"));
    QvDb2::CRow found(*local);
    if (local->FindRow(found, filter)) {
        // The stored row keeps its key: the update takes over field 0 of the existing row before
        // it replaces the rest.
        row.SetField(0, found.GetField(0));
        dataSource->StoreRowAndExport(local, &row, false, true);
        return;
    }
    // A row with no match gets the table's next key in place of whatever I_RID it came with.
    PutMirrorField(*local, row, "I_RID", CVarType(static_cast<long long>(local->GetNextKey())));
    dataSource->StoreNewRowAndExport(local, &row, false, true);
}

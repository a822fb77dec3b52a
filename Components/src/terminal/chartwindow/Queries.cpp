/*
 * Answers questions about chart commands and completes order requests from table rows. The command
 * functions are plain lookups on numbers. The two that append read the request's first value as
 * the instrument, add their result at the end and report every missing piece as false, so a caller
 * must check the result before it relies on the extra value.
 */
#include "terminal/chartwindow/Queries.h"

#include <algorithm>
#include <iterator>

#include "terminal/foundation/Exception.h"
#include "terminal/tables/RowEditRequest.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/filters/TableFilter.h"

namespace {

constexpr unsigned kToolBarCommands[] = {119,   204,   226,   227,   32942, 32943, 33097, 33099,
                                         33100, 33101, 33102, 33104, 33105, 33471, 33583, 33585};

}  // namespace

bool IsChartCommand(unsigned command) {
    const unsigned id = command & 0xFFFF;
    // Both ends belong to the range; the commands outside it are looked up one by one.
    if (id >= 33164 && id <= 33175) return true;
    return std::find(std::begin(kToolBarCommands), std::end(kToolBarCommands), id) !=
           std::end(kToolBarCommands);
}

unsigned PeriodMenuCommand(int type, int period, bool pointAndFigure) {
    switch (type) {
        case 1:
            return pointAndFigure ? 0 : 33222;
        case 2: {
            constexpr int kMinutes[] = {1, 5, 10, 15, 20, 30, 60};
            const auto* found = std::find(std::begin(kMinutes), std::end(kMinutes), period);
            // The place in kMinutes is the distance from the one-minute command: 15 stands at 3
            // and gives 33226. A new period therefore needs its place in both the list and the
            // menu numbering.
            return found == std::end(kMinutes) ? 0
                                               : 33223 + static_cast<unsigned>(found - std::begin(kMinutes));
        }
        case 3:
            return 33230;
        case 4:
            return 33231;
        case 5:
            return 33232;
        default:
            return 0;
    }
}

bool AppendPositionSign(QvDb2::CTable* positions, bool derivatives, long clientId, SEditRowRequest& request) {
    if (!positions || request.m_values.empty()) return false;
    const int code = positions->GetColumnIndex("I_SHORTNAME", -1);
    const int client = positions->GetColumnIndex("I_CLIENT_NAME", -1);
    const int position = positions->GetColumnIndex(derivatives ? "I_PLANNED" : "I_CURRENT_PORTFOLIO", -1);
    // All three columns are needed, so a table without one of them is refused before the search.
    if (code < 0 || client < 0 || position < 0) return false;
    QvDb2::CRow row;
    try {
        QvDb2::CTableFilter filter;
        filter.SetFilterValue(*positions, "I_SHORTNAME", request.m_values.front());
        filter.SetFilterValue(*positions, "I_CLIENT_NAME", CVarType(static_cast<unsigned>(clientId)));
        if (!positions->FindRow(row, filter)) return false;
    } catch (const Win32::CException&) {
        return false;
    }
    // A position of exactly 0 counts as not short and appends 1. The value is added only after the
    // row was found, so a failed search leaves the request as it was.
    request.m_values.emplace_back(row.GetField(position).GetLong() < 0 ? 0 : 1);
    return true;
}

bool AppendLastPrice(QvDb2::CTable* quotesFamily, SEditRowRequest& request) {
    if (!quotesFamily || request.m_values.empty()) return false;
    const std::string code = request.m_values.front().GetString();
    const std::int32_t key = quotesFamily->FindIndexedKey(code.c_str(), request.m_strMarket.c_str());
    const int last = quotesFamily->GetColumnIndex("I_LAST", -1);
    if (key < 0 || last < 0) return false;
    try {
        const QvDb2::CRow row = quotesFamily->GetRow(CVarType(static_cast<LONG>(key)));
        // The price is read before the list grows, so an exception from the row or the field
        // appends nothing.
        request.m_values.emplace_back(row.GetField(last).GetDouble());
    } catch (const Win32::CException&) {
        return false;
    }
    return true;
}

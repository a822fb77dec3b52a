/*
 * Finds a window's instrument through the model of its server, derives the price format from the
 * instrument's step and keeps it until reset.
 */
#include "terminal/orderbook/OrderBookViewBase.h"

#include <cstdio>
#include <utility>

#include "terminal/app/Model.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/controls/NumericText.h"

COrderBookViewBase::COrderBookViewBase(int serverIndex, std::string board, std::string code)
    : m_serverIndex(serverIndex), m_board(std::move(board)), m_code(std::move(code)) {}

QvModel::CModel* COrderBookViewBase::GetModel() const {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    return services ? services->GetModel(m_serverIndex) : nullptr;
}

const char* COrderBookViewBase::GetPriceFormat() {
    if (!m_priceFormat.empty()) return m_priceFormat.c_str();
    const QvModel::CModel* model = GetModel();
    const SSecurityInfo instrument = model ? model->GetInstrumentBySecCode(m_board, m_code) : SSecurityInfo();
    // This fallback is not stored, or the window would keep six decimals after the instrument
    // arrives.
    if (instrument.rowId == -1) return "%.6lf";
    char format[16];
    // The doubled percent sign prints as one, so 2 decimals give "%.2lf".
    std::snprintf(format, sizeof format, "%%.%dlf", GetDecimalPlaces(instrument.minStep));
    m_priceFormat = format;
    return m_priceFormat.c_str();
}

void COrderBookViewBase::ResetPriceFormat() { m_priceFormat.clear(); }

const char* TimeOrDate(const SOrderBookRow& row, const std::string& today) {
    // The result points into the row and lives no longer than it.
    return today == row.date ? row.time : row.date;
}

#include "terminal/orderbook/OrderBookViewBase.h"

#include <cstdio>
#include <utility>

#include "terminal/app/Model.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/controls/NumericText.h"
#include "terminal/foundation/ConfigNode.h"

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
    if (instrument.rowId == -1) return "%.6lf";
    char format[16];
    std::snprintf(format, sizeof format, "%%.%dlf", GetDecimalPlaces(instrument.minStep));
    m_priceFormat = format;
    return m_priceFormat.c_str();
}

void COrderBookViewBase::ResetPriceFormat() { m_priceFormat.clear(); }

const char* TimeOrDate(const SOrderBookRow& row, const std::string& today) {
    return today == row.date ? row.time : row.date;
}

void SaveOrderBookExportAttributes(Win32::CConfigNode& node, const char* templateName, unsigned columnNum,
                                   unsigned exportOn, unsigned rowNum, const std::string& sheet,
                                   unsigned title, const std::string& workbook) {
    node.SetAttribute("TemplateName", templateName);
    node.SetAttributeUInt("columnnum", columnNum);
    node.SetAttributeUInt("exporton", exportOn);
    node.SetAttributeUInt("rownum", rowNum);
    node.SetAttribute("sheet", sheet.c_str());
    node.SetAttributeUInt("title", title);
    node.SetAttribute("workbook", workbook.c_str());
}

void SaveOrderBookWindowAttributes(Win32::CConfigNode& node, std::uintptr_t window, int colorGroup) {
    node.SetAttributeUInt64("clientwnd", static_cast<ULONGLONG>(window));
    node.SetAttributeInt("linkedw_colorgroup", colorGroup);
}

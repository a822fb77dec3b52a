/*
 * Answers the curve builders' questions about models, price steps and last prices by asking the
 * server controller anew on each call, so nothing looked up here is kept between builds. A failed
 * lookup comes back as an empty optional, which lets the caller tell "unknown" from a real number.
 */
#include "terminal/options/OptionGraphSources.h"

#include <cmath>
#include <vector>

#include "terminal/options/CalculationOption.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerModel.h"
#include "terminal/tables/Table.h"

namespace {
constexpr const char* kFuturesMarket = "PSFU";
}

CServerOptionGraphSources::CServerOptionGraphSources(CServerController& controller,
                                                     IOptionGraphMarginClient* margin, std::string marginFirm)
    : m_controller(controller), m_margin(margin), m_marginFirm(std::move(marginFirm)) {}

QvDb2::CDataSource* CServerOptionGraphSources::GetDataSource() { return m_controller.GetServerDataSource(); }

std::optional<IOptionGraphSources::SModel> CServerOptionGraphSources::GetOptionModel(
    const std::string& emitent) {
    const CCalculationOption* calculator = m_controller.GetCalculationOption();
    if (!calculator) return std::nullopt;
    const auto& items = calculator->GetOptionsCalcItems();
    const auto it = items.find(emitent);
    if (it == items.end()) return std::nullopt;
    // Filled by position: volatility first, then rate, as SModel declares them. Both are doubles,
    // so a swapped order would still compile.
    return SModel{it->second.volty, it->second.stavka};
}

std::optional<double> CServerOptionGraphSources::GetPriceStep(const std::string& code) {
    if (code.empty()) return std::nullopt;
    const SSecurityInfo info = m_controller.GetModel().GetInstrumentBySecCode(kFuturesMarket, code);
    // A row id of -1 marks a code the model does not have; its minStep must not be passed on as a
    // step.
    if (info.rowId == -1) return std::nullopt;
    return info.minStep;
}

std::optional<double> CServerOptionGraphSources::GetFuturesLast(const std::string& code) {
    // The futures board's latest quote row of the code, as the curves price from.
    CServerDataSource* source = m_controller.GetServerDataSource();
    QvDb2::CTable* quotes = source ? source->GetTable("QUOTES_PSFU*") : nullptr;
    if (code.empty() || !quotes) return std::nullopt;
    const int name = quotes->GetColumnIndex("I_NAME", -1);
    const int last = quotes->GetColumnIndex("I_LAST", -1);
    if (name < 0 || last < 0) return std::nullopt;
    std::optional<CVarType> key;
    std::optional<double> value;
    quotes->ForEachRow([&](const QvDb2::CRow& row) {
        if (row.GetField(static_cast<unsigned>(name)).GetStringView() != code) return;
        // The matching row with the smallest first field wins, whatever the visiting order: keys
        // 7, 3, 5 take 7, replace it with 3, then skip 5. Equal keys keep the row met first.
        if (key && !(row.GetField(0) < *key)) return;
        key = row.GetField(0);
        value = row.GetField(static_cast<unsigned>(last)).GetDouble();
    });
    // Checked only on the winning row; a NaN or infinite price there gives no answer instead of
    // falling back to another row.
    if (value && !std::isfinite(*value)) return std::nullopt;
    return value;
}

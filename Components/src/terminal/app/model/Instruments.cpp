// The model's instrument indexes and the FEV currency rates.
#include <vector>

#include "terminal/app/Model.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/tables/Table.h"

namespace QvModel {

SSecurityInfo CModel::GetInstrument(const std::string& marketCode, const std::string& shortName) const {
    const auto market = m_instruments.find(marketCode);
    if (market == m_instruments.end()) return {};
    const auto found = market->second.byShortName.find(shortName);
    return found == market->second.byShortName.end() ? SSecurityInfo() : found->second;
}

SSecurityInfo CModel::GetInstrumentBySecCode(const std::string& marketCode,
                                             const std::string& secCode) const {
    const auto name = m_shortNameByCode.find(SMarketCodeView{marketCode, secCode});
    return name == m_shortNameByCode.end() ? SSecurityInfo() : GetInstrument(marketCode, name->second);
}

bool CModel::GetInstrumentMap(const std::string& marketCode, CInstrumentMap& instruments) const {
    instruments.clear();
    const auto market = m_instruments.find(marketCode);
    if (market != m_instruments.end()) instruments = market->second.byShortName;
    return !instruments.empty();
}

bool CModel::GetInstrumentNames(const std::string& marketCode,
                                std::map<std::string, std::string>& names) const {
    names.clear();
    for (const auto& [key, shortName] : m_shortNameByCode)
        if (key.market == marketCode) names.emplace(key.code, shortName);
    return !names.empty();
}

bool CModel::LoadInstruments(const std::string& marketCode, CInstrumentMap& instruments) const {
    if (!m_owner) return false;
    const std::string instrumentsTable = m_owner->GetMarketTableName(marketCode, 4);
    if (!instrumentsTable.empty() && marketCode != "FEV" && marketCode != "RTSM")
        return GetInstrumentMap(marketCode, instruments);

    instruments.clear();
    std::string name = m_owner->GetMarketTableName(marketCode, 1);
    if (name.empty()) name = m_owner->GetMarketTableName(marketCode, 2);
    if (name.empty()) return false;
    QvController::CBaseController* controller = m_owner->GetModelController();
    QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
    QvDb2::CTable* table = source ? source->FindTable((name + "*").c_str()) : nullptr;
    if (!table) return false;
    const int nameColumn = table->GetColumnIndex("I_NAME", -1);
    if (nameColumn < 0) return false;
    std::vector<QvDb2::CRow> rows;
    table->GetAllRows(rows);
    const double minStep = marketCode == "RTSM" ? 1e-6 : 0.0001;
    for (const QvDb2::CRow& row : rows) {
        const std::string code = row.GetField(static_cast<unsigned>(nameColumn)).GetString();
        const LONG rowId = row.GetField(0).GetLong();
        instruments.emplace(code,
                            SSecurityInfo(code, code, marketCode, 1, rowId, minStep, 0, {}, {}, "N", {}, {}));
    }
    return !instruments.empty();
}

bool CModel::IsInstrumentOfTable(const std::string& table, const std::string& shortName,
                                 std::string& marketCode, SSecurityInfo& instrument) const {
    for (const std::string& market : TableMarkets(table)) {
        const SSecurityInfo candidate = GetInstrument(market, shortName);
        if (candidate.rowId == -1) continue;
        marketCode = market;
        instrument = candidate;
        return true;
    }
    return false;
}

bool CModel::FindInstrumentOfTableByCode(const std::string& table, const std::string& secCode,
                                         std::string& marketCode, SSecurityInfo& instrument) const {
    for (const std::string& market : TableMarkets(table)) {
        CInstrumentMap loaded;
        LoadInstruments(market, loaded);
        for (const auto& [shortName, candidate] : loaded) {
            if (candidate.name != secCode || candidate.rowId == -1) continue;
            marketCode = market;
            instrument = candidate;
            return true;
        }
    }
    return false;
}

bool CModel::FindInstrumentExtra(const std::string& shortName, SInstrumentExtra& extra) const {
    const auto found = m_instrumentExtras.find(shortName);
    if (found == m_instrumentExtras.end()) return false;
    extra = found->second;
    return true;
}

void CModel::AddInstrument(const std::string& marketCode, const SSecurityInfo& instrument) {
    m_instruments[marketCode].byShortName.try_emplace(instrument.shortName, instrument);
    const auto [code, added] =
        m_shortNameByCode.try_emplace(SMarketCode{marketCode, instrument.name}, instrument.shortName);
    if (added || code->second == instrument.shortName) return;
    code->second = instrument.shortName;
    ++m_instrumentsRevision;
}

// A code maps only to a short name that AddInstrument put into the market's records with it.
bool CModel::HoldsInstrument(std::string_view marketCode, std::string_view shortName,
                             std::string_view name) const {
    const auto code = m_shortNameByCode.find(SMarketCodeView{marketCode, name});
    return code != m_shortNameByCode.end() && code->second == shortName;
}

void CModel::SetInstrumentExtra(const std::string& shortName, const SInstrumentExtra& extra) {
    m_instrumentExtras[shortName] = extra;
}

// ---- FEV currency rates ----

SSecurityInfo CModel::FindFevUsdPair(const std::string& currency) const {
    const auto fev = m_instruments.find("FEV");
    if (fev == m_instruments.end()) return {};
    for (const auto& [shortName, pair] : fev->second.byShortName)
        if ((pair.currency == currency && pair.crossCurrency == "USD") ||
            (pair.crossCurrency == currency && pair.currency == "USD"))
            return pair;
    return {};
}

double CModel::FevRate(const std::string& shortName, bool cross) const {
    const SSecurityInfo instrument = GetInstrument("FEV", shortName);
    const std::string currency = cross ? instrument.crossCurrency : instrument.currency;
    if (currency == "USD") return 1;
    const SSecurityInfo pair = FindFevUsdPair(currency);
    if (pair.rowId == -1 || !m_owner) return 0;
    SQuoteInfo quote;
    if (!m_owner->GetQuoteByMarketCode("FEV", pair.name, quote) || quote.last == 0) return 0;
    return pair.crossCurrency == "USD" ? quote.last : 1 / quote.last;
}

double CModel::GetBaseCurrencyRate(const std::string& shortName) const { return FevRate(shortName, false); }

double CModel::GetCurrencyRate(const std::string& shortName) const { return FevRate(shortName, true); }

}  // namespace QvModel

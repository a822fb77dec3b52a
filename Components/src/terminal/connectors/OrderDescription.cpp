/*
 * Completes an order's instrument and client from whatever part of them is given, and decides
 * whether the order has to be confirmed. An instrument without a board is searched for on the
 * boards its market kind allows, and the board found is cached for the whole process before the
 * record fills the blanks. A client is completed from id to code, from code to id, or from the
 * current client. Values already given are kept.
 */
#include "terminal/connectors/OrderDescription.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include "terminal/app/Model.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/controls/NumericText.h"

namespace connectors {

namespace {

// Instrument key (with its market kind, so that a stock and a futures look-up stay apart) to board.
std::map<std::string, std::string>& InstrumentCache() {
    static std::map<std::string, std::string> cache;
    return cache;
}

// The short name wins when both names are known. Callers take a rowId of -1 as not found.
SSecurityInfo LookUp(QvModel::CModel& model, const std::string& board, const SOrderInstrument& i) {
    if (i.known & SOrderInstrument::kShortNameKnown) return model.GetInstrument(board, i.shortName);
    if (i.known & SOrderInstrument::kSecCodeKnown) return model.GetInstrumentBySecCode(board, i.secCode);
    return {};
}

std::string PriceFormat(int decimals) {
    char format[16];
    // The doubled percent sign writes a literal one, so 2 decimals give "%.2lf".
    std::snprintf(format, sizeof format, "%%.%dlf", decimals);
    return format;
}

}  // namespace

// A cached board is not searched for again, so an instrument that has moved to another board is
// found there only after this call.
void ClearInstrumentCache() { InstrumentCache().clear(); }

// Fills only what is still blank, a lot size of 0 or an empty price format counting as blank. A
// null record or a rowId of -1 returns false with the instrument untouched.
bool FillOrderInstrument(SOrderInstrument& i, const SSecurityInfo* record) {
    if (!record || record->rowId == -1) return false;
    if (!i.boardKnown) {
        i.board = record->board;
        i.boardKnown = 1;
    }
    if (!(i.known & SOrderInstrument::kShortNameKnown)) {
        i.shortName = record->shortName;
        i.known |= SOrderInstrument::kShortNameKnown;
    }
    if (!(i.known & SOrderInstrument::kSecCodeKnown)) {
        i.secCode = record->name;
        i.known |= SOrderInstrument::kSecCodeKnown;
    }
    if (i.lotSize == 0) i.lotSize = static_cast<std::int32_t>(record->lotSize);
    if (i.priceFormat.empty()) i.priceFormat = PriceFormat(GetDecimalPlaces(record->minStep));
    return true;
}

bool ResolveOrderInstrument(IRouteServices& services, SOrderInstrument& i) {
    QvModel::CModel* model = services.GetCurrentModel();
    if (!model) return false;
    std::string board = i.boardKnown ? i.board : std::string();
    if (!i.boardKnown) {
        const std::string name = (i.known & SOrderInstrument::kSecCodeKnown)     ? i.secCode
                                 : (i.known & SOrderInstrument::kShortNameKnown) ? i.shortName
                                                                                 : std::string();
        if (name.empty()) return false;
        const std::string key = std::to_string(i.marketKind) + ":" + name;
        const auto cached = InstrumentCache().find(key);
        if (cached != InstrumentCache().end()) {
            board = cached->second;
        } else {
            std::set<std::string> candidates;
            if (i.marketKind == SOrderInstrument::kStockQuotes) {
                model->GetTableMarkets("QUOTES", candidates);
                model->GetTableMarkets("QUOTES_TQ", candidates);
            } else if (i.marketKind == SOrderInstrument::kFuturesQuotes) {
                model->GetTableMarkets("QUOTES_PSFU", candidates);
            } else {
                candidates = model->GetServerMarkets();
            }
            // The set is sorted, so an instrument listed on several boards gets the first by name:
            // "AAA" before "BBB".
            for (const std::string& candidate : candidates)
                if (LookUp(*model, candidate, i).rowId != -1) {
                    board = candidate;
                    break;
                }
            // Only a board that was found is kept: a failed look-up is asked again next time, as the
            // instrument may come with a later load.
            if (board.empty()) return false;
            InstrumentCache()[key] = board;
        }
    }
    // Also checks a board that came from the caller or the cache. The board is written to the
    // instrument only once the record exists, so a failure here leaves it unchanged.
    const SSecurityInfo record = LookUp(*model, board, i);
    if (record.rowId == -1) return false;
    if (!i.boardKnown) {
        i.board = board;
        i.boardKnown = 1;
    }
    return FillOrderInstrument(i, &record);
}

bool ResolveOrderClient(IRouteServices& services, SOrderClient& c) {
    QvModel::CModel* model = services.GetModel(0);
    if (!model) return false;
    // The current client's id is taken only when the order has none, and an empty code is then
    // looked up by id. A code that is not found does not fail the call, as success rests on the id
    // alone.
    if (c.useCurrentClient) {
        const QvModel::SClientInfo current = model->GetCurrentClient();
        if (c.clientId == -1 && current.id != -1) c.clientId = static_cast<std::uint32_t>(current.id);
        if (c.clientCode.empty() && c.clientId != -1) {
            const auto codes = services.GetClientCodes();
            const auto found = codes.find(c.clientId);
            if (found != codes.end()) c.clientCode = found->second;
        }
        return c.clientId != -1;
    }
    const std::map<std::int64_t, std::string> codes = services.GetClientCodes();
    // With both id and code given neither branch runs and the pair stands as it is. A code alone
    // is compared with every client: 5 "A1" and 9 "B2" give 5 for "A1", while no match leaves -1
    // and the result is false.
    if (c.clientId != -1 && c.clientCode.empty()) {
        const auto found = codes.find(c.clientId);
        if (found != codes.end()) c.clientCode = found->second;
    } else if (c.clientId == -1 && !c.clientCode.empty()) {
        std::vector<std::int64_t> matches;
        for (const auto& [id, code] : codes)
            if (code == c.clientCode) matches.push_back(id);
        // Two clients of one code cannot say whose order it is.
        if (matches.size() > 1) {
            services.ShowError("", "Код клиента " + c.clientCode + " принадлежит нескольким клиентам.", 0,
                               true, false);
            return false;
        }
        if (!matches.empty()) c.clientId = matches.front();
    }
    return c.clientId != -1;
}

}  // namespace connectors

bool SOrderDescription::ResolveClient(connectors::IRouteServices& services) {
    return connectors::ResolveOrderClient(services, *this);
}

std::int64_t SOrderDescription::GetClientId(connectors::IRouteServices& services) {
    // A failed attempt still returns -1, and the next call tries again.
    if (clientId == -1) ResolveClient(services);
    return clientId;
}

bool SOrderDescription::NeedsConfirmation(connectors::IRouteServices& services) const {
    if (!mayConfirm) return false;
    // An order of no side is never sent unseen.
    if (direction != 1 && direction != 2) return true;
    CSettings* settings = services.GetSettings();
    // At least four characters are needed, so a bare "Str" falls through to the general "order"
    // warning below.
    if (source.size() >= 4 && source.compare(0, 3, "Str") == 0) {
        char* end = nullptr;
        const long strategy = std::strtol(source.c_str() + 3, &end, 10);
        // "Str" with anything but a number names no strategy whose mode could waive the question.
        if (end == source.c_str() + 3) return true;
        if (strategy <= 0) return false;
        const int mode =
            settings ? settings->GetStrategyTradeSettings(static_cast<UINT>(strategy)).AutoSignal : 3;
        // Mode 3 asks for both sides, 1 only for buys, 2 only for sells, and another value for
        // neither; without settings 3 is assumed. "Str12" under mode 1 asks for a buy (direction
        // 1) but not for a sell.
        return mode == 3 || (mode == 1 && direction == 1) || (mode == 2 && direction == 2);
    }
    return !settings || settings->IsWarningOn("order");
}

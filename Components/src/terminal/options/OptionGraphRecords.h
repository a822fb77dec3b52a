#pragma once
// What the 2-D option graph plots: its curve groups (a modelled position under one valuation
// scenario and line look), the window's selection of positions and X-axis kind, the smile switches,
// and what the curves ask of the rest of the terminal.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/Types.h"

namespace QvDb2 {
class CDataSource;
}

struct SOptionCurveGroup {
    std::int64_t rowKey = 0;    // key of the position's DIDEDEZ_CALCOPTION row
    std::string positionName;   // I_POSITION_NAME_CALCOPTION
    std::string date;           // valuation date "dd.mm.yyyy"; empty: each row's own days to expiry
    double volatility = 25.0;   // percent
    double rate = 10.0;         // percent
    COLORREF firstColour = 0;   // the current P/L, Greek and margin curves
    COLORREF secondColour = 0;  // the P/L expiry curve
    int firstWidth = 1;
    int secondWidth = 2;
    int style = 0;  // pen style
};

// X-axis kinds of the window.
enum EOptionGraphAxis { kAxisPrice = 0, kAxisVolatility = 1, kAxisDays = 2 };

struct SOptionGraphPositions {
    std::vector<std::string> names;
    int axisKind = kAxisPrice;
    bool showPositionsPanel = false;
};

struct SVolatilityPanelFlags {
    bool last = true;
    bool bid = false;
    bool ask = false;
    bool call = true;
    bool put = true;
    bool fortsVolatility = false;
};

// One instrument row of a position as the margin library takes it.
struct SMarginPosition {
    bool futures = false;       // I_CALLPUT_CALCOPTION is 0
    std::int32_t quantity = 0;  // I_QUANTITY_CALCOPTION
    std::string shortName;      // I_SHORTNAME_CALCOPTION
    std::string emitent;        // I_EMITENT_CALCOPTION
    std::string baseContract;   // the futures itself, or the option's I_ROOT_CALCOPTION
    float secondPrice = 0;      // the base contract's prices as the library held them
    float firstPrice = 0;

    bool operator==(const SMarginPosition&) const = default;
};

// The least the margin curve needs of the margin library's client. The curve registers a part of
// its own while it asks and removes it after; the client leaves the calculator's part as it was.
class IOptionGraphMarginClient {
public:
    virtual ~IOptionGraphMarginClient() = default;
    virtual bool IsCreated() const = 0;
    virtual bool IsOpened() const = 0;
    virtual bool AddPart(const std::string& firm, const std::string& client) = 0;
    virtual bool RemovePart(const std::string& firm, const std::string& client) = 0;
    // The base contract's two price properties; false when the library does not know it.
    virtual bool GetFuturesValues(const std::string& baseContract, float& second, float& first) = 0;
    virtual bool AddPositions(const std::string& client, const std::vector<SMarginPosition>& positions) = 0;
    // Moves every base contract of the positions to the price and answers the part's total margin.
    virtual double GetMarginAtPrice(const std::string& client, double price,
                                    const std::vector<SMarginPosition>& positions) = 0;
    // The base contracts' prices as the records remember them.
    virtual void RestoreFuturesValues(const std::vector<SMarginPosition>& positions) = 0;
};

// What the curves read outside the tables. Every answer is taken anew at each build.
class IOptionGraphSources {
public:
    virtual ~IOptionGraphSources() = default;
    // The first server's tables; null when there is none.
    virtual QvDb2::CDataSource* GetDataSource() = 0;
    // The option model's volatility and rate (percent) of an underlying, when the settings have it.
    struct SModel {
        double volatility = 25.0;
        double rate = 10.0;
    };
    virtual std::optional<SModel> GetOptionModel(const std::string& emitent) = 0;
    // The minimum price step of the futures with that code on the futures market, when it is known.
    virtual std::optional<double> GetPriceStep(const std::string& code) = 0;
    // The last price of the futures with that code, when it is quoted.
    virtual std::optional<double> GetFuturesLast(const std::string& code) = 0;
    // Null without a margin library.
    virtual IOptionGraphMarginClient* GetMarginClient() = 0;
    // The firm code under which the curve registers its own part.
    virtual std::string GetMarginFirm() = 0;
};

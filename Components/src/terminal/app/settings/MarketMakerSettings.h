#pragma once
// The settings of one market-maker robot, copied whole between the robot, its window and the named
// configurations, and the named configurations' element of the settings file:
//   <MarketMaker><Save name="..."><attrs spread="..." .../></Save>...</MarketMaker>
// written only while a configuration exists. Doubles go with six decimals, whatever the locale.

#include <functional>
#include <map>
#include <string>

#include "platform/kernel/Types.h"

namespace Win32 {
class CConfigNode;
}

struct SMMSettings {
    SMMSettings() { SetDefaults(); }

    // The defaults, a fresh order reference among them; the period's times are today's.
    void SetDefaults();
    // Adds the child "attrs" with the 24 attributes.
    void Save(Win32::CConfigNode& node) const;
    // Reads the child "attrs"; an absent attribute keeps its field, an absent "attrs" keeps them all.
    void Load(const Win32::CConfigNode& node);
    // Why a robot cannot work with the record: the fields that do not hold, or empty.
    std::string Check() const;

    double spread;         // between the ask and the bid before rounding
    double spread_askbid;  // per cent of the spread above the reference price
    bool do_ask;
    std::int32_t asksize;  // lots
    bool do_bid;
    std::int32_t bidsize;
    std::int32_t max_ask_pos;  // a sell only while the position stays above minus this
    std::int32_t max_bid_pos;  // a buy only while the position stays below this
    // The daily working period in local time; only the hour, minute and second count.
    SYSTEMTIME time_from;
    SYSTEMTIME time_to;
    double price_step;  // the move of the reference price that requotes
    double mul;         // source price to destination price; 0: not entered
    std::string src_market;
    std::string src_instrument;  // short name
    std::string dest_market;
    std::string dest_instrument;  // short name
    std::int32_t client_code;
    std::string selected_account;
    std::string broker_ref;
    std::string orderref;  // carried by every order, I_ORDERREF of the orders table
    std::string name;      // of the configuration it was saved under or loaded from
};

// "MM_", the robot's number (none for 0) and nine digits of a source seeded once a run.
std::string MakeMarketMakerReference(int robotNumber);

// By name, byte-wise.
using MarketMakerConfigurations = std::map<std::string, SMMSettings>;

// Nothing while the map is empty.
void SaveMarketMakerConfigurations(const MarketMakerConfigurations& configurations, Win32::CConfigNode& root);
// The "Save" children of the root's "MarketMaker" in document order; one without "name" is
// "unknown", two of one name fill one record. A record that does not hold is left out and told to
// `skipped` with why; the entry keeps what it had. Entries of other names stay.
void LoadMarketMakerConfigurations(
    MarketMakerConfigurations& configurations, const Win32::CConfigNode& root,
    const std::function<void(const std::string& name, const std::string& why)>& skipped);

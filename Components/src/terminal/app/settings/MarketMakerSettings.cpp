/*
 * Keeps the market-maker robot's settings: defaults, storage in configuration nodes and
 * validation. Saving writes one "Save" element per named configuration, with the values in an
 * "attrs" child. Loading overlays the stored values on an existing or new record, runs Check, and
 * puts the record into the map only when it passes. Load itself rejects nothing, so another caller
 * of it has to run Check as well.
 */
#include "terminal/app/settings/MarketMakerSettings.h"

#include <cmath>
#include <cstdio>
#include <random>

#include "platform/kernel/Time.h"
#include "terminal/foundation/ConfigNode.h"

namespace {

// Takes today's local date and replaces the time, since SYSTEMTIME always carries both.
SYSTEMTIME TodayAt(WORD hour, WORD minute, WORD second) {
    SYSTEMTIME time{};
    GetLocalTime(&time);
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    time.wMilliseconds = 0;
    return time;
}

// Only hour, minute and second are stored. After a load the date is whatever the record held
// before, so it carries no meaning from the file.
void SaveTime(Win32::CConfigNode& node, const char* prefix, const SYSTEMTIME& time) {
    const std::string name = prefix;
    node.SetAttributeInt((name + "_h").c_str(), time.wHour);
    node.SetAttributeInt((name + "_m").c_str(), time.wMinute);
    node.SetAttributeInt((name + "_s").c_str(), time.wSecond);
}

// A value no 16-bit part holds reads as one that no time of day has, so the record's check finds it.
WORD TimePart(const Win32::CConfigNode& node, const std::string& name, WORD value) {
    const int read = node.GetAttributeInt(name.c_str(), value);
    // A plain cast would wrap: 65546 would become 10 and pass as a valid hour. As 0xFFFF it fails
    // IsTimeOfDay instead.
    return read < 0 || read > 0xFFFF ? WORD{0xFFFF} : static_cast<WORD>(read);
}

void LoadTime(const Win32::CConfigNode& node, const char* prefix, SYSTEMTIME& time) {
    const std::string name = prefix;
    time.wHour = TimePart(node, name + "_h", time.wHour);
    time.wMinute = TimePart(node, name + "_m", time.wMinute);
    time.wSecond = TimePart(node, name + "_s", time.wSecond);
}

// The parts are unsigned, so only the upper bounds need testing.
bool IsTimeOfDay(const SYSTEMTIME& time) { return time.wHour < 24 && time.wMinute < 60 && time.wSecond < 60; }

// Offers the current value as the default, so an absent attribute leaves the text unchanged.
void Text(const Win32::CConfigNode& node, const char* name, std::string& value) {
    value = node.GetAttribute(name, value.c_str());
}

}  // namespace

// Robot 7 with the drawn value 42 gives "MM_7000000042"; with a number of 0 or less it is
// "MM_000000042". The generator is seeded once and continues between calls. References differ by
// chance only, as nothing compares them with earlier ones.
std::string MakeMarketMakerReference(int robotNumber) {
    static std::mt19937 source{std::random_device{}()};
    // The longest text has 3 characters of prefix, 10 digits of robot number and 9 of value, which
    // with the terminator is 23 bytes.
    char text[32];
    const unsigned value = std::uniform_int_distribution<unsigned>(0, 999999999)(source);
    if (robotNumber > 0)
        std::snprintf(text, sizeof text, "MM_%d%09u", robotNumber, value);
    else
        std::snprintf(text, sizeof text, "MM_%09u", value);
    return text;
}

void SMMSettings::SetDefaults() {
    spread = 100.0;
    spread_askbid = 50.0;
    do_ask = true;
    asksize = 20;
    do_bid = true;
    bidsize = 20;
    max_ask_pos = 100;
    max_bid_pos = 100;
    time_from = TodayAt(10, 0, 0);
    time_to = TodayAt(23, 59, 59);
    price_step = 10.0;
    mul = 0.0;
    src_market.clear();
    src_instrument.clear();
    dest_market.clear();
    dest_instrument.clear();
    client_code = 0;
    selected_account.clear();
    broker_ref.clear();
    // Drawn anew on each call, so two records set to defaults normally carry different references.
    orderref = MakeMarketMakerReference(0);
    name.clear();
}

// The configuration's name is not among these attributes; SaveMarketMakerConfigurations writes it
// on the enclosing element. The attribute names must match those in Load, or a value silently
// returns to its default.
void SMMSettings::Save(Win32::CConfigNode& node) const {
    Win32::CConfigNode& attrs = *node.AddChild("attrs");
    attrs.SetAttributeDouble("spread", spread);
    attrs.SetAttributeDouble("spread_askbid", spread_askbid);
    attrs.SetAttributeDouble("price_step", price_step);
    attrs.SetAttributeDouble("mul", mul);
    attrs.SetAttributeInt("do_ask", do_ask ? 1 : 0);
    attrs.SetAttributeInt("asksize", asksize);
    attrs.SetAttributeInt("do_bid", do_bid ? 1 : 0);
    attrs.SetAttributeInt("bidsize", bidsize);
    attrs.SetAttributeInt("client_code", client_code);
    attrs.SetAttributeInt("max_ask_pos", max_ask_pos);
    attrs.SetAttributeInt("max_bid_pos", max_bid_pos);
    attrs.SetAttribute("src_market", src_market.c_str());
    attrs.SetAttribute("src_instrument", src_instrument.c_str());
    attrs.SetAttribute("dest_market", dest_market.c_str());
    attrs.SetAttribute("dest_instrument", dest_instrument.c_str());
    attrs.SetAttribute("selected_account", selected_account.c_str());
    attrs.SetAttribute("broker_ref", broker_ref.c_str());
    attrs.SetAttribute("orderref", orderref.c_str());
    SaveTime(attrs, "time_from", time_from);
    SaveTime(attrs, "time_to", time_to);
}

// Each current value serves as the default for its attribute, so a file lacking some attributes
// changes only the others. Without an "attrs" child the record stays as it was.
void SMMSettings::Load(const Win32::CConfigNode& node) {
    const Win32::CConfigNode* attrs = node.FindChild("attrs");
    if (!attrs) return;
    spread = attrs->GetAttributeDouble("spread", spread);
    spread_askbid = attrs->GetAttributeDouble("spread_askbid", spread_askbid);
    price_step = attrs->GetAttributeDouble("price_step", price_step);
    mul = attrs->GetAttributeDouble("mul", mul);
    do_ask = attrs->GetAttributeInt("do_ask", do_ask ? 1 : 0) != 0;
    asksize = attrs->GetAttributeInt("asksize", asksize);
    do_bid = attrs->GetAttributeInt("do_bid", do_bid ? 1 : 0) != 0;
    bidsize = attrs->GetAttributeInt("bidsize", bidsize);
    client_code = attrs->GetAttributeInt("client_code", client_code);
    max_ask_pos = attrs->GetAttributeInt("max_ask_pos", max_ask_pos);
    max_bid_pos = attrs->GetAttributeInt("max_bid_pos", max_bid_pos);
    Text(*attrs, "src_market", src_market);
    Text(*attrs, "src_instrument", src_instrument);
    Text(*attrs, "dest_market", dest_market);
    Text(*attrs, "dest_instrument", dest_instrument);
    Text(*attrs, "selected_account", selected_account);
    Text(*attrs, "broker_ref", broker_ref);
    Text(*attrs, "orderref", orderref);
    LoadTime(*attrs, "time_from", time_from);
    LoadTime(*attrs, "time_to", time_to);
}

// Returns the names of the failing fields, or an empty string when all hold. An asksize of 0 with
// an hour of 24 in time_from gives "asksize, time_from".
std::string SMMSettings::Check() const {
    std::string why;
    // The first argument is the condition that must hold; the field is noted when it does not.
    const auto fails = [&why](bool holds, const char* field) {
        if (holds) return;
        if (!why.empty()) why += ", ";
        why += field;
    };
    fails(std::isfinite(spread) && spread >= 0, "spread");
    // Needs no isfinite: NaN fails both comparisons and infinity fails one of them.
    fails(spread_askbid >= 0 && spread_askbid <= 100, "spread_askbid");
    fails(std::isfinite(price_step), "price_step");
    fails(std::isfinite(mul), "mul");
    fails(asksize >= 1, "asksize");
    fails(bidsize >= 1, "bidsize");
    fails(IsTimeOfDay(time_from), "time_from");
    fails(IsTimeOfDay(time_to), "time_to");
    return why;
}

void SaveMarketMakerConfigurations(const MarketMakerConfigurations& configurations,
                                   Win32::CConfigNode& root) {
    // With nothing to save, no "MarketMaker" element is added, and the loader takes its absence as
    // nothing to load.
    if (configurations.empty()) return;
    Win32::CConfigNode& element = *root.AddChild("MarketMaker");
    for (const auto& [name, settings] : configurations) {
        Win32::CConfigNode& save = *element.AddChild("Save");
        // The map's key is written, not the record's own name member, and the loader sets that
        // member from it.
        save.SetAttribute("name", name.c_str());
        settings.Save(save);
    }
}

// Merges into the given map: configurations that the file does not mention stay.
void LoadMarketMakerConfigurations(
    MarketMakerConfigurations& configurations, const Win32::CConfigNode& root,
    const std::function<void(const std::string& name, const std::string& why)>& skipped) {
    const Win32::CConfigNode* element = root.FindChild("MarketMaker");
    if (!element) return;
    for (int i = 0; i < element->GetChildCount(); ++i) {
        const Win32::CConfigNode& save = *element->GetChild(i);
        if (std::string(save.GetName()) != "Save") continue;
        // Elements without a name all share the entry "unknown", each laid over the one before.
        const std::string name = save.GetAttribute("name", "unknown");
        const auto found = configurations.find(name);
        // Works on a copy, so a record that fails the check leaves the stored configuration
        // untouched. When a name occurs twice in the file, the second starts from the first and
        // replaces only the attributes it has.
        SMMSettings record = found == configurations.end() ? SMMSettings() : found->second;
        record.Load(save);
        record.name = name;
        if (const std::string why = record.Check(); !why.empty()) {
            // The callback may be empty; a bad record is then passed over without notice, and
            // loading goes on with the next.
            if (skipped) skipped(name, why);
            continue;
        }
        configurations[name] = record;
    }
}

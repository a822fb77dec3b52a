#include "terminal/app/settings/StrategyTradeParams.h"

#include "terminal/foundation/ConfigNode.h"

namespace {

constexpr std::string_view kOptionsBoard = "PSOP";

bool ReadBool(const Win32::CConfigNode& element, const char* name, bool absent) {
    return element.GetAttributeInt(name, absent ? 1 : 0) != 0;
}

}  // namespace

int SStrategyTradeParams::GetOrderType(std::string_view marketCode) const {
    return marketCode == kOptionsBoard ? OptionOrderType : OrderType;
}

double SStrategyTradeParams::GetPricePercent(std::string_view marketCode) const {
    return marketCode == kOptionsBoard ? OptionPerc : PricePerc;
}

void SStrategyTradeParams::Read(const Win32::CConfigNode& e) {
    AutoSignal = e.GetAttributeInt("AutoSignal", 0);
    OrderType = e.GetAttributeInt("OrderType", 0);
    OptionOrderType = e.GetAttributeInt("OptionOrderType", 0);
    PricePerc = e.GetAttributeDouble("PricePerc", 1.0);
    OptionPerc = e.GetAttributeDouble("OptionPerc", 30.0);
    SlipageQuota = e.GetAttributeDouble("SlipageQuota", 1.0);
    TimeOut = ReadBool(e, "TimeOut", false);
    AutoSynch = ReadBool(e, "AutoSynch", false);
    SendAfter = e.GetAttributeInt("SendAfter", 300);
    WaitForDrop = e.GetAttributeInt("WaitForDrop", 30);
    CheckSynch = e.GetAttributeInt("CheckSynch", 120);
    // Compared as unsigned: a negative value stays as read.
    if (static_cast<unsigned>(CheckSynch) < 10) CheckSynch = 120;
    BlockSynch = e.GetAttributeInt("BlockSynch", 10);
    PlayAlarm = ReadBool(e, "PlayAlarm", false);
    UseLast = ReadBool(e, "UseLast", false);
    LastIndentGiven = e.HasAttribute("UseLastIndent");
    UseLastIndent = e.GetAttributeDouble("UseLastIndent", 0.0);
    SeparateOrders = ReadBool(e, "SeparateOrders", false);
    SeparateMaxVol = e.GetAttributeInt("SeparateMaxVol", 50);
    SeparateCurVol = e.GetAttributeInt("SeparateCurVol", 10);
    SeparateTime = e.GetAttributeInt("SeparateTime", 200);
}

void SStrategyTradeParams::Write(Win32::CConfigNode& e) const {
    e.SetAttributeInt("AutoSignal", AutoSignal);
    e.SetAttributeInt("OrderType", OrderType);
    e.SetAttributeInt("OptionOrderType", OptionOrderType);
    e.SetAttributeDouble("PricePerc", PricePerc);
    e.SetAttributeDouble("OptionPerc", OptionPerc);
    e.SetAttributeDouble("SlipageQuota", SlipageQuota);
    e.SetAttributeInt("TimeOut", TimeOut ? 1 : 0);
    e.SetAttributeInt("AutoSynch", AutoSynch ? 1 : 0);
    e.SetAttributeInt("SendAfter", SendAfter);
    e.SetAttributeInt("WaitForDrop", WaitForDrop);
    e.SetAttributeInt("CheckSynch", CheckSynch);
    e.SetAttributeInt("BlockSynch", BlockSynch);
    e.SetAttributeInt("PlayAlarm", PlayAlarm ? 1 : 0);
    e.SetAttributeInt("UseLast", UseLast ? 1 : 0);
    e.SetAttributeDouble("UseLastIndent", UseLastIndent);
    e.SetAttributeInt("SeparateOrders", SeparateOrders ? 1 : 0);
    e.SetAttributeInt("SeparateMaxVol", SeparateMaxVol);
    e.SetAttributeInt("SeparateCurVol", SeparateCurVol);
    e.SetAttributeInt("SeparateTime", SeparateTime);
}

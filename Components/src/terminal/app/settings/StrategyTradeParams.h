#pragma once
// The trade parameters of one automatic or operating strategy, kept in the settings under the
// strategy's identifier. A new record (Init) and one read from a "Strategy" element without the
// attribute start from different values: stored files rely on the read ones, so both stay.

#include <string_view>

namespace Win32 {
class CConfigNode;
}

struct SStrategyTradeParams {
    int AutoSignal = 0;
    int OrderType = 2;
    int OptionOrderType = 0;
    double PricePerc = 0.1;
    double OptionPerc = -30.0;
    double SlipageQuota = 0.0;
    bool TimeOut = true;
    bool AutoSynch = false;
    bool PlayAlarm = false;
    int SendAfter = 30;
    int WaitForDrop = 5;
    int CheckSynch = 120;
    int BlockSynch = 10;
    bool UseLast = false;
    double UseLastIndent = 0.0;
    // Whether the element named an indent; not written.
    bool LastIndentGiven = false;
    bool SeparateOrders = false;
    int SeparateMaxVol = 50;
    int SeparateCurVol = 10;
    int SeparateTime = 200;

    void Init() { *this = SStrategyTradeParams(); }

    // The option values for the options board "PSOP" (exactly that code), the others for the rest.
    int GetOrderType(std::string_view marketCode) const;
    double GetPricePercent(std::string_view marketCode) const;

    // The attributes of a "Strategy" element other than Id; absent ones take their reading defaults.
    void Read(const Win32::CConfigNode& element);
    void Write(Win32::CConfigNode& element) const;
};

/*
 * Holds the process-wide settings for the indicators: the compatibility mode, the unstable periods
 * and the candle settings, along with the texts for return codes. Setters check their arguments
 * before they store anything, so a rejected call changes nothing. The two Current methods copy the
 * shared state into a local object, which later setter calls do not alter. Static initialisation
 * already puts the defaults in place, and TA_Initialize brings them back.
 */
#include "platform/talib/Defs.h"

#include <array>
#include <atomic>
#include <mutex>

#include "platform/talib/patterns/Candles.h"
#include "platform/talib/Internal.h"

namespace {

std::atomic<int> g_compatibility{TA_COMPATIBILITY_DEFAULT};
// TA_FUNC_UNST_ALL is both the number of slots and the id that means all of them, so it must never
// be used as an index.
std::atomic<unsigned int> g_unstable[TA_FUNC_UNST_ALL];
constexpr unsigned int kMaxUnstablePeriod = 1u << 28;

// Rows are looked up by setting type, so their order must follow the values of
// TA_CandleSettingType.
constexpr std::array<TA_CandleSetting, TA_AllCandleSettings> kCandleDefaults = {{
    {TA_BodyLong, TA_RangeType_RealBody, 10, 1.0},
    {TA_BodyVeryLong, TA_RangeType_RealBody, 10, 3.0},
    {TA_BodyShort, TA_RangeType_RealBody, 10, 1.0},
    {TA_BodyDoji, TA_RangeType_HighLow, 10, 0.1},
    {TA_ShadowLong, TA_RangeType_RealBody, 0, 1.0},
    {TA_ShadowVeryLong, TA_RangeType_RealBody, 0, 2.0},
    {TA_ShadowShort, TA_RangeType_Shadows, 10, 1.0},
    {TA_ShadowVeryShort, TA_RangeType_HighLow, 10, 0.1},
    {TA_Near, TA_RangeType_HighLow, 5, 0.2},
    {TA_Far, TA_RangeType_HighLow, 5, 0.6},
    {TA_Equal, TA_RangeType_HighLow, 5, 0.05},
}};
// The largest averaging period: a look-back adds it to a few bars and stays far from overflow.
constexpr int kMaxCandlePeriod = 100000;

// A setting is three values that must be read together, hence the lock.
std::mutex g_candleLock;
std::array<TA_CandleSetting, TA_AllCandleSettings> g_candles = kCandleDefaults;

struct SCodeText {
    TA_RetCode code;
    TA_RetCodeInfo info;
};

// A code without a row is reported as TA_UNKNOWN_ERR, so a new return code needs a row here.
const SCodeText kCodeTexts[] = {
    {TA_SUCCESS, {"TA_SUCCESS", "No error"}},
    {TA_LIB_NOT_INITIALIZE, {"TA_LIB_NOT_INITIALIZE", "TA_Initialize was not sucessfully called"}},
    {TA_BAD_PARAM, {"TA_BAD_PARAM", "A parameter is out of range"}},
    {TA_ALLOC_ERR, {"TA_ALLOC_ERR", "Possibly out-of-memory"}},
    {TA_GROUP_NOT_FOUND, {"TA_GROUP_NOT_FOUND", "No Info"}},
    {TA_FUNC_NOT_FOUND, {"TA_FUNC_NOT_FOUND", "No Info"}},
    {TA_INVALID_HANDLE, {"TA_INVALID_HANDLE", "No Info"}},
    {TA_INVALID_PARAM_HOLDER, {"TA_INVALID_PARAM_HOLDER", "No Info"}},
    {TA_INVALID_PARAM_HOLDER_TYPE, {"TA_INVALID_PARAM_HOLDER_TYPE", "No Info"}},
    {TA_INVALID_PARAM_FUNCTION, {"TA_INVALID_PARAM_FUNCTION", "No Info"}},
    {TA_INPUT_NOT_ALL_INITIALIZE, {"TA_INPUT_NOT_ALL_INITIALIZE", "No Info"}},
    {TA_OUTPUT_NOT_ALL_INITIALIZE, {"TA_OUTPUT_NOT_ALL_INITIALIZE", "No Info"}},
    {TA_OUT_OF_RANGE_START_INDEX, {"TA_OUT_OF_RANGE_START_INDEX", "No Info"}},
    {TA_OUT_OF_RANGE_END_INDEX, {"TA_OUT_OF_RANGE_END_INDEX", "No Info"}},
    {TA_INVALID_LIST_TYPE, {"TA_INVALID_LIST_TYPE", "No Info"}},
    {TA_BAD_OBJECT, {"TA_BAD_OBJECT", "No Info"}},
    {TA_NOT_SUPPORTED, {"TA_NOT_SUPPORTED", "No Info"}},
    {TA_INTERNAL_ERROR, {"TA_INTERNAL_ERROR", "No Info"}},
};

}  // namespace

namespace talib {

Settings Settings::Current() {
    Settings s;
    s.compatibility = static_cast<TA_Compatibility>(g_compatibility.load(std::memory_order_relaxed));
    // Each load is atomic by itself, but the set is not one snapshot: a setter running at the same
    // time may show in some slots and not in others.
    for (int i = 0; i < TA_FUNC_UNST_ALL; ++i) s.unstable[i] = g_unstable[i].load(std::memory_order_relaxed);
    return s;
}

CandleSettings CandleSettings::Current() {
    CandleSettings s;
    const std::lock_guard lock(g_candleLock);
    // The whole table is copied under the lock, so the caller can read its copy without holding
    // it.
    s.settings = g_candles;
    return s;
}

}  // namespace talib

TA_RetCode TA_Initialize() {
    g_compatibility.store(TA_COMPATIBILITY_DEFAULT);
    for (auto& period : g_unstable) period.store(0);
    // The callee takes g_candleLock, which is not recursive, so it must not be held here.
    return TA_RestoreCandleDefaultSettings(TA_AllCandleSettings);
}

TA_RetCode TA_Shutdown() { return TA_SUCCESS; }

void TA_SetRetCodeInfo(TA_RetCode code, TA_RetCodeInfo* info) {
    if (info == nullptr) return;
    for (const auto& entry : kCodeTexts) {
        if (entry.code == code) {
            *info = entry.info;
            return;
        }
    }
    *info = {"TA_UNKNOWN_ERR", "Unknown Error"};
}

TA_RetCode TA_SetCompatibility(TA_Compatibility value) {
    if (value != TA_COMPATIBILITY_DEFAULT && value != TA_COMPATIBILITY_METASTOCK) return TA_BAD_PARAM;
    g_compatibility.store(value);
    return TA_SUCCESS;
}

TA_Compatibility TA_GetCompatibility() { return static_cast<TA_Compatibility>(g_compatibility.load()); }

TA_RetCode TA_SetUnstablePeriod(TA_FuncUnstId id, unsigned int unstablePeriod) {
    // Look-backs add it up to three times to a period; past this they would overflow an int.
    if (unstablePeriod > kMaxUnstablePeriod) return TA_BAD_PARAM;
    // This case has to come before the range check, which lets TA_FUNC_UNST_ALL through; as an
    // index it would be one past the end.
    if (id == TA_FUNC_UNST_ALL) {
        for (auto& period : g_unstable) period.store(unstablePeriod);
        return TA_SUCCESS;
    }
    if (id < 0 || id > TA_FUNC_UNST_ALL) return TA_BAD_PARAM;
    g_unstable[id].store(unstablePeriod);
    return TA_SUCCESS;
}

unsigned int TA_GetUnstablePeriod(TA_FuncUnstId id) {
    // An id outside the table, TA_FUNC_UNST_ALL included, reads as 0, the same as a period that
    // was never set.
    if (id < 0 || id >= TA_FUNC_UNST_ALL) return 0;
    return g_unstable[id].load();
}

TA_RetCode TA_SetCandleSettings(TA_CandleSettingType settingType, TA_RangeType rangeType, int avgPeriod,
                                double factor) {
    // TA_AllCandleSettings is refused here, while the restore function accepts it. An avgPeriod of
    // 0 is valid and occurs in the defaults; factor is stored as given.
    if (settingType < 0 || settingType >= TA_AllCandleSettings) return TA_BAD_PARAM;
    if (rangeType < TA_RangeType_RealBody || rangeType > TA_RangeType_Shadows) return TA_BAD_PARAM;
    if (avgPeriod < 0 || avgPeriod > kMaxCandlePeriod) return TA_BAD_PARAM;
    const std::lock_guard lock(g_candleLock);
    g_candles[settingType] = {settingType, rangeType, avgPeriod, factor};
    return TA_SUCCESS;
}

TA_RetCode TA_RestoreCandleDefaultSettings(TA_CandleSettingType settingType) {
    if (settingType < 0 || settingType > TA_AllCandleSettings) return TA_BAD_PARAM;
    const std::lock_guard lock(g_candleLock);
    if (settingType == TA_AllCandleSettings)
        g_candles = kCandleDefaults;
    else
        g_candles[settingType] = kCandleDefaults[settingType];
    return TA_SUCCESS;
}

const char* TA_GetVersionString() { return "0.4.0 (Tessamar)"; }

#pragma once
// The common part of the technical-analysis library: value types, result codes and their texts, the
// moving-average codes, and the process-wide settings (compatibility, unstable periods, candle settings).
//
// Every function reads the settings once when it is called and keeps that snapshot for the whole
// computation, composite functions included, so a computation never sees a setting change half-way and
// several threads may compute at once.

#include <climits>

using TA_Real = double;
using TA_Integer = int;

enum TA_RetCode {
    TA_SUCCESS = 0,
    TA_LIB_NOT_INITIALIZE = 1,
    TA_BAD_PARAM = 2,
    TA_ALLOC_ERR = 3,
    TA_GROUP_NOT_FOUND = 4,
    TA_FUNC_NOT_FOUND = 5,
    TA_INVALID_HANDLE = 6,
    TA_INVALID_PARAM_HOLDER = 7,
    TA_INVALID_PARAM_HOLDER_TYPE = 8,
    TA_INVALID_PARAM_FUNCTION = 9,
    TA_INPUT_NOT_ALL_INITIALIZE = 10,
    TA_OUTPUT_NOT_ALL_INITIALIZE = 11,
    TA_OUT_OF_RANGE_START_INDEX = 12,
    TA_OUT_OF_RANGE_END_INDEX = 13,
    TA_INVALID_LIST_TYPE = 14,
    TA_BAD_OBJECT = 15,
    TA_NOT_SUPPORTED = 16,
    TA_INTERNAL_ERROR = 5000,
    TA_UNKNOWN_ERR = 0xFFFF
};

struct TA_RetCodeInfo {
    const char* enumStr;  // "TA_BAD_PARAM"
    const char* infoStr;  // "A parameter is out of range"
};

// An optional input given as one of these takes the function's default value.
constexpr TA_Integer TA_INTEGER_DEFAULT = INT_MIN;
constexpr TA_Real TA_REAL_DEFAULT = -4e37;
constexpr TA_Integer TA_INTEGER_MIN = INT_MIN + 1;
constexpr TA_Integer TA_INTEGER_MAX = INT_MAX;
constexpr TA_Real TA_REAL_MIN = -3e37;
constexpr TA_Real TA_REAL_MAX = 3e37;

enum TA_MAType : int {
    TA_MAType_SMA = 0,
    TA_MAType_EMA = 1,
    TA_MAType_WMA = 2,
    TA_MAType_DEMA = 3,
    TA_MAType_TEMA = 4,
    TA_MAType_TRIMA = 5,
    TA_MAType_KAMA = 6,
    TA_MAType_MAMA = 7,
    TA_MAType_T3 = 8
};

// Default: an EMA starts from the simple average of its first period. Metastock: from the first value
// of the input array, carried forward over everything before the first output.
enum TA_Compatibility { TA_COMPATIBILITY_DEFAULT = 0, TA_COMPATIBILITY_METASTOCK = 1 };

// Functions whose value at a bar depends on all bars before it. Their look-back grows by the unstable
// period set for them, which strips that many more leading values (0 by default).
enum TA_FuncUnstId {
    TA_FUNC_UNST_ADX,
    TA_FUNC_UNST_ADXR,
    TA_FUNC_UNST_ATR,
    TA_FUNC_UNST_CMO,
    TA_FUNC_UNST_DX,
    TA_FUNC_UNST_EMA,
    TA_FUNC_UNST_HT_DCPERIOD,
    TA_FUNC_UNST_HT_DCPHASE,
    TA_FUNC_UNST_HT_PHASOR,
    TA_FUNC_UNST_HT_SINE,
    TA_FUNC_UNST_HT_TRENDLINE,
    TA_FUNC_UNST_HT_TRENDMODE,
    TA_FUNC_UNST_KAMA,
    TA_FUNC_UNST_MAMA,
    TA_FUNC_UNST_MFI,
    TA_FUNC_UNST_MINUS_DI,
    TA_FUNC_UNST_MINUS_DM,
    TA_FUNC_UNST_NATR,
    TA_FUNC_UNST_PLUS_DI,
    TA_FUNC_UNST_PLUS_DM,
    TA_FUNC_UNST_RSI,
    TA_FUNC_UNST_STOCHRSI,
    TA_FUNC_UNST_T3,
    TA_FUNC_UNST_ALL,
    TA_FUNC_UNST_NONE = -1
};

// The candle settings: what "long", "short", "near" and the rest mean to the pattern functions. A candle's
// part is compared with the factor times the average range of its setting's kind over the avgPeriod
// candles before it (the candle's own range when avgPeriod is 0; half of it for the shadows).
enum TA_RangeType { TA_RangeType_RealBody, TA_RangeType_HighLow, TA_RangeType_Shadows };

enum TA_CandleSettingType {
    TA_BodyLong,
    TA_BodyVeryLong,
    TA_BodyShort,
    TA_BodyDoji,
    TA_ShadowLong,
    TA_ShadowVeryLong,
    TA_ShadowShort,
    TA_ShadowVeryShort,
    TA_Near,
    TA_Far,
    TA_Equal,
    TA_AllCandleSettings
};

struct TA_CandleSetting {
    TA_CandleSettingType settingType;
    TA_RangeType rangeType;
    int avgPeriod;
    double factor;
};

extern "C" {

// Resets the settings to their defaults. The functions work without it; it is kept for callers that
// follow the published start-up sequence.
TA_RetCode TA_Initialize();
TA_RetCode TA_Shutdown();

// The code's name and text; an unknown code gives "TA_UNKNOWN_ERR".
void TA_SetRetCodeInfo(TA_RetCode code, TA_RetCodeInfo* info);

TA_RetCode TA_SetCompatibility(TA_Compatibility value);
TA_Compatibility TA_GetCompatibility();

// TA_FUNC_UNST_ALL sets every function's period at once.
TA_RetCode TA_SetUnstablePeriod(TA_FuncUnstId id, unsigned int unstablePeriod);
unsigned int TA_GetUnstablePeriod(TA_FuncUnstId id);

// A period from 0 to 100000 and a known range type; TA_AllCandleSettings restores every setting.
TA_RetCode TA_SetCandleSettings(TA_CandleSettingType settingType, TA_RangeType rangeType, int avgPeriod,
                                double factor);
TA_RetCode TA_RestoreCandleDefaultSettings(TA_CandleSettingType settingType);

const char* TA_GetVersionString();
}

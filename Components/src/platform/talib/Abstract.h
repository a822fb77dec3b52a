#pragma once
// The abstract interface: every function described by data (its group, hint, inputs, optional inputs
// with their ranges and defaults, outputs) and called through a parameter holder, so that pickers and
// indicator engines need no knowledge of single functions.
//
// The records handed out are the library's own static tables: the caller neither copies nor frees them.
// Every function of every group is listed and computed.

#include "platform/talib/Defs.h"

extern "C" {

struct TA_StringTable {
    unsigned int size;
    const char** string;
    void* hiddenData;
};

using TA_FuncHandle = unsigned int;

using TA_FuncFlags = int;
constexpr TA_FuncFlags TA_FUNC_FLG_OVERLAP = 0x01000000;   // drawn over the price
constexpr TA_FuncFlags TA_FUNC_FLG_VOLUME = 0x04000000;    // on the scale of the volume
constexpr TA_FuncFlags TA_FUNC_FLG_UNST_PER = 0x08000000;  // has an unstable period
constexpr TA_FuncFlags TA_FUNC_FLG_CANDLESTICK = 0x10000000;

struct TA_FuncInfo {
    const char* name;
    const char* group;
    const char* hint;
    const char* camelCaseName;
    TA_FuncFlags flags;
    unsigned int nbInput;
    unsigned int nbOptInput;
    unsigned int nbOutput;
    const TA_FuncHandle* handle;
};

enum TA_InputParameterType { TA_Input_Price, TA_Input_Real, TA_Input_Integer };
enum TA_OptInputParameterType {
    TA_OptInput_RealRange,
    TA_OptInput_RealList,
    TA_OptInput_IntegerRange,
    TA_OptInput_IntegerList
};
enum TA_OutputParameterType { TA_Output_Real, TA_Output_Integer };

// The price components a price input needs.
using TA_InputFlags = int;
constexpr TA_InputFlags TA_IN_PRICE_OPEN = 0x01;
constexpr TA_InputFlags TA_IN_PRICE_HIGH = 0x02;
constexpr TA_InputFlags TA_IN_PRICE_LOW = 0x04;
constexpr TA_InputFlags TA_IN_PRICE_CLOSE = 0x08;
constexpr TA_InputFlags TA_IN_PRICE_VOLUME = 0x10;
constexpr TA_InputFlags TA_IN_PRICE_OPENINTEREST = 0x20;
constexpr TA_InputFlags TA_IN_PRICE_TIMESTAMP = 0x40;

using TA_OptInputFlags = int;
constexpr TA_OptInputFlags TA_OPTIN_IS_PERCENT = 0x00100000;
constexpr TA_OptInputFlags TA_OPTIN_IS_DEGREE = 0x00200000;
constexpr TA_OptInputFlags TA_OPTIN_IS_CURRENCY = 0x00400000;
constexpr TA_OptInputFlags TA_OPTIN_ADVANCED = 0x01000000;

// How an output is best drawn.
using TA_OutputFlags = int;
constexpr TA_OutputFlags TA_OUT_LINE = 0x00000001;
constexpr TA_OutputFlags TA_OUT_DOT_LINE = 0x00000002;
constexpr TA_OutputFlags TA_OUT_DASH_LINE = 0x00000004;
constexpr TA_OutputFlags TA_OUT_DOT = 0x00000008;
constexpr TA_OutputFlags TA_OUT_HISTO = 0x00000010;
constexpr TA_OutputFlags TA_OUT_PATTERN_BOOL = 0x00000020;
constexpr TA_OutputFlags TA_OUT_PATTERN_BULL_BEAR = 0x00000040;
constexpr TA_OutputFlags TA_OUT_PATTERN_STRENGTH = 0x00000080;
constexpr TA_OutputFlags TA_OUT_POSITIVE = 0x00000100;
constexpr TA_OutputFlags TA_OUT_NEGATIVE = 0x00000200;
constexpr TA_OutputFlags TA_OUT_ZERO = 0x00000400;
constexpr TA_OutputFlags TA_OUT_UPPER_LIMIT = 0x00000800;
constexpr TA_OutputFlags TA_OUT_LOWER_LIMIT = 0x00001000;

struct TA_RealRange {
    TA_Real min;
    TA_Real max;
    TA_Integer precision;  // digits after the decimal point an editor offers
    TA_Real suggested_start;
    TA_Real suggested_end;
    TA_Real suggested_increment;
};

struct TA_IntegerRange {
    TA_Integer min;
    TA_Integer max;
    TA_Integer suggested_start;
    TA_Integer suggested_end;
    TA_Integer suggested_increment;
};

struct TA_RealDataPair {
    TA_Real value;
    const char* string;
};

struct TA_IntegerDataPair {
    TA_Integer value;
    const char* string;
};

struct TA_RealList {
    const TA_RealDataPair* data;
    unsigned int nbElement;
};

struct TA_IntegerList {
    const TA_IntegerDataPair* data;
    unsigned int nbElement;
};

struct TA_InputParameterInfo {
    TA_InputParameterType type;
    const char* paramName;
    TA_InputFlags flags;
};

struct TA_OptInputParameterInfo {
    TA_OptInputParameterType type;
    const char* paramName;
    TA_OptInputFlags flags;
    const char* displayName;
    const void* dataSet;  // TA_RealRange, TA_RealList, TA_IntegerRange or TA_IntegerList by type
    TA_Real defaultValue;
    const char* hint;
    const char* helpFile;
};

struct TA_OutputParameterInfo {
    TA_OutputParameterType type;
    const char* paramName;
    TA_OutputFlags flags;
};

struct TA_ParamHolder {
    void* hiddenData;
};

// Group names, in the published order; and the function names of one group, in alphabetical order.
TA_RetCode TA_GroupTableAlloc(TA_StringTable** table);
TA_RetCode TA_GroupTableFree(TA_StringTable* table);
TA_RetCode TA_FuncTableAlloc(const char* group, TA_StringTable** table);
TA_RetCode TA_FuncTableFree(TA_StringTable* table);

// Names are case-sensitive ("SMA").
TA_RetCode TA_GetFuncHandle(const char* name, const TA_FuncHandle** handle);
TA_RetCode TA_GetFuncInfo(const TA_FuncHandle* handle, const TA_FuncInfo** funcInfo);

using TA_CallForEachFunc = void (*)(const TA_FuncInfo* funcInfo, void* opaqueData);
TA_RetCode TA_ForEachFunc(TA_CallForEachFunc functionToCall, void* opaqueData);

TA_RetCode TA_GetInputParameterInfo(const TA_FuncHandle* handle, unsigned int paramIndex,
                                    const TA_InputParameterInfo** info);
TA_RetCode TA_GetOptInputParameterInfo(const TA_FuncHandle* handle, unsigned int paramIndex,
                                       const TA_OptInputParameterInfo** info);
TA_RetCode TA_GetOutputParameterInfo(const TA_FuncHandle* handle, unsigned int paramIndex,
                                     const TA_OutputParameterInfo** info);

// A new holder has every optional input at its default and no input or output set.
TA_RetCode TA_ParamHolderAlloc(const TA_FuncHandle* handle, TA_ParamHolder** allocatedParams);
TA_RetCode TA_ParamHolderFree(TA_ParamHolder* params);

TA_RetCode TA_SetInputParamIntegerPtr(TA_ParamHolder* params, unsigned int paramIndex,
                                      const TA_Integer* value);
TA_RetCode TA_SetInputParamRealPtr(TA_ParamHolder* params, unsigned int paramIndex, const TA_Real* value);
// Only the components named by the input's flags must be non-null; the others are not read.
TA_RetCode TA_SetInputParamPricePtr(TA_ParamHolder* params, unsigned int paramIndex, const TA_Real* open,
                                    const TA_Real* high, const TA_Real* low, const TA_Real* close,
                                    const TA_Real* volume, const TA_Real* openInterest);

// An integer input takes TA_SetOptInputParamInteger, a real one TA_SetOptInputParamReal; the range is
// checked by TA_GetLookback and TA_CallFunc.
TA_RetCode TA_SetOptInputParamInteger(TA_ParamHolder* params, unsigned int paramIndex, TA_Integer optInValue);
TA_RetCode TA_SetOptInputParamReal(TA_ParamHolder* params, unsigned int paramIndex, TA_Real optInValue);

TA_RetCode TA_SetOutputParamIntegerPtr(TA_ParamHolder* params, unsigned int paramIndex, TA_Integer* out);
TA_RetCode TA_SetOutputParamRealPtr(TA_ParamHolder* params, unsigned int paramIndex, TA_Real* out);

// The look-back with the holder's optional inputs; -1 when one is out of range.
TA_RetCode TA_GetLookback(const TA_ParamHolder* params, TA_Integer* lookback);

// Runs the function over startIdx to endIdx once every input and output is set.
TA_RetCode TA_CallFunc(const TA_ParamHolder* params, TA_Integer startIdx, TA_Integer endIdx,
                       TA_Integer* outBegIdx, TA_Integer* outNbElement);
}

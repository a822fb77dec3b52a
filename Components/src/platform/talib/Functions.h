#pragma once
// The functions called directly, one per indicator, each with its look-back.
//
// A function computes the bars startIdx to endIdx of its inputs. It reads no bar before
// startIdx - lookback (the Metastock EMA reads from bar 0, see Defs.h) and none after endIdx, and writes
// outNBElement values to the start of each output array, the first of them belonging to bar outBegIdx:
// the caller's output arrays need endIdx - startIdx + 1 elements. When startIdx lies inside the look-back
// the output starts at the look-back; when no bar is left the answer is TA_SUCCESS with no values.
// Checks, in this order: startIdx < 0 -> TA_OUT_OF_RANGE_START_INDEX; endIdx < 0 or endIdx < startIdx ->
// TA_OUT_OF_RANGE_END_INDEX; a null input, an optional input out of its range or a null output ->
// TA_BAD_PARAM. An optional input of TA_INTEGER_DEFAULT or TA_REAL_DEFAULT takes its default.
// A look-back function answers -1 for an optional input out of range.
//
// Unstable-period functions here: EMA, KAMA, T3, MAMA and HT_TRENDLINE (and DEMA, TEMA, MA, BBANDS and
// MAVP where they average with one of those).

#include "platform/talib/Defs.h"

extern "C" {

// Overlap studies
int TA_BBANDS_Lookback(int optInTimePeriod, double optInNbDevUp, double optInNbDevDn, TA_MAType optInMAType);
TA_RetCode TA_BBANDS(int startIdx, int endIdx, const double inReal[], int optInTimePeriod,
                     double optInNbDevUp, double optInNbDevDn, TA_MAType optInMAType, int* outBegIdx,
                     int* outNBElement, double outRealUpperBand[], double outRealMiddleBand[],
                     double outRealLowerBand[]);
int TA_DEMA_Lookback(int optInTimePeriod);
TA_RetCode TA_DEMA(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                   int* outNBElement, double outReal[]);
int TA_EMA_Lookback(int optInTimePeriod);
TA_RetCode TA_EMA(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                  int* outNBElement, double outReal[]);
int TA_HT_TRENDLINE_Lookback();
TA_RetCode TA_HT_TRENDLINE(int startIdx, int endIdx, const double inReal[], int* outBegIdx, int* outNBElement,
                           double outReal[]);
int TA_KAMA_Lookback(int optInTimePeriod);
TA_RetCode TA_KAMA(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                   int* outNBElement, double outReal[]);
int TA_MA_Lookback(int optInTimePeriod, TA_MAType optInMAType);
TA_RetCode TA_MA(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, TA_MAType optInMAType,
                 int* outBegIdx, int* outNBElement, double outReal[]);
int TA_MAMA_Lookback(double optInFastLimit, double optInSlowLimit);
TA_RetCode TA_MAMA(int startIdx, int endIdx, const double inReal[], double optInFastLimit,
                   double optInSlowLimit, int* outBegIdx, int* outNBElement, double outMAMA[],
                   double outFAMA[]);
int TA_MAVP_Lookback(int optInMinPeriod, int optInMaxPeriod, TA_MAType optInMAType);
TA_RetCode TA_MAVP(int startIdx, int endIdx, const double inReal[], const double inPeriods[],
                   int optInMinPeriod, int optInMaxPeriod, TA_MAType optInMAType, int* outBegIdx,
                   int* outNBElement, double outReal[]);
int TA_MIDPOINT_Lookback(int optInTimePeriod);
TA_RetCode TA_MIDPOINT(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                       int* outNBElement, double outReal[]);
int TA_MIDPRICE_Lookback(int optInTimePeriod);
TA_RetCode TA_MIDPRICE(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                       int optInTimePeriod, int* outBegIdx, int* outNBElement, double outReal[]);
int TA_SAR_Lookback(double optInAcceleration, double optInMaximum);
TA_RetCode TA_SAR(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                  double optInAcceleration, double optInMaximum, int* outBegIdx, int* outNBElement,
                  double outReal[]);
int TA_SAREXT_Lookback(double optInStartValue, double optInOffsetOnReverse, double optInAccelerationInitLong,
                       double optInAccelerationLong, double optInAccelerationMaxLong,
                       double optInAccelerationInitShort, double optInAccelerationShort,
                       double optInAccelerationMaxShort);
// Short positions come out negative.
TA_RetCode TA_SAREXT(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                     double optInStartValue, double optInOffsetOnReverse, double optInAccelerationInitLong,
                     double optInAccelerationLong, double optInAccelerationMaxLong,
                     double optInAccelerationInitShort, double optInAccelerationShort,
                     double optInAccelerationMaxShort, int* outBegIdx, int* outNBElement, double outReal[]);
int TA_SMA_Lookback(int optInTimePeriod);
TA_RetCode TA_SMA(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                  int* outNBElement, double outReal[]);
int TA_T3_Lookback(int optInTimePeriod, double optInVFactor);
TA_RetCode TA_T3(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, double optInVFactor,
                 int* outBegIdx, int* outNBElement, double outReal[]);
int TA_TEMA_Lookback(int optInTimePeriod);
TA_RetCode TA_TEMA(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                   int* outNBElement, double outReal[]);
int TA_TRIMA_Lookback(int optInTimePeriod);
TA_RetCode TA_TRIMA(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                    int* outNBElement, double outReal[]);
int TA_WMA_Lookback(int optInTimePeriod);
TA_RetCode TA_WMA(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                  int* outNBElement, double outReal[]);

// Price transform
int TA_AVGPRICE_Lookback();
TA_RetCode TA_AVGPRICE(int startIdx, int endIdx, const double inOpen[], const double inHigh[],
                       const double inLow[], const double inClose[], int* outBegIdx, int* outNBElement,
                       double outReal[]);
int TA_MEDPRICE_Lookback();
TA_RetCode TA_MEDPRICE(int startIdx, int endIdx, const double inHigh[], const double inLow[], int* outBegIdx,
                       int* outNBElement, double outReal[]);
int TA_TYPPRICE_Lookback();
TA_RetCode TA_TYPPRICE(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                       const double inClose[], int* outBegIdx, int* outNBElement, double outReal[]);
int TA_WCLPRICE_Lookback();
TA_RetCode TA_WCLPRICE(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                       const double inClose[], int* outBegIdx, int* outNBElement, double outReal[]);

// Math operators. The index outputs are indexes into the input array.
#define TA_DECLARE_BINARY(NAME)                                                                    \
    int TA_##NAME##_Lookback();                                                                    \
    TA_RetCode TA_##NAME(int startIdx, int endIdx, const double inReal0[], const double inReal1[], \
                         int* outBegIdx, int* outNBElement, double outReal[]);
TA_DECLARE_BINARY(ADD)
TA_DECLARE_BINARY(DIV)
TA_DECLARE_BINARY(MULT)
TA_DECLARE_BINARY(SUB)
#undef TA_DECLARE_BINARY
int TA_MAX_Lookback(int optInTimePeriod);
TA_RetCode TA_MAX(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                  int* outNBElement, double outReal[]);
int TA_MAXINDEX_Lookback(int optInTimePeriod);
TA_RetCode TA_MAXINDEX(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                       int* outNBElement, int outInteger[]);
int TA_MIN_Lookback(int optInTimePeriod);
TA_RetCode TA_MIN(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                  int* outNBElement, double outReal[]);
int TA_MININDEX_Lookback(int optInTimePeriod);
TA_RetCode TA_MININDEX(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                       int* outNBElement, int outInteger[]);
int TA_MINMAX_Lookback(int optInTimePeriod);
TA_RetCode TA_MINMAX(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                     int* outNBElement, double outMin[], double outMax[]);
int TA_MINMAXINDEX_Lookback(int optInTimePeriod);
TA_RetCode TA_MINMAXINDEX(int startIdx, int endIdx, const double inReal[], int optInTimePeriod,
                          int* outBegIdx, int* outNBElement, int outMinIdx[], int outMaxIdx[]);
int TA_SUM_Lookback(int optInTimePeriod);
TA_RetCode TA_SUM(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                  int* outNBElement, double outReal[]);

// Math transform: one value per bar, no look-back.
#define TA_DECLARE_UNARY(NAME)                                                                               \
    int TA_##NAME##_Lookback();                                                                              \
    TA_RetCode TA_##NAME(int startIdx, int endIdx, const double inReal[], int* outBegIdx, int* outNBElement, \
                         double outReal[]);
TA_DECLARE_UNARY(ACOS)
TA_DECLARE_UNARY(ASIN)
TA_DECLARE_UNARY(ATAN)
TA_DECLARE_UNARY(CEIL)
TA_DECLARE_UNARY(COS)
TA_DECLARE_UNARY(COSH)
TA_DECLARE_UNARY(EXP)
TA_DECLARE_UNARY(FLOOR)
TA_DECLARE_UNARY(LN)
TA_DECLARE_UNARY(LOG10)
TA_DECLARE_UNARY(SIN)
TA_DECLARE_UNARY(SINH)
TA_DECLARE_UNARY(SQRT)
TA_DECLARE_UNARY(TAN)
TA_DECLARE_UNARY(TANH)
#undef TA_DECLARE_UNARY

// Statistic functions
int TA_BETA_Lookback(int optInTimePeriod);
TA_RetCode TA_BETA(int startIdx, int endIdx, const double inReal0[], const double inReal1[],
                   int optInTimePeriod, int* outBegIdx, int* outNBElement, double outReal[]);
int TA_CORREL_Lookback(int optInTimePeriod);
TA_RetCode TA_CORREL(int startIdx, int endIdx, const double inReal0[], const double inReal1[],
                     int optInTimePeriod, int* outBegIdx, int* outNBElement, double outReal[]);
#define TA_DECLARE_PERIOD(NAME)                                                                \
    int TA_##NAME##_Lookback(int optInTimePeriod);                                             \
    TA_RetCode TA_##NAME(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, \
                         int* outBegIdx, int* outNBElement, double outReal[]);
TA_DECLARE_PERIOD(LINEARREG)
TA_DECLARE_PERIOD(LINEARREG_ANGLE)
TA_DECLARE_PERIOD(LINEARREG_INTERCEPT)
TA_DECLARE_PERIOD(LINEARREG_SLOPE)
TA_DECLARE_PERIOD(TSF)
#undef TA_DECLARE_PERIOD
int TA_STDDEV_Lookback(int optInTimePeriod, double optInNbDev);
TA_RetCode TA_STDDEV(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, double optInNbDev,
                     int* outBegIdx, int* outNBElement, double outReal[]);
// The population variance; optInNbDev is checked but, as published, does not scale the result.
int TA_VAR_Lookback(int optInTimePeriod, double optInNbDev);
TA_RetCode TA_VAR(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, double optInNbDev,
                  int* outBegIdx, int* outNBElement, double outReal[]);
}

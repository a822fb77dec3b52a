/*
 * Declares, with C linkage, the indicator functions a caller runs over plain arrays of bars, each
 * beside a look-back function that tells how much history the first value needs. The usual path is
 * to ask the look-back with the same optional inputs, make sure that many earlier bars are there,
 * then call the function and read outBegIdx and outNBElement to place the results. Declarations
 * with the same shape are stamped out by macros, each undefined once its group is done so that
 * none reaches an including file. A source file that defines these functions has to include this
 * header first: the definitions take their C linkage from here, and the names cannot be
 * overloaded.
 */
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
// Unstable-period functions: EMA, KAMA, T3, MAMA, the HT_* functions, RSI, CMO, MFI, ATR, NATR and the
// directional PLUS_DM, MINUS_DM, PLUS_DI, MINUS_DI, DX and ADX. A function built on one of them takes that
// one's period: DEMA, TEMA, TRIX, MACD and ADOSC the EMA's, those of a chosen average type the average's,
// ADXR the ADX's and STOCHRSI the RSI's (their own periods are kept but not used, as published).
//
// The pattern functions answer 100 (bullish) or -100 (bearish) at each candle that completes their
// pattern, 0 elsewhere; the hikkake ones answer 200 or -200 at a confirmation. Their look-backs follow
// the candle settings (Defs.h).

#include "platform/talib/Defs.h"

extern "C" {

// Overlap studies
int TA_BBANDS_Lookback(int optInTimePeriod, double optInNbDevUp, double optInNbDevDn, TA_MAType optInMAType);
// The three bands run in parallel: element i of each belongs to bar outBegIdx + i. The deviations
// to add and to take away are given apart, so the bands need not lie evenly around the middle: a
// middle of 100 with a standard deviation of 2, 2 deviations up and 1 down gives 104 and 98.
TA_RetCode TA_BBANDS(int startIdx, int endIdx, const double inReal[], int optInTimePeriod,
                     double optInNbDevUp, double optInNbDevDn, TA_MAType optInMAType, int* outBegIdx,
                     int* outNBElement, double outRealUpperBand[], double outRealMiddleBand[],
                     double outRealLowerBand[]);
int TA_DEMA_Lookback(int optInTimePeriod);
// Twice the EMA less the EMA of that EMA, which takes out much of the lag. The second pass needs a
// warm-up of its own on top of the first one's, so the look-back is longer than that of an EMA of
// the same period.
TA_RetCode TA_DEMA(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                   int* outNBElement, double outReal[]);
int TA_EMA_Lookback(int optInTimePeriod);
// Each value is built on the one before with a weight of 2 / (period + 1) for the new bar, 0.2 for
// a period of 9. What the average was seeded with fades but never quite drops out, so the same bar
// can come out slightly different when the range starts elsewhere; a longer unstable period makes
// that difference smaller.
TA_RetCode TA_EMA(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                  int* outNBElement, double outReal[]);
int TA_HT_TRENDLINE_Lookback();
TA_RetCode TA_HT_TRENDLINE(int startIdx, int endIdx, const double inReal[], int* outBegIdx, int* outNBElement,
                           double outReal[]);
int TA_KAMA_Lookback(int optInTimePeriod);
// The smoothing adapts to how directly the price has moved over the period, so the period sets the
// window for that measure and not a fixed weight.
TA_RetCode TA_KAMA(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                   int* outNBElement, double outReal[]);
int TA_MA_Lookback(int optInTimePeriod, TA_MAType optInMAType);
// The average type decides the formula and with it the look-back, so TA_MA_Lookback must be asked
// with the same type as the call; the period alone does not tell how many bars are needed.
TA_RetCode TA_MA(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, TA_MAType optInMAType,
                 int* outBegIdx, int* outNBElement, double outReal[]);
int TA_MAMA_Lookback(double optInFastLimit, double optInSlowLimit);
// The limits bound the adaptive weight of the newest bar, the fast one from above and the slow one
// from below. They are factors and not numbers of bars.
TA_RetCode TA_MAMA(int startIdx, int endIdx, const double inReal[], double optInFastLimit,
                   double optInSlowLimit, int* outBegIdx, int* outNBElement, double outMAMA[],
                   double outFAMA[]);
int TA_MAVP_Lookback(int optInMinPeriod, int optInMaxPeriod, TA_MAType optInMAType);
// inPeriods runs parallel to inReal and gives each bar a period of its own, held between the
// minimum and the maximum: with limits of 2 and 30 an entry of 45 counts as 30 and an entry of 1
// as 2. The look-back has to cover the maximum, whatever periods the array really holds.
TA_RetCode TA_MAVP(int startIdx, int endIdx, const double inReal[], const double inPeriods[],
                   int optInMinPeriod, int optInMaxPeriod, TA_MAType optInMAType, int* outBegIdx,
                   int* outNBElement, double outReal[]);
int TA_MIDPOINT_Lookback(int optInTimePeriod);
// Half the sum of the highest and the lowest value of one series in the window; TA_MIDPRICE does
// the same with the highest high and the lowest low.
TA_RetCode TA_MIDPOINT(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                       int* outNBElement, double outReal[]);
int TA_MIDPRICE_Lookback(int optInTimePeriod);
TA_RetCode TA_MIDPRICE(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                       int optInTimePeriod, int* outBegIdx, int* outNBElement, double outReal[]);
int TA_SAR_Lookback(double optInAcceleration, double optInMaximum);
// The acceleration is both the starting factor and the step added at each new extreme, up to the
// maximum: with 0.02 and 0.2 the factor stops growing after nine further extremes. Each stop
// follows from the one before, so a range that starts elsewhere can give other values for the same
// bar.
TA_RetCode TA_SAR(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                  double optInAcceleration, double optInMaximum, int* outBegIdx, int* outNBElement,
                  double outReal[]);
// The accelerations come as start, step and maximum, first for long and then for short positions.
// All eight inputs are doubles, so two of them swapped still compile; keep the order the same
// here, in TA_SAREXT and at the callers.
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
// The plain mean of the window. A period of 3 over 1, 2, 3, 4 gives 2 and 3, with outBegIdx 2 and
// outNBElement 2 for a call from bar 0.
TA_RetCode TA_SMA(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                  int* outNBElement, double outReal[]);
int TA_T3_Lookback(int optInTimePeriod, double optInVFactor);
// A chain of EMAs mixed by the volume factor: at 0 it is an EMA taken three times over, and a
// larger factor gives back more of the lag at the price of overshoot.
TA_RetCode TA_T3(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, double optInVFactor,
                 int* outBegIdx, int* outNBElement, double outReal[]);
int TA_TEMA_Lookback(int optInTimePeriod);
// Three times the EMA, less three times the EMA of it, plus the EMA of that; three chained passes,
// so it needs more history than TA_DEMA for the same period.
TA_RetCode TA_TEMA(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                   int* outNBElement, double outReal[]);
int TA_TRIMA_Lookback(int optInTimePeriod);
// The weights rise to the middle of the window and fall again: 1, 2, 3, 2, 1 over 9 for a period
// of 5, and 1, 2, 2, 1 over 6 for a period of 4, where the two middle bars share the top.
TA_RetCode TA_TRIMA(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                    int* outNBElement, double outReal[]);
int TA_WMA_Lookback(int optInTimePeriod);
// The weights rise by one towards the newest bar. A period of 3 over 1, 2, 3 gives (1 + 4 + 9) /
// 6, about 2.33, where the plain mean is 2.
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
// The close counts twice and the sum is divided by four: a high of 12, a low of 8 and a close of
// 11 give 10.5, where TA_TYPPRICE gives about 10.33 and TA_MEDPRICE 10.
TA_RetCode TA_WCLPRICE(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                       const double inClose[], int* outBegIdx, int* outNBElement, double outReal[]);

// Math operators. The index outputs are indexes into the input array.
#define TA_DECLARE_BINARY(NAME)                                                                    \
    int TA_##NAME##_Lookback();                                                                    \
    TA_RetCode TA_##NAME(int startIdx, int endIdx, const double inReal0[], const double inReal1[], \
                         int* outBegIdx, int* outNBElement, double outReal[]);
// Bar by bar on two arrays, both of which must reach endIdx. The order matters for DIV and SUB,
// which take inReal0 as the dividend and the minuend.
TA_DECLARE_BINARY(ADD)
TA_DECLARE_BINARY(DIV)
TA_DECLARE_BINARY(MULT)
TA_DECLARE_BINARY(SUB)
#undef TA_DECLARE_BINARY
int TA_MAX_Lookback(int optInTimePeriod);
TA_RetCode TA_MAX(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                  int* outNBElement, double outReal[]);
int TA_MAXINDEX_Lookback(int optInTimePeriod);
// The answer counts from bar 0 of the input and not from the window or from startIdx: for a period
// of 3 the value at bar 7 is 5, 6 or 7, so it can index inReal as it stands.
TA_RetCode TA_MAXINDEX(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                       int* outNBElement, int outInteger[]);
int TA_MIN_Lookback(int optInTimePeriod);
TA_RetCode TA_MIN(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                  int* outNBElement, double outReal[]);
int TA_MININDEX_Lookback(int optInTimePeriod);
TA_RetCode TA_MININDEX(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, int* outBegIdx,
                       int* outNBElement, int outInteger[]);
int TA_MINMAX_Lookback(int optInTimePeriod);
// The minimum comes before the maximum. Both outputs have the same type, so swapping them compiles
// and silently turns the results round; TA_MINMAXINDEX keeps the same order.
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
// The trigonometric functions work in radians. LN is the natural logarithm and LOG10 the one to
// base ten.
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
// Works on the relative changes from bar to bar and not on the values themselves, so a window of
// period changes needs one bar more than the period. The two series are not interchangeable,
// unlike those of TA_CORREL.
TA_RetCode TA_BETA(int startIdx, int endIdx, const double inReal0[], const double inReal1[],
                   int optInTimePeriod, int* outBegIdx, int* outNBElement, double outReal[]);
int TA_CORREL_Lookback(int optInTimePeriod);
// Correlates the values themselves, not their changes; the result lies between -1 and 1 apart from
// rounding.
TA_RetCode TA_CORREL(int startIdx, int endIdx, const double inReal0[], const double inReal1[],
                     int optInTimePeriod, int* outBegIdx, int* outNBElement, double outReal[]);
#define TA_DECLARE_PERIOD(NAME)                                                                \
    int TA_##NAME##_Lookback(int optInTimePeriod);                                             \
    TA_RetCode TA_##NAME(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, \
                         int* outBegIdx, int* outNBElement, double outReal[]);
// All fit a straight line to the window by least squares and differ in what they read off it. For
// 1, 2, 3 and a period of 3 the slope is 1, the angle 45 degrees, the intercept 1 (the line at the
// oldest bar), LINEARREG 3 (at the newest bar) and TSF 4 (one bar further on).
TA_DECLARE_PERIOD(LINEARREG)
TA_DECLARE_PERIOD(LINEARREG_ANGLE)
TA_DECLARE_PERIOD(LINEARREG_INTERCEPT)
TA_DECLARE_PERIOD(LINEARREG_SLOPE)
TA_DECLARE_PERIOD(TSF)
#undef TA_DECLARE_PERIOD
int TA_STDDEV_Lookback(int optInTimePeriod, double optInNbDev);
// The root of the population variance times optInNbDev. The window 2, 4, 4, 4, 5, 5, 7, 9 has a
// variance of 4, so the result is 2 for one deviation and 4 for two.
TA_RetCode TA_STDDEV(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, double optInNbDev,
                     int* outBegIdx, int* outNBElement, double outReal[]);
// The population variance; optInNbDev is checked but, as published, does not scale the result.
int TA_VAR_Lookback(int optInTimePeriod, double optInNbDev);
TA_RetCode TA_VAR(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, double optInNbDev,
                  int* outBegIdx, int* outNBElement, double outReal[]);

// Momentum indicators
#define TA_DECLARE_HLC_PERIOD(NAME)                                                                      \
    int TA_##NAME##_Lookback(int optInTimePeriod);                                                       \
    TA_RetCode TA_##NAME(int startIdx, int endIdx, const double inHigh[], const double inLow[],          \
                         const double inClose[], int optInTimePeriod, int* outBegIdx, int* outNBElement, \
                         double outReal[]);
// For functions that need no close. PLUS_DM and MINUS_DM compare highs with highs and lows with
// lows, so their look-back is period - 1 plus the unstable period, one less than that of the
// matching DI, which also sums the true range. A period of 1 is the exception: the look-back is
// then 1, because a movement still needs the bar before, and the unstable period is left out.
#define TA_DECLARE_HL_PERIOD(NAME)                                                              \
    int TA_##NAME##_Lookback(int optInTimePeriod);                                              \
    TA_RetCode TA_##NAME(int startIdx, int endIdx, const double inHigh[], const double inLow[], \
                         int optInTimePeriod, int* outBegIdx, int* outNBElement, double outReal[]);
// Expands to the same pair of declarations as TA_DECLARE_PERIOD, which is already undefined at
// this point; a change to the common signature has to be made in both.
#define TA_DECLARE_REAL_PERIOD(NAME)                                                           \
    int TA_##NAME##_Lookback(int optInTimePeriod);                                             \
    TA_RetCode TA_##NAME(int startIdx, int endIdx, const double inReal[], int optInTimePeriod, \
                         int* outBegIdx, int* outNBElement, double outReal[]);
// The directional look-backs build on each other. With a period of 14 and no unstable period DX
// needs 14 bars; ADX needs 27, as 13 bars seed the sums and 14 more give the indexes of its first
// average; ADXR needs 40, as it also reads the ADX of 13 bars earlier. DX, ADX and ADXR refuse a
// period below 2, while PLUS_DI and MINUS_DI accept 1 and then give the bar's movement over its
// true range as a plain ratio. The sums start at the first bar read, so another startIdx can shift
// a value slightly.
TA_DECLARE_HLC_PERIOD(ADX)
TA_DECLARE_HLC_PERIOD(ADXR)
TA_DECLARE_HLC_PERIOD(CCI)
TA_DECLARE_HLC_PERIOD(DX)
TA_DECLARE_HLC_PERIOD(MINUS_DI)
TA_DECLARE_HLC_PERIOD(PLUS_DI)
TA_DECLARE_HLC_PERIOD(WILLR)
TA_DECLARE_HL_PERIOD(AROONOSC)
TA_DECLARE_HL_PERIOD(MINUS_DM)
TA_DECLARE_HL_PERIOD(PLUS_DM)
TA_DECLARE_REAL_PERIOD(CMO)
TA_DECLARE_REAL_PERIOD(MOM)
TA_DECLARE_REAL_PERIOD(ROC)
TA_DECLARE_REAL_PERIOD(ROCP)
TA_DECLARE_REAL_PERIOD(ROCR)
TA_DECLARE_REAL_PERIOD(ROCR100)
TA_DECLARE_REAL_PERIOD(RSI)
TA_DECLARE_REAL_PERIOD(TRIX)
int TA_APO_Lookback(int optInFastPeriod, int optInSlowPeriod, TA_MAType optInMAType);
// The difference of the two averages in units of the price, where TA_PPO divides it by the slow
// average: 51 and 50 give 1 here and 2 percent there. Use TA_PPO to compare series of different
// price levels.
TA_RetCode TA_APO(int startIdx, int endIdx, const double inReal[], int optInFastPeriod, int optInSlowPeriod,
                  TA_MAType optInMAType, int* outBegIdx, int* outNBElement, double outReal[]);
int TA_AROON_Lookback(int optInTimePeriod);
// The down line is written before the up line. Each tells how recent the extreme is, from 100 when
// it falls on the bar itself to 0 when it is a full period old: with a period of 14, a high 7 bars
// back gives an up value of 50.
TA_RetCode TA_AROON(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                    int optInTimePeriod, int* outBegIdx, int* outNBElement, double outAroonDown[],
                    double outAroonUp[]);
int TA_BOP_Lookback();
// The body over the range of the same bar: open 10, high 12, low 8 and close 11 give 0.25. The
// sign is that of close less open.
TA_RetCode TA_BOP(int startIdx, int endIdx, const double inOpen[], const double inHigh[],
                  const double inLow[], const double inClose[], int* outBegIdx, int* outNBElement,
                  double outReal[]);
int TA_MACD_Lookback(int optInFastPeriod, int optInSlowPeriod, int optInSignalPeriod);
// The line is the fast EMA less the slow one, the signal an EMA of that line, and the histogram
// the line less the signal. All three outputs start at the same bar, the first with a signal: 12,
// 26 and 9 need 25 + 8 = 33 bars before it without an unstable period.
TA_RetCode TA_MACD(int startIdx, int endIdx, const double inReal[], int optInFastPeriod, int optInSlowPeriod,
                   int optInSignalPeriod, int* outBegIdx, int* outNBElement, double outMACD[],
                   double outMACDSignal[], double outMACDHist[]);
int TA_MACDEXT_Lookback(int optInFastPeriod, TA_MAType optInFastMAType, int optInSlowPeriod,
                        TA_MAType optInSlowMAType, int optInSignalPeriod, TA_MAType optInSignalMAType);
// Each of the three averages has a type of its own, paired with its period in the argument list;
// the look-back depends on all six inputs.
TA_RetCode TA_MACDEXT(int startIdx, int endIdx, const double inReal[], int optInFastPeriod,
                      TA_MAType optInFastMAType, int optInSlowPeriod, TA_MAType optInSlowMAType,
                      int optInSignalPeriod, TA_MAType optInSignalMAType, int* outBegIdx, int* outNBElement,
                      double outMACD[], double outMACDSignal[], double outMACDHist[]);
// The MACD of the fixed factors 0.15 and 0.075 (close to 12 and 26 bars).
int TA_MACDFIX_Lookback(int optInSignalPeriod);
// The signal period is the one thing to choose. The usual weight 2 / (period + 1) would be about
// 0.154 for 12 bars and 0.074 for 26, so the results come close to those of TA_MACD with these
// periods but do not equal them.
TA_RetCode TA_MACDFIX(int startIdx, int endIdx, const double inReal[], int optInSignalPeriod, int* outBegIdx,
                      int* outNBElement, double outMACD[], double outMACDSignal[], double outMACDHist[]);
int TA_MFI_Lookback(int optInTimePeriod);
// An RSI of money flow: the typical price times the volume is counted as positive or negative by
// whether the typical price rose or fell, so it needs the volume beside the three prices.
TA_RetCode TA_MFI(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                  const double inClose[], const double inVolume[], int optInTimePeriod, int* outBegIdx,
                  int* outNBElement, double outReal[]);
int TA_PPO_Lookback(int optInFastPeriod, int optInSlowPeriod, TA_MAType optInMAType);
TA_RetCode TA_PPO(int startIdx, int endIdx, const double inReal[], int optInFastPeriod, int optInSlowPeriod,
                  TA_MAType optInMAType, int* outBegIdx, int* outNBElement, double outReal[]);
int TA_STOCH_Lookback(int optInFastK_Period, int optInSlowK_Period, TA_MAType optInSlowK_MAType,
                      int optInSlowD_Period, TA_MAType optInSlowD_MAType);
// Smoothing the raw %K gives the slow %K, and smoothing that gives the slow %D, so the warm-ups of
// both averages add to the window. TA_STOCHF leaves out the first smoothing and returns the raw %K
// with its average.
TA_RetCode TA_STOCH(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                    const double inClose[], int optInFastK_Period, int optInSlowK_Period,
                    TA_MAType optInSlowK_MAType, int optInSlowD_Period, TA_MAType optInSlowD_MAType,
                    int* outBegIdx, int* outNBElement, double outSlowK[], double outSlowD[]);
int TA_STOCHF_Lookback(int optInFastK_Period, int optInFastD_Period, TA_MAType optInFastD_MAType);
TA_RetCode TA_STOCHF(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                     const double inClose[], int optInFastK_Period, int optInFastD_Period,
                     TA_MAType optInFastD_MAType, int* outBegIdx, int* outNBElement, double outFastK[],
                     double outFastD[]);
int TA_STOCHRSI_Lookback(int optInTimePeriod, int optInFastK_Period, int optInFastD_Period,
                         TA_MAType optInFastD_MAType);
// Runs the fast stochastic over the RSI instead of over prices. The stochastic can start once RSI
// values exist, so the look-back is the sum of the two stages.
TA_RetCode TA_STOCHRSI(int startIdx, int endIdx, const double inReal[], int optInTimePeriod,
                       int optInFastK_Period, int optInFastD_Period, TA_MAType optInFastD_MAType,
                       int* outBegIdx, int* outNBElement, double outFastK[], double outFastD[]);
// The three periods are taken shortest first, whatever their order.
int TA_ULTOSC_Lookback(int optInTimePeriod1, int optInTimePeriod2, int optInTimePeriod3);
// Weights the shortest period by 4, the middle one by 2 and the longest by 1, and divides by 7;
// the longest period sets the look-back.
TA_RetCode TA_ULTOSC(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                     const double inClose[], int optInTimePeriod1, int optInTimePeriod2, int optInTimePeriod3,
                     int* outBegIdx, int* outNBElement, double outReal[]);

// Volatility indicators
TA_DECLARE_HLC_PERIOD(ATR)
TA_DECLARE_HLC_PERIOD(NATR)
int TA_TRANGE_Lookback();
// The look-back is 1 because the range also counts a gap from the previous close: high 10, low 8
// and a previous close of 11 give 3, not 2. ATR starts from the mean of the first period of these
// ranges and then weights the old average by period - 1 and the new range by 1: with a period of
// 14, an average of 2 and a new range of 9 give (2 * 13 + 9) / 14 = 2.5.
TA_RetCode TA_TRANGE(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                     const double inClose[], int* outBegIdx, int* outNBElement, double outReal[]);
#undef TA_DECLARE_HLC_PERIOD
#undef TA_DECLARE_HL_PERIOD
#undef TA_DECLARE_REAL_PERIOD

// Volume indicators. The accumulation line and the balance volume start from the first bar computed.
int TA_AD_Lookback();
// A running total, so its level depends on startIdx: the same bar gets another value in a call
// that starts elsewhere. Compare values of one call, or their differences.
TA_RetCode TA_AD(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                 const double inClose[], const double inVolume[], int* outBegIdx, int* outNBElement,
                 double outReal[]);
int TA_ADOSC_Lookback(int optInFastPeriod, int optInSlowPeriod);
// The fast EMA of the accumulation line less the slow one, so a constant shift of that line
// cancels out.
TA_RetCode TA_ADOSC(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                    const double inClose[], const double inVolume[], int optInFastPeriod, int optInSlowPeriod,
                    int* outBegIdx, int* outNBElement, double outReal[]);
int TA_OBV_Lookback();
// Adds the volume of a bar whose price rose, takes it away when the price fell and keeps the total
// when it is unchanged. Prices 10, 11, 10 with volumes 5, 3, 2 give 5, 8, 6.
TA_RetCode TA_OBV(int startIdx, int endIdx, const double inReal[], const double inVolume[], int* outBegIdx,
                  int* outNBElement, double outReal[]);

// Cycle indicators
int TA_HT_DCPERIOD_Lookback();
TA_RetCode TA_HT_DCPERIOD(int startIdx, int endIdx, const double inReal[], int* outBegIdx, int* outNBElement,
                          double outReal[]);
int TA_HT_DCPHASE_Lookback();
TA_RetCode TA_HT_DCPHASE(int startIdx, int endIdx, const double inReal[], int* outBegIdx, int* outNBElement,
                         double outReal[]);
int TA_HT_PHASOR_Lookback();
TA_RetCode TA_HT_PHASOR(int startIdx, int endIdx, const double inReal[], int* outBegIdx, int* outNBElement,
                        double outInPhase[], double outQuadrature[]);
int TA_HT_SINE_Lookback();
// The lead sine is the sine of the same phase moved 45 degrees ahead; the two crossing marks the
// turns of the cycle.
TA_RetCode TA_HT_SINE(int startIdx, int endIdx, const double inReal[], int* outBegIdx, int* outNBElement,
                      double outSine[], double outLeadSine[]);
int TA_HT_TRENDMODE_Lookback();
// 1 where the market trends, 0 where it cycles.
TA_RetCode TA_HT_TRENDMODE(int startIdx, int endIdx, const double inReal[], int* outBegIdx, int* outNBElement,
                           int outInteger[]);

// Pattern recognition
#define TA_DECLARE_CANDLE(NAME)                                                                           \
    int TA_##NAME##_Lookback();                                                                           \
    TA_RetCode TA_##NAME(int startIdx, int endIdx, const double inOpen[], const double inHigh[],          \
                         const double inLow[], const double inClose[], int* outBegIdx, int* outNBElement, \
                         int outInteger[]);
// The penetration is a fraction of a candle's body and not a percentage: 0.3 stands for 30
// percent. The look-back takes it too, so that an input out of range can be told there as well.
#define TA_DECLARE_CANDLE_PENETRATION(NAME)                                                      \
    int TA_##NAME##_Lookback(double optInPenetration);                                           \
    TA_RetCode TA_##NAME(int startIdx, int endIdx, const double inOpen[], const double inHigh[], \
                         const double inLow[], const double inClose[], double optInPenetration,  \
                         int* outBegIdx, int* outNBElement, int outInteger[]);
// The patterns share one signature and an integer output, so a caller can keep them in one table
// of function pointers; those with a penetration have an extra argument and need a table of their
// own.
TA_DECLARE_CANDLE(CDL2CROWS)
TA_DECLARE_CANDLE(CDL3BLACKCROWS)
TA_DECLARE_CANDLE(CDL3INSIDE)
TA_DECLARE_CANDLE(CDL3LINESTRIKE)
TA_DECLARE_CANDLE(CDL3OUTSIDE)
TA_DECLARE_CANDLE(CDL3STARSINSOUTH)
TA_DECLARE_CANDLE(CDL3WHITESOLDIERS)
TA_DECLARE_CANDLE_PENETRATION(CDLABANDONEDBABY)
TA_DECLARE_CANDLE(CDLADVANCEBLOCK)
TA_DECLARE_CANDLE(CDLBELTHOLD)
TA_DECLARE_CANDLE(CDLBREAKAWAY)
TA_DECLARE_CANDLE(CDLCLOSINGMARUBOZU)
TA_DECLARE_CANDLE(CDLCONCEALBABYSWALL)
TA_DECLARE_CANDLE(CDLCOUNTERATTACK)
TA_DECLARE_CANDLE_PENETRATION(CDLDARKCLOUDCOVER)
TA_DECLARE_CANDLE(CDLDOJI)
TA_DECLARE_CANDLE(CDLDOJISTAR)
TA_DECLARE_CANDLE(CDLDRAGONFLYDOJI)
TA_DECLARE_CANDLE(CDLENGULFING)
TA_DECLARE_CANDLE_PENETRATION(CDLEVENINGDOJISTAR)
TA_DECLARE_CANDLE_PENETRATION(CDLEVENINGSTAR)
TA_DECLARE_CANDLE(CDLGAPSIDESIDEWHITE)
TA_DECLARE_CANDLE(CDLGRAVESTONEDOJI)
TA_DECLARE_CANDLE(CDLHAMMER)
TA_DECLARE_CANDLE(CDLHANGINGMAN)
TA_DECLARE_CANDLE(CDLHARAMI)
TA_DECLARE_CANDLE(CDLHARAMICROSS)
TA_DECLARE_CANDLE(CDLHIGHWAVE)
TA_DECLARE_CANDLE(CDLHIKKAKE)
TA_DECLARE_CANDLE(CDLHIKKAKEMOD)
TA_DECLARE_CANDLE(CDLHOMINGPIGEON)
TA_DECLARE_CANDLE(CDLIDENTICAL3CROWS)
TA_DECLARE_CANDLE(CDLINNECK)
TA_DECLARE_CANDLE(CDLINVERTEDHAMMER)
TA_DECLARE_CANDLE(CDLKICKING)
TA_DECLARE_CANDLE(CDLKICKINGBYLENGTH)
TA_DECLARE_CANDLE(CDLLADDERBOTTOM)
TA_DECLARE_CANDLE(CDLLONGLEGGEDDOJI)
TA_DECLARE_CANDLE(CDLLONGLINE)
TA_DECLARE_CANDLE(CDLMARUBOZU)
TA_DECLARE_CANDLE(CDLMATCHINGLOW)
TA_DECLARE_CANDLE_PENETRATION(CDLMATHOLD)
TA_DECLARE_CANDLE_PENETRATION(CDLMORNINGDOJISTAR)
TA_DECLARE_CANDLE_PENETRATION(CDLMORNINGSTAR)
TA_DECLARE_CANDLE(CDLONNECK)
TA_DECLARE_CANDLE(CDLPIERCING)
TA_DECLARE_CANDLE(CDLRICKSHAWMAN)
TA_DECLARE_CANDLE(CDLRISEFALL3METHODS)
TA_DECLARE_CANDLE(CDLSEPARATINGLINES)
TA_DECLARE_CANDLE(CDLSHOOTINGSTAR)
TA_DECLARE_CANDLE(CDLSHORTLINE)
TA_DECLARE_CANDLE(CDLSPINNINGTOP)
TA_DECLARE_CANDLE(CDLSTALLEDPATTERN)
TA_DECLARE_CANDLE(CDLSTICKSANDWICH)
TA_DECLARE_CANDLE(CDLTAKURI)
TA_DECLARE_CANDLE(CDLTASUKIGAP)
TA_DECLARE_CANDLE(CDLTHRUSTING)
TA_DECLARE_CANDLE(CDLTRISTAR)
TA_DECLARE_CANDLE(CDLUNIQUE3RIVER)
TA_DECLARE_CANDLE(CDLUPSIDEGAP2CROWS)
TA_DECLARE_CANDLE(CDLXSIDEGAP3METHODS)
#undef TA_DECLARE_CANDLE
#undef TA_DECLARE_CANDLE_PENETRATION
}

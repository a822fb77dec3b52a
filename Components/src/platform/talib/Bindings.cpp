// The abstract calls of the built functions: each reads its inputs, optional inputs and outputs from
// the holder, in the order of its description, and calls the direct function.
#include "platform/talib/Functions.h"
#include "platform/talib/Table.h"

namespace talib {

namespace {

// Fn and Lookback are template arguments, not function parameters, so the lambdas capture nothing
// and each pair of functions gets an instantiation of its own. This shape takes one real input,
// one integer option and one output. Inputs, options and outputs are numbered separately, each
// from 0, which is why the index 0 appears three times in one call.
template <auto Fn, auto Lookback>
Binding OnePeriod(const char* name) {
    // The look-back gets the same option 0 as the call below, so the two agree on the period the
    // holder has at that moment.
    return {name, [](const Holder& h) { return Lookback(h.Int(0)); },
            [](const Holder& h, int s, int e, int* b, int* n) {
                // The output type is chosen at compile time by asking whether Fn accepts a real
                // output. TA_MAX does and takes the first branch; TA_MAXINDEX wants int*, to which
                // a double* doesn't convert, so it takes the second. The test only yields false
                // instead of an error because Fn is a template parameter, and nothing inside
                // requires is run. A function that fits neither form stops the build in the else
                // branch.
                if constexpr (requires { Fn(s, e, h.Real(0), h.Int(0), b, n, h.OutReal(0)); })
                    return Fn(s, e, h.Real(0), h.Int(0), b, n, h.OutReal(0));
                else
                    return Fn(s, e, h.Real(0), h.Int(0), b, n, h.OutInt(0));
            }};
}

// Like OnePeriod, but with two outputs of one type: TA_MINMAX writes two real arrays,
// TA_MINMAXINDEX two integer arrays.
template <auto Fn, auto Lookback>
Binding TwoOutputs(const char* name) {
    return {name, [](const Holder& h) { return Lookback(h.Int(0)); },
            [](const Holder& h, int s, int e, int* b, int* n) {
                // Both outputs are tested together, so a function with one real and one integer
                // output would match neither branch and needs an entry written out by hand.
                if constexpr (requires { Fn(s, e, h.Real(0), h.Int(0), b, n, h.OutReal(0), h.OutReal(1)); })
                    return Fn(s, e, h.Real(0), h.Int(0), b, n, h.OutReal(0), h.OutReal(1));
                else
                    return Fn(s, e, h.Real(0), h.Int(0), b, n, h.OutInt(0), h.OutInt(1));
            }};
}

// For functions with one real input and no options. The look-back lambda still takes the holder,
// though it ignores it, because a Binding has the same two call forms whatever the function needs.
template <auto Fn, auto Lookback>
Binding Unary(const char* name) {
    return {name, [](const Holder&) { return Lookback(); },
            [](const Holder& h, int s, int e, int* b, int* n) {
                // Most users of this helper write reals; TA_HT_TRENDMODE writes integers and ends
                // up in the else branch.
                if constexpr (requires { Fn(s, e, h.Real(0), b, n, h.OutReal(0)); })
                    return Fn(s, e, h.Real(0), b, n, h.OutReal(0));
                else
                    return Fn(s, e, h.Real(0), b, n, h.OutInt(0));
            }};
}

// There is no choice of output type here: both outputs are real, as the phasor and the sine wave
// need, and an integer function would not compile.
template <auto Fn, auto Lookback>
Binding UnaryTwoOutputs(const char* name) {
    return {name, [](const Holder&) { return Lookback(); },
            [](const Holder& h, int s, int e, int* b, int* n) {
                return Fn(s, e, h.Real(0), b, n, h.OutReal(0), h.OutReal(1));
            }};
}

// For functions of high, low and close with one period. The three arrays are members of one price
// input, so they share input index 0 instead of taking 0, 1 and 2.
template <auto Fn, auto Lookback>
Binding HlcPeriod(const char* name) {
    return {name, [](const Holder& h) { return Lookback(h.Int(0)); },
            [](const Holder& h, int s, int e, int* b, int* n) {
                // The slot is looked up once, and the arrays are then passed in the parameter
                // order of Fn. They have the same type, so exchanging two of them would still
                // compile and give wrong values.
                const InputSlot& p = h.Price(0);
                return Fn(s, e, p.high, p.low, p.close, h.Int(0), b, n, h.OutReal(0));
            }};
}

// The same as HlcPeriod without the close. The two can't be confused in a table, because a
// function with the wrong number of price arrays doesn't compile.
template <auto Fn, auto Lookback>
Binding HlPeriod(const char* name) {
    return {name, [](const Holder& h) { return Lookback(h.Int(0)); },
            [](const Holder& h, int s, int e, int* b, int* n) {
                const InputSlot& p = h.Price(0);
                return Fn(s, e, p.high, p.low, h.Int(0), b, n, h.OutReal(0));
            }};
}

// Options 0 and 1 are the integer periods and option 2 is the moving-average code. The look-back
// needs the code as well, since different averages need different numbers of leading bars.
template <auto Fn, auto Lookback>
Binding PriceOscillatorBinding(const char* name) {
    return {name, [](const Holder& h) { return Lookback(h.Int(0), h.Int(1), h.MaType(2)); },
            [](const Holder& h, int s, int e, int* b, int* n) {
                return Fn(s, e, h.Real(0), h.Int(0), h.Int(1), h.MaType(2), b, n, h.OutReal(0));
            }};
}

// For candle patterns without options. Four arrays come from the price slot, its volume is left
// alone, and the result is always an integer array.
template <auto Fn, auto Lookback>
Binding Candle(const char* name) {
    return {name, [](const Holder&) { return Lookback(); },
            [](const Holder& h, int s, int e, int* b, int* n) {
                const InputSlot& p = h.Price(0);
                return Fn(s, e, p.open, p.high, p.low, p.close, b, n, h.OutInt(0));
            }};
}

// For patterns with a penetration option, which is a real and therefore read with Dbl. It stands
// between the prices and the index pointers in the call, and the look-back function takes it too.
template <auto Fn, auto Lookback>
Binding CandleWithPenetration(const char* name) {
    return {name, [](const Holder& h) { return Lookback(h.Dbl(0)); },
            [](const Holder& h, int s, int e, int* b, int* n) {
                const InputSlot& p = h.Price(0);
                return Fn(s, e, p.open, p.high, p.low, p.close, h.Dbl(0), b, n, h.OutInt(0));
            }};
}

// The two operands are separate real inputs, 0 and 1, not members of a price slot. Their order
// matters for TA_SUB and TA_DIV, where input 0 is the left operand.
template <auto Fn, auto Lookback>
Binding Binary(const char* name) {
    return {name, [](const Holder&) { return Lookback(); },
            [](const Holder& h, int s, int e, int* b, int* n) {
                return Fn(s, e, h.Real(0), h.Real(1), b, n, h.OutReal(0));
            }};
}

// The period is option 0 although two inputs precede it in the call, because options are counted
// apart from inputs.
template <auto Fn, auto Lookback>
Binding BinaryPeriod(const char* name) {
    return {name, [](const Holder& h) { return Lookback(h.Int(0)); },
            [](const Holder& h, int s, int e, int* b, int* n) {
                return Fn(s, e, h.Real(0), h.Real(1), h.Int(0), b, n, h.OutReal(0));
            }};
}

// An option's index is its position among the options of whatever type, so the real one after the
// period is Dbl(1), not Dbl(0). Both are handed to the look-back to match its parameter list.
template <auto Fn, auto Lookback>
Binding Deviation(const char* name) {
    return {name, [](const Holder& h) { return Lookback(h.Int(0), h.Dbl(1)); },
            [](const Holder& h, int s, int e, int* b, int* n) {
                return Fn(s, e, h.Real(0), h.Int(0), h.Dbl(1), b, n, h.OutReal(0));
            }};
}

}  // namespace

// The table is a function-local static: it is built on the first call, which the language makes
// safe when several threads arrive together, and later calls return the same vector. The reference
// stays valid until static objects are destroyed at exit. Functions whose argument list fits a
// helper above use it; the others spell out their two lambdas, and the same scheme holds for the
// tables below.
const std::vector<Binding>& OverlapBindings() {
    static const std::vector<Binding> bindings = {
        {"BBANDS",
         [](const Holder& h) { return TA_BBANDS_Lookback(h.Int(0), h.Dbl(1), h.Dbl(2), h.MaType(3)); },
         [](const Holder& h, int s, int e, int* b, int* n) {
             // Four options in three types: the period at 0, the two real deviation factors at 1
             // and 2, the average code at 3. The outputs are the upper, middle and lower band, in
             // that order.
             return TA_BBANDS(s, e, h.Real(0), h.Int(0), h.Dbl(1), h.Dbl(2), h.MaType(3), b, n, h.OutReal(0),
                              h.OutReal(1), h.OutReal(2));
         }},
        OnePeriod<TA_DEMA, TA_DEMA_Lookback>("DEMA"),
        OnePeriod<TA_EMA, TA_EMA_Lookback>("EMA"),
        Unary<TA_HT_TRENDLINE, TA_HT_TRENDLINE_Lookback>("HT_TRENDLINE"),
        OnePeriod<TA_KAMA, TA_KAMA_Lookback>("KAMA"),
        {"MA", [](const Holder& h) { return TA_MA_Lookback(h.Int(0), h.MaType(1)); },
         [](const Holder& h, int s, int e, int* b, int* n) {
             // The average code picks the algorithm, and option 1 must reach the look-back above
             // as well, or the count of leading bars would belong to another average.
             return TA_MA(s, e, h.Real(0), h.Int(0), h.MaType(1), b, n, h.OutReal(0));
         }},
        {"MAMA", [](const Holder& h) { return TA_MAMA_Lookback(h.Dbl(0), h.Dbl(1)); },
         [](const Holder& h, int s, int e, int* b, int* n) {
             // Both options are reals, the fast and the slow limit, so numbering starts with
             // Dbl(0) and there is no period at all.
             return TA_MAMA(s, e, h.Real(0), h.Dbl(0), h.Dbl(1), b, n, h.OutReal(0), h.OutReal(1));
         }},
        {"MAVP", [](const Holder& h) { return TA_MAVP_Lookback(h.Int(0), h.Int(1), h.MaType(2)); },
         [](const Holder& h, int s, int e, int* b, int* n) {
             // Input 1 is an array with a period for each bar, while options 0 and 1 are the
             // bounds for those periods. Real(1) and Int(1) are thus unrelated values despite the
             // shared index.
             return TA_MAVP(s, e, h.Real(0), h.Real(1), h.Int(0), h.Int(1), h.MaType(2), b, n, h.OutReal(0));
         }},
        OnePeriod<TA_MIDPOINT, TA_MIDPOINT_Lookback>("MIDPOINT"),
        {"MIDPRICE", [](const Holder& h) { return TA_MIDPRICE_Lookback(h.Int(0)); },
         [](const Holder& h, int s, int e, int* b, int* n) {
             return TA_MIDPRICE(s, e, h.Price(0).high, h.Price(0).low, h.Int(0), b, n, h.OutReal(0));
         }},
        {"SAR", [](const Holder& h) { return TA_SAR_Lookback(h.Dbl(0), h.Dbl(1)); },
         [](const Holder& h, int s, int e, int* b, int* n) {
             // The options are the acceleration step and its maximum, both real, so HlPeriod,
             // which reads an integer, doesn't fit.
             return TA_SAR(s, e, h.Price(0).high, h.Price(0).low, h.Dbl(0), h.Dbl(1), b, n, h.OutReal(0));
         }},
        {"SAREXT",
         [](const Holder& h) {
             // Eight options of the same type follow each other here and in the call below. The
             // compiler can't notice two exchanged indexes, so both lists must be kept in the
             // order of the function's parameters.
             return TA_SAREXT_Lookback(h.Dbl(0), h.Dbl(1), h.Dbl(2), h.Dbl(3), h.Dbl(4), h.Dbl(5), h.Dbl(6),
                                       h.Dbl(7));
         },
         [](const Holder& h, int s, int e, int* b, int* n) {
             return TA_SAREXT(s, e, h.Price(0).high, h.Price(0).low, h.Dbl(0), h.Dbl(1), h.Dbl(2), h.Dbl(3),
                              h.Dbl(4), h.Dbl(5), h.Dbl(6), h.Dbl(7), b, n, h.OutReal(0));
         }},
        OnePeriod<TA_SMA, TA_SMA_Lookback>("SMA"),
        {"T3", [](const Holder& h) { return TA_T3_Lookback(h.Int(0), h.Dbl(1)); },
         [](const Holder& h, int s, int e, int* b, int* n) {
             // The volume factor is the second option and so Dbl(1); the argument list is the same
             // as the one Deviation builds.
             return TA_T3(s, e, h.Real(0), h.Int(0), h.Dbl(1), b, n, h.OutReal(0));
         }},
        OnePeriod<TA_TEMA, TA_TEMA_Lookback>("TEMA"),
        OnePeriod<TA_TRIMA, TA_TRIMA_Lookback>("TRIMA"),
        OnePeriod<TA_WMA, TA_WMA_Lookback>("WMA"),
    };
    return bindings;
}

// These functions combine the prices of a bar and have no options, so the look-back lambdas ignore
// the holder. Each entry passes just the price arrays its function takes.
const std::vector<Binding>& PriceTransformBindings() {
    static const std::vector<Binding> bindings = {
        {"AVGPRICE", [](const Holder&) { return TA_AVGPRICE_Lookback(); },
         [](const Holder& h, int s, int e, int* b, int* n) {
             const InputSlot& p = h.Price(0);
             // Candle passes the same four arrays but binds an integer output, and this result is
             // real, hence the entry of its own.
             return TA_AVGPRICE(s, e, p.open, p.high, p.low, p.close, b, n, h.OutReal(0));
         }},
        {"MEDPRICE", [](const Holder&) { return TA_MEDPRICE_Lookback(); },
         [](const Holder& h, int s, int e, int* b, int* n) {
             return TA_MEDPRICE(s, e, h.Price(0).high, h.Price(0).low, b, n, h.OutReal(0));
         }},
        {"TYPPRICE", [](const Holder&) { return TA_TYPPRICE_Lookback(); },
         [](const Holder& h, int s, int e, int* b, int* n) {
             const InputSlot& p = h.Price(0);
             return TA_TYPPRICE(s, e, p.high, p.low, p.close, b, n, h.OutReal(0));
         }},
        {"WCLPRICE", [](const Holder&) { return TA_WCLPRICE_Lookback(); },
         [](const Holder& h, int s, int e, int* b, int* n) {
             const InputSlot& p = h.Price(0);
             return TA_WCLPRICE(s, e, p.high, p.low, p.close, b, n, h.OutReal(0));
         }},
    };
    return bindings;
}

// OnePeriod and TwoOutputs serve both the value and the index functions here: MAX and MINMAX bind
// real outputs, MAXINDEX and MINMAXINDEX integer ones, without anything in the table saying so.
const std::vector<Binding>& MathOperatorBindings() {
    static const std::vector<Binding> bindings = {
        Binary<TA_ADD, TA_ADD_Lookback>("ADD"),
        Binary<TA_DIV, TA_DIV_Lookback>("DIV"),
        OnePeriod<TA_MAX, TA_MAX_Lookback>("MAX"),
        OnePeriod<TA_MAXINDEX, TA_MAXINDEX_Lookback>("MAXINDEX"),
        OnePeriod<TA_MIN, TA_MIN_Lookback>("MIN"),
        OnePeriod<TA_MININDEX, TA_MININDEX_Lookback>("MININDEX"),
        TwoOutputs<TA_MINMAX, TA_MINMAX_Lookback>("MINMAX"),
        TwoOutputs<TA_MINMAXINDEX, TA_MINMAXINDEX_Lookback>("MINMAXINDEX"),
        Binary<TA_MULT, TA_MULT_Lookback>("MULT"),
        Binary<TA_SUB, TA_SUB_Lookback>("SUB"),
        OnePeriod<TA_SUM, TA_SUM_Lookback>("SUM"),
    };
    return bindings;
}

// Each entry is a function of one real array with a real result, so Unary covers the whole table
// through its first branch.
const std::vector<Binding>& MathTransformBindings() {
    static const std::vector<Binding> bindings = {
        Unary<TA_ACOS, TA_ACOS_Lookback>("ACOS"), Unary<TA_ASIN, TA_ASIN_Lookback>("ASIN"),
        Unary<TA_ATAN, TA_ATAN_Lookback>("ATAN"), Unary<TA_CEIL, TA_CEIL_Lookback>("CEIL"),
        Unary<TA_COS, TA_COS_Lookback>("COS"),    Unary<TA_COSH, TA_COSH_Lookback>("COSH"),
        Unary<TA_EXP, TA_EXP_Lookback>("EXP"),    Unary<TA_FLOOR, TA_FLOOR_Lookback>("FLOOR"),
        Unary<TA_LN, TA_LN_Lookback>("LN"),       Unary<TA_LOG10, TA_LOG10_Lookback>("LOG10"),
        Unary<TA_SIN, TA_SIN_Lookback>("SIN"),    Unary<TA_SINH, TA_SINH_Lookback>("SINH"),
        Unary<TA_SQRT, TA_SQRT_Lookback>("SQRT"), Unary<TA_TAN, TA_TAN_Lookback>("TAN"),
        Unary<TA_TANH, TA_TANH_Lookback>("TANH"),
    };
    return bindings;
}

// BETA and CORREL compare two series and use BinaryPeriod. STDDEV and VAR carry a real option
// beside the period, so they need Deviation; OnePeriod would not compile with them.
const std::vector<Binding>& StatisticBindings() {
    static const std::vector<Binding> bindings = {
        BinaryPeriod<TA_BETA, TA_BETA_Lookback>("BETA"),
        BinaryPeriod<TA_CORREL, TA_CORREL_Lookback>("CORREL"),
        OnePeriod<TA_LINEARREG, TA_LINEARREG_Lookback>("LINEARREG"),
        OnePeriod<TA_LINEARREG_ANGLE, TA_LINEARREG_ANGLE_Lookback>("LINEARREG_ANGLE"),
        OnePeriod<TA_LINEARREG_INTERCEPT, TA_LINEARREG_INTERCEPT_Lookback>("LINEARREG_INTERCEPT"),
        OnePeriod<TA_LINEARREG_SLOPE, TA_LINEARREG_SLOPE_Lookback>("LINEARREG_SLOPE"),
        Deviation<TA_STDDEV, TA_STDDEV_Lookback>("STDDEV"),
        OnePeriod<TA_TSF, TA_TSF_Lookback>("TSF"),
        Deviation<TA_VAR, TA_VAR_Lookback>("VAR"),
    };
    return bindings;
}

// The group mixes many argument shapes. Entries are written out where a function has several
// outputs with prices as input, more than one period, or needs the volume.
const std::vector<Binding>& MomentumBindings() {
    static const std::vector<Binding> bindings = {
        HlcPeriod<TA_ADX, TA_ADX_Lookback>("ADX"),
        HlcPeriod<TA_ADXR, TA_ADXR_Lookback>("ADXR"),
        PriceOscillatorBinding<TA_APO, TA_APO_Lookback>("APO"),
        {"AROON", [](const Holder& h) { return TA_AROON_Lookback(h.Int(0)); },
         [](const Holder& h, int s, int e, int* b, int* n) {
             const InputSlot& p = h.Price(0);
             // HlPeriod has the same inputs but binds a single output. Here output 0 is the down
             // line and output 1 the up line, both real, so exchanging them would go unnoticed by
             // the compiler.
             return TA_AROON(s, e, p.high, p.low, h.Int(0), b, n, h.OutReal(0), h.OutReal(1));
         }},
        HlPeriod<TA_AROONOSC, TA_AROONOSC_Lookback>("AROONOSC"),
        {"BOP", [](const Holder&) { return TA_BOP_Lookback(); },
         [](const Holder& h, int s, int e, int* b, int* n) {
             const InputSlot& p = h.Price(0);
             return TA_BOP(s, e, p.open, p.high, p.low, p.close, b, n, h.OutReal(0));
         }},
        HlcPeriod<TA_CCI, TA_CCI_Lookback>("CCI"),
        OnePeriod<TA_CMO, TA_CMO_Lookback>("CMO"),
        HlcPeriod<TA_DX, TA_DX_Lookback>("DX"),
        {"MACD", [](const Holder& h) { return TA_MACD_Lookback(h.Int(0), h.Int(1), h.Int(2)); },
         [](const Holder& h, int s, int e, int* b, int* n) {
             // Options 0 to 2 are the fast, slow and signal periods. The outputs are the line, its
             // signal and the histogram, in that order.
             return TA_MACD(s, e, h.Real(0), h.Int(0), h.Int(1), h.Int(2), b, n, h.OutReal(0), h.OutReal(1),
                            h.OutReal(2));
         }},
        {"MACDEXT",
         [](const Holder& h) {
             // Periods and average codes alternate: options 0, 2 and 4 are the fast, slow and
             // signal periods, and 1, 3 and 5 the code belonging to the period before it. The call
             // below repeats the same pattern.
             return TA_MACDEXT_Lookback(h.Int(0), h.MaType(1), h.Int(2), h.MaType(3), h.Int(4), h.MaType(5));
         },
         [](const Holder& h, int s, int e, int* b, int* n) {
             return TA_MACDEXT(s, e, h.Real(0), h.Int(0), h.MaType(1), h.Int(2), h.MaType(3), h.Int(4),
                               h.MaType(5), b, n, h.OutReal(0), h.OutReal(1), h.OutReal(2));
         }},
        {"MACDFIX", [](const Holder& h) { return TA_MACDFIX_Lookback(h.Int(0)); },
         [](const Holder& h, int s, int e, int* b, int* n) {
             // Only the signal period is an option, so it sits at index 0 here, not at index 2 as
             // in MACD; the outputs are the same three.
             return TA_MACDFIX(s, e, h.Real(0), h.Int(0), b, n, h.OutReal(0), h.OutReal(1), h.OutReal(2));
         }},
        {"MFI", [](const Holder& h) { return TA_MFI_Lookback(h.Int(0)); },
         [](const Holder& h, int s, int e, int* b, int* n) {
             const InputSlot& p = h.Price(0);
             // The volume is a member of the same price slot as the other arrays, so it needs no
             // input index of its own.
             return TA_MFI(s, e, p.high, p.low, p.close, p.volume, h.Int(0), b, n, h.OutReal(0));
         }},
        HlcPeriod<TA_MINUS_DI, TA_MINUS_DI_Lookback>("MINUS_DI"),
        HlPeriod<TA_MINUS_DM, TA_MINUS_DM_Lookback>("MINUS_DM"),
        OnePeriod<TA_MOM, TA_MOM_Lookback>("MOM"),
        HlcPeriod<TA_PLUS_DI, TA_PLUS_DI_Lookback>("PLUS_DI"),
        HlPeriod<TA_PLUS_DM, TA_PLUS_DM_Lookback>("PLUS_DM"),
        PriceOscillatorBinding<TA_PPO, TA_PPO_Lookback>("PPO"),
        OnePeriod<TA_ROC, TA_ROC_Lookback>("ROC"),
        OnePeriod<TA_ROCP, TA_ROCP_Lookback>("ROCP"),
        OnePeriod<TA_ROCR, TA_ROCR_Lookback>("ROCR"),
        OnePeriod<TA_ROCR100, TA_ROCR100_Lookback>("ROCR100"),
        OnePeriod<TA_RSI, TA_RSI_Lookback>("RSI"),
        {"STOCH",
         [](const Holder& h) {
             // Option 0 is the fast K period; then come the slow K period with its average code,
             // at 1 and 2, and the slow D period with its code, at 3 and 4.
             return TA_STOCH_Lookback(h.Int(0), h.Int(1), h.MaType(2), h.Int(3), h.MaType(4));
         },
         [](const Holder& h, int s, int e, int* b, int* n) {
             const InputSlot& p = h.Price(0);
             return TA_STOCH(s, e, p.high, p.low, p.close, h.Int(0), h.Int(1), h.MaType(2), h.Int(3),
                             h.MaType(4), b, n, h.OutReal(0), h.OutReal(1));
         }},
        {"STOCHF", [](const Holder& h) { return TA_STOCHF_Lookback(h.Int(0), h.Int(1), h.MaType(2)); },
         [](const Holder& h, int s, int e, int* b, int* n) {
             const InputSlot& p = h.Price(0);
             // The fast form has a single smoothing step, so the list ends with the D period at 1
             // and its average code at 2. The outputs are K, then D.
             return TA_STOCHF(s, e, p.high, p.low, p.close, h.Int(0), h.Int(1), h.MaType(2), b, n,
                              h.OutReal(0), h.OutReal(1));
         }},
        {"STOCHRSI",
         [](const Holder& h) { return TA_STOCHRSI_Lookback(h.Int(0), h.Int(1), h.Int(2), h.MaType(3)); },
         [](const Holder& h, int s, int e, int* b, int* n) {
             // This one works on a real series, not on a price slot, and the RSI period comes
             // first, which moves the K period, the D period and the average code to options 1, 2
             // and 3.
             return TA_STOCHRSI(s, e, h.Real(0), h.Int(0), h.Int(1), h.Int(2), h.MaType(3), b, n,
                                h.OutReal(0), h.OutReal(1));
         }},
        OnePeriod<TA_TRIX, TA_TRIX_Lookback>("TRIX"),
        {"ULTOSC", [](const Holder& h) { return TA_ULTOSC_Lookback(h.Int(0), h.Int(1), h.Int(2)); },
         [](const Holder& h, int s, int e, int* b, int* n) {
             const InputSlot& p = h.Price(0);
             // Three periods, all integers, go to the look-back and to the call in the same order.
             return TA_ULTOSC(s, e, p.high, p.low, p.close, h.Int(0), h.Int(1), h.Int(2), b, n, h.OutReal(0));
         }},
        HlcPeriod<TA_WILLR, TA_WILLR_Lookback>("WILLR"),
    };
    return bindings;
}

// TRANGE has no period, so HlcPeriod, which always passes option 0, can't bind it and it is
// written out.
const std::vector<Binding>& VolatilityBindings() {
    static const std::vector<Binding> bindings = {
        HlcPeriod<TA_ATR, TA_ATR_Lookback>("ATR"),
        HlcPeriod<TA_NATR, TA_NATR_Lookback>("NATR"),
        {"TRANGE", [](const Holder&) { return TA_TRANGE_Lookback(); },
         [](const Holder& h, int s, int e, int* b, int* n) {
             const InputSlot& p = h.Price(0);
             return TA_TRANGE(s, e, p.high, p.low, p.close, b, n, h.OutReal(0));
         }},
    };
    return bindings;
}

const std::vector<Binding>& VolumeBindings() {
    static const std::vector<Binding> bindings = {
        {"AD", [](const Holder&) { return TA_AD_Lookback(); },
         [](const Holder& h, int s, int e, int* b, int* n) {
             const InputSlot& p = h.Price(0);
             // The running total needs no period, so the look-back above reads nothing from the
             // holder.
             return TA_AD(s, e, p.high, p.low, p.close, p.volume, b, n, h.OutReal(0));
         }},
        {"ADOSC", [](const Holder& h) { return TA_ADOSC_Lookback(h.Int(0), h.Int(1)); },
         [](const Holder& h, int s, int e, int* b, int* n) {
             const InputSlot& p = h.Price(0);
             // The same four arrays as for AD, followed by the fast and the slow period.
             return TA_ADOSC(s, e, p.high, p.low, p.close, p.volume, h.Int(0), h.Int(1), b, n, h.OutReal(0));
         }},
        {"OBV", [](const Holder&) { return TA_OBV_Lookback(); },
         [](const Holder& h, int s, int e, int* b, int* n) {
             // Inputs of both kinds share one numbering: the real series is input 0, so the price
             // slot that supplies the volume is input 1. Price(0) would address the real input.
             return TA_OBV(s, e, h.Real(0), h.Price(1).volume, b, n, h.OutReal(0));
         }},
    };
    return bindings;
}

// HT_TRENDMODE stands beside the real-valued functions under the same helper; Unary finds that it
// writes integers and binds OutInt.
const std::vector<Binding>& CycleBindings() {
    static const std::vector<Binding> bindings = {
        Unary<TA_HT_DCPERIOD, TA_HT_DCPERIOD_Lookback>("HT_DCPERIOD"),
        Unary<TA_HT_DCPHASE, TA_HT_DCPHASE_Lookback>("HT_DCPHASE"),
        UnaryTwoOutputs<TA_HT_PHASOR, TA_HT_PHASOR_Lookback>("HT_PHASOR"),
        UnaryTwoOutputs<TA_HT_SINE, TA_HT_SINE_Lookback>("HT_SINE"),
        Unary<TA_HT_TRENDMODE, TA_HT_TRENDMODE_Lookback>("HT_TRENDMODE"),
    };
    return bindings;
}

// The name is pasted into the function and its look-back and also turned into the string, so the
// three can't drift apart: TA_CANDLE(CDLDOJI) becomes Candle<TA_CDLDOJI,
// TA_CDLDOJI_Lookback>("CDLDOJI"). The table name therefore has no TA_ prefix.
#define TA_CANDLE(NAME) Candle<TA_##NAME, TA_##NAME##_Lookback>(#NAME)
// The same expansion for patterns that take a penetration. A pattern listed under the wrong one of
// the two macros doesn't compile, because the number of arguments differs.
#define TA_CANDLE_PENETRATION(NAME) CandleWithPenetration<TA_##NAME, TA_##NAME##_Lookback>(#NAME)

// A new pattern needs one line here, with the macro chosen by whether its function takes a
// penetration. Both macros are undefined after the table, so they don't reach beyond it.
const std::vector<Binding>& PatternBindings() {
    static const std::vector<Binding> bindings = {
        TA_CANDLE(CDL2CROWS),
        TA_CANDLE(CDL3BLACKCROWS),
        TA_CANDLE(CDL3INSIDE),
        TA_CANDLE(CDL3LINESTRIKE),
        TA_CANDLE(CDL3OUTSIDE),
        TA_CANDLE(CDL3STARSINSOUTH),
        TA_CANDLE(CDL3WHITESOLDIERS),
        TA_CANDLE_PENETRATION(CDLABANDONEDBABY),
        TA_CANDLE(CDLADVANCEBLOCK),
        TA_CANDLE(CDLBELTHOLD),
        TA_CANDLE(CDLBREAKAWAY),
        TA_CANDLE(CDLCLOSINGMARUBOZU),
        TA_CANDLE(CDLCONCEALBABYSWALL),
        TA_CANDLE(CDLCOUNTERATTACK),
        TA_CANDLE_PENETRATION(CDLDARKCLOUDCOVER),
        TA_CANDLE(CDLDOJI),
        TA_CANDLE(CDLDOJISTAR),
        TA_CANDLE(CDLDRAGONFLYDOJI),
        TA_CANDLE(CDLENGULFING),
        TA_CANDLE_PENETRATION(CDLEVENINGDOJISTAR),
        TA_CANDLE_PENETRATION(CDLEVENINGSTAR),
        TA_CANDLE(CDLGAPSIDESIDEWHITE),
        TA_CANDLE(CDLGRAVESTONEDOJI),
        TA_CANDLE(CDLHAMMER),
        TA_CANDLE(CDLHANGINGMAN),
        TA_CANDLE(CDLHARAMI),
        TA_CANDLE(CDLHARAMICROSS),
        TA_CANDLE(CDLHIGHWAVE),
        TA_CANDLE(CDLHIKKAKE),
        TA_CANDLE(CDLHIKKAKEMOD),
        TA_CANDLE(CDLHOMINGPIGEON),
        TA_CANDLE(CDLIDENTICAL3CROWS),
        TA_CANDLE(CDLINNECK),
        TA_CANDLE(CDLINVERTEDHAMMER),
        TA_CANDLE(CDLKICKING),
        TA_CANDLE(CDLKICKINGBYLENGTH),
        TA_CANDLE(CDLLADDERBOTTOM),
        TA_CANDLE(CDLLONGLEGGEDDOJI),
        TA_CANDLE(CDLLONGLINE),
        TA_CANDLE(CDLMARUBOZU),
        TA_CANDLE(CDLMATCHINGLOW),
        TA_CANDLE_PENETRATION(CDLMATHOLD),
        TA_CANDLE_PENETRATION(CDLMORNINGDOJISTAR),
        TA_CANDLE_PENETRATION(CDLMORNINGSTAR),
        TA_CANDLE(CDLONNECK),
        TA_CANDLE(CDLPIERCING),
        TA_CANDLE(CDLRICKSHAWMAN),
        TA_CANDLE(CDLRISEFALL3METHODS),
        TA_CANDLE(CDLSEPARATINGLINES),
        TA_CANDLE(CDLSHOOTINGSTAR),
        TA_CANDLE(CDLSHORTLINE),
        TA_CANDLE(CDLSPINNINGTOP),
        TA_CANDLE(CDLSTALLEDPATTERN),
        TA_CANDLE(CDLSTICKSANDWICH),
        TA_CANDLE(CDLTAKURI),
        TA_CANDLE(CDLTASUKIGAP),
        TA_CANDLE(CDLTHRUSTING),
        TA_CANDLE(CDLTRISTAR),
        TA_CANDLE(CDLUNIQUE3RIVER),
        TA_CANDLE(CDLUPSIDEGAP2CROWS),
        TA_CANDLE(CDLXSIDEGAP3METHODS),
    };
    return bindings;
}

#undef TA_CANDLE
#undef TA_CANDLE_PENETRATION

}  // namespace talib

// The abstract calls of the built functions: each reads its inputs, optional inputs and outputs from
// the holder, in the order of its description, and calls the direct function.
#include "platform/talib/Functions.h"
#include "platform/talib/Table.h"

namespace talib {

namespace {

template <auto Fn, auto Lookback>
Binding OnePeriod(const char* name) {
    return {name, [](const Holder& h) { return Lookback(h.Int(0)); },
            [](const Holder& h, int s, int e, int* b, int* n) {
                if constexpr (requires { Fn(s, e, h.Real(0), h.Int(0), b, n, h.OutReal(0)); })
                    return Fn(s, e, h.Real(0), h.Int(0), b, n, h.OutReal(0));
                else
                    return Fn(s, e, h.Real(0), h.Int(0), b, n, h.OutInt(0));
            }};
}

template <auto Fn, auto Lookback>
Binding TwoOutputs(const char* name) {
    return {name, [](const Holder& h) { return Lookback(h.Int(0)); },
            [](const Holder& h, int s, int e, int* b, int* n) {
                if constexpr (requires { Fn(s, e, h.Real(0), h.Int(0), b, n, h.OutReal(0), h.OutReal(1)); })
                    return Fn(s, e, h.Real(0), h.Int(0), b, n, h.OutReal(0), h.OutReal(1));
                else
                    return Fn(s, e, h.Real(0), h.Int(0), b, n, h.OutInt(0), h.OutInt(1));
            }};
}

template <auto Fn, auto Lookback>
Binding Unary(const char* name) {
    return {name, [](const Holder&) { return Lookback(); },
            [](const Holder& h, int s, int e, int* b, int* n) {
                return Fn(s, e, h.Real(0), b, n, h.OutReal(0));
            }};
}

template <auto Fn, auto Lookback>
Binding Binary(const char* name) {
    return {name, [](const Holder&) { return Lookback(); },
            [](const Holder& h, int s, int e, int* b, int* n) {
                return Fn(s, e, h.Real(0), h.Real(1), b, n, h.OutReal(0));
            }};
}

template <auto Fn, auto Lookback>
Binding BinaryPeriod(const char* name) {
    return {name, [](const Holder& h) { return Lookback(h.Int(0)); },
            [](const Holder& h, int s, int e, int* b, int* n) {
                return Fn(s, e, h.Real(0), h.Real(1), h.Int(0), b, n, h.OutReal(0));
            }};
}

template <auto Fn, auto Lookback>
Binding Deviation(const char* name) {
    return {name, [](const Holder& h) { return Lookback(h.Int(0), h.Dbl(1)); },
            [](const Holder& h, int s, int e, int* b, int* n) {
                return Fn(s, e, h.Real(0), h.Int(0), h.Dbl(1), b, n, h.OutReal(0));
            }};
}

}  // namespace

const std::vector<Binding>& OverlapBindings() {
    static const std::vector<Binding> bindings = {
        {"BBANDS",
         [](const Holder& h) { return TA_BBANDS_Lookback(h.Int(0), h.Dbl(1), h.Dbl(2), h.MaType(3)); },
         [](const Holder& h, int s, int e, int* b, int* n) {
             return TA_BBANDS(s, e, h.Real(0), h.Int(0), h.Dbl(1), h.Dbl(2), h.MaType(3), b, n, h.OutReal(0),
                              h.OutReal(1), h.OutReal(2));
         }},
        OnePeriod<TA_DEMA, TA_DEMA_Lookback>("DEMA"),
        OnePeriod<TA_EMA, TA_EMA_Lookback>("EMA"),
        Unary<TA_HT_TRENDLINE, TA_HT_TRENDLINE_Lookback>("HT_TRENDLINE"),
        OnePeriod<TA_KAMA, TA_KAMA_Lookback>("KAMA"),
        {"MA", [](const Holder& h) { return TA_MA_Lookback(h.Int(0), h.MaType(1)); },
         [](const Holder& h, int s, int e, int* b, int* n) {
             return TA_MA(s, e, h.Real(0), h.Int(0), h.MaType(1), b, n, h.OutReal(0));
         }},
        {"MAMA", [](const Holder& h) { return TA_MAMA_Lookback(h.Dbl(0), h.Dbl(1)); },
         [](const Holder& h, int s, int e, int* b, int* n) {
             return TA_MAMA(s, e, h.Real(0), h.Dbl(0), h.Dbl(1), b, n, h.OutReal(0), h.OutReal(1));
         }},
        {"MAVP", [](const Holder& h) { return TA_MAVP_Lookback(h.Int(0), h.Int(1), h.MaType(2)); },
         [](const Holder& h, int s, int e, int* b, int* n) {
             return TA_MAVP(s, e, h.Real(0), h.Real(1), h.Int(0), h.Int(1), h.MaType(2), b, n, h.OutReal(0));
         }},
        OnePeriod<TA_MIDPOINT, TA_MIDPOINT_Lookback>("MIDPOINT"),
        {"MIDPRICE", [](const Holder& h) { return TA_MIDPRICE_Lookback(h.Int(0)); },
         [](const Holder& h, int s, int e, int* b, int* n) {
             return TA_MIDPRICE(s, e, h.Price(0).high, h.Price(0).low, h.Int(0), b, n, h.OutReal(0));
         }},
        {"SAR", [](const Holder& h) { return TA_SAR_Lookback(h.Dbl(0), h.Dbl(1)); },
         [](const Holder& h, int s, int e, int* b, int* n) {
             return TA_SAR(s, e, h.Price(0).high, h.Price(0).low, h.Dbl(0), h.Dbl(1), b, n, h.OutReal(0));
         }},
        {"SAREXT",
         [](const Holder& h) {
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
             return TA_T3(s, e, h.Real(0), h.Int(0), h.Dbl(1), b, n, h.OutReal(0));
         }},
        OnePeriod<TA_TEMA, TA_TEMA_Lookback>("TEMA"),
        OnePeriod<TA_TRIMA, TA_TRIMA_Lookback>("TRIMA"),
        OnePeriod<TA_WMA, TA_WMA_Lookback>("WMA"),
    };
    return bindings;
}

const std::vector<Binding>& PriceTransformBindings() {
    static const std::vector<Binding> bindings = {
        {"AVGPRICE", [](const Holder&) { return TA_AVGPRICE_Lookback(); },
         [](const Holder& h, int s, int e, int* b, int* n) {
             const InputSlot& p = h.Price(0);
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

}  // namespace talib

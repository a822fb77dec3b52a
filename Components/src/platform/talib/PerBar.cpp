// The functions of one value per bar from the same bar: price transforms, vector arithmetic and the
// math transforms.
#include "platform/talib/Functions.h"
#include "platform/talib/Internal.h"

using namespace talib;

namespace {

// One value per bar from the same bar's prices.
template <typename... In, typename F>
TA_RetCode PerBar(int startIdx, int endIdx, int* outBegIdx, int* outNBElement, double* out, F f,
                  const In*... in) {
    // A nonzero code counts as failure here, so TA_SUCCESS falls through to the next check. On
    // either early return the output array and both counters are left untouched.
    if (const TA_RetCode rc = CheckRange(startIdx, endIdx)) return rc;
    // The check covers the whole input pack as well as the outputs, so a function with four price
    // arrays needs no null test of its own.
    if (!AllSet(in..., out, outBegIdx, outNBElement)) return TA_BAD_PARAM;
    int n = 0;
    // Results are packed from out[0], not stored at their bar number: startIdx 3 and endIdx 5 fill
    // out[0] to out[2], with 3 reported as the first bar and 3 as the count. With a startIdx that
    // is not negative, n never passes i, so out may be one of the input arrays.
    for (int i = startIdx; i <= endIdx; ++i) out[n++] = f(in[i]...);
    *outBegIdx = startIdx;
    *outNBElement = n;
    return TA_SUCCESS;
}

}  // namespace

// Zero because a result needs no earlier bar; the first value belongs to startIdx itself.
int TA_AVGPRICE_Lookback() { return 0; }

TA_RetCode TA_AVGPRICE(int startIdx, int endIdx, const double inOpen[], const double inHigh[],
                       const double inLow[], const double inClose[], int* outBegIdx, int* outNBElement,
                       double outReal[]) {
    // The arrays reach the lambda in the order they are passed, so both lists must agree. Prices
    // 10, 14, 8 and 12 give 44 / 4 = 11.
    return PerBar(
        startIdx, endIdx, outBegIdx, outNBElement, outReal,
        [](double o, double h, double l, double c) { return (o + h + l + c) / 4.0; }, inOpen, inHigh, inLow,
        inClose);
}

int TA_MEDPRICE_Lookback() { return 0; }

TA_RetCode TA_MEDPRICE(int startIdx, int endIdx, const double inHigh[], const double inLow[], int* outBegIdx,
                       int* outNBElement, double outReal[]) {
    // A high of 14 and a low of 8 give 11.
    return PerBar(
        startIdx, endIdx, outBegIdx, outNBElement, outReal, [](double h, double l) { return (h + l) / 2.0; },
        inHigh, inLow);
}

int TA_TYPPRICE_Lookback() { return 0; }

TA_RetCode TA_TYPPRICE(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                       const double inClose[], int* outBegIdx, int* outNBElement, double outReal[]) {
    return PerBar(
        startIdx, endIdx, outBegIdx, outNBElement, outReal,
        [](double h, double l, double c) { return (h + l + c) / 3.0; }, inHigh, inLow, inClose);
}

int TA_WCLPRICE_Lookback() { return 0; }

TA_RetCode TA_WCLPRICE(int startIdx, int endIdx, const double inHigh[], const double inLow[],
                       const double inClose[], int* outBegIdx, int* outNBElement, double outReal[]) {
    // The close counts twice, hence the divisor 4 for three prices: 14, 8 and 12 give (14 + 8 +
    // 24) / 4 = 11.5.
    return PerBar(
        startIdx, endIdx, outBegIdx, outNBElement, outReal,
        [](double h, double l, double c) { return (h + l + c * 2.0) / 4.0; }, inHigh, inLow, inClose);
}

// EXPR is pasted into the lambda body, so it must be written in terms of a and b, where a comes
// from inReal0 and b from inReal1. The order matters for SUB and DIV.
#define TA_DEFINE_BINARY(NAME, EXPR)                                                                     \
    int TA_##NAME##_Lookback() { return 0; }                                                             \
    TA_RetCode TA_##NAME(int startIdx, int endIdx, const double inReal0[], const double inReal1[],       \
                         int* outBegIdx, int* outNBElement, double outReal[]) {                          \
        return PerBar(                                                                                   \
            startIdx, endIdx, outBegIdx, outNBElement, outReal, [](double a, double b) { return EXPR; }, \
            inReal0, inReal1);                                                                           \
    }
// DIV stores whatever the division yields, so under IEEE arithmetic a zero divisor gives an
// infinity or NaN. The unary functions further down likewise pass on what the library returns,
// such as NaN for the logarithm of a negative number. They wrap it in a lambda because an
// overloaded name such as std::acos cannot be deduced as a template argument.
TA_DEFINE_BINARY(ADD, a + b)
TA_DEFINE_BINARY(DIV, a / b)
TA_DEFINE_BINARY(MULT, a* b)
TA_DEFINE_BINARY(SUB, a - b)
#undef TA_DEFINE_BINARY

#define TA_DEFINE_UNARY(NAME, FN)                                                                            \
    int TA_##NAME##_Lookback() { return 0; }                                                                 \
    TA_RetCode TA_##NAME(int startIdx, int endIdx, const double inReal[], int* outBegIdx, int* outNBElement, \
                         double outReal[]) {                                                                 \
        return PerBar(                                                                                       \
            startIdx, endIdx, outBegIdx, outNBElement, outReal, [](double x) { return FN(x); }, inReal);     \
    }
TA_DEFINE_UNARY(ACOS, std::acos)
TA_DEFINE_UNARY(ASIN, std::asin)
TA_DEFINE_UNARY(ATAN, std::atan)
TA_DEFINE_UNARY(CEIL, std::ceil)
TA_DEFINE_UNARY(COS, std::cos)
TA_DEFINE_UNARY(COSH, std::cosh)
TA_DEFINE_UNARY(EXP, std::exp)
TA_DEFINE_UNARY(FLOOR, std::floor)
TA_DEFINE_UNARY(LN, std::log)
TA_DEFINE_UNARY(LOG10, std::log10)
TA_DEFINE_UNARY(SIN, std::sin)
TA_DEFINE_UNARY(SINH, std::sinh)
TA_DEFINE_UNARY(SQRT, std::sqrt)
TA_DEFINE_UNARY(TAN, std::tan)
TA_DEFINE_UNARY(TANH, std::tanh)
#undef TA_DEFINE_UNARY

#pragma once
// The library's description of every function, and the computations bound to the built ones.

#include <vector>

#include "platform/talib/Abstract.h"

namespace talib {

struct Holder;

// Answers -1 for an optional input out of range.
using LookbackFn = int (*)(const Holder& h);
using CallFn = TA_RetCode (*)(const Holder& h, int startIdx, int endIdx, int* outBegIdx, int* outNBElement);

struct Binding {
    const char* name;
    LookbackFn lookback;
    CallFn call;
};

struct FunctionEntry {
    TA_FuncInfo info;
    std::vector<TA_InputParameterInfo> inputs;
    std::vector<TA_OptInputParameterInfo> optInputs;
    std::vector<TA_OutputParameterInfo> outputs;
    const Binding* binding = nullptr;  // null until the function is built: it answers TA_NOT_SUPPORTED
};

// The groups in their published order.
extern const char* const kGroups[10];

// Every function, described; handle and binding are set by the abstract layer.
std::vector<FunctionEntry> DescribeFunctions();

// The computations per group. A group that gains functions adds its list to AllBindings (Abstract.cpp);
// the descriptions above stay as they are.
const std::vector<Binding>& OverlapBindings();
const std::vector<Binding>& PriceTransformBindings();
const std::vector<Binding>& MathOperatorBindings();
const std::vector<Binding>& MathTransformBindings();
const std::vector<Binding>& StatisticBindings();
const std::vector<Binding>& MomentumBindings();
const std::vector<Binding>& VolatilityBindings();
const std::vector<Binding>& VolumeBindings();
const std::vector<Binding>& CycleBindings();
const std::vector<Binding>& PatternBindings();

// The values a holder keeps, as the bindings read them.
struct InputSlot {
    bool set = false;
    const TA_Real* real = nullptr;
    const TA_Integer* integer = nullptr;
    const TA_Real* open = nullptr;
    const TA_Real* high = nullptr;
    const TA_Real* low = nullptr;
    const TA_Real* close = nullptr;
    const TA_Real* volume = nullptr;
    const TA_Real* openInterest = nullptr;
};

struct OptInputSlot {
    TA_Integer integer = 0;
    TA_Real real = 0.0;
};

struct OutputSlot {
    TA_Real* real = nullptr;
    TA_Integer* integer = nullptr;
};

struct Holder {
    static constexpr unsigned int kMagic = 0x7A11B0DE;
    unsigned int magic = kMagic;
    const FunctionEntry* function = nullptr;
    std::vector<InputSlot> inputs;
    std::vector<OptInputSlot> optInputs;
    std::vector<OutputSlot> outputs;

    const TA_Real* Real(int i) const { return inputs[i].real; }
    const InputSlot& Price(int i) const { return inputs[i]; }
    TA_Integer Int(int i) const { return optInputs[i].integer; }
    TA_MAType MaType(int i) const { return static_cast<TA_MAType>(optInputs[i].integer); }
    TA_Real Dbl(int i) const { return optInputs[i].real; }
    TA_Real* OutReal(int i) const { return outputs[i].real; }
    TA_Integer* OutInt(int i) const { return outputs[i].integer; }
};

}  // namespace talib

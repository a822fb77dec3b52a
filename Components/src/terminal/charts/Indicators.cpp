/*
 * Computes technical indicators over a calculator's bars through the TA-Lib abstract interface and
 * keeps their results as integer or double series. At construction the catalogue walks the
 * library's groups and functions and stores hints and default look-backs. A computation object
 * holds one function with its parameters and passes its own series, by reference, through the
 * indicator library to the catalogue. There inputs, options and output pointers are bound to a
 * parameter holder in that order, and a single library call fills the series. The computation
 * object then brings its minimum and maximum up to date, over the newest values alone where that
 * is enough.
 */
#include "terminal/charts/Indicators.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <stdexcept>

#include "platform/talib/Defs.h"
#include "terminal/charts/Calc.h"

// ---- output series ----

SSeriesValues::SSeriesValues(int kind) : m_kind(kind) {
    // Only the vector of the given kind is allocated. With a kind that is neither of the two both
    // pointers stay null, so the size reads 0 and GetValue throws.
    if (kind == kInteger) m_integers = std::make_unique<std::vector<int>>();
    if (kind == kDouble) m_doubles = std::make_unique<std::vector<double>>();
}

int SSeriesValues::GetSize() const {
    if (m_kind == kInteger && m_integers) return static_cast<int>(m_integers->size());
    if (m_kind == kDouble && m_doubles) return static_cast<int>(m_doubles->size());
    return 0;
}

double SSeriesValues::GetValue(int i) const {
    if (m_kind == kInteger && m_integers) return m_integers->at(static_cast<std::size_t>(i));
    // A negative index turns into a huge unsigned one in the cast, so at() throws for it just as
    // for an index past the end.
    if (m_kind == kDouble && m_doubles) return m_doubles->at(static_cast<std::size_t>(i));
    throw std::out_of_range("SSeriesValues::GetValue");
}

// Empties the vector but leaves it allocated, so pointers obtained from GetIntValues or
// GetDoubleValues still point to the series' vector afterwards.
void SSeriesValues::Clear() {
    if (m_integers) m_integers->clear();
    if (m_doubles) m_doubles->clear();
}

// ---- catalogue ----

namespace {

// Holds a parameter holder for one call.
class CHolder {
public:
    // Frees the holder on every way out of the owning scope, which is what lets Compute return
    // early from any step. A failed allocation leaves null and nothing is freed.
    ~CHolder() {
        if (m_params) TA_ParamHolderFree(m_params);
    }
    TA_ParamHolder** out() { return &m_params; }
    TA_ParamHolder* get() const { return m_params; }

private:
    TA_ParamHolder* m_params = nullptr;
};

// Functions whose values depend on every earlier bar, smoothed from a seed at the first bar: the value
// of the newest bar alone, computed from the bars its look-back holds, is seeded elsewhere and differs
// from the one the whole series gives, so an update computes the series from its first bar.
bool IsSeeded(const std::string& name) {
    static const std::set<std::string> kNames = {
        "ADOSC",        "ADX",          "ADXR",        "ATR",        "CMO",       "DEMA",
        "DX",           "EMA",          "HT_DCPERIOD", "HT_DCPHASE", "HT_PHASOR", "HT_SINE",
        "HT_TRENDLINE", "HT_TRENDMODE", "KAMA",        "MACD",       "MACDFIX",   "MAMA",
        "MFI",          "MINUS_DI",     "MINUS_DM",    "NATR",       "PLUS_DI",   "PLUS_DM",
        "RSI",          "STOCHRSI",     "T3",          "TEMA",       "TRIX"};
    return kNames.count(name) != 0;
}

// An optional input choosing a moving average smoothed from such a seed (every kind but the simple,
// weighted and triangular ones, which read a window of bars only).
bool ChoosesSeededAverage(const TA_OptInputParameterInfo& input, long value) {
    // The parameter is recognised by its name because TA-Lib describes the choice as a plain
    // integer list. With the type set to TA_MAType_EMA this gives true, with TA_MAType_SMA false,
    // so the same function may or may not need a run from the first bar.
    if (input.type != TA_OptInput_IntegerList || !std::strstr(input.paramName, "MAType")) return false;
    return value != TA_MAType_SMA && value != TA_MAType_WMA && value != TA_MAType_TRIMA;
}

// Puts the library's compatibility back after one computation: the setting is the library's global.
class CCompatibilityScope {
public:
    // The previous setting is read in the initialiser, before the body overwrites it. 0 selects
    // the default behaviour and any other value Metastock's.
    explicit CCompatibilityScope(int compatibility) : m_previous(TA_GetCompatibility()) {
        TA_SetCompatibility(compatibility == 0 ? TA_COMPATIBILITY_DEFAULT : TA_COMPATIBILITY_METASTOCK);
    }
    ~CCompatibilityScope() { TA_SetCompatibility(m_previous); }

private:
    TA_Compatibility m_previous;
};

// Null for a number outside the enumeration; the caller then leaves that input unset.
const double* PriceOf(const QvGraph::IHLOCVData& bars, int inputPrice) {
    switch (inputPrice) {
        case kInputClose:
            return bars.GetClose();
        case kInputOpen:
            return bars.GetOpen();
        case kInputHigh:
            return bars.GetHigh();
        case kInputLow:
            return bars.GetLow();
        default:
            return nullptr;
    }
}

}  // namespace

CQvTALib::CQvTALib() {
    TA_StringTable* groups = nullptr;
    // On failure the catalogue stays empty: no groups are listed and each default look-back reads
    // 0.
    if (TA_GroupTableAlloc(&groups) != TA_SUCCESS) return;
    for (unsigned g = 0; g < groups->size; ++g) {
        TA_StringTable* functions = nullptr;
        if (TA_FuncTableAlloc(groups->string[g], &functions) != TA_SUCCESS) continue;
        for (unsigned f = 0; f < functions->size; ++f) {
            const std::string name = functions->string[f];
            const TA_FuncInfo* info = nullptr;
            if (GetFuncInfo(name, &info) != TA_SUCCESS) continue;
            m_groups[groups->string[g]].emplace(name, info->hint ? info->hint : "");
            int lookback = 0;
            const TA_FuncHandle* handle = nullptr;
            CHolder holder;
            // Each step needs the one before it, and the chain stops at the first failure. The
            // holder is fresh, with no option set, so the look-back is the one for the default
            // options.
            if (TA_GetFuncHandle(name.c_str(), &handle) != TA_SUCCESS ||
                TA_ParamHolderAlloc(handle, holder.out()) ||
                TA_GetLookback(holder.get(), &lookback) != TA_SUCCESS)
                lookback = 0;
            // A function whose look-back could not be obtained is still listed, with 0.
            m_defaultLookbacks.emplace(name, lookback);
        }
        TA_FuncTableFree(functions);
    }
    TA_GroupTableFree(groups);
}

void CQvTALib::GetGroups(IndicatorGroupMap& groups) const {
    for (const auto& [name, functions] : m_groups) groups.emplace(name, functions);
}

int CQvTALib::GetDefaultLookback(const std::string& function) const {
    const auto found = m_defaultLookbacks.find(function);
    return found == m_defaultLookbacks.end() || found->second < 0 ? 0 : found->second;
}

// Looks the handle up by name on each call. For an unknown name the library's code comes back and
// info is left as the caller had it; the three parameter queries below work the same way.
int CQvTALib::GetFuncInfo(const std::string& function, const TA_FuncInfo** info) const {
    const TA_FuncHandle* handle = nullptr;
    if (const TA_RetCode rc = TA_GetFuncHandle(function.c_str(), &handle)) return rc;
    return TA_GetFuncInfo(handle, info);
}

int CQvTALib::GetInputParameterInfo(const std::string& function, unsigned index,
                                    const TA_InputParameterInfo** info) const {
    const TA_FuncHandle* handle = nullptr;
    if (const TA_RetCode rc = TA_GetFuncHandle(function.c_str(), &handle)) return rc;
    return TA_GetInputParameterInfo(handle, index, info);
}

int CQvTALib::GetOptInputParameterInfo(const std::string& function, unsigned index,
                                       const TA_OptInputParameterInfo** info) const {
    const TA_FuncHandle* handle = nullptr;
    if (const TA_RetCode rc = TA_GetFuncHandle(function.c_str(), &handle)) return rc;
    return TA_GetOptInputParameterInfo(handle, index, info);
}

int CQvTALib::GetOutputParameterInfo(const std::string& function, unsigned index,
                                     const TA_OutputParameterInfo** info) const {
    const TA_FuncHandle* handle = nullptr;
    if (const TA_RetCode rc = TA_GetFuncHandle(function.c_str(), &handle)) return rc;
    return TA_GetOutputParameterInfo(handle, index, info);
}

// Wraps Compute so that any failure after the first check leaves empty series instead of partly
// written ones. The slots themselves stay, so their vectors can be filled again by the next
// computation.
int CQvTALib::Calculate(const std::string& function, const QvGraph::Calc* calc,
                        const IndicatorParameters& parameters, SeriesOutputs& outputs, int& first, int& last,
                        int& begin, int& compatibility, int& inputPrice) {
    // Returns before Compute, so the outputs keep what they held.
    if (last == 0) return TA_BAD_PARAM;
    const int rc =
        Compute(function, calc, parameters, outputs, first, last, begin, compatibility, inputPrice);
    // What a failed computation left is not the function's: no reader sees it.
    if (rc != TA_SUCCESS)
        for (auto& series : outputs)
            if (series) series->Clear();
    return rc;
}

// Does the computation in a fixed order: bind inputs and options, ask for the look-back, settle
// whether one bar or the whole series is written, size the outputs, call the library. first, last
// and begin are references, so the caller sees a first that was moved to 0.
int CQvTALib::Compute(const std::string& function, const QvGraph::Calc* calc,
                      const IndicatorParameters& parameters, SeriesOutputs& outputs, int& first, int& last,
                      int& begin, int& compatibility, int& inputPrice) {
    if (!calc || last < 0) return TA_BAD_PARAM;
    const TA_FuncHandle* handle = nullptr;
    const TA_FuncInfo* info = nullptr;
    CHolder holder;
    if (const TA_RetCode rc = TA_GetFuncHandle(function.c_str(), &handle)) return rc;
    if (const TA_RetCode rc = TA_GetFuncInfo(handle, &info)) return rc;
    if (const TA_RetCode rc = TA_ParamHolderAlloc(handle, holder.out())) return rc;
    TA_ParamHolder* params = holder.get();

    // Inputs. One left unset makes the call fail.
    const QvGraph::IHLOCVData* bars = calc->GetHLOCVData();
    // last is an inclusive index: with 100 bars 99 is the highest accepted. The library gets bare
    // pointers without a length, so this check is what keeps it inside the price arrays.
    if (bars && last >= bars->GetCount()) return TA_OUT_OF_RANGE_END_INDEX;
    for (unsigned i = 0; i < info->nbInput; ++i) {
        const TA_InputParameterInfo* in = nullptr;
        if (const TA_RetCode rc = TA_GetInputParameterInfo(handle, i, &in)) return rc;
        if (in->type == TA_Input_Price) {
            if (!bars) continue;
            // Volume only where the function reads it, and only when it covers every bar.
            const double* volume = nullptr;
            if (in->flags & TA_IN_PRICE_VOLUME) {
                const QvGraph::Calc* volumes = calc->GetVolumeCalc();
                const std::vector<double>* v = volumes ? volumes->GetVolumes() : nullptr;
                // A skipped input is not an error here; it surfaces as the code of the library
                // call.
                if (!v || v->empty() || static_cast<int>(v->size()) < bars->GetCount()) continue;
                volume = v->data();
            }
            if (const TA_RetCode rc =
                    TA_SetInputParamPricePtr(params, i, bars->GetOpen(), bars->GetHigh(), bars->GetLow(),
                                             bars->GetClose(), volume, nullptr))
                return rc;
        } else if (in->type == TA_Input_Real) {
            // Every real input of the function gets this same price series.
            const double* series = bars ? PriceOf(*bars, inputPrice) : nullptr;
            if (!series) continue;
            if (const TA_RetCode rc = TA_SetInputParamRealPtr(params, i, series)) return rc;
        } else if (in->type == TA_Input_Integer) {
            return TA_BAD_PARAM;
        }
    }

    // Optional inputs: the last one's result stands for the step.
    if (parameters.size() != info->nbOptInput) return TA_BAD_PARAM;
    TA_RetCode optional = TA_SUCCESS;
    bool seeded = IsSeeded(function);
    for (unsigned i = 0; i < info->nbOptInput; ++i) {
        const TA_OptInputParameterInfo* opt = nullptr;
        optional = TA_GetOptInputParameterInfo(handle, i, &opt);
        if (optional != TA_SUCCESS) continue;
        // The flag gathers over all options, so one seeded average among several is enough to
        // force a full run.
        seeded = seeded || ChoosesSeededAverage(*opt, parameters[i].GetLong());
        switch (opt->type) {
            case TA_OptInput_IntegerRange:
            case TA_OptInput_IntegerList:
                optional =
                    TA_SetOptInputParamInteger(params, i, static_cast<TA_Integer>(parameters[i].GetLong()));
                break;
            case TA_OptInput_RealRange:
            case TA_OptInput_RealList:
                optional = TA_SetOptInputParamReal(params, i, parameters[i].GetDouble());
                break;
            default:
                optional = TA_BAD_PARAM;
        }
    }
    if (optional != TA_SUCCESS) return optional;

    // Has to come before the look-back query as well as the call: in TA-Lib the look-back of some
    // functions, RSI for one, depends on the compatibility setting.
    const CCompatibilityScope scope(compatibility);
    // A range of several bars is computed whole, so from here on first is either 0 or equal to
    // last.
    if (seeded || first != last) first = 0;
    TA_Integer lookback = 0;
    if (const TA_RetCode rc = TA_GetLookback(params, &lookback)) return rc;
    if (lookback < 0) return TA_BAD_PARAM;
    const int L = lookback;
    // This also covers running totals such as OBV, whose look-back is 0 although each value rests
    // on all earlier bars.
    if (L <= 1) first = 0;
    begin = L;
    // A single bar before the look-back has no value to write.
    if (first == last && last < L) return TA_SUCCESS;
    const std::size_t count = info->nbOutput;
    // A single-bar update needs every series in place up to the bar before.
    if (first != 0) {
        // Example: L = 9 and last = 50 put the newest value at index 41, so each series must
        // already hold the 41 values 0 to 40. If one is missing or shorter, the whole series is
        // computed instead.
        bool contiguous = outputs.size() == count;
        for (std::size_t i = 0; contiguous && i < count; ++i)
            contiguous = outputs[i] && outputs[i]->GetSize() >= last - L;
        if (!contiguous) first = 0;
    }
    // A computation from the first bar writes every value: the series in place keep their storage.
    if (first == 0 && outputs.size() != count) {
        outputs.clear();
        outputs.resize(count);
    }
    // One value for each bar from L to last. With L = 9 and last = 50 that is 42 values; a
    // single-bar update writes at index 41, a full run from index 0.
    const int size = last - L + 1;
    const int write = first == last ? last - L : 0;
    for (unsigned i = 0; i < count; ++i) {
        const TA_OutputParameterInfo* out = nullptr;
        if (const TA_RetCode rc = TA_GetOutputParameterInfo(handle, i, &out)) return rc;
        const int kind = out->type == TA_Output_Real      ? SSeriesValues::kDouble
                         : out->type == TA_Output_Integer ? SSeriesValues::kInteger
                                                          : -1;
        if (kind < 0) continue;
        if (!outputs[i]) outputs[i] = std::make_unique<SSeriesValues>(kind);
        // A slot filled earlier by a function with another output type is refused, not converted.
        if (outputs[i]->GetType() != kind) return TA_BAD_PARAM;
        if (size <= 0) {  // too few bars: the series holds nothing
            outputs[i]->Clear();
            continue;
        }
        TA_RetCode rc = TA_SUCCESS;
        if (kind == SSeriesValues::kDouble) {
            std::vector<double>& values = *outputs[i]->GetDoubleValues();
            // Resizing comes before the address is taken, since growing a vector may move its
            // storage. For a single bar it appends a slot when the bar is new and changes nothing
            // when the newest bar is recomputed; earlier values stay in both cases.
            values.resize(static_cast<std::size_t>(size));
            rc = TA_SetOutputParamRealPtr(params, i, &values.at(static_cast<std::size_t>(write)));
        } else {
            std::vector<int>& values = *outputs[i]->GetIntValues();
            values.resize(static_cast<std::size_t>(size));
            rc = TA_SetOutputParamIntegerPtr(params, i, &values.at(static_cast<std::size_t>(write)));
        }
        if (rc != TA_SUCCESS) return rc;
    }
    // No output pointer has been bound in this case, so the library must not be called.
    if (size <= 0) return TA_SUCCESS;

    TA_Integer outBegin = 0, outCount = 0;
    // Starting from 0, the library itself moves on to the first bar that has enough history, so
    // the first value written belongs to bar L.
    const TA_RetCode rc = TA_CallFunc(params, first, last, &outBegin, &outCount);
    for (auto& series : outputs) {
        if (!series || rc != TA_SUCCESS) continue;
        // Trimming is for full runs only. A single-bar call reports one value written, and
        // resizing to that count would throw away the history before it.
        if (first == 0) {
            // What the library wrote, never past the bars.
            const auto written = static_cast<std::size_t>(std::clamp(outCount, 0, size));
            if (auto* d = series->GetDoubleValues()) d->resize(written);
            if (auto* n = series->GetIntValues()) n->resize(written);
        }
    }
    return rc;
}

// ---- one computation ----

namespace QvGraph {

// Only stores its arguments; nothing is computed until Calculate. The library pointer is not owned
// and has to stay valid as long as this object computes.
CMathModelCalc::CMathModelCalc(CIndicatorLibrary* library, std::string function,
                               IndicatorParameters parameters, int compatibility, int inputPrice)
    : m_library(library),
      m_function(std::move(function)),
      m_parameters(std::move(parameters)),
      m_compatibility(compatibility),
      m_inputPrice(inputPrice) {}

// Runs the library over the held series, then updates the limits. first and last are copies, and
// the library may change them, so whether this is a single-bar update is decided before the call.
void CMathModelCalc::Calculate(const Calc& calc, int first, int last) {
    if (!m_library) return;
    // A single-bar update over series that hold every earlier value leaves those values as they were,
    // whether the library rewrites the newest one alone or computes from the first bar what a seed
    // there needs: the extremes move by the newest values alone, unless one that was an extreme moved
    // inward; then every value is looked at again.
    const int index = last - m_begin;
    bool single = first == last && m_haveLimits && index >= 0;
    std::vector<double> before;
    for (const auto& series : m_outputs) {
        if (!single) break;
        single = series && series->GetSize() >= index;
        // Remembers the value about to be replaced. For a new bar there is none, and the NaN
        // stored instead equals neither limit, so the tests below let it through.
        before.push_back(single && index < series->GetSize() ? series->GetValue(index) : std::nan(""));
    }
    m_result = m_library->Calculate(m_function, &calc, m_parameters, m_outputs, first, last, m_begin,
                                    m_compatibility, m_inputPrice);
    // The shortcut holds only if the look-back and the number of series came out as before;
    // otherwise the remembered values belong to other positions.
    if (single && m_result == TA_SUCCESS && before.size() == m_outputs.size() && index == last - m_begin) {
        double low = m_min, high = m_max;
        bool inPlace = true;
        for (std::size_t i = 0; i < m_outputs.size() && inPlace; ++i) {
            const auto& series = m_outputs[i];
            if (!series || index >= series->GetSize()) {
                inPlace = false;
                break;
            }
            const double v = series->GetValue(index);
            const bool finite = std::isfinite(v);
            // With limits 10 and 20, a newest value going from 20 to 21 just raises the maximum.
            // Going from 20 to 19 may leave the maximum to any older value, so everything is
            // scanned again. A value that was a limit and is no longer finite does the same.
            if ((before[i] == m_min && !(finite && v <= before[i])) ||
                (before[i] == m_max && !(finite && v >= before[i]))) {
                inPlace = false;
                break;
            }
            if (!finite) continue;
            low = std::min(low, v);
            high = std::max(high, v);
        }
        if (inPlace) {
            // Written only after all series passed, so a scan abandoned halfway leaves the limits
            // unchanged.
            m_min = low;
            m_max = high;
            return;
        }
    }
    // Reached for full computations, for failures and whenever the shortcut was given up.
    UpdateMinMax();
}

void CMathModelCalc::CalculateAll(const Calc& calc) {
    const int n = calc.GetCount();
    // Both ends are inclusive: 5 bars give 0 to 4. With no bars nothing runs and the previous
    // series stay.
    if (n > 0) Calculate(calc, 0, n - 1);
}

namespace {

// The extremes of the values that are finite numbers (not the arc cosine of a price above 1, say);
// false when there is none.
template <class T>
bool FiniteExtremes(const std::vector<T>& values, double& low, double& high) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    double lo = kInf, hi = -kInf;
    // std::min and std::max keep their first argument against a NaN.
    for (const T v : values) {
        lo = std::min<double>(lo, v);
        hi = std::max<double>(hi, v);
    }
    // The first pass is cheap but lets infinities in. For 1, infinity, 3 it ends with an infinite
    // maximum, and the second pass, testing each value, gives 1 and 3.
    if (std::isinf(lo) || std::isinf(hi)) {  // an infinity among them, or no number at all
        lo = kInf, hi = -kInf;
        for (const T v : values)
            if (std::isfinite(static_cast<double>(v))) {
                lo = std::min<double>(lo, v);
                hi = std::max<double>(hi, v);
            }
    }
    // Still at their starting infinities, the two are crossed: there was no finite value, and low
    // and high are left alone.
    if (lo > hi) return false;
    low = lo, high = hi;
    return true;
}

}  // namespace

// Finds one common range for all outputs, so the several lines of one indicator share their
// limits. After a failed computation the series are empty and the limits of the earlier one
// remain.
void CMathModelCalc::UpdateMinMax() {
    bool first = true;
    double low = 0, high = 0;
    for (const auto& series : m_outputs) {
        double a = 0, b = 0;
        bool found = false;
        if (series && series->GetDoubleValues())
            found = FiniteExtremes(*series->GetDoubleValues(), a, b);
        else if (series && series->GetIntValues())
            found = FiniteExtremes(*series->GetIntValues(), a, b);
        if (!found) continue;
        // The first series with a finite value sets the range outright; starting from the initial
        // zeros would pull 0 into a range such as 40 to 60.
        low = first ? a : std::min(low, a);
        high = first ? b : std::max(high, b);
        first = false;
    }
    if (first) return;  // nothing computed: the limits stay
    m_min = low;
    m_max = high;
    m_haveLimits = true;
}

bool CMathModelCalc::GetMinMax(double& min, double& max) const {
    // A flat series has no height to scale by, so it is reported like no limits at all, and min
    // and max are not written.
    if (!m_haveLimits || m_min == m_max) return false;
    min = m_min;
    max = m_max;
    return true;
}

void CMathModelCalc::SetParameters(const IndicatorParameters& parameters, int compatibility,
                                   int& inputPrice) {
    // The held series and limits still belong to the old parameters until the next Calculate. The
    // number of parameters is checked there too, not here.
    m_parameters = parameters;
    m_compatibility = compatibility;
    m_inputPrice = inputPrice;
}

}  // namespace QvGraph

// ---- the program's library ----

CIndicatorLibrary::CIndicatorLibrary() { m_catalogue.GetGroups(m_groups); }

std::unique_ptr<QvGraph::CMathModelCalc> CIndicatorLibrary::CreateCalc(const std::string& function,
                                                                       const IndicatorParameters& parameters,
                                                                       int compatibility, int inputPrice) {
    // The new object keeps a pointer to this library, so the library must outlive it. The function
    // name is not checked here; an unknown one shows up as the result code of the first
    // computation.
    return std::make_unique<QvGraph::CMathModelCalc>(this, function, parameters, compatibility, inputPrice);
}

bool CIndicatorLibrary::IsOverlayIndicator(const std::string& function) const {
    const TA_FuncInfo* info = nullptr;
    // An unknown function counts as not drawn over the price.
    if (GetFuncInfo(function, &info) != TA_SUCCESS || !info) return false;
    const std::string group = info->group ? info->group : "";
    // The group names must match TA-Lib's own spelling exactly. The three functions are named one
    // by one because the library files them under a different group, though their results are on
    // the scale of their input.
    return group == "Overlap Studies" || group == "Price Transform" || function == "MIN" ||
           function == "MINMAX" || function == "MAX";
}

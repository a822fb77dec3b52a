/*
 * Keeps an indicator's computed values per source in two parallel vectors, times and values,
 * sorted by time, and builds its display name from the library's catalogue. AddValue, ResetCursor
 * and MoveCursorNext create a source's record on first use; the other methods treat a source
 * without one as having no values. GetValueBack reads relative to the cursor, whereas lookups by
 * time go through IndexOf and leave the cursor alone. A change to one vector must be made to the
 * other at the same index.
 */
#include "terminal/strategies/IndicatorValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "terminal/strategies/StrategyServices.h"

CIndicatorLibrary* GetProgramIndicatorLibrary() {
    app::IMainWindowServices* window = StrategyServices().window;
    return window ? window->GetIndicatorLibrary() : nullptr;
}

bool IsIntegerOptInput(const TA_OptInputParameterInfo* info) {
    return info->type == TA_OptInput_IntegerRange || info->type == TA_OptInput_IntegerList;
}

bool IsRealOptInput(const TA_OptInputParameterInfo* info) {
    return info->type == TA_OptInput_RealRange || info->type == TA_OptInput_RealList;
}

std::string FormatFixed(double value, int decimals) {
    // The largest double has 309 digits before the point, so the buffer holds it with the two
    // decimals the display names use. to_chars ignores the locale: 0.5 with two decimals is "0.50"
    // on every system.
    char text[400];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (error != std::errc()) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    return std::string(text, end);
}

SIndicatorValuesEx::SIndicatorValuesEx(std::string functionName, std::string displayName, int displacementOX,
                                       double displacementOY, int signalFlags, int specialityProperty,
                                       CIndicatorLibrary* library)
    : QvGraph::CMathModelConfig(std::move(functionName), std::move(displayName), displacementOX,
                                displacementOY, signalFlags, 0,
                                library ? library : GetProgramIndicatorLibrary()),
      m_specialityProperty(specialityProperty) {}

// m_sources is left out on purpose and starts empty, so a copy has to be calculated before it can
// be read.
SIndicatorValuesEx::SIndicatorValuesEx(const SIndicatorValuesEx& other)
    : QvGraph::CMathModelConfig(other),
      m_lineIndex(other.m_lineIndex),
      m_specialityProperty(other.m_specialityProperty),
      m_conditions(other.m_conditions) {}

// The target keeps the values and cursors it had, although they were computed with its former
// configuration; ClearValues drops them per source.
SIndicatorValuesEx& SIndicatorValuesEx::operator=(const SIndicatorValuesEx& other) {
    if (this == &other) return *this;
    QvGraph::CMathModelConfig::operator=(other);
    m_conditions = other.m_conditions;
    m_specialityProperty = other.m_specialityProperty;
    m_lineIndex = other.m_lineIndex;
    return *this;
}

SIndicatorValuesEx::~SIndicatorValuesEx() = default;

void SIndicatorValuesEx::AssignConfig(const QvGraph::CMathModelConfig& config) {
    QvGraph::CMathModelConfig::operator=(config);
    m_lineIndex = 0;
}

unsigned SIndicatorValuesEx::GetOutputCount() const {
    const TA_FuncInfo* info = nullptr;
    if (!GetLibrary() || GetLibrary()->GetFuncInfo(functionName, &info) != TA_SUCCESS || !info) return 0;
    return info->nbOutput;
}

void SIndicatorValuesEx::BuildDisplayName() {
    std::string name = functionName;
    CIndicatorLibrary* library = GetLibrary();
    const TA_FuncInfo* info = nullptr;
    // Without the function's catalogue entry the types of the parameters are unknown, so they are
    // left out of the name. An integer parameter 14 and a real one 2.5 give "NAME (14, 2.50)".
    if (!parameters.empty() && library && library->GetFuncInfo(functionName, &info) == TA_SUCCESS) {
        name += " (";
        for (size_t i = 0; i < parameters.size(); ++i) {
            if (i) name += ", ";
            const TA_OptInputParameterInfo* input = nullptr;
            const bool integer = library->GetOptInputParameterInfo(functionName, static_cast<unsigned>(i),
                                                                   &input) == TA_SUCCESS &&
                                 input && IsIntegerOptInput(input);
            name +=
                integer ? std::to_string(parameters[i].GetLong()) : FormatFixed(parameters[i].GetDouble(), 2);
        }
        name += ")";
    }
    // An overlay moved by 3 bars gets " [3, 0.00]" at the end. The brackets stand there for zero
    // displacements too, so the name has the same form for each overlay.
    if (library && library->IsOverlayIndicator(functionName))
        name += " [" + std::to_string(displacementOX) + ", " + FormatFixed(displacementOY, 2) + "]";
    secondName = std::move(name);
}

void SIndicatorValuesEx::SetLineIndex(unsigned line) {
    CIndicatorLibrary* library = GetLibrary();
    const TA_FuncInfo* info = nullptr;
    if (!library || library->GetFuncInfo(functionName, &info) != TA_SUCCESS || !info ||
        line >= info->nbOutput)
        return;
    // The name is built afresh before the line's name is appended; otherwise a second call would
    // add a second suffix. A function with one output gets no suffix.
    BuildDisplayName();
    const TA_OutputParameterInfo* output = nullptr;
    if (info->nbOutput > 1 && library->GetOutputParameterInfo(functionName, line, &output) == TA_SUCCESS &&
        output)
        secondName += std::string(" - ") + output->paramName;
    m_lineIndex = line;
}

int SIndicatorValuesEx::SetSpecialityProperty(int bits) {
    const int previous = m_specialityProperty;
    m_specialityProperty = bits;
    return previous;
}

bool SIndicatorValuesEx::HasSettings() const {
    // A displacement that is no number counts as one.
    return !parameters.empty() || displacementOX != 0 || !(displacementOY == 0.0);
}

const SIndicatorValuesEx::SSourceValues* SIndicatorValuesEx::Find(StrategySource source) const {
    for (const auto& [key, values] : m_sources)
        if (key == source) return &values;
    return nullptr;
}

SIndicatorValuesEx::SSourceValues& SIndicatorValuesEx::Get(StrategySource source) {
    for (auto& [key, values] : m_sources)
        if (key == source) return values;
    // emplace_back may move the whole list, so a reference from an earlier Get must not be used
    // after a call with a new source.
    return m_sources.emplace_back(source, SSourceValues{}).second;
}

void SIndicatorValuesEx::AddValue(StrategySource source, TimeValue time, const CVarType& value) {
    SSourceValues& s = Get(source);
    // Values come in time order as a rule: the end is tried first.
    if (!s.times.empty() && s.times.back() == time) {
        s.values.back() = value;
        return;
    }
    const auto at = s.times.empty() || s.times.back() < time
                        ? s.times.end()
                        : std::lower_bound(s.times.begin(), s.times.end(), time);
    // The index is taken before the insert below, which invalidates the iterator; the second
    // vector needs the same position.
    const auto index = at - s.times.begin();
    if (at != s.times.end() && *at == time) {
        s.values[index] = value;
        return;
    }
    s.times.insert(at, time);
    s.values.insert(s.values.begin() + index, value);
    // A late value inserted in the middle also sends the cursor to the end, so a replay has to set
    // its cursor again after adding values.
    s.cursor = s.times.size();
}

void SIndicatorValuesEx::ClearValues(StrategySource source) {
    for (auto& [key, values] : m_sources)
        if (key == source) {
            values.times.clear();
            values.values.clear();
            values.cursor = 0;
        }
}

bool SIndicatorValuesEx::HasValues(StrategySource source) const {
    const SSourceValues* s = Find(source);
    return s && !s->times.empty();
}

size_t SIndicatorValuesEx::GetValueCount(StrategySource source) const {
    const SSourceValues* s = Find(source);
    return s ? s->times.size() : 0;
}

size_t SIndicatorValuesEx::IndexOf(const SSourceValues& s, TimeValue time) {
    const size_t size = s.times.size();
    // The hint may be out of date after an insert or a clear, so it is only a guess: the time at
    // that index is compared before it is used. For candles asked in order the hint or its
    // neighbour matches and no search is needed.
    size_t at = s.hint;
    // The hinted entry or the next one, else a search.
    if (at < size && s.times[at] != time) ++at;
    if (at >= size || s.times[at] != time)
        at = static_cast<size_t>(std::lower_bound(s.times.begin(), s.times.end(), time) - s.times.begin());
    if (at >= size || s.times[at] != time) return kNoIndex;
    s.hint = at;
    return at;
}

bool SIndicatorValuesEx::GetValueAt(StrategySource source, TimeValue time, CVarType& value) const {
    // The output is set first, so that the caller finds the integer -1 on both failing paths.
    value = CVarType(-1);
    const SSourceValues* s = Find(source);
    if (!s) return false;
    const size_t at = IndexOf(*s, time);
    if (at == kNoIndex) return false;
    value = s->values[at];
    return true;
}

void SIndicatorValuesEx::SetCursor(StrategySource source, TimeValue time) {
    for (auto& [key, s] : m_sources) {
        if (key != source || s.times.empty()) continue;
        // With times 10, 20 and 30, setting 20 puts the cursor on index 2, and GetValueBack with n
        // = 0 then returns the entry of 20.
        const auto later = std::upper_bound(s.times.begin(), s.times.end(), time);
        s.cursor = later == s.times.end() ? s.times.size() - 1 : static_cast<size_t>(later - s.times.begin());
    }
}

void SIndicatorValuesEx::ResetCursor(StrategySource source) {
    SSourceValues& s = Get(source);
    s.cursor = s.times.size();
}

bool SIndicatorValuesEx::MoveCursorNext(StrategySource source) {
    SSourceValues& s = Get(source);
    // At the end the cursor stays where it is, so a loop over the entries can stop on false.
    if (s.cursor >= s.times.size()) return false;
    ++s.cursor;
    return true;
}

bool SIndicatorValuesEx::GetValueBack(StrategySource source, unsigned n, CVarType& value,
                                      TimeValue& time) const {
    time = 0;
    value = CVarType(-1);
    const SSourceValues* s = Find(source);
    if (!s || s->times.empty() || s->times.size() <= n) return false;
    // The cursor is limited to the size before it is used as an index. At 0 nothing lies before it
    // and there is no value to return.
    const size_t cursor = std::min(s->cursor, s->times.size());
    if (cursor == 0) return false;
    // The further steps are counted unsigned: a negative sum wraps and finds nothing.
    const std::uint32_t further = n + static_cast<std::uint32_t>(displacementOX);
    // With five entries, the cursor at 5, n = 1 and a displacement of 1, before is 4 and further
    // is 2, so index 2 is read.
    const size_t before = cursor - 1;
    if (further > before) return false;
    const size_t at = before - further;
    time = s->times[at];
    value = s->values[at];
    return true;
}

int SIndicatorValuesEx::GetBarsFromEnd(StrategySource source, TimeValue time) const {
    const SSourceValues* s = Find(source);
    if (!s || s->times.empty() || time < s->times.front()) return -1;
    const size_t position = IndexOf(*s, time);
    if (position == kNoIndex) return -1;
    // With ten entries, position 6 and no displacement the result is 3; a displacement of 1 makes
    // it 2. A displacement larger than the distance gives a negative number.
    return static_cast<int>(s->times.size()) - displacementOX - static_cast<int>(position) - 1;
}

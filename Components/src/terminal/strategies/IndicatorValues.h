#pragma once
// One indicator of a rule-based strategy: a chart indicator's configuration with the output line the
// strategy reads, its role bits, the conditions bound to it and the values the engine computed, kept
// per chart window (the source) by bar time, with a read cursor per source.
//
// The cursor stands on an entry or at the end. Reading goes backwards from it: GetValueBack(0) is the
// entry just before the cursor, shifted further back by the time displacement. Copying a record
// copies its configuration, line, role bits and condition list, never its values or cursors.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/Types.h"
#include "terminal/charts/MathModelConfig.h"
#include "terminal/foundation/TimeHelpers.h"
#include "terminal/tables/values/VarType.h"

struct SStrategyCondition;

// The chart window a strategy computes on.
using StrategySource = HWND;

struct SIndicatorValuesEx : public QvGraph::CMathModelConfig {
    // Role bits of the special properties.
    static constexpr int kSignalBit = 2;
    static constexpr int kFilterBit = 4;

    // Without a library, the program's. The function's default parameters; settlement type and input
    // price 0; line 0; no values.
    SIndicatorValuesEx(std::string functionName, std::string displayName, int displacementOX,
                       double displacementOY, int signalFlags, int specialityProperty,
                       CIndicatorLibrary* library = nullptr);
    SIndicatorValuesEx(const SIndicatorValuesEx& other);
    SIndicatorValuesEx& operator=(const SIndicatorValuesEx& other);
    virtual ~SIndicatorValuesEx();

    void AssignConfig(const QvGraph::CMathModelConfig& config);

    // 0 when the catalogue does not know the function.
    unsigned GetOutputCount() const;
    // Nothing changes for a line the function does not have, or an unknown function.
    void SetLineIndex(unsigned line);
    unsigned GetLineIndex() const { return m_lineIndex; }
    // The function name, its parameters in brackets, an overlay's displacements in square brackets.
    void BuildDisplayName();
    const std::string& GetDisplayName() const { return secondName; }

    // The reaction bits (1, 2, 4, 8) the indicator serves, kept in the configuration's extra integer.
    int GetSignalFlags() const { return extraInteger; }
    void SetSignalFlags(int flags) { extraInteger = flags; }

    int SetSpecialityProperty(int bits);
    int GetSpecialityProperty() const { return m_specialityProperty; }
    bool TestSpecialityBit1() const { return (m_specialityProperty & kSignalBit) != 0; }
    bool TestSpecialityBit2() const { return (m_specialityProperty & kFilterBit) != 0; }
    bool IsSignal() const { return TestSpecialityBit1(); }
    bool IsFilter() const { return TestSpecialityBit2(); }
    bool HasSettings() const;

    std::vector<SStrategyCondition*>& GetConditions() { return m_conditions; }
    const std::vector<SStrategyCondition*>& GetConditions() const { return m_conditions; }

    // A value for a new time puts the source's cursor at the end; one more value for a known time
    // leaves it.
    void AddValue(StrategySource source, TimeValue time, const CVarType& value);
    void ClearValues(StrategySource source);
    bool HasValues(StrategySource source) const;
    // The last value stored for the time; false and the integer -1 when there is none.
    bool GetValueAt(StrategySource source, TimeValue time, CVarType& value) const;
    // To the first entry after the time, or the last entry when none is later.
    void SetCursor(StrategySource source, TimeValue time);
    void ResetCursor(StrategySource source);
    bool MoveCursorNext(StrategySource source);
    // n entries (plus the time displacement) before the one just before the cursor.
    bool GetValueBack(StrategySource source, unsigned n, CVarType& value, TimeValue& time) const;
    // Entries from the end to the one of the time, less the displacement; -1 when no entry has it.
    int GetBarsFromEnd(StrategySource source, TimeValue time) const;
    // The number of times stored for the source.
    size_t GetValueCount(StrategySource source) const;

private:
    // Times ascending, each with the last value added for it (the only one ever read); the cursor an
    // index, size() the end.
    struct SSourceValues {
        std::vector<TimeValue> times;
        std::vector<CVarType> values;
        size_t cursor = 0;
        // Where the last search by time ended: a replay asks for one candle after another.
        mutable size_t hint = 0;
    };
    static constexpr size_t kNoIndex = static_cast<size_t>(-1);
    // The index of the time, or kNoIndex.
    static size_t IndexOf(const SSourceValues& s, TimeValue time);
    using Sources = std::vector<std::pair<StrategySource, SSourceValues>>;

    const SSourceValues* Find(StrategySource source) const;
    SSourceValues& Get(StrategySource source);

    unsigned m_lineIndex = 0;
    // Few chart windows per strategy: a short list searched in order.
    Sources m_sources;
    int m_specialityProperty = 0;
    std::vector<SStrategyCondition*> m_conditions;
};

// A number in the C locale with a fixed count of decimals.
std::string FormatFixed(double value, int decimals);
// The program's indicator library; null before the application controller exists.
CIndicatorLibrary* GetProgramIndicatorLibrary();
// How the catalogue types an optional input: an integer or a real range or list.
bool IsIntegerOptInput(const TA_OptInputParameterInfo* info);
bool IsRealOptInput(const TA_OptInputParameterInfo* info);

#pragma once
// The indicator catalogue over the technical-analysis library: its groups and functions with their
// hints and default look-backs, one function computed over a calculator's bars into output series,
// the computation a calculator keeps per indicator, and the program's one indicator library.
//
// Value k of an output series belongs to bar k + b, b being the computation's output begin index (the
// function's look-back). A series never reaches past the bars: a computation over fewer bars than the
// look-back needs leaves it empty.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/talib/Abstract.h"
#include "terminal/tables/values/VarType.h"

namespace QvGraph {
class Calc;
}  // namespace QvGraph

// One output series of a computation: integers (kind 0) or doubles (kind 1).
class SSeriesValues {
public:
    enum EKind { kInteger = 0, kDouble = 1 };
    explicit SSeriesValues(int kind);

    int GetType() const { return m_kind; }
    int GetSize() const;
    std::vector<int>* GetIntValues() { return m_integers.get(); }
    const std::vector<int>* GetIntValues() const { return m_integers.get(); }
    std::vector<double>* GetDoubleValues() { return m_doubles.get(); }
    const std::vector<double>* GetDoubleValues() const { return m_doubles.get(); }
    // Value i as a double; the series must hold it (throws std::out_of_range otherwise).
    double GetValue(int i) const;
    // Empties the vector of its kind.
    void Clear();

private:
    int m_kind;
    std::unique_ptr<std::vector<int>> m_integers;
    std::unique_ptr<std::vector<double>> m_doubles;
};

// A computation's outputs, one slot per output of the function; a slot may be null.
using SeriesOutputs = std::vector<std::unique_ptr<SSeriesValues>>;
// An indicator's parameters in the order of its optional inputs.
using IndicatorParameters = std::vector<CVarType>;
// Group name to function name to hint, in byte order.
using IndicatorGroupMap = std::map<std::string, std::map<std::string, std::string>>;

// Which candle price feeds a function's single real input.
enum EInputPrice { kInputClose = 0, kInputOpen = 1, kInputHigh = 2, kInputLow = 3 };

class ILibIndicators {
public:
    virtual ~ILibIndicators() = default;
    // Computes the function over bars first..last of the calculator into the outputs; a result code
    // of the library (0 success, 2 a bad parameter). May set first to 0 (a full computation) and sets
    // begin to the function's look-back.
    virtual int Calculate(const std::string& function, const QvGraph::Calc* calc,
                          const IndicatorParameters& parameters, SeriesOutputs& outputs, int& first,
                          int& last, int& begin, int& compatibility, int& inputPrice) = 0;
    // Copies every group into the map; a group the map holds keeps its entry.
    virtual void GetGroups(IndicatorGroupMap& groups) const = 0;
    virtual int GetFuncInfo(const std::string& function, const TA_FuncInfo** info) const = 0;
    virtual int GetInputParameterInfo(const std::string& function, unsigned index,
                                      const TA_InputParameterInfo** info) const = 0;
    virtual int GetOptInputParameterInfo(const std::string& function, unsigned index,
                                         const TA_OptInputParameterInfo** info) const = 0;
    virtual int GetOutputParameterInfo(const std::string& function, unsigned index,
                                       const TA_OutputParameterInfo** info) const = 0;
};

class CQvTALib : public ILibIndicators {
public:
    CQvTALib();

    int Calculate(const std::string& function, const QvGraph::Calc* calc,
                  const IndicatorParameters& parameters, SeriesOutputs& outputs, int& first, int& last,
                  int& begin, int& compatibility, int& inputPrice) override;
    void GetGroups(IndicatorGroupMap& groups) const override;
    int GetFuncInfo(const std::string& function, const TA_FuncInfo** info) const override;
    int GetInputParameterInfo(const std::string& function, unsigned index,
                              const TA_InputParameterInfo** info) const override;
    int GetOptInputParameterInfo(const std::string& function, unsigned index,
                                 const TA_OptInputParameterInfo** info) const override;
    int GetOutputParameterInfo(const std::string& function, unsigned index,
                               const TA_OutputParameterInfo** info) const override;

    // The look-back with every optional input at its default; 0 when unknown.
    int GetDefaultLookback(const std::string& function) const;

private:
    int Compute(const std::string& function, const QvGraph::Calc* calc, const IndicatorParameters& parameters,
                SeriesOutputs& outputs, int& first, int& last, int& begin, int& compatibility,
                int& inputPrice);

    std::map<std::string, int> m_defaultLookbacks;
    IndicatorGroupMap m_groups;
};

class CIndicatorLibrary;

namespace QvGraph {

// One indicator computed over one calculator's bars, with the series of its last computation.
class CMathModelCalc {
public:
    CMathModelCalc(CIndicatorLibrary* library, std::string function, IndicatorParameters parameters,
                   int compatibility, int inputPrice);
    CMathModelCalc(const CMathModelCalc&) = delete;
    CMathModelCalc& operator=(const CMathModelCalc&) = delete;

    // Computes bars first..last; a single bar (first == last) rewrites that bar's value only where the
    // function allows it.
    void Calculate(const Calc& calc, int first, int last);
    void CalculateAll(const Calc& calc);
    // False when nothing was computed or every value is the same.
    bool GetMinMax(double& min, double& max) const;
    // Takes effect at the next computation.
    void SetParameters(const IndicatorParameters& parameters, int compatibility, int& inputPrice);
    // The outputs and the bar index of their first values.
    const SeriesOutputs& GetOutputs(int& begin) const {
        begin = m_begin;
        return m_outputs;
    }
    // The library's code of the last computation.
    int GetResult() const { return m_result; }
    const std::string& GetFunctionName() const { return m_function; }

private:
    void UpdateMinMax();

    CIndicatorLibrary* m_library;
    std::string m_function;
    IndicatorParameters m_parameters;
    int m_compatibility;
    SeriesOutputs m_outputs;
    int m_inputPrice;
    int m_begin = 0;
    int m_result = 0;
    bool m_haveLimits = false;
    double m_min = 0.0;
    double m_max = 0.0;
};

}  // namespace QvGraph

// The program's indicator library: the catalogue and the copy of its groups the pickers list. It is
// itself the catalogue to whoever holds it.
class CIndicatorLibrary : public ILibIndicators {
public:
    CIndicatorLibrary();

    int Calculate(const std::string& function, const QvGraph::Calc* calc,
                  const IndicatorParameters& parameters, SeriesOutputs& outputs, int& first, int& last,
                  int& begin, int& compatibility, int& inputPrice) override {
        return m_catalogue.Calculate(function, calc, parameters, outputs, first, last, begin, compatibility,
                                     inputPrice);
    }
    void GetGroups(IndicatorGroupMap& groups) const override { m_catalogue.GetGroups(groups); }
    int GetFuncInfo(const std::string& function, const TA_FuncInfo** info) const override {
        return m_catalogue.GetFuncInfo(function, info);
    }
    int GetInputParameterInfo(const std::string& function, unsigned index,
                              const TA_InputParameterInfo** info) const override {
        return m_catalogue.GetInputParameterInfo(function, index, info);
    }
    int GetOptInputParameterInfo(const std::string& function, unsigned index,
                                 const TA_OptInputParameterInfo** info) const override {
        return m_catalogue.GetOptInputParameterInfo(function, index, info);
    }
    int GetOutputParameterInfo(const std::string& function, unsigned index,
                               const TA_OutputParameterInfo** info) const override {
        return m_catalogue.GetOutputParameterInfo(function, index, info);
    }

    const CQvTALib& GetCatalogue() const { return m_catalogue; }
    const IndicatorGroupMap& GetGroupMap() const { return m_groups; }
    std::unique_ptr<QvGraph::CMathModelCalc> CreateCalc(const std::string& function,
                                                        const IndicatorParameters& parameters,
                                                        int compatibility, int inputPrice);
    // Drawn over the price: the overlap studies and price transforms, and MIN, MAX and MINMAX.
    bool IsOverlayIndicator(const std::string& function) const;

private:
    CQvTALib m_catalogue;
    IndicatorGroupMap m_groups;
};

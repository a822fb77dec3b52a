#pragma once
// The data of the option chart: a series holds X values shared by its curves, each curve one value per
// X value with its running range. Values that are not finite are gaps: they enter no range and no
// answer, and curve draws leave them out.

#include <string>
#include <vector>

namespace QvOptionGraph {

class CGraph;
class CSeries;

class CCurve {
public:
    // A value of exactly zero stands for no value when skipZeros is set.
    CCurve(CSeries* series, const std::string& key, const std::string& title, bool skipZeros);

    const std::string& GetKey() const { return m_key; }
    const std::string& GetTitle() const { return m_title; }
    const std::vector<float>& GetValues() const { return m_values; }
    bool GetSkipZeros() const { return m_skipZeros; }
    CSeries* GetSeries() const { return m_series; }
    // A gap: not finite, or zero where zeros stand for no value.
    bool IsGap(float value) const;

    // Appends the value of the series' newest X point; its index.
    int AddXPoint(float value, float x);
    bool GetStoredRange(float& min, float& max) const;
    // Over the points the series finds for [x1, x2], with the first point beyond x2.
    bool GetRangeByX(float x1, float x2, float& min, float& max) const;
    // The series hold no time points: always false.
    bool GetRangeByTime(int t1, int t2, float& min, float& max) const;
    bool GetLastValue(double& value) const;
    // Every range answer includes the value from now on.
    void SetBaseValue(float value);

private:
    void IncludeBase(float& min, float& max) const;

    std::vector<float> m_values;
    std::string m_key;
    std::string m_title;
    bool m_skipZeros;
    bool m_empty = true;
    float m_min = 0;
    float m_max = 0;
    bool m_hasBase = false;
    float m_base = 0;
    CSeries* m_series;
};

class CSeries {
public:
    CSeries(CGraph* chart, const std::string& key, const std::string& name);
    ~CSeries();
    CSeries(const CSeries&) = delete;
    CSeries& operator=(const CSeries&) = delete;

    // Takes the curve; its index.
    int AddCurve(CCurve* curve);
    int GetCurveCount() const { return static_cast<int>(m_curves.size()); }
    CCurve* GetCurve(int index) const { return m_curves[index]; }
    // Exact comparison; -1 when no curve has the key.
    int FindCurveIndex(const std::string& key) const;
    const char* GetKey() const { return m_key.c_str(); }
    const std::string& GetName() const { return m_name; }
    CGraph* GetGraph() const { return m_chart; }

    // Appends x and value i to curve i; 0 and nothing appended for an x below the last one or not finite.
    // Values beyond the curves are dropped; curves beyond the values get a gap, so indices stay aligned.
    int AddValues(float x, const std::vector<float>& values);
    int GetPointCount() const { return static_cast<int>(m_x.size()); }
    const std::vector<float>& GetXValues() const { return m_x; }
    // Every X value lies inside [a, b].
    bool CoversXRange(float a, float b) const;
    // The points from the first X not below a to the last not above b, and the first point beyond b.
    bool FindXRange(float a, float b, int& first, int& count) const;

private:
    std::string m_key;
    std::string m_name;
    std::vector<float> m_x;
    std::vector<CCurve*> m_curves;
    CGraph* m_chart;
};

}  // namespace QvOptionGraph

/*
 * Stores the option chart's points and answers value ranges over them. CSeries appends one X value
 * at a time and hands its curves one value each, so an index names the same point in m_x and in
 * the curves, provided that the curves were added before the first point. For a range by X, a
 * curve asks its series which indices fall in the interval and scans just those, or answers from
 * its running range when the interval covers all X values.
 */
#include "terminal/optionchart/Series.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace QvOptionGraph {

// ---- CCurve ----

CCurve::CCurve(CSeries* series, const std::string& key, const std::string& title, bool skipZeros)
    : m_key(key), m_title(title), m_skipZeros(skipZeros), m_series(series) {}

bool CCurve::IsGap(float value) const { return !std::isfinite(value) || (m_skipZeros && value == 0.0f); }

int CCurve::AddXPoint(float value, float) {
    if (!IsGap(value)) {
        if (m_empty) {
            // The first value that is no gap sets both ends, so the initial 0 stays out of the
            // range: 5 and then 7 give 5 to 7.
            m_min = m_max = value;
            m_empty = false;
        } else {
            m_min = std::min(m_min, value);
            m_max = std::max(m_max, value);
        }
    }
    // Gaps are stored too; leaving them out would shift later values against the X values.
    m_values.push_back(value);
    return static_cast<int>(m_values.size()) - 1;
}

void CCurve::IncludeBase(float& min, float& max) const {
    if (!m_hasBase) return;
    min = std::min(min, m_base);
    max = std::max(max, m_base);
}

bool CCurve::GetStoredRange(float& min, float& max) const {
    if (m_empty) return false;
    min = m_min;
    max = m_max;
    IncludeBase(min, max);
    return true;
}

bool CCurve::GetRangeByX(float x1, float x2, float& min, float& max) const {
    if (m_series->CoversXRange(x1, x2)) return GetStoredRange(min, max);
    int first = 0, count = 0;
    if (!m_series->FindXRange(x1, x2, first, count)) return false;
    bool taken = false;
    const int end = std::min<int>(first + count, static_cast<int>(m_values.size()));
    for (int i = first; i < end; ++i) {
        const float v = m_values[i];
        if (IsGap(v)) continue;
        if (!taken) {
            min = max = v;
            taken = true;
        } else {
            min = std::min(min, v);
            max = std::max(max, v);
        }
    }
    // The base widens a range but does not make one: a stretch of gaps alone still answers false.
    if (taken) IncludeBase(min, max);
    return taken;
}

bool CCurve::GetRangeByTime(int, int, float&, float&) const { return false; }

bool CCurve::GetLastValue(double& value) const {
    for (auto it = m_values.rbegin(); it != m_values.rend(); ++it) {
        if (IsGap(*it)) continue;
        value = *it;
        return true;
    }
    return false;
}

void CCurve::SetBaseValue(float value) {
    m_hasBase = true;
    m_base = value;
}

// ---- CSeries ----

CSeries::CSeries(CGraph* chart, const std::string& key, const std::string& name)
    : m_key(key), m_name(name), m_chart(chart) {
    m_x.reserve(256);
}

CSeries::~CSeries() {
    for (CCurve* curve : m_curves) delete curve;
}

int CSeries::AddCurve(CCurve* curve) {
    m_curves.push_back(curve);
    return static_cast<int>(m_curves.size()) - 1;
}

int CSeries::FindCurveIndex(const std::string& key) const {
    for (size_t i = 0; i < m_curves.size(); ++i)
        if (m_curves[i] && m_curves[i]->GetKey() == key) return static_cast<int>(i);
    return -1;
}

int CSeries::AddValues(float x, const std::vector<float>& values) {
    // Equal X values are accepted. A smaller one or a NaN would break the ascending order that the
    // binary searches in FindXRange rely on.
    if (!std::isfinite(x) || (!m_x.empty() && m_x.back() > x)) return 0;
    m_x.push_back(x);
    for (size_t i = 0; i < m_curves.size(); ++i)
        m_curves[i]->AddXPoint(i < values.size() ? values[i] : std::nanf(""), x);
    return static_cast<int>(m_x.size());
}

bool CSeries::CoversXRange(float a, float b) const {
    return !m_x.empty() && a <= m_x.front() && m_x.back() <= b;
}

bool CSeries::FindXRange(float a, float b, int& first, int& count) const {
    if (m_x.empty()) return false;
    const auto lo = std::lower_bound(m_x.begin(), m_x.end(), a);
    if (lo == m_x.end()) return false;
    const auto hi = std::upper_bound(lo, m_x.end(), b);
    if (hi == lo) return false;
    first = static_cast<int>(lo - m_x.begin());
    count = static_cast<int>(hi - lo);
    // With X values 10, 20, 30, 40 and [15, 25], lo stands at 20 and hi at 30, so first is 1 and
    // count grows from 1 to 2.
    if (hi != m_x.end()) ++count;
    return count != 0;
}

}  // namespace QvOptionGraph

#include "terminal/charts/GraphModel.h"

#include <algorithm>

namespace QvGraph {

void CCalcFunData::AddValue(TimeValue time, double value) {
    auto at =
        std::lower_bound(m_values.begin(), m_values.end(), time,
                         [](const std::pair<TimeValue, double>& p, TimeValue t) { return p.first < t; });
    if (at != m_values.end() && at->first == time)
        at->second = value;
    else
        m_values.insert(at, {time, value});
}

bool CCalcFunData::GetValueRange(TimeValue from, TimeValue to, double& low, double& high) const {
    bool found = false;
    for (const auto& [time, value] : m_values) {
        if (time < from || time > to) continue;
        if (!found) {
            low = high = value;
            found = true;
        } else {
            low = std::min(low, value);
            high = std::max(high, value);
        }
    }
    return found;
}

bool CGraphModel::AddCalcFunData(std::unique_ptr<CCalcFunData> data) {
    if (!data) return false;
    const std::string key = data->GetKey();
    return m_data.emplace(key, std::move(data)).second;
}

CCalcFunData* CGraphModel::FindCalcFunData(const std::string& key) const {
    auto found = m_data.find(key);
    return found == m_data.end() ? nullptr : found->second.get();
}

}  // namespace QvGraph

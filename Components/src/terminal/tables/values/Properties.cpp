/*
 * Keeps typed values by numeric id in a map where creating and replacing are separate steps: an id
 * must be created once before it can be read or overwritten.
 */
#include "terminal/tables/values/Properties.h"

#include "terminal/foundation/Exception.h"

namespace QvDb2 {

void CProperties::create_Property(std::uint32_t id, const CVarType& value) {
    if (!m_properties.try_emplace(id, value).second)
        throw Win32::CException("QvDb2::CProperties::create_Property", "Failed to create Property");
}

CVarType& CProperties::Get_Property(std::uint32_t id) {
    const auto it = m_properties.find(id);
    if (it == m_properties.end())
        throw Win32::CException("QvDb2::CProperties::Get_Property", "Failed to get property by Id");
    return it->second;
}

const CVarType& CProperties::Get_Property(std::uint32_t id) const {
    // The cast changes nothing in the set, as the other overload only looks the id up.
    return const_cast<CProperties*>(this)->Get_Property(id);
}

void CProperties::Put_Property(std::uint32_t id, const CVarType& value) {
    const auto it = m_properties.find(id);
    if (it == m_properties.end())
        throw Win32::CException("QvDb2::CProperties::Put_Property", "Failed to set property by Id");
    it->second = value;
}

bool CProperties::operator==(const CProperties& other) const {
    // With equal sizes, finding each of the other's unique ids here is enough: {1, 2} against {1,
    // 3} fails at 3.
    if (m_properties.size() != other.m_properties.size()) return false;
    for (const auto& [id, value] : other.m_properties) {
        const auto it = m_properties.find(id);
        if (it == m_properties.end() || !(it->second == value)) return false;
    }
    return true;
}

}  // namespace QvDb2

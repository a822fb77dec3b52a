#pragma once
// A set of typed properties by numeric id, the base of tables, data sources and row sets.

#include <cstdint>
#include <map>

#include "terminal/tables/values/VarType.h"

namespace QvDb2 {

// Property ids in use.
enum EProperty : std::uint32_t {
    PROPERTY_DATA_FOLDER = 1,  // a data source's folder of disk-table files, ending in the separator
};

class CProperties {
public:
    CProperties() = default;
    CProperties(const CProperties&) = default;
    CProperties& operator=(const CProperties&) = default;

    // Each throws Win32::CException and leaves the set unchanged: create_Property when the id exists,
    // the other two when it does not.
    void create_Property(std::uint32_t id, const CVarType& value);
    CVarType& Get_Property(std::uint32_t id);
    const CVarType& Get_Property(std::uint32_t id) const;
    void Put_Property(std::uint32_t id, const CVarType& value);

    // Same ids with values equal by CVarType equality (so of the same types).
    bool operator==(const CProperties& other) const;
    bool operator!=(const CProperties& other) const { return !(*this == other); }

private:
    std::map<std::uint32_t, CVarType> m_properties;
};

}  // namespace QvDb2

/*
 * Keeps the fields of a table and finds them by acronym or by number, loads the table attributes
 * and ranks catalog objects. Fields can be added in any order; SortFields then orders them, checks
 * them and prepares the lookup by number, which finds nothing before the first sort. The lookup by
 * acronym fills a cache on demand, and both AddField and SortFields drop it because it stores
 * positions.
 */
#include "terminal/protocol/catalog/Table.h"

#include <algorithm>

#include "terminal/foundation/Exception.h"

namespace QvMeta {
namespace {

constexpr const char* kSortWhere = "QvMeta::CStructure::SortFields";

[[noreturn]] void ThrowSortError(const char* text) { throw Win32::CException(kSortWhere, text); }

// For example type 17 has priority 0 and goes first, type 4 has 1, type 30 has 2000 and goes last,
// and type 41 is out of range and gets 1000 like type 0.
int TypePriority(int type) {
    // Lower goes first; by table type 0 to 31, any other type as type 0.
    // clang-format off
    static constexpr int kPriorities[32] = {
        1000, 100, 99, 101, 1, 15, 16, 102, 102, 18, 2, 3, 7, 8, 9, 10,
        11, 0, 12, 13, 14, 4, 1000, 1000, 1000, 3, 1000, 1000, 3, 14, 2000, 1000,
    };
    // clang-format on
    return type >= 0 && type < 32 ? kPriorities[type] : kPriorities[0];
}

}  // namespace

CStructure::CStructure() { m_fields.reserve(16); }

// The fields are copied in the same order, so the copied number index still fits them. The name
// cache is left empty and is rebuilt when needed.
CStructure::CStructure(const CStructure& other)
    : m_numberIndex(other.m_numberIndex), m_highestNumber(other.m_highestNumber) {
    m_fields.reserve(std::max<size_t>(16, other.m_fields.size()));
    for (const auto& field : other.m_fields) m_fields.push_back(std::make_unique<CField>(*field));
}

CStructure::~CStructure() = default;

void CStructure::AddField(std::unique_ptr<CField> field) {
    // Only the name cache is dropped. The number index stays as the last sort left it, so
    // SortFields must run again before the new field can be looked up by number.
    m_positionByName.clear();
    m_fields.push_back(std::move(field));
}

CField* CStructure::FindField(const std::string& name) const {
    // Checks look up every dictionary's key and value in its source, so a catalog with thousands of
    // them over one long structure must not scan it each time.
    constexpr size_t kScanned = 32;
    if (m_fields.size() <= kScanned) {
        for (const auto& field : m_fields)
            if (field->GetName() == name) return field.get();
        return nullptr;
    }
    // emplace keeps the first position of a repeated name, which agrees with the scan above: for
    // A, B, A the result for A is 0. This writes to the cache inside a const method, so threads
    // sharing a structure need a lock.
    if (m_positionByName.empty())
        for (size_t p = 0; p < m_fields.size(); ++p)
            m_positionByName.emplace(m_fields[p]->GetName(), static_cast<int>(p));
    const auto it = m_positionByName.find(name);
    return it == m_positionByName.end() ? nullptr : m_fields[it->second].get();
}

int CStructure::GetFieldIndex(int number) const {
    // Before the first sort m_highestNumber is -1, so every number ends here. Once sorted, the
    // fields 0, 2 and 5 give the index 0, -1, 1, -1, -1, 2.
    if (number < 0 || number > m_highestNumber) return -1;
    if (!m_numberIndex.empty()) return m_numberIndex[number];
    const auto it = std::lower_bound(m_fields.begin(), m_fields.end(), number,
                                     [](const auto& field, int n) { return field->GetNum() < n; });
    return it != m_fields.end() && (*it)->GetNum() == number ? static_cast<int>(it - m_fields.begin()) : -1;
}

// Sorts twice: by acronym to bring duplicates together, then by number for the final order. The
// index is replaced only after all checks, so when this throws the fields are already reordered
// and lookups by number no longer fit them. An empty structure passes even when strict.
void CStructure::SortFields(bool strict) {
    if (m_fields.empty()) return;
    m_positionByName.clear();
    std::sort(m_fields.begin(), m_fields.end(),
              [](const auto& a, const auto& b) { return a->GetName() < b->GetName(); });
    const std::string* last = nullptr;
    for (const auto& field : m_fields) {
        // I_NONE may repeat. Other equal names are neighbours after the sort, so comparing with
        // the last one is enough.
        if (field->GetName() == "I_NONE") continue;
        if (last && *last == field->GetName())
            ThrowSortError("field acronyms in structure should be different (or I_NONE)");
        last = &field->GetName();
    }
    std::sort(m_fields.begin(), m_fields.end(),
              [](const auto& a, const auto& b) { return a->GetNum() < b->GetNum(); });
    if (m_fields.front()->GetNum() < 0) ThrowSortError("field numbers in structure should be >= 0");
    for (size_t i = 1; i < m_fields.size(); ++i)
        if (m_fields[i]->GetNum() == m_fields[i - 1]->GetNum())
            ThrowSortError("field numbers in structure should be different");
    const int highest = m_fields.back()->GetNum();
    if (strict) {
        // The numbers are known to be different and not negative here, so these two tests prove
        // there is no gap: 0, 1, 3 has highest 3, and 4 is not the count of 3.
        if (m_fields.front()->GetNum() != 0 || static_cast<size_t>(highest) + 1 != m_fields.size())
            ThrowSortError("field numbers in structure are invalid");
        const int keyType = m_fields.front()->GetFieldType();
        if (keyType != kFieldTypeULong && keyType != kFieldTypeInt64)
            ThrowSortError("field 0 must be unsigned long (fieldtype=9)");
    }
    if (highest > kMaxFieldNumber) ThrowSortError("field numbers in structure should be <= 65535");
    // Many structures of few fields with high numbers must not cost an index entry per number each.
    std::vector<int> index;
    // With 10 fields the index is built up to a highest number of 143. From 144 on it stays empty
    // and GetFieldIndex uses a binary search.
    if (static_cast<size_t>(highest) < 8 * m_fields.size() + 64) {
        index.assign(static_cast<size_t>(highest) + 1, -1);
        for (size_t p = 0; p < m_fields.size(); ++p) index[m_fields[p]->GetNum()] = static_cast<int>(p);
    }
    m_numberIndex = std::move(index);
    m_highestNumber = highest;
}

CTable::CTable(const std::string& name, const std::string& displayName) : CCatalogObject(name, displayName) {
    m_type = 0;
}

CTable::CTable(const CTable& other) = default;

CTable::~CTable() = default;

void CTable::LoadFromAttributes(const std::string& elementName, const CAttributes& attributes) {
    CCatalogObject::LoadFromAttributes(elementName, attributes);
    LoadIntAttr(FindAttr(attributes, "type"), m_type, true, m_name, 1, 2000000000);
    LoadIntAttr(FindAttr(attributes, "addressed"), m_addressed, false, m_name, 0, 1);
    LoadIntAttr(FindAttr(attributes, "disk"), m_disk, false, m_name, 0, 1);
}

void CTable::SetDisk(bool disk) {
    if (disk) m_disk = 1;
}

CTransaction::CTransaction(const std::string& name, const std::string& displayName)
    : CTable(name, displayName) {}

CTransaction::~CTransaction() = default;

bool RankLess(const CCatalogObject* a, const CCatalogObject* b) {
    const bool aTable = a->GetKind() == kTable;
    const bool bTable = b->GetKind() == kTable;
    // Transactions count as other kinds here and go before tables. Two objects that are not tables
    // compare as equal, so only a stable sort keeps their order.
    if (aTable != bTable) return bTable;
    if (!aTable) return false;
    const bool aAddressed = static_cast<const CTable*>(a)->IsAddressed();
    const bool bAddressed = static_cast<const CTable*>(b)->IsAddressed();
    if (aAddressed != bAddressed) return aAddressed;
    return TypePriority(a->GetType()) < TypePriority(b->GetType());
}

}  // namespace QvMeta

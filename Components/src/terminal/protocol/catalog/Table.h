#pragma once
// Tables and transactions of the catalog, with the ordered field structure that lays out their rows.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "terminal/protocol/catalog/CatalogObject.h"

namespace QvMeta {

class CStructure {
public:
    // The number index is sized by the highest field number, so a number above this is refused.
    static constexpr int kMaxFieldNumber = 65535;

    CStructure();
    CStructure(const CStructure& other);
    CStructure& operator=(const CStructure&) = delete;
    virtual ~CStructure();

    void AddField(std::unique_ptr<CField> field);
    int GetFieldCount() const { return static_cast<int>(m_fields.size()); }
    CField* GetField(int position) const { return m_fields[position].get(); }
    // The first field whose acronym is `name`, compared exactly; null when none.
    CField* FindField(const std::string& name) const;
    // The position of the field with that number; -1 when no field has it or before SortFields.
    int GetFieldIndex(int number) const;
    int GetFieldPosition(int number) const { return GetFieldIndex(number); }
    // Orders the fields by number, checks the numbering and rebuilds the number index. Strict asks for
    // the numbers 0 to count-1 and a key field 0 of fieldtype 9 or 22.
    void SortFields(bool strict);

private:
    std::vector<std::unique_ptr<CField>> m_fields;
    // First position by acronym, built on demand for long structures and dropped when they change.
    mutable std::unordered_map<std::string, int> m_positionByName;
    // Position by number, kept only while it is not much larger than the structure itself; sparser
    // numberings are looked up in the sorted fields.
    std::vector<int> m_numberIndex;
    int m_highestNumber = -1;  // -1 until sorted
};

class CStructuredObject {
public:
    CStructure& GetStructure() { return m_structure; }
    const CStructure& GetStructure() const { return m_structure; }

private:
    CStructure m_structure;
};

class CTable : public CCatalogObject, public CStructuredObject {
public:
    // The type that the catalog gives to the table copies it makes.
    static constexpr int kCopyType = 41;

    CTable(const std::string& name, const std::string& displayName);
    CTable(const CTable& other);
    ~CTable() override;
    int GetKind() const override { return kTable; }

    // The base loader, then "type" (mandatory), "addressed" and "disk".
    void LoadFromAttributes(const std::string& elementName, const CAttributes& attributes);

    bool IsAddressed() const { return m_addressed == 1; }
    bool IsDisk() const { return m_disk == 1; }
    // Only ever turns the disk flag on.
    void SetDisk(bool disk);

private:
    int m_addressed = 0;
    int m_disk = 0;
};

class CTransaction : public CTable {
public:
    CTransaction(const std::string& name, const std::string& displayName);
    ~CTransaction() override;
    int GetKind() const override { return kTransaction; }
};

// The catalog's ranking order: every other kind before tables, addressed tables first, then tables by
// the priority of their type. A strict weak order.
bool RankLess(const CCatalogObject* a, const CCatalogObject* b);

}  // namespace QvMeta

#pragma once
// The objects of the server catalog: acronyms (field identifiers), the fields of structures,
// dictionaries, blocks, markets and market groups. Every text is CP1251.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace QvMeta {

// Attribute name to value text of one catalog element.
using CAttributes = std::map<std::string, std::string>;

// The value of an attribute, or null when the element does not carry it (an empty value is not null).
const std::string* FindAttr(const CAttributes& attributes, const char* name);

enum : int {
    kAnyKind = 0,
    kAcronym = 1,
    kField = 2,
    kDictionary = 3,
    kTable = 4,
    kTransaction = 5,
    kBlock = 6,
    kMarket = 7,
    kMarketGroup = 8,
};

// The catalog's fieldtype codes that the catalog itself relies on.
enum : int {
    kFieldTypeText = 2,
    kFieldTypeULong = 9,
    kFieldTypeDouble = 11,
    kFieldTypeDate = 16,
    kFieldTypeInt64 = 22,
};

class CCatalogObject;

// Throw Win32::CException with `where` and the message "{object}: {text}".
[[noreturn]] void ThrowError(const char* where, const std::string& objectName, const std::string& text);
[[noreturn]] void ThrowObjectError(const char* where, const CCatalogObject& object, const std::string& text);

// Absent and mandatory throws "Missing mandatory attribute"; absent and optional leaves `destination`.
void LoadStringAttr(const std::string* value, std::string& destination, bool mandatory,
                    const std::string& objectName);
// Read as atoi reads (32-bit limits for longer numbers); a reading of 0 from any text but "0" is
// "Invalid number in attribute", a reading outside [minimum, maximum] "Value out of range in attribute".
void LoadIntAttr(const std::string* value, int& destination, bool mandatory, const std::string& objectName,
                 int minimum, int maximum);

// Names in the order of first insertion, without repeats.
class CNameList {
public:
    void Add(const std::string& name);
    int GetCount() const { return static_cast<int>(m_names.size()); }
    const std::string& GetAt(int position) const { return m_names[position]; }
    bool Contains(const std::string& name) const { return m_lookup.count(name) != 0; }
    bool operator==(const CNameList& other) const { return m_names == other.m_names; }

private:
    std::vector<std::string> m_names;
    std::set<std::string> m_lookup;
};

class CCatalogObject {
public:
    CCatalogObject(const std::string& name, const std::string& displayName);
    CCatalogObject(const CCatalogObject&) = default;
    CCatalogObject& operator=(const CCatalogObject&) = default;
    virtual ~CCatalogObject();
    virtual int GetKind() const = 0;

    const std::string& GetName() const { return m_name; }
    const std::string& GetDisplayName() const { return m_displayName; }
    // The display name: English only while the catalog's language is 1.
    const std::string& GetNameEn() const { return m_displayName; }
    int GetType() const { return m_type; }
    const CNameList& GetParents() const { return m_parents; }
    CNameList& GetParents() { return m_parents; }
    const CNameList& GetDependencies() const { return m_dependencies; }
    CNameList& GetDependencies() { return m_dependencies; }
    int GetLanguage() const { return m_language; }
    void SetLanguage(int language) { m_language = language; }

    void SetName(const std::string& name) { m_name = name; }
    void SetType(int type) { m_type = type; }

    // Name from the element, display name by the language, then "type" (optional, 1 to 2000000000).
    void LoadFromAttributes(const std::string& elementName, const CAttributes& attributes);

protected:
    // "name" with language 0, "name_en" with language 1, nothing with any other language.
    void LoadDisplayName(const CAttributes& attributes);

    std::string m_name;
    std::string m_displayName;
    int m_type = -1;
    CNameList m_parents;
    CNameList m_dependencies;
    int m_language = 0;
};

class CAcronym : public CCatalogObject {
public:
    CAcronym(const std::string& name, const std::string& displayName, int fieldType);
    CAcronym(const CAcronym&) = default;
    CAcronym& operator=(const CAcronym&) = default;
    ~CAcronym() override;
    int GetKind() const override { return kAcronym; }

    void LoadFromAttributes(const std::string& elementName, const CAttributes& attributes);
    void LoadAcronymAttributes(const CAttributes& attributes, bool fieldTypeMandatory);

    int GetFieldType() const { return m_fieldType; }
    bool IsVisible() const { return m_visible != 0; }
    int GetLength() const { return m_length; }
    int GetViewType() const { return m_viewType; }
    int GetCalcType() const { return m_calcType; }
    const std::string& GetLinked() const { return m_linked; }
    // The explicit width, else texts their length (at most 12), dates 10, others 0.
    int GetViewWidth() const;
    const std::string& GetTitle() const { return m_title; }
    int GetSort() const { return m_sort; }
    int GetFilter() const { return m_filter; }

protected:
    int m_fieldType;
    int m_visible = 0;
    int m_length = 0;
    int m_viewType = 0;
    int m_calcType = 0;
    std::string m_linked;
    int m_viewWidth = 0;
    std::string m_title;
    int m_sort = 0;
    int m_filter = 0;
};

// One column of a structure: its acronym's values with the field element's own laid over them.
class CField : public CAcronym {
public:
    CField(const CAcronym& acronym, int num);
    CField(const CField&) = default;
    CField& operator=(const CField&) = default;
    ~CField() override;
    int GetKind() const override { return kField; }

    // Display name, acronym attributes (none mandatory), "num" (mandatory), "base" and "default".
    void LoadFromAttributes(const std::string& elementName, const CAttributes& attributes);
    // The same without "num": the field takes `num` instead.
    void LoadNumberedAttributes(const CAttributes& attributes, int num);

    int GetNum() const { return m_num; }
    const std::string& GetBase() const { return m_base; }
    bool HasDefault() const { return m_hasDefault; }
    const std::string& GetDefault() const { return m_default; }

private:
    void LoadBaseAndDefault(const CAttributes& attributes);

    int m_num;
    std::string m_base;
    bool m_hasDefault = false;
    std::string m_default;
};

class CDictionary : public CCatalogObject {
public:
    CDictionary(const std::string& name, const std::string& displayName);
    explicit CDictionary(const std::string& name);
    ~CDictionary() override;
    int GetKind() const override { return kDictionary; }

    void LoadFromAttributes(const std::string& elementName, const CAttributes& attributes);
    void LoadEntryFromAttributes(const CAttributes& attributes);
    // Throws "Duplicate entry in dictionary" for an id that is already there.
    void AddEntry(const std::string& id, const std::string& name);

    bool IsStatic() const { return m_static; }
    bool HasFilter() const { return !m_filterBy.empty(); }
    const std::string& GetSource() const { return m_source; }
    const std::string& GetKey() const { return m_key; }
    const std::string& GetValue() const { return m_value; }
    const std::string& GetFilterBy() const { return m_filterBy; }
    const std::string& GetFilterValue() const { return m_filterValue; }
    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
    const std::string& GetEntryId(int position) const { return m_entries[position].first; }
    const std::string& GetEntryName(int position) const { return m_entries[position].second; }

private:
    bool m_static = true;
    std::vector<std::pair<std::string, std::string>> m_entries;
    std::set<std::string> m_entryIds;
    std::string m_source;
    std::string m_key;
    std::string m_value;
    std::string m_filterBy;
    std::string m_filterValue;
};

class CBlock : public CCatalogObject {
public:
    using CCatalogObject::CCatalogObject;
    ~CBlock() override;
    int GetKind() const override { return kBlock; }
};

class CMarketGroup : public CCatalogObject {
public:
    using CCatalogObject::CCatalogObject;
    ~CMarketGroup() override;
    int GetKind() const override { return kMarketGroup; }
};

class CMarket : public CCatalogObject {
public:
    CMarket(const std::string& name, const std::string& displayName);
    ~CMarket() override;
    int GetKind() const override { return kMarket; }

    void LoadFromAttributes(const std::string& elementName, const CAttributes& attributes);

    int GetRank() const { return m_rank; }
    const std::string& GetMarketsGroup() const { return m_marketsGroup; }

private:
    int m_rank = 1000;
    std::string m_marketsGroup;
};

}  // namespace QvMeta

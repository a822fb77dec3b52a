/*
 * Turns the attributes of catalog elements into typed objects, refusing bad values by throwing
 * Win32::CException with the object's name in the message. Loading runs from the base outward: a
 * derived loader first takes the name, display name and type through CCatalogObject, then reads
 * its own attributes. Fields differ, since they start as a copy of an acronym and lay their own
 * attributes over it. An absent optional attribute leaves the member untouched, so defaults and
 * copied values survive. The language must be set before loading, because it selects the attribute
 * that supplies the display name.
 */
#include "terminal/protocol/catalog/CatalogObject.h"

#include <climits>
#include <cstdint>

#include "terminal/foundation/Exception.h"

namespace QvMeta {
namespace {

constexpr int kMaxAttributeValue = 2000000000;

// The C library's atoi, with a number beyond 32 bits read as the nearest limit.
int ReadAsAtoi(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping after each digit keeps the 64-bit value from overflowing however long the text
        // is. The cap is one above INT_MAX so that "-2147483648" is still read exactly, while
        // "99999999999" ends as 2147483647.
        if (value > std::int64_t{INT_MAX} + 1) value = std::int64_t{INT_MAX} + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// A reading of 0 counts only when the text is exactly "0", so "", "abc" and "00" fail. Trailing
// text is ignored as in atoi: "12abc" reads as 12 and passes.
bool IsIntegerText(const std::string& text) { return ReadAsAtoi(text) != 0 || text == "0"; }

}  // namespace

// The pointer refers into the map, so it holds only while that map entry exists.
const std::string* FindAttr(const CAttributes& attributes, const char* name) {
    const auto it = attributes.find(name);
    return it == attributes.end() ? nullptr : &it->second;
}

void ThrowError(const char* where, const std::string& objectName, const std::string& text) {
    throw Win32::CException(where, (objectName + ": " + text).c_str());
}

void ThrowObjectError(const char* where, const CCatalogObject& object, const std::string& text) {
    ThrowError(where, object.GetName(), text);
}

void LoadStringAttr(const std::string* value, std::string& destination, bool mandatory,
                    const std::string& objectName) {
    if (!value) {
        if (mandatory) ThrowError("QvMeta::LoadStringAttr", objectName, "Missing mandatory attribute");
        return;
    }
    destination = *value;
}

void LoadIntAttr(const std::string* value, int& destination, bool mandatory, const std::string& objectName,
                 int minimum, int maximum) {
    if (!value) {
        if (mandatory) ThrowError("QvMeta::LoadIntAttr", objectName, "Missing mandatory attribute");
        return;
    }
    const int number = ReadAsAtoi(*value);
    if (number == 0 && *value != "0")
        ThrowError("QvMeta::LoadIntAttr", objectName, "Invalid number in attribute");
    if (number < minimum || number > maximum)
        ThrowError("QvMeta::LoadIntAttr", objectName, "Value out of range in attribute");
    // Written only after both checks, so a throw leaves the earlier value in place.
    destination = number;
}

void CNameList::Add(const std::string& name) {
    // The set decides whether the name is new and the vector keeps the order; both must grow
    // together.
    if (m_lookup.insert(name).second) m_names.push_back(name);
}

CCatalogObject::CCatalogObject(const std::string& name, const std::string& displayName)
    : m_name(name), m_displayName(displayName) {}

CCatalogObject::~CCatalogObject() = default;

void CCatalogObject::LoadDisplayName(const CAttributes& attributes) {
    if (m_language == 0)
        LoadStringAttr(FindAttr(attributes, "name"), m_displayName, false, m_name);
    else if (m_language == 1)
        LoadStringAttr(FindAttr(attributes, "name_en"), m_displayName, false, m_name);
}

void CCatalogObject::LoadFromAttributes(const std::string& elementName, const CAttributes& attributes) {
    m_name = elementName;
    // The element name stands in as display name when the attribute for the language is absent.
    m_displayName = m_name;
    LoadDisplayName(attributes);
    // Without "type" the preset stays: 1 for a dictionary, -1 for objects that set none.
    LoadIntAttr(FindAttr(attributes, "type"), m_type, false, m_name, 1, kMaxAttributeValue);
}

CAcronym::CAcronym(const std::string& name, const std::string& displayName, int fieldType)
    : CCatalogObject(name, displayName), m_fieldType(fieldType) {}

CAcronym::~CAcronym() = default;

void CAcronym::LoadFromAttributes(const std::string& elementName, const CAttributes& attributes) {
    CCatalogObject::LoadFromAttributes(elementName, attributes);
    LoadAcronymAttributes(attributes, true);
}

// Shared by acronyms and fields. Only an acronym must bring "fieldtype"; a field already holds the
// one copied from its acronym.
void CAcronym::LoadAcronymAttributes(const CAttributes& attributes, bool fieldTypeMandatory) {
    LoadIntAttr(FindAttr(attributes, "fieldtype"), m_fieldType, fieldTypeMandatory, m_name, 0,
                kMaxAttributeValue);
    LoadIntAttr(FindAttr(attributes, "viewtype"), m_viewType, false, m_name, -kMaxAttributeValue,
                kMaxAttributeValue);
    LoadIntAttr(FindAttr(attributes, "calctype"), m_calcType, false, m_name, 0, 1);
    LoadIntAttr(FindAttr(attributes, "visible"), m_visible, false, m_name, 0, 1);
    // The minimum of 1 means a length of 0 can't come from this attribute.
    LoadIntAttr(FindAttr(attributes, "length"), m_length, false, m_name, 1, kMaxAttributeValue);
    LoadStringAttr(FindAttr(attributes, "linked"), m_linked, false, m_name);
    LoadIntAttr(FindAttr(attributes, "viewwidth"), m_viewWidth, false, m_name, 0, kMaxAttributeValue);
    LoadStringAttr(FindAttr(attributes, "title"), m_title, false, m_name);
    LoadIntAttr(FindAttr(attributes, "sort"), m_sort, false, m_name, 0, 1);
    LoadIntAttr(FindAttr(attributes, "filter"), m_filter, false, m_name, 0, 1);
}

int CAcronym::GetViewWidth() const {
    // 0 stands for no explicit width, so viewwidth="0" also falls through to the width by field
    // type. A text of length 30 gets 12, one of length 5 gets 5.
    if (m_viewWidth != 0) return m_viewWidth;
    if (m_fieldType == kFieldTypeText) return m_length < 12 ? m_length : 12;
    if (m_fieldType == kFieldTypeDate) return 10;
    return 0;
}

CField::CField(const CAcronym& acronym, int num) : CAcronym(acronym), m_num(num) {}

CField::~CField() = default;

// The element name is ignored: the field keeps the name copied from its acronym, and "type" isn't
// read here.
void CField::LoadFromAttributes(const std::string&, const CAttributes& attributes) {
    LoadDisplayName(attributes);
    LoadAcronymAttributes(attributes, false);
    LoadIntAttr(FindAttr(attributes, "num"), m_num, true, m_name, 0, kMaxAttributeValue);
    LoadBaseAndDefault(attributes);
}

// The caller supplies the number, which is stored without a range check.
void CField::LoadNumberedAttributes(const CAttributes& attributes, int num) {
    LoadDisplayName(attributes);
    LoadAcronymAttributes(attributes, false);
    m_num = num;
    LoadBaseAndDefault(attributes);
}

void CField::LoadBaseAndDefault(const CAttributes& attributes) {
    LoadStringAttr(FindAttr(attributes, "base"), m_base, false, m_name);
    if (const std::string* value = FindAttr(attributes, "default")) {
        // The flag tells an empty default from none at all, which the text alone couldn't show.
        m_hasDefault = true;
        m_default = *value;
    }
}

CDictionary::CDictionary(const std::string& name, const std::string& displayName)
    : CCatalogObject(name, displayName) {
    // Set before loading, so a dictionary without "type" requires integer ids.
    m_type = 1;
}

CDictionary::CDictionary(const std::string& name) : CDictionary(name, name) {}

CDictionary::~CDictionary() = default;

void CDictionary::LoadFromAttributes(const std::string& elementName, const CAttributes& attributes) {
    CCatalogObject::LoadFromAttributes(elementName, attributes);
    const std::string* source = FindAttr(attributes, "source");
    // Without "source" the dictionary stays static, and key, value and filter attributes are not
    // looked at.
    if (!source) return;
    m_static = false;
    LoadStringAttr(source, m_source, true, m_name);
    LoadStringAttr(FindAttr(attributes, "key"), m_key, true, m_name);
    LoadStringAttr(FindAttr(attributes, "value"), m_value, true, m_name);
    // The filter is optional, but "filter_by" makes "filter_value" mandatory.
    if (const std::string* filterBy = FindAttr(attributes, "filter_by")) {
        LoadStringAttr(filterBy, m_filterBy, true, m_name);
        LoadStringAttr(FindAttr(attributes, "filter_value"), m_filterValue, true, m_name);
    }
    // Records by name that this dictionary relies on its source.
    m_dependencies.Add(m_source);
}

void CDictionary::LoadEntryFromAttributes(const CAttributes& attributes) {
    std::string id;
    std::string name;
    LoadStringAttr(FindAttr(attributes, "id"), id, true, m_name);
    // With a language other than 0 or 1 no name is read, and the entry gets an empty one.
    if (m_language == 0)
        LoadStringAttr(FindAttr(attributes, "name"), name, true, m_name);
    else if (m_language == 1)
        LoadStringAttr(FindAttr(attributes, "name_en"), name, true, m_name);
    // Only type 1 restricts ids. The check sits here, so entries passed straight to AddEntry skip
    // it.
    if (m_type == 1 && !IsIntegerText(id))
        ThrowError("QvMeta::CDictionary::LoadEntryFromAttributes", m_name,
                   "Invalid id value, must be integer");
    AddEntry(id, name);
}

void CDictionary::AddEntry(const std::string& id, const std::string& name) {
    // The id goes into the set first, so a repeated id throws before the entry list changes.
    if (!m_entryIds.insert(id).second)
        ThrowError("QvMeta::CDictionary::LoadEntryFromAttributes", m_name, "Duplicate entry in dictionary");
    m_entries.emplace_back(id, name);
}

CBlock::~CBlock() = default;
CMarketGroup::~CMarketGroup() = default;

CMarket::CMarket(const std::string& name, const std::string& displayName)
    : CCatalogObject(name, displayName) {}

CMarket::~CMarket() = default;

void CMarket::LoadFromAttributes(const std::string& elementName, const CAttributes& attributes) {
    CCatalogObject::LoadFromAttributes(elementName, attributes);
    // A market without "rank" keeps 1000.
    LoadIntAttr(FindAttr(attributes, "rank"), m_rank, false, m_name, 0, kMaxAttributeValue);
    LoadStringAttr(FindAttr(attributes, "markets_group"), m_marketsGroup, false, m_name);
}

}  // namespace QvMeta

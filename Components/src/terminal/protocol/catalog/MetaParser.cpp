/*
 * Fills a catalog from an XML document that arrives as start and end events. The shared reader
 * converts each element to CP1251 strings, passes it to the virtual StartElement with its depth,
 * and only then pushes its name on m_stack, so a handler finds the ancestors at m_stack[0] to
 * m_stack[depth - 1]. Elements at depth 2 become catalog objects and set m_current, which deeper
 * elements then extend. Fields are built from acronyms found in the catalog, so an acronym must be
 * loaded before the first structure that names it.
 */
#include "terminal/protocol/catalog/MetaParser.h"

#include <memory>

#include "platform/text/Text.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/catalog/Catalog.h"

namespace QvMeta {
namespace {

constexpr const char* kWhere = "CQvMetaParser::StartElement";

// The match is exact and case-sensitive. A depth 1 name outside this list is no error: the objects
// below it are skipped.
bool IsSection(const std::string& name) {
    static const char* const kSections[] = {"acronyms",      "dictionaries", "blocks",      "markets",
                                            "markets_group", "tables",       "transactions"};
    for (const char* section : kSections)
        if (name == section) return true;
    return false;
}

bool IsStructuredSection(const std::string& name) { return name == "tables" || name == "transactions"; }

void ReadElement(const char16_t* name16, const char16_t** attributes16, std::string& name,
                 CAttributes& attributes) {
    name = platform::text::Utf16ToCp1251(name16);
    // The array holds names and values in turn and ends with a null, hence the step of 2: {"ver",
    // "7", null} gives one attribute.
    for (const char16_t** a = attributes16; a[0] && a[1]; a += 2)
        attributes[platform::text::Utf16ToCp1251(a[0])] = platform::text::Utf16ToCp1251(a[1]);
}

void CheckRoot(const std::string& name) {
    if (name != "catalog") throw Win32::CException(kWhere, "Invalid root element name (must be 'catalog')");
}

// Only a market group is made here; other names go to the catalog's factory. AddSectionObject
// dereferences the result at once, so callers pass only section names they have already matched.
std::unique_ptr<CCatalogObject> MakeSectionObject(const std::string& section) {
    if (section == "markets_group") return std::make_unique<CMarketGroup>("", "");
    return CCatalog::CreateSectionObject(section);
}

// Calls the loader through the concrete type, so that a table also reads its type, addressed and
// disk attributes. A transaction shares the table's loader because CTransaction adds none. A new
// kind with a loader of its own needs a case here, or it gets the base loader.
void LoadObject(CCatalogObject& object, const std::string& name, const CAttributes& attributes) {
    switch (object.GetKind()) {
        case kAcronym:
            static_cast<CAcronym&>(object).LoadFromAttributes(name, attributes);
            break;
        case kDictionary:
            static_cast<CDictionary&>(object).LoadFromAttributes(name, attributes);
            break;
        case kMarket:
            static_cast<CMarket&>(object).LoadFromAttributes(name, attributes);
            break;
        case kTable:
        case kTransaction:
            static_cast<CTable&>(object).LoadFromAttributes(name, attributes);
            break;
        default:
            object.LoadFromAttributes(name, attributes);
            break;
    }
}

// Makes, loads and adds the object of one section element; the catalog owns it afterwards.
CCatalogObject* AddSectionObject(CCatalog& catalog, const std::string& section, const std::string& name,
                                 const CAttributes& attributes) {
    // Held by the smart pointer until AddObject takes it, so an exception while loading frees the
    // object before the catalog has seen it.
    std::unique_ptr<CCatalogObject> object = MakeSectionObject(section);
    object->SetLanguage(catalog.GetLanguage());
    LoadObject(*object, name, attributes);
    return catalog.AddObject(std::move(object));
}

// Takes null, so callers need no test of their own after a skipped section. Both kinds derive from
// CTable, which makes the casts that follow a true result valid.
bool IsTableObject(const CCatalogObject* object) {
    return object && (object->GetKind() == kTable || object->GetKind() == kTransaction);
}

}  // namespace

CCatalogReader::CCatalogReader(CCatalog& catalog) : m_catalog(catalog) {}

CCatalogReader::~CCatalogReader() = default;

void CCatalogReader::OnStartElement(const char16_t* name16, const char16_t** attributes16) {
    std::string name;
    CAttributes attributes;
    ReadElement(name16, attributes16, name, attributes);
    // Runs before the push, so the root has depth 0, a section 1, an object 2, its groups 3 and
    // their items 4. The push must come after it, or the indexes used by the handlers would shift.
    StartElement(name, attributes, m_stack.size());
    m_stack.push_back(std::move(name));
}

void CCatalogReader::OnEndElement(const char16_t*) {
    if (!m_stack.empty()) m_stack.pop_back();
}

void CCatalogReader::OnCharacterData(const char16_t*, int) {}

std::unique_ptr<CField> CCatalogReader::MakeField(const std::string& name) const {
    const CCatalogObject* acronym = m_catalog.FindObject(name, kAcronym);
    // The error text needs the current object, so m_current must not be null when this is called.
    if (!acronym) ThrowObjectError(kWhere, *m_current, "Acronym not found: " + name);
    auto field = std::make_unique<CField>(static_cast<const CAcronym&>(*acronym), -1);
    field->SetLanguage(m_catalog.GetLanguage());
    return field;
}

CQvMetaParser::CQvMetaParser(CCatalog& catalog, bool versionRequired)
    : CCatalogReader(catalog), m_versionRequired(versionRequired) {}

CQvMetaParser::~CQvMetaParser() = default;

// Chooses by depth and by the names of the ancestors: in catalog/tables/T/struct/F, F arrives at
// depth 4 with "tables" at m_stack[1] and "struct" at m_stack[3]. The depth 2 branch for known
// sections must stay ahead of the plain depth 2 branch. Elements that match no branch are ignored.
void CQvMetaParser::StartElement(const std::string& name, const CAttributes& attributes, size_t depth) {
    if (depth == 0) {
        CheckRoot(name);
        // When no version is required, the root's "ver" and "name" are not read and the catalog
        // keeps the ones it has.
        if (m_versionRequired) {
            const std::string* version = FindAttr(attributes, "ver");
            if (!version) throw Win32::CException(kWhere, "Catalog version is absent");
            m_catalog.SetVersion(*version);
            const std::string* catalogName = FindAttr(attributes, "name");
            m_catalog.SetCatalogName(catalogName ? *catalogName : std::string());
        }
    } else if (depth == 2 && IsSection(m_stack[1])) {
        // Cleared first, so that an exception in the next call does not leave the previous object
        // current.
        m_current = nullptr;
        m_current = AddSectionObject(m_catalog, m_stack[1], name, attributes);
    } else if (depth == 3 && m_stack[1] == "dictionaries" && name == "entry") {
        if (m_current && m_current->GetKind() == kDictionary) {
            auto* dictionary = static_cast<CDictionary*>(m_current);
            if (!dictionary->IsStatic())
                ThrowObjectError(kWhere, *dictionary, "Found <entry> tag in non-static dictionary");
            dictionary->LoadEntryFromAttributes(attributes);
        }
    } else if (depth == 4 && IsStructuredSection(m_stack[1]) && m_stack[3] == "dependencies") {
        if (m_current) m_current->GetDependencies().Add(name);
    } else if (depth == 4 && IsStructuredSection(m_stack[1]) && m_stack[3] == "struct") {
        if (IsTableObject(m_current)) {
            auto field = MakeField(name);
            field->LoadFromAttributes(name, attributes);
            // Fields are appended in document order. Lookups by number need SortFields, which is
            // not called here.
            static_cast<CTable*>(m_current)->GetStructure().AddField(std::move(field));
        }
    } else if (depth == 2) {
        // An object of an unknown section is skipped; without this its children would be attached
        // to the object before it.
        m_current = nullptr;
    } else if (depth == 4 && m_stack[3] == "parents" && m_current) {
        m_current->GetParents().Add(name);
    }
}

CQvResourceParser::CQvResourceParser(CCatalog& catalog) : CCatalogReader(catalog) {}

CQvResourceParser::~CQvResourceParser() = default;

const char* CQvResourceParser::GetBaseTableName(const std::string& derivedTable) {
    static const char* const kDerived[][2] = {
        {"FUTURES_CALCOPTION", "QUOTES_PSFU"},      {"FUTURES_CALCOPTION_BEX", "QUOTES_BEX"},
        {"OPTION_CALCOPTION", "QUOTES_PSOP"},       {"OPTION_CALCOPTION_BEX", "QUOTES_BEX"},
        {"PORTFOLIO_CALCOPTION", "PORTFOLIO_PSFU"}, {"PORTFOLIO_CALCOPTION_BEX", "PORTFOLIO_BEX"},
    };
    for (const auto& pair : kDerived)
        if (derivedTable == pair[0]) return pair[1];
    return nullptr;
}

void CQvResourceParser::StartElement(const std::string& name, const CAttributes& attributes, size_t depth) {
    if (depth == 0) {
        CheckRoot(name);
    } else if (depth == 2 && (m_stack[1] == "acronyms" || m_stack[1] == "tables")) {
        m_current = nullptr;
        // Reset for each object, or the numbering mode of a calculator table would carry over to
        // the next table.
        m_derived = false;
        m_current = AddSectionObject(m_catalog, m_stack[1], name, attributes);
        if (const char* baseName = m_stack[1] == "tables" ? GetBaseTableName(name) : nullptr) {
            // Set even when the base table is not in the catalog; the structure then starts empty
            // and its own fields are numbered from 0.
            m_derived = true;
            if (const auto* base = static_cast<const CTable*>(m_catalog.FindObject(baseName, kTable))) {
                const CStructure& baseFields = base->GetStructure();
                CStructure& fields = static_cast<CTable*>(m_current)->GetStructure();
                // Each structure owns its fields, so the base's are copied. The base table must
                // already be loaded at this point.
                for (int i = 0; i < baseFields.GetFieldCount(); ++i)
                    fields.AddField(std::make_unique<CField>(*baseFields.GetField(i)));
            }
        }
    } else if (depth == 4 && m_stack[1] == "tables" && m_stack[3] == "struct") {
        if (IsTableObject(m_current)) {
            CStructure& fields = static_cast<CTable*>(m_current)->GetStructure();
            auto field = MakeField(name);
            // A derived table's own fields continue after the copied ones: with 12 base fields the
            // first is given 12 and the next 13. The count is therefore read before AddField.
            if (m_derived)
                field->LoadNumberedAttributes(attributes, fields.GetFieldCount());
            else
                field->LoadFromAttributes(name, attributes);
            fields.AddField(std::move(field));
        }
    } else if (depth == 2) {
        m_current = nullptr;
    }
}

}  // namespace QvMeta

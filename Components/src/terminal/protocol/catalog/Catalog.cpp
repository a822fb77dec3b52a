#include "terminal/protocol/catalog/Catalog.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <queue>

#include "platform/kernel/File.h"
#include "platform/text/Text.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/catalog/MetaParser.h"

namespace QvMeta {
namespace {

constexpr const char* kCheckWhere = "QvMeta::CCatalog::CheckCatalog";
constexpr DWORD kReadBlock = 4096;

std::atomic<std::uint64_t> g_nextRevision{1};

bool HasParent(const CCatalogObject& object, const char* parent) {
    return !parent || object.GetParents().Contains(parent);
}

bool Matches(const CCatalogObject& object, int kind, int type, const char* parent) {
    return (kind == kAnyKind || object.GetKind() == kind) && (type == 0 || object.GetType() == type) &&
           HasParent(object, parent);
}

bool IsStructured(const CCatalogObject& object) {
    return object.GetKind() == kTable || object.GetKind() == kTransaction;
}

const CStructure& StructureOf(const CCatalogObject& object) {
    return static_cast<const CTable&>(object).GetStructure();
}

}  // namespace

// Undoes an addition to the catalog that failed: the objects added since it began go, the ranked
// tables come back. Objects that were there before are not touched by any addition.
class CCatalog::CAddition {
public:
    explicit CAddition(CCatalog& catalog)
        : m_catalog(catalog), m_count(catalog.m_objects.size()), m_ranked(catalog.m_rankedTables) {}

    void Undo() {
        while (m_catalog.m_objects.size() > m_count) m_catalog.RemoveObject(m_catalog.m_objects.back().get());
        m_catalog.m_rankedTables = std::move(m_ranked);
    }

    int GetFirstIndex() const { return static_cast<int>(m_count); }

private:
    CCatalog& m_catalog;
    size_t m_count;
    std::vector<CTable*> m_ranked;
};

CCatalog::CCatalog() : m_version("000000.00") { Changed(); }

void CCatalog::Changed() { m_revision = g_nextRevision++; }

CCatalog::~CCatalog() { Clear(); }

void CCatalog::Clear() {
    m_rankedTables.clear();
    m_tableCopies.clear();
    m_kindTypeIndex.clear();
    m_nameIndex.clear();
    m_objects.clear();
    Changed();
}

CCatalogObject* CCatalog::AddObject(std::unique_ptr<CCatalogObject> object) {
    if (m_nameIndex.count(object->GetName()))
        ThrowObjectError("QvMeta::CCatalog::AddObject", *object, "Duplicate catalog object found");
    CCatalogObject* added = object.get();
    m_objects.push_back(std::move(object));
    m_nameIndex.emplace(added->GetName(), added);
    m_kindTypeIndex[added->GetKind()][added->GetType()].push_back(added);
    Changed();
    return added;
}

void CCatalog::RemoveObject(const CCatalogObject* object) {
    auto it = std::find_if(m_objects.rbegin(), m_objects.rend(),
                           [&](const auto& owned) { return owned.get() == object; });
    if (it == m_objects.rend()) return;
    m_nameIndex.erase(object->GetName());
    auto& sameType = m_kindTypeIndex[object->GetKind()][object->GetType()];
    // Objects go in the reverse order of their adding (undo, copies), so look from the end.
    sameType.erase(std::next(std::find(sameType.rbegin(), sameType.rend(), object)).base());
    m_tableCopies.erase(object);
    m_objects.erase(std::next(it).base());
    Changed();
}

CCatalogObject* CCatalog::FindObject(const std::string& name, int kind) const {
    const auto it = m_nameIndex.find(name);
    if (it == m_nameIndex.end()) return nullptr;
    if (kind != kAnyKind && it->second->GetKind() != kind) return nullptr;
    return it->second;
}

void CCatalog::GetObjectsOfKind(int kind, int type, const char* parent, std::vector<CCatalogObject*>& objects,
                                bool clear) const {
    if (clear) objects.clear();
    for (const auto& object : m_objects)
        if (Matches(*object, kind, type, parent)) objects.push_back(object.get());
}

void CCatalog::GetObjectsOfKind(int kind, std::vector<CCatalogObject*>& objects) const {
    GetObjectsOfKind(kind, 0, nullptr, objects, true);
}

void CCatalog::GetLinkedObjects(int kind, int type, const char* parent,
                                std::vector<CCatalogObject*>& objects) const {
    objects.clear();
    const auto byKind = m_kindTypeIndex.find(kind);
    if (byKind == m_kindTypeIndex.end()) return;
    const auto byType = byKind->second.find(type);
    if (byType == byKind->second.end()) return;
    for (CCatalogObject* object : byType->second)
        if (HasParent(*object, parent)) objects.push_back(object);
}

CCatalogObject* CCatalog::FindFirstObject(int kind, int type, const char* parent,
                                          const std::string& name) const {
    CCatalogObject* object = FindObject(name);
    return object && Matches(*object, kind, type, parent) ? object : nullptr;
}

int CCatalog::GetDictionaryKeyType(const CDictionary& dictionary) const {
    if (dictionary.IsStatic()) return dictionary.GetType() == 1 ? kFieldTypeULong : kFieldTypeText;
    const CCatalogObject* source = FindObject(dictionary.GetSource(), kTable);
    if (!source) return -1;
    const CField* key = StructureOf(*source).FindField(dictionary.GetKey());
    return key ? key->GetFieldType() : -1;
}

void CCatalog::AddMarketDictionaries() {
    auto addDictionary = [this](const char* name) {
        auto dictionary = std::make_unique<CDictionary>(name);
        dictionary->SetType(2);
        return static_cast<CDictionary*>(AddObject(std::move(dictionary)));
    };
    CDictionary* markets = addDictionary("markets");
    CDictionary* groups = addDictionary("markets_group");
    for (const auto& object : m_objects) {
        if (object->GetKind() == kMarket)
            markets->AddEntry(object->GetName(), object->GetDisplayName());
        else if (object->GetKind() == kMarketGroup)
            groups->AddEntry(object->GetName(), object->GetDisplayName());
    }
}

void CCatalog::PostProcess(int firstIndex) {
    for (size_t i = static_cast<size_t>(std::max(firstIndex, 0)); i < m_objects.size(); ++i) {
        CCatalogObject& object = *m_objects[i];
        if (!IsStructured(object)) continue;
        CStructure& structure = static_cast<CTable&>(object).GetStructure();
        try {
            structure.SortFields(object.GetKind() == kTable && m_strictNumbering);
        } catch (const Win32::CException& e) {
            ThrowObjectError(e.GetWhere(), object, e.GetMessage());
        }
        for (int f = 0; f < structure.GetFieldCount(); ++f) {
            const std::string& linked = structure.GetField(f)->GetLinked();
            if (linked.empty()) continue;
            const auto* dictionary = static_cast<const CDictionary*>(FindObject(linked, kDictionary));
            if (!dictionary)
                ThrowObjectError("QvMeta::CCatalog::PostProcess", object,
                                 "Linked field points to unknown dictionary");
            if (!dictionary->IsStatic()) object.GetDependencies().Add(dictionary->GetName());
        }
    }
    Changed();
}

void CCatalog::CheckCatalog() const {
    for (const auto& owned : m_objects) {
        const CCatalogObject& object = *owned;
        const int kind = object.GetKind();
        if (kind == kAcronym) {
            const std::string& linked = static_cast<const CAcronym&>(object).GetLinked();
            if (!linked.empty() && !FindObject(linked, kDictionary))
                ThrowObjectError(kCheckWhere, object, "acronym is linked to unknown dictionary");
        }
        if (kind == kDictionary) {
            const auto& dictionary = static_cast<const CDictionary&>(object);
            if (!dictionary.IsStatic()) {
                const CCatalogObject* source = FindObject(dictionary.GetSource(), kTable);
                if (!source) ThrowObjectError(kCheckWhere, object, "dictionary source is unknown table");
                if (!FindObject(dictionary.GetKey(), kAcronym))
                    ThrowObjectError(kCheckWhere, object, "dictionary key is unknown acronym");
                if (!FindObject(dictionary.GetValue(), kAcronym))
                    ThrowObjectError(kCheckWhere, object, "dictionary value is unknown acronym");
                const CStructure& fields = StructureOf(*source);
                if (!fields.FindField(dictionary.GetKey()))
                    ThrowObjectError(kCheckWhere, object, "dictionary key is unknown field");
                if (!fields.FindField(dictionary.GetValue()))
                    ThrowObjectError(kCheckWhere, object, "dictionary value is unknown field");
                if (dictionary.HasFilter()) {
                    if (!FindObject(dictionary.GetFilterBy(), kAcronym))
                        ThrowObjectError(kCheckWhere, object, "dictionary filter_by is unknown acronym");
                    if (!fields.FindField(dictionary.GetFilterBy()))
                        ThrowObjectError(kCheckWhere, object, "dictionary filter_by is unknown field");
                }
            }
        }
        if (kind == kDictionary || IsStructured(object)) {
            const CNameList& dependencies = object.GetDependencies();
            for (int d = 0; d < dependencies.GetCount(); ++d) {
                const CCatalogObject* dependency = FindObject(dependencies.GetAt(d));
                const int dependencyKind = dependency ? dependency->GetKind() : kAnyKind;
                if (dependencyKind != kDictionary && dependencyKind != kTable &&
                    dependencyKind != kTransaction)
                    ThrowObjectError(kCheckWhere, object,
                                     "dependency not found or wrong type: " + dependencies.GetAt(d));
            }
        }
        const CNameList& parents = object.GetParents();
        for (int p = 0; p < parents.GetCount(); ++p) {
            const CCatalogObject* parent = FindObject(parents.GetAt(p));
            if (!parent || (parent->GetKind() != kBlock && parent->GetKind() != kMarket))
                ThrowObjectError(kCheckWhere, object, "parent not found or wrong type: " + parents.GetAt(p));
        }
    }
    for (const auto& owned : m_objects) {
        const CCatalogObject& object = *owned;
        const int kind = object.GetKind();
        if (kind == kAcronym) {
            const auto& acronym = static_cast<const CAcronym&>(object);
            if (!acronym.GetLinked().empty()) {
                const auto& dictionary =
                    static_cast<const CDictionary&>(*FindObject(acronym.GetLinked(), kDictionary));
                if (acronym.GetFieldType() != GetDictionaryKeyType(dictionary))
                    ThrowObjectError(kCheckWhere, object, "acronym is linked to different fieldtype");
                if (!dictionary.IsStatic() && dictionary.GetKey() == acronym.GetName()) {
                    const CField* key =
                        StructureOf(*FindObject(dictionary.GetSource(), kTable)).FindField(acronym.GetName());
                    if (key && key->GetLinked() == dictionary.GetName())
                        ThrowObjectError(kCheckWhere, object, "acronym is linked to itself");
                }
            }
        }
        if (kind == kTable && platform::text::ToUpperCp1251(object.GetName()) != object.GetName())
            ThrowObjectError(kCheckWhere, object, "table name must be in capital letters");
        if (IsStructured(object)) {
            const CStructure& fields = StructureOf(object);
            for (int f = 0; f < fields.GetFieldCount(); ++f) {
                const CField& field = *fields.GetField(f);
                if (field.GetLinked().empty()) continue;
                const CCatalogObject* dictionary = FindObject(field.GetLinked(), kDictionary);
                // Only fields of the built-in document get here unresolved: it is not post-processed.
                if (!dictionary)
                    ThrowObjectError(kCheckWhere, object,
                                     "field is linked to unknown dictionary: " + field.GetLinked());
                if (field.GetFieldType() !=
                    GetDictionaryKeyType(static_cast<const CDictionary&>(*dictionary)))
                    ThrowObjectError(kCheckWhere, object, "field is linked to different fieldtype");
            }
        }
    }
}

void CCatalog::Rank() {
    m_rankedTables.clear();
    std::vector<CCatalogObject*> order;
    order.reserve(m_objects.size());
    for (const auto& object : m_objects) order.push_back(object.get());
    std::stable_sort(order.begin(), order.end(), RankLess);

    // Ready objects never become blocked again, so always taking the first ready one in the sorted
    // list is taking the smallest ready position.
    std::unordered_map<const CCatalogObject*, size_t> position;
    position.reserve(order.size());
    for (size_t i = 0; i < order.size(); ++i) position.emplace(order[i], i);
    std::vector<int> blockers(order.size(), 0);
    std::vector<std::vector<size_t>> dependents(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const CCatalogObject& object = *order[i];
        const CNameList& dependencies = object.GetDependencies();
        for (int d = 0; d < dependencies.GetCount(); ++d) {
            const CCatalogObject* dependency = FindObject(dependencies.GetAt(d));
            if (!dependency) continue;
            if (object.GetKind() == kTable && dependency->GetKind() == kDictionary &&
                static_cast<const CDictionary*>(dependency)->GetSource() == object.GetName())
                continue;
            ++blockers[i];
            dependents[position[dependency]].push_back(i);
        }
    }
    std::priority_queue<size_t, std::vector<size_t>, std::greater<>> ready;
    for (size_t i = 0; i < order.size(); ++i)
        if (blockers[i] == 0) ready.push(i);
    size_t taken = 0;
    while (!ready.empty()) {
        const size_t i = ready.top();
        ready.pop();
        ++taken;
        if (order[i]->GetKind() == kTable) m_rankedTables.push_back(static_cast<CTable*>(order[i]));
        for (size_t dependent : dependents[i])
            if (--blockers[dependent] == 0) ready.push(dependent);
    }
    if (taken != order.size()) ThrowError("QvMeta::CCatalog::Rank", "", "dependency cycle found");
}

void CCatalog::AddTableCopy(const std::string& baseName, const std::string& newName, bool disk) {
    const auto* base = static_cast<const CTable*>(FindObject(baseName, kTable));
    if (!base) return;
    auto copy = std::make_unique<CTable>(*base);
    copy->SetName(newName);
    copy->SetType(CTable::kCopyType);
    copy->SetDisk(disk);
    CAddition addition(*this);
    m_tableCopies.insert(AddObject(std::move(copy)));
    try {
        Rank();
    } catch (...) {
        addition.Undo();
        throw;
    }
}

void CCatalog::RemoveTableCopy(const std::string& name) {
    CCatalogObject* object = FindObject(name);
    if (!object) return;
    if (m_tableCopies.count(object) && object->GetType() == CTable::kCopyType) RemoveObject(object);
    Rank();
}

std::string CCatalog::MakeTableCopyName(const std::string& baseName) const {
    static std::atomic<unsigned long long> counter{0};
    std::string name;
    do {
        name = baseName + "_" + std::to_string(++counter);
    } while (FindObject(name));
    return name;
}

std::unique_ptr<CCatalogObject> CCatalog::CreateSectionObject(const std::string& section) {
    if (section == "acronyms") return std::make_unique<CAcronym>("", "", 0);
    if (section == "dictionaries") return std::make_unique<CDictionary>("", "");
    if (section == "blocks") return std::make_unique<CBlock>("", "");
    if (section == "markets") return std::make_unique<CMarket>("", "");
    if (section == "tables") return std::make_unique<CTable>("", "");
    if (section == "transactions") return std::make_unique<CTransaction>("", "");
    return nullptr;
}

void CCatalog::TakeContents(CCatalog& other) {
    std::swap(m_version, other.m_version);
    std::swap(m_catalogName, other.m_catalogName);
    std::swap(m_objects, other.m_objects);
    std::swap(m_nameIndex, other.m_nameIndex);
    std::swap(m_kindTypeIndex, other.m_kindTypeIndex);
    std::swap(m_rankedTables, other.m_rankedTables);
    std::swap(m_tableCopies, other.m_tableCopies);
    Changed();
    other.Changed();
}

void CCatalog::ParseFile(const char* path) {
    constexpr const char* kWhere = "QvMeta::CCatalog::LoadFile";
    HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw Win32::CException(kWhere, (std::string("catalog file not found: ") + path).c_str());
    struct SCloser {
        HANDLE handle;
        ~SCloser() { CloseHandle(handle); }
    } closer{file};
    CQvMetaParser parser(*this, true);
    std::vector<char> block(kReadBlock);
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file, block.data(), kReadBlock, &read, nullptr))
            throw Win32::CException(kWhere, "cannot read catalog file");
        if (read > 0 && !parser.Parse(block.data(), read))
            throw Win32::CException(kWhere, parser.GetErrorText().c_str());
        if (read < kReadBlock) break;
    }
    if (!parser.Finish()) throw Win32::CException(kWhere, parser.GetErrorText().c_str());
}

void CCatalog::FinishFileLoad() {
    AddMarketDictionaries();
    PostProcess(0);
    CheckCatalog();
    Rank();
}

// The document is read into a catalog of its own, which takes this one's place only when every step
// has passed.
template <typename Parse>
void CCatalog::ReplaceWith(Parse&& parse) {
    CCatalog loaded;
    loaded.m_language = m_language;
    loaded.m_strictNumbering = m_strictNumbering;
    parse(loaded);
    loaded.FinishFileLoad();
    TakeContents(loaded);
}

void CCatalog::LoadFile(const char* path) {
    ReplaceWith([path](CCatalog& loaded) { loaded.ParseFile(path); });
}

void CCatalog::LoadFile(const char* buffer, size_t length) {
    ReplaceWith([buffer, length](CCatalog& loaded) {
        CQvMetaParser parser(loaded, true);
        if (!parser.Parse(buffer, length) || !parser.Finish())
            throw Win32::CException("QvMeta::CCatalog::LoadFile", parser.GetErrorText().c_str());
    });
}

void CCatalog::AddDocument(const char* where, Win32::CExpatParser& parser, const char* buffer, size_t length,
                           bool postProcess) {
    CAddition addition(*this);
    try {
        if (!parser.Parse(buffer, length) || !parser.Finish())
            throw Win32::CException(where, parser.GetErrorText().c_str());
        if (postProcess) PostProcess(addition.GetFirstIndex());
        CheckCatalog();
        Rank();
        // The parser fills an object in after adding it.
        Changed();
    } catch (const Win32::CException& e) {
        addition.Undo();
        throw Win32::CException(where, e.GetMessage());
    } catch (...) {
        addition.Undo();
        throw;
    }
}

void CCatalog::LoadBufferResource(const char* buffer, size_t length) {
    CQvMetaParser parser(*this, false);
    AddDocument("QvMeta::CCatalog::LoadBufferResource", parser, buffer, length, true);
}

void CCatalog::AddFromResource(const char* buffer, size_t length) {
    // Not post-processed: the built-in tables keep document order and add no dependencies.
    CQvResourceParser parser(*this);
    AddDocument("QvMeta::CCatalog::AddFromResource", parser, buffer, length, false);
}

}  // namespace QvMeta

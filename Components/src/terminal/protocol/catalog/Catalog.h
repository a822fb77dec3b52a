#pragma once
// The catalog of one server: every acronym, dictionary, table, transaction, block, market and market
// group it publishes, plus the terminal's own tables from the built-in catalog document.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "terminal/protocol/catalog/CatalogObject.h"
#include "terminal/protocol/catalog/Table.h"

namespace Win32 {
class CExpatParser;
}

namespace QvMeta {

class CCatalog {
public:
    CCatalog();
    ~CCatalog();
    CCatalog(const CCatalog&) = delete;
    CCatalog& operator=(const CCatalog&) = delete;

    // Destroys every object; version, catalog name, language and strict numbering stay.
    void Clear();

    void SetLanguage(int language) { m_language = language; }
    int GetLanguage() const { return m_language; }
    void SetStrictNumbering(bool strict) { m_strictNumbering = strict; }
    bool GetStrictNumbering() const { return m_strictNumbering; }
    const std::string& GetVersion() const { return m_version; }
    const std::string& GetCatalogName() const { return m_catalogName; }
    void SetVersion(const std::string& version) { m_version = version; }
    void SetCatalogName(const std::string& name) { m_catalogName = name; }

    // Throws "Duplicate catalog object found" for a name that is taken (the object is destroyed).
    CCatalogObject* AddObject(std::unique_ptr<CCatalogObject> object);
    // Kind 0 is any kind.
    CCatalogObject* FindObject(const std::string& name, int kind = kAnyKind) const;
    // Kind and type 0 match any, a null parent any parent; in the order added.
    void GetObjectsOfKind(int kind, int type, const char* parent, std::vector<CCatalogObject*>& objects,
                          bool clear) const;
    void GetObjectsOfKind(int kind, std::vector<CCatalogObject*>& objects) const;
    // Exactly that kind and type (0 is no wildcard here), with `parent` among the parents.
    void GetLinkedObjects(int kind, int type, const char* parent,
                          std::vector<CCatalogObject*>& objects) const;
    CCatalogObject* FindFirstObject(int kind, int type, const char* parent, const std::string& name) const;
    CCatalogObject* FindObjectOfKind(int kind, int type, const char* parent, const std::string& name) const {
        return FindFirstObject(kind, type, parent, name);
    }
    int GetObjectCount() const { return static_cast<int>(m_objects.size()); }
    CCatalogObject* GetObjectAt(int index) const { return m_objects[index].get(); }
    const std::vector<CTable*>& GetRankedTables() const { return m_rankedTables; }
    // A number that changes with every change of the catalog's objects (added, removed, loaded,
    // cleared, post-processed) and is never given to another catalog of the process: what was worked
    // out from the objects still holds while it is the same.
    std::uint64_t GetRevision() const { return m_revision; }

    // Fieldtype of the dictionary's ids: static ones 9 for type 1 and 2 otherwise, sourced ones their
    // key field's in the source table (-1 when that table or field is missing).
    int GetDictionaryKeyType(const CDictionary& dictionary) const;

    void AddMarketDictionaries();
    void PostProcess(int firstIndex);
    void CheckCatalog() const;
    void Rank();

    // A copy of the table `baseName` (nothing when there is none) under `newName`, type 41, on disk when
    // asked; the catalog is ranked again.
    void AddTableCopy(const std::string& baseName, const std::string& newName, bool disk);
    // Destroys a copy made by AddTableCopy; any other object stays. Ranks again when the name is known.
    void RemoveTableCopy(const std::string& name);
    // "{base}_{n}" with n counted over the whole run, skipping names the catalog already has.
    std::string MakeTableCopyName(const std::string& baseName) const;

    // An empty object of the kind that a catalog section holds, or null for any other section.
    static std::unique_ptr<CCatalogObject> CreateSectionObject(const std::string& section);

    // Each load leaves the catalog as it was before the call when it fails.
    // Replaces the catalog by the catalog document in the file or the buffer.
    void LoadFile(const char* path);
    void LoadFile(const char* buffer, size_t length);
    // Adds a catalog document (without version) to the present catalog.
    void LoadBufferResource(const char* buffer, size_t length);
    // Merges the built-in catalog document into the present catalog.
    void AddFromResource(const char* buffer, size_t length);

private:
    class CAddition;

    void RemoveObject(const CCatalogObject* object);
    void Changed();
    void TakeContents(CCatalog& other);
    void ParseFile(const char* path);
    void FinishFileLoad();
    template <typename Parse>
    void ReplaceWith(Parse&& parse);
    // Parses a document into this catalog and checks it; a failure takes back what it added.
    void AddDocument(const char* where, Win32::CExpatParser& parser, const char* buffer, size_t length,
                     bool postProcess);

    std::string m_version;
    std::string m_catalogName;
    std::vector<std::unique_ptr<CCatalogObject>> m_objects;
    std::unordered_map<std::string, CCatalogObject*> m_nameIndex;
    std::map<int, std::map<int, std::vector<CCatalogObject*>>> m_kindTypeIndex;
    std::vector<CTable*> m_rankedTables;
    std::set<const CCatalogObject*> m_tableCopies;
    bool m_strictNumbering = true;
    int m_language = 0;
    std::uint64_t m_revision = 0;
};

}  // namespace QvMeta

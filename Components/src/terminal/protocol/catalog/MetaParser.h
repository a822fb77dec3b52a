#pragma once
// The two readers of catalog documents: the catalog file (and documents added to a catalog), and the
// built-in catalog document with the terminal's own tables.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "terminal/foundation/ExpatParser.h"
#include "terminal/protocol/catalog/CatalogObject.h"

namespace QvMeta {

class CCatalog;
class CTable;

// What both readers keep while they walk a document: the open elements (the root first) and the
// object of the last element at depth 2.
class CCatalogReader : public Win32::CExpatParser {
protected:
    explicit CCatalogReader(CCatalog& catalog);
    ~CCatalogReader() override;

    // Called before the element is pushed: `depth` counts the elements open around it.
    virtual void StartElement(const std::string& name, const CAttributes& attributes, size_t depth) = 0;

    void OnStartElement(const char16_t* name, const char16_t** attributes) override;
    void OnEndElement(const char16_t* name) override;
    void OnCharacterData(const char16_t* text, int length) override;

    // A new field of the current table's structure from the acronym named `name`.
    std::unique_ptr<CField> MakeField(const std::string& name) const;

    CCatalog& m_catalog;
    std::vector<std::string> m_stack;
    CCatalogObject* m_current = nullptr;
};

class CQvMetaParser : public CCatalogReader {
public:
    // With `versionRequired` the root must carry "ver", which becomes the catalog's version.
    CQvMetaParser(CCatalog& catalog, bool versionRequired);
    ~CQvMetaParser() override;

protected:
    void StartElement(const std::string& name, const CAttributes& attributes, size_t depth) override;

private:
    bool m_versionRequired;
};

// Knows acronyms and tables only; the option calculator's boards start with the fields of the
// server tables they are built on.
class CQvResourceParser : public CCatalogReader {
public:
    explicit CQvResourceParser(CCatalog& catalog);
    ~CQvResourceParser() override;

    // The server table whose fields a table of the built-in document starts with; null for others.
    static const char* GetBaseTableName(const std::string& derivedTable);

protected:
    void StartElement(const std::string& name, const CAttributes& attributes, size_t depth) override;

private:
    bool m_derived = false;
};

}  // namespace QvMeta

#pragma once
// The two readers of catalog documents: the catalog file (and documents added to a catalog), and the
// built-in catalog document with the terminal's own tables.

#include <string>
#include <vector>

#include "terminal/foundation/ExpatParser.h"
#include "terminal/protocol/catalog/CatalogObject.h"

namespace QvMeta {

class CCatalog;
class CTable;

class CQvMetaParser : public Win32::CExpatParser {
public:
    // With `versionRequired` the root must carry "ver", which becomes the catalog's version.
    CQvMetaParser(CCatalog& catalog, bool versionRequired);
    ~CQvMetaParser() override;

protected:
    void OnStartElement(const char16_t* name, const char16_t** attributes) override;
    void OnEndElement(const char16_t* name) override;
    void OnCharacterData(const char16_t* text, int length) override;

private:
    CCatalog& m_catalog;
    std::vector<std::string> m_stack;
    CCatalogObject* m_current = nullptr;
    bool m_versionRequired;
};

// Knows acronyms and tables only; the option calculator's boards start with the fields of the
// server tables they are built on.
class CQvResourceParser : public Win32::CExpatParser {
public:
    explicit CQvResourceParser(CCatalog& catalog);
    ~CQvResourceParser() override;

    // The server table whose fields a table of the built-in document starts with; null for others.
    static const char* GetBaseTableName(const std::string& derivedTable);

protected:
    void OnStartElement(const char16_t* name, const char16_t** attributes) override;
    void OnEndElement(const char16_t* name) override;
    void OnCharacterData(const char16_t* text, int length) override;

private:
    CCatalog& m_catalog;
    std::vector<std::string> m_stack;
    CCatalogObject* m_current = nullptr;
    bool m_derived = false;
};

}  // namespace QvMeta

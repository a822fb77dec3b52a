#pragma once
// CTemplateStore: every view template of every kind as its XML tree, keyed by kind and name, each
// mirrored in the file "{name}.{extension}" of the templates folder. Filled once at start; afterwards
// entries change only through Put and Remove, and each Put writes its file at once. GUI thread only.
//
// A name becomes a file name only through the one file name gate: a name that could leave the folder
// (a separator, "..", a control byte) or is too long is refused by every operation and never read or
// written.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "terminal/templates/TemplateData.h"

namespace QvMeta {
class CCatalog;
}

// What the store takes of the application that owns it.
class ITemplateStoreHost {
public:
    // An error entry of the event log, not shown.
    virtual void LogError(const std::string& text) = 0;
    // Written to the event log and shown.
    virtual void ShowError(const std::string& caption, const std::string& text) = 0;
    // The name a new window of the kind starts with (for column templates, of that table type).
    virtual std::string GetDefaultTemplateName(int kind, int tableType) = 0;
    // The first server's catalog, which column templates are checked against; null without one.
    virtual const QvMeta::CCatalog* GetCatalog() = 0;
    // Makes the name the kind's default (for column templates, of that table type), kept by the
    // settings; SaveSettings writes them.
    virtual void SetDefaultTemplateName(int kind, const std::string& name, int tableType) {
        (void)kind, (void)name, (void)tableType;
    }
    virtual void SaveSettings() {}

protected:
    ~ITemplateStoreHost() = default;
};

// Ordered by the name followed at once by the extension, as unsigned bytes: of the column templates
// "ab" and "abc", "abc" ("abctc") comes first.
struct STemplateKey {
    int kind = 0;
    std::string name;
    bool operator<(const STemplateKey& other) const;
};

class CTemplateStore {
public:
    // `defaultName` stands for the built-in look of every kind ("Исходный", "Default").
    CTemplateStore(std::string folder, std::string defaultName, ITemplateStoreHost& host);
    ~CTemplateStore();

    // Reads every "*.{extension}" file of the nine kinds; an unreadable file is logged and left out.
    void LoadAll();
    const Win32::CConfigNode* Find(int kind, const std::string& name) const;
    // Enters or replaces the entry once its file is written; a failed write is shown and logged and
    // leaves both the entry and the file as they were. False when nothing was stored.
    bool Put(int kind, const std::string& name, std::unique_ptr<Win32::CConfigNode> tree);
    // Erases the entry and deletes the file, whether or not there was an entry.
    void Remove(int kind, const std::string& name);
    // The default name first, then the names of the kind in key order.
    void GetTemplateNames(std::vector<std::string>& names, int kind) const;
    // As GetTemplateNames, with the trees whose "column_settings" has that "type" only.
    void GetColumnTemplateNames(std::vector<std::string>& names, int tableType, int kind) const;
    // Throws Win32::CException for a name the gate refuses.
    std::string GetFilePath(int kind, const std::string& name) const;

    const std::string& GetFolder() const { return m_folder; }
    const std::string& GetDefaultTemplateName() const { return m_defaultName; }
    void SetDefaultTemplateName(std::string name) { m_defaultName = std::move(name); }
    ITemplateStoreHost& GetHost() const { return m_host; }
    static bool IsStorableName(int kind, const std::string& name);

private:
    std::string m_folder;
    std::string m_defaultName;
    ITemplateStoreHost& m_host;
    std::map<STemplateKey, std::unique_ptr<Win32::CConfigNode>> m_entries;
};

// The process's one store, which the templates load from and save into; null while there is none.
CTemplateStore* GetTemplateStore();
void SetTemplateStore(CTemplateStore* store);
// Whether the name is the process's store's built-in look, which no file holds.
bool IsBuiltInTemplateName(const std::string& name);

// GetTemplateNames of the process's store; only the default name without one.
void GetTemplateNames(std::vector<std::string>& names, int kind);

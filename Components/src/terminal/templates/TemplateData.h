#pragma once
// View templates: a named, saved look of one kind of window (table view look and columns, order books,
// charts, the option calculator and its graphs). CTemplateData is the base of every kind: it carries
// the name and writes and reads the kind's settings as one XML tree, which the template store keeps
// and mirrors in one file per template.

#include <memory>
#include <string>

namespace Win32 {
class CConfigNode;
}

// Template kinds; the number selects the file extension, the class and the tree's root element.
enum ETemplateKind {
    kTemplateOrderBook = 1,      // "tob"
    kTemplateOrderBookEx = 2,    // "tobex"
    kTemplateGraph = 3,          // "tg"
    kTemplateTableViewOld = 4,   // "tt": look and columns in one, read only to be converted
    kTemplateTableView = 5,      // "tv": a table view's look
    kTemplateTableColumns = 6,   // "tc": a table view's columns, tagged with a table type
    kTemplateOptionCalc = 7,     // "toc"
    kTemplateOptionGraph = 8,    // "tog"
    kTemplateOption3DGraph = 9,  // "t3d"
};
constexpr int kFirstTemplateKind = 1;
constexpr int kLastTemplateKind = 9;

// Empty for a number that is no kind.
std::string GetTemplateExtension(int kind);

class CTemplateData {
public:
    CTemplateData() = default;
    CTemplateData(const CTemplateData&) = default;
    CTemplateData& operator=(const CTemplateData&) = default;
    virtual ~CTemplateData() = default;

    virtual std::string GetName() const { return m_name; }
    virtual void SetName(std::string name) { m_name = std::move(name); }
    // A new tree of the template's settings (the name is not part of it).
    virtual std::unique_ptr<Win32::CConfigNode> Save() const = 0;
    // Reads the settings from a tree of the kind; what the tree lacks is the kind's business.
    virtual void Load(const Win32::CConfigNode& tree) = 0;
    void RestoreConfiguration(const Win32::CConfigNode& tree) { Load(tree); }

    // The stored template of that kind and name into this object. The default template name is never
    // looked up: it only names the object (false). A name the store lacks leaves the object as it was.
    bool LoadTemplate(int kind, const std::string& name);
    // Stores this object under the name; false for an empty name.
    bool SaveTemplate(int kind, const std::string& name);

private:
    std::string m_name;
};

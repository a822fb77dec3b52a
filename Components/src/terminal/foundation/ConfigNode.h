#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Types.h"
#include "terminal/foundation/ExpatParser.h"

namespace Win32 {

// One element of an XML file: name, attributes, the character data before its first child, and
// its children, all CP1251 texts.
class CConfigNode {
public:
    using AttributeMap = std::map<std::string, std::string>;
    // Deeper documents are refused when read and when written: no file of the program nests more
    // than a handful of levels, and each level costs the recursive readers a stack frame.
    static constexpr int kMaxDepth = 256;
    // Larger files are refused before they are read.
    static constexpr ULONGLONG kMaxFileSize = 64ULL << 20;

    explicit CConfigNode(const char* name);
    virtual ~CConfigNode();
    CConfigNode(const CConfigNode&) = delete;
    CConfigNode& operator=(const CConfigNode&) = delete;

    static std::unique_ptr<CConfigNode> Create(const char* name);
    // Name, attributes and children; texts are not copied.
    std::unique_ptr<CConfigNode> Clone() const;

    CConfigNode* AppendChild(std::unique_ptr<CConfigNode> node);
    CConfigNode* AddChild(const char* name);
    int GetChildCount() const;
    CConfigNode* GetChild(int index) const;
    CConfigNode* FindChild(const char* name) const;
    CConfigNode* GetParent() const { return m_parent; }

    const char* GetName() const { return m_name.c_str(); }
    const char* GetText() const { return m_text.c_str(); }
    // Ignored once the node has a child.
    void AppendText(const char* text);
    void AppendText(const char* text, size_t length);

    bool HasAttribute(const char* name) const;
    const char* GetAttribute(const char* name, const char* defaultValue) const;
    int GetAttributeInt(const char* name, int defaultValue) const;
    unsigned GetAttributeUInt(const char* name, unsigned defaultValue) const;
    unsigned GetAttributeUInt(const std::string& name, unsigned defaultValue) const;
    ULONGLONG GetAttributeUInt64(const char* name, ULONGLONG defaultValue) const;
    double GetAttributeDouble(const char* name, double defaultValue) const;
    void GetAttributes(AttributeMap& attributes) const;

    void SetAttribute(const char* name, const char* text);
    void SetAttributeInt(const char* name, int value);
    void SetAttributeUInt(const char* name, unsigned value);
    void SetAttributeUInt64(const char* name, ULONGLONG value);
    // "%f": six decimals.
    void SetAttributeDouble(const char* name, double value);

    static std::unique_ptr<CConfigNode> Load(const char* path);
    static std::unique_ptr<CConfigNode> LoadFromMemory(const char* buffer, size_t length);
    // Writes this node as the root of a windows-1251 file, the prologue right after the declaration.
    // The file is written beside the target as "{path}_tmp", flushed, and only then put in place of
    // the target, so a failed save leaves the previous file as it was. Names that are not XML names
    // (as the reader takes them) and values with control characters other than TAB, CR and LF are
    // refused before anything is written; with `dropped` such an attribute, or an element with all
    // it holds, is left out instead and named there ("root/child attribute", "root/child").
    void Save(const char* path, const char* prologue = nullptr, std::vector<std::string>* dropped = nullptr) const;

private:
    const std::string* FindAttribute(const char* name) const;
    void WriteElement(std::string& out, int depth, std::vector<std::string>* dropped) const;
    // The names from the root down to this node, "/" between them.
    std::string PathName() const;

    std::string m_name;
    CConfigNode* m_parent = nullptr;
    std::vector<std::unique_ptr<CConfigNode>> m_children;
    AttributeMap m_attributes;
    std::string m_text;
};

// Builds a tree of CConfigNode from one document.
class CConfigNodeExpatParser : public CExpatParser {
public:
    CConfigNodeExpatParser();
    ~CConfigNodeExpatParser() override;

    // The root of the document; throws with expat's error text and line when it is not well formed,
    // or when its elements nest deeper than CConfigNode::kMaxDepth.
    std::unique_ptr<CConfigNode> Load(const char* buffer, size_t length);

protected:
    // Straight from expat's UTF-8 to the nodes' CP1251.
    void OnStartElementUtf8(const char* name, const char** attributes) override;
    void OnEndElementUtf8(const char* name) override;
    void OnCharacterDataUtf8(const char* text, int length) override;

private:
    std::unique_ptr<CConfigNode> m_root;
    CConfigNode* m_current = nullptr;
    int m_depth = 0;
};

}  // namespace Win32

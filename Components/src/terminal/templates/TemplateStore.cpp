#include "terminal/templates/TemplateStore.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/File.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/FileNames.h"

using Win32::CConfigNode;

namespace {

CTemplateStore* g_store = nullptr;

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string RemoveAll(std::string text, const std::string& part) {
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
    return text;
}

}  // namespace

// The name and the extension compared as one text, without making it.
bool STemplateKey::operator<(const STemplateKey& other) const {
    const std::string extension = GetTemplateExtension(kind);
    const std::string otherExtension = GetTemplateExtension(other.kind);
    const size_t length = name.size() + extension.size();
    const size_t otherLength = other.name.size() + otherExtension.size();
    for (size_t i = 0; i < length && i < otherLength; ++i) {
        const auto a = static_cast<unsigned char>(i < name.size() ? name[i] : extension[i - name.size()]);
        const auto b = static_cast<unsigned char>(
            i < other.name.size() ? other.name[i] : otherExtension[i - other.name.size()]);
        if (a != b) return a < b;
    }
    return length < otherLength;
}

CTemplateStore::CTemplateStore(std::string folder, std::string defaultName, ITemplateStoreHost& host)
    : m_folder(std::move(folder)), m_defaultName(std::move(defaultName)), m_host(host) {}

CTemplateStore::~CTemplateStore() {
    if (g_store == this) g_store = nullptr;
}

// The name itself goes through the gate (no "", "..", separators) and so does the whole file name (its
// length with the extension).
bool CTemplateStore::IsStorableName(int kind, const std::string& name) {
    return IsValidFileName(name) && IsValidFileName(name + "." + GetTemplateExtension(kind));
}

std::string CTemplateStore::GetFilePath(int kind, const std::string& name) const {
    MakeFilePath(m_folder, name, "CTemplateStore::GetFilePath");
    return MakeFilePath(m_folder, name + "." + GetTemplateExtension(kind), "CTemplateStore::GetFilePath");
}

void CTemplateStore::LoadAll() {
    for (int kind = kFirstTemplateKind; kind <= kLastTemplateKind; ++kind) {
        const std::string dotted = "." + GetTemplateExtension(kind);
        WIN32_FIND_DATA found{};
        const HANDLE find = FindFirstFile((m_folder + "*" + dotted).c_str(), &found);
        if (find == INVALID_HANDLE_VALUE) continue;
        do {
            const std::string file = found.cFileName;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            // The case is the file's own: "X.TOB" is no template.
            if (!EndsWith(file, dotted)) continue;
            const std::string name = RemoveAll(file, dotted);
            if (!IsStorableName(kind, name)) continue;
            const STemplateKey key{kind, name};
            if (m_entries.count(key)) continue;
            // The file found is read, so that "a.tob.tob" gives the template "a" of its own contents.
            try {
                m_entries.emplace(key, CConfigNode::Load((m_folder + file).c_str()));
            } catch (const Win32::CException& e) {
                m_host.LogError("Не удалось открыть шаблон " + file +
                                ". Файл повреждён.\n Текст исключения:\n" + e.GetMessage());
            } catch (...) {
                m_host.LogError("Не удалось открыть шаблон " + file + ". Файл повреждён.\n");
            }
        } while (FindNextFile(find, &found));
        FindClose(find);
    }
}

const CConfigNode* CTemplateStore::Find(int kind, const std::string& name) const {
    const auto it = m_entries.find({kind, name});
    return it == m_entries.end() ? nullptr : it->second.get();
}

bool CTemplateStore::Put(int kind, const std::string& name, std::unique_ptr<CConfigNode> tree) {
    if (!tree) return false;
    try {
        tree->Save(GetFilePath(kind, name).c_str());
    } catch (const Win32::CException& e) {
        m_host.ShowError("Ошибка сохранения шаблона", e.GetMessage());
        return false;
    }
    m_entries[{kind, name}] = std::move(tree);
    return true;
}

void CTemplateStore::Remove(int kind, const std::string& name) {
    m_entries.erase({kind, name});
    if (IsStorableName(kind, name)) ::DeleteFile(GetFilePath(kind, name).c_str());
}

void CTemplateStore::GetTemplateNames(std::vector<std::string>& names, int kind) const {
    names.assign(1, m_defaultName);
    for (const auto& [key, tree] : m_entries)
        if (key.kind == kind) names.push_back(key.name);
}

void CTemplateStore::GetColumnTemplateNames(std::vector<std::string>& names, int tableType, int kind) const {
    names.assign(1, m_defaultName);
    for (const auto& [key, tree] : m_entries) {
        if (key.kind != kind) continue;
        const CConfigNode* columns = tree->FindChild("column_settings");
        if (columns && columns->GetAttributeUInt("type", 0) == static_cast<unsigned>(tableType))
            names.push_back(key.name);
    }
}

CTemplateStore* GetTemplateStore() { return g_store; }

void SetTemplateStore(CTemplateStore* store) { g_store = store; }

bool IsBuiltInTemplateName(const std::string& name) {
    return g_store && name == g_store->GetDefaultTemplateName();
}

void GetTemplateNames(std::vector<std::string>& names, int kind) {
    if (g_store)
        g_store->GetTemplateNames(names, kind);
    else
        names.clear();
}

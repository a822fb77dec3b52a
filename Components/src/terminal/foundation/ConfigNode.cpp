#include "terminal/foundation/ConfigNode.h"

#include <cctype>
#include <charconv>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "platform/kernel/File.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/SystemInfo.h"
#include "platform/text/Text.h"
#include "terminal/foundation/Exception.h"

namespace Win32 {
namespace {

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\n";
constexpr ULONGLONG kSpareDiskSpace = 1048576;
constexpr char kNoSpace[] =
    "Для сохранения конфигурации недостаточно места на жестком диске. Предыдущая конфигурация "
    "останется без изменения.";
constexpr char kNotSaved[] =
    "Конфигурация не может быть сохранена. Предыдущая конфигурация останется без изменения.";

class ScopedFile {
public:
    explicit ScopedFile(HANDLE h) : m_handle(h) {}
    ~ScopedFile() { Close(); }
    ScopedFile(const ScopedFile&) = delete;
    ScopedFile& operator=(const ScopedFile&) = delete;
    HANDLE get() const { return m_handle; }
    bool Close() {
        if (m_handle == INVALID_HANDLE_VALUE) return true;
        const bool ok = ::CloseHandle(m_handle) != FALSE;
        m_handle = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE m_handle;
};

// Decimal digits after optional white space and sign, as the C run time reads them; the magnitude
// stops growing at the 64-bit maximum.
ULONGLONG ReadMagnitude(const char* s, bool& negative, bool& saturated) {
    while (std::isspace(static_cast<unsigned char>(*s))) ++s;
    negative = *s == '-';
    if (*s == '-' || *s == '+') ++s;
    ULONGLONG value = 0;
    saturated = false;
    for (; *s >= '0' && *s <= '9'; ++s) {
        const unsigned digit = static_cast<unsigned>(*s - '0');
        if (value > (UINT64_MAX - digit) / 10) {
            saturated = true;
            value = UINT64_MAX;
        } else if (!saturated) {
            value = value * 10 + digit;
        }
    }
    return value;
}

// strtoul's reading for a width of `max`: out of range gives `max`, a minus sign negates.
ULONGLONG ReadUnsigned(const char* s, ULONGLONG max) {
    bool negative, saturated;
    const ULONGLONG magnitude = ReadMagnitude(s, negative, saturated);
    if (saturated || magnitude > max) return max;
    return negative ? (0 - magnitude) & max : magnitude;
}

bool IsNameStart(unsigned char c) {
    if (c >= 0x80) return platform::text::IsAlphaCp1251(static_cast<char>(c));
    return std::isalpha(c) || c == '_' || c == ':';
}

// As the reader takes them: 0xB7, the middle dot, may follow a name's first character.
bool IsNameChar(unsigned char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7;
}

bool IsXmlName(const std::string& name) {
    bool ok = !name.empty() && IsNameStart(static_cast<unsigned char>(name[0]));
    for (size_t i = 1; ok && i < name.size(); ++i) ok = IsNameChar(static_cast<unsigned char>(name[i]));
    return ok;
}

// Control characters other than TAB, CR and LF have no place in an XML 1.0 document.
bool HasRefusedControl(const std::string& value) {
    return std::any_of(value.begin(), value.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
    });
}

// The five entities; TAB, CR and LF as character references, since a reader turns them into spaces
// in a value; 0x98, which has no character in windows-1251, as the reference to the character the
// reader maps it to.
void AppendValue(std::string& out, const std::string& value) {
    for (char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            case '\t':
                out += "&#9;";
                break;
            case '\n':
                out += "&#10;";
                break;
            case '\r':
                out += "&#13;";
                break;
            case 0x98:
                out += "&#152;";
                break;
            default:
                out += ch;
        }
    }
}

std::string FolderOf(const char* path) {
    const char* slash = std::strrchr(path, platform::kPathSeparator);
    if (!slash) return {};
    if (slash == path) return std::string(1, platform::kPathSeparator);
    return std::string(path, slash);
}

}  // namespace

CConfigNode::CConfigNode(const char* name) : m_name(name ? name : "") {}

// The descendants are freed from a list rather than by the children's own destructors, so that a
// deep tree does not take a stack frame per level.
CConfigNode::~CConfigNode() {
    std::vector<std::unique_ptr<CConfigNode>> pending = std::move(m_children);
    while (!pending.empty()) {
        std::unique_ptr<CConfigNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->m_children) pending.push_back(std::move(child));
        node->m_children.clear();
    }
}

std::unique_ptr<CConfigNode> CConfigNode::Create(const char* name) {
    return std::make_unique<CConfigNode>(name);
}

std::unique_ptr<CConfigNode> CConfigNode::Clone() const {
    auto copy = std::make_unique<CConfigNode>(m_name.c_str());
    copy->m_attributes = m_attributes;
    for (const auto& child : m_children) copy->AppendChild(child->Clone());
    return copy;
}

CConfigNode* CConfigNode::AppendChild(std::unique_ptr<CConfigNode> node) {
    node->m_parent = this;
    m_children.push_back(std::move(node));
    return m_children.back().get();
}

CConfigNode* CConfigNode::AddChild(const char* name) { return AppendChild(Create(name)); }

int CConfigNode::GetChildCount() const { return static_cast<int>(m_children.size()); }

CConfigNode* CConfigNode::GetChild(int index) const {
    if (index < 0 || index >= GetChildCount()) return nullptr;
    return m_children[static_cast<size_t>(index)].get();
}

CConfigNode* CConfigNode::FindChild(const char* name) const {
    if (!name) return nullptr;
    for (const auto& child : m_children)
        if (std::strcmp(child->m_name.c_str(), name) == 0) return child.get();
    return nullptr;
}

void CConfigNode::AppendText(const char* text) {
    if (text) AppendText(text, std::strlen(text));
}

void CConfigNode::AppendText(const char* text, size_t length) {
    if (m_children.empty() && text) m_text.append(text, length);
}

const std::string* CConfigNode::FindAttribute(const char* name) const {
    if (!name) return nullptr;
    const auto it = m_attributes.find(name);
    return it == m_attributes.end() ? nullptr : &it->second;
}

bool CConfigNode::HasAttribute(const char* name) const { return FindAttribute(name) != nullptr; }

const char* CConfigNode::GetAttribute(const char* name, const char* defaultValue) const {
    const std::string* value = FindAttribute(name);
    return value ? value->c_str() : defaultValue;
}

int CConfigNode::GetAttributeInt(const char* name, int defaultValue) const {
    const std::string* value = FindAttribute(name);
    if (!value) return defaultValue;
    bool negative, saturated;
    const ULONGLONG magnitude = ReadMagnitude(value->c_str(), negative, saturated);
    if (negative) return magnitude >= 0x80000000ULL ? INT_MIN : -static_cast<int>(magnitude);
    return magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
}

unsigned CConfigNode::GetAttributeUInt(const char* name, unsigned defaultValue) const {
    const std::string* value = FindAttribute(name);
    return value ? static_cast<unsigned>(ReadUnsigned(value->c_str(), UINT32_MAX)) : defaultValue;
}

unsigned CConfigNode::GetAttributeUInt(const std::string& name, unsigned defaultValue) const {
    return GetAttributeUInt(name.c_str(), defaultValue);
}

ULONGLONG CConfigNode::GetAttributeUInt64(const char* name, ULONGLONG defaultValue) const {
    const std::string* value = FindAttribute(name);
    return value ? ReadUnsigned(value->c_str(), UINT64_MAX) : defaultValue;
}

// Read without the locale: the program may run under one with a decimal comma.
double CConfigNode::GetAttributeDouble(const char* name, double defaultValue) const {
    const std::string* value = FindAttribute(name);
    if (!value) return defaultValue;
    const char* s = value->c_str();
    while (std::isspace(static_cast<unsigned char>(*s))) ++s;
    if (*s == '+') ++s;
    double result = 0;
    if (std::from_chars(s, value->c_str() + value->size(), result).ec != std::errc()) return 0;
    return result;
}

void CConfigNode::GetAttributes(AttributeMap& attributes) const { attributes = m_attributes; }

void CConfigNode::SetAttribute(const char* name, const char* text) {
    if (name) m_attributes[name] = text ? text : "";
}

void CConfigNode::SetAttributeInt(const char* name, int value) {
    SetAttribute(name, std::to_string(value).c_str());
}

void CConfigNode::SetAttributeUInt(const char* name, unsigned value) {
    SetAttribute(name, std::to_string(value).c_str());
}

void CConfigNode::SetAttributeUInt64(const char* name, ULONGLONG value) {
    SetAttribute(name, std::to_string(value).c_str());
}

void CConfigNode::SetAttributeDouble(const char* name, double value) {
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    SetAttribute(name, std::string(buffer, result.ptr).c_str());
}

std::string CConfigNode::PathName() const {
    return m_parent ? m_parent->PathName() + "/" + m_name : m_name;
}

// A part that cannot be written as it is goes to `dropped`, named by its path, or without that list
// refuses the save.
void CConfigNode::WriteElement(std::string& out, int depth, std::vector<std::string>* dropped) const {
    if (depth >= kMaxDepth) throw CException("CConfigNode::Save", "Xml elements nested too deep");
    if (!IsXmlName(m_name)) throw CException("CConfigNode::Save", ("Invalid xml name " + m_name).c_str());
    const auto refuse = [&](const std::string& fault, const std::string& name, const std::string& part) {
        if (!dropped) throw CException("CConfigNode::Save", (fault + name).c_str());
        dropped->push_back(part);
    };
    out.append(static_cast<size_t>(depth), ' ');
    out += '<';
    out += m_name;
    for (const auto& [name, value] : m_attributes) {
        if (!IsXmlName(name)) {
            refuse("Invalid xml name ", name, PathName() + " " + name);
            continue;
        }
        if (HasRefusedControl(value)) {
            refuse("Control character in xml attribute ", name, PathName() + " " + name);
            continue;
        }
        out += ' ';
        out += name;
        out += "=\"";
        AppendValue(out, value);
        out += '"';
    }
    std::vector<const CConfigNode*> children;
    for (const auto& child : m_children) {
        if (IsXmlName(child->m_name))
            children.push_back(child.get());
        else
            refuse("Invalid xml name ", child->m_name, child->PathName());
    }
    if (children.empty()) {
        out += " />\n";
        return;
    }
    out += " >\n";
    for (const CConfigNode* child : children) child->WriteElement(out, depth + 1, dropped);
    out.append(static_cast<size_t>(depth), ' ');
    out += "</";
    out += m_name;
    out += ">\n";
}

void CConfigNode::Save(const char* path, const char* prologue, std::vector<std::string>* dropped) const {
    std::string text = kDeclaration;
    if (prologue) text += prologue;
    const size_t headerLength = text.size();
    WriteElement(text, 0, dropped);

    if (!path || !*path) throw CException("CConfigNode::Save", "Cannot create temp xml file");
    const std::string temp = std::string(path) + "_tmp";
    ScopedFile file(
        ::CreateFile(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE)
        throw CException("CConfigNode::Save", "Cannot create temp xml file");
    auto discard = [&](const char* message) {
        file.Close();
        ::DeleteFile(temp.c_str());
        throw CException("CConfigNode::Save", message);
    };

    // The disk that receives the file, which need not be the one of the current directory.
    const std::string folder = FolderOf(temp.c_str());
    ULARGE_INTEGER available{};
    if (::GetDiskFreeSpaceEx(folder.empty() ? nullptr : folder.c_str(), &available, nullptr, nullptr) &&
        available.QuadPart <= headerLength + kSpareDiskSpace)
        discard(kNoSpace);

    size_t offset = 0;
    while (offset < text.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - offset, 1 << 20));
        DWORD written = 0;
        if (!::WriteFile(file.get(), text.data() + offset, chunk, &written, nullptr) || written == 0)
            discard(kNotSaved);
        offset += written;
    }
    LARGE_INTEGER size{};
    if (!::FlushFileBuffers(file.get()) || !::GetFileSizeEx(file.get(), &size) || size.QuadPart == 0 ||
        static_cast<ULONGLONG>(size.QuadPart) != text.size() || !file.Close())
        discard(kNotSaved);

    if (!::MoveFileEx(temp.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw CException("CConfigNode::Save", "Cannot rename temp xml file");
}

std::unique_ptr<CConfigNode> CConfigNode::Load(const char* path) {
    const std::string name = path ? path : "";
    ScopedFile file(::CreateFile(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE)
        throw CException("CConfigNode::Load", ("Cannot open xml file " + name).c_str());
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size))
        throw CException("CConfigNode::Load", ("Cannot read xml file " + name).c_str());
    if (size.QuadPart == 0) throw CException("CConfigNode::Load", ("Empty xml file " + name).c_str());
    if (static_cast<ULONGLONG>(size.QuadPart) > kMaxFileSize)
        throw CException("CConfigNode::Load", ("Xml file too large " + name).c_str());
    std::string buffer(static_cast<size_t>(size.QuadPart), '\0');
    size_t offset = 0;
    while (offset < buffer.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(buffer.size() - offset, 1 << 20));
        DWORD read = 0;
        if (!::ReadFile(file.get(), buffer.data() + offset, chunk, &read, nullptr) || read == 0)
            throw CException("CConfigNode::Load", ("Cannot read xml file " + name).c_str());
        offset += read;
    }
    file.Close();
    return LoadFromMemory(buffer.data(), buffer.size());
}

std::unique_ptr<CConfigNode> CConfigNode::LoadFromMemory(const char* buffer, size_t length) {
    CConfigNodeExpatParser parser;
    return parser.Load(buffer, length);
}

CConfigNodeExpatParser::CConfigNodeExpatParser() = default;

CConfigNodeExpatParser::~CConfigNodeExpatParser() = default;

std::unique_ptr<CConfigNode> CConfigNodeExpatParser::Load(const char* buffer, size_t length) {
    m_root.reset();
    m_current = nullptr;
    m_depth = 0;
    if (!Parse(buffer, length) || !Finish() || !m_root) {
        const std::string error = GetErrorText();
        m_root.reset();
        m_current = nullptr;
        throw CException("CConfigNodeExpatParser::Load", error.c_str());
    }
    m_current = nullptr;
    return std::move(m_root);
}

void CConfigNodeExpatParser::OnStartElementUtf8(const char* name, const char** attributes) {
    if (++m_depth > CConfigNode::kMaxDepth)
        throw CException("CConfigNodeExpatParser::Load",
                         ("Xml elements nested deeper than " + std::to_string(CConfigNode::kMaxDepth) +
                          " levels. Line: " + std::to_string(GetCurrentLine()))
                             .c_str());
    auto node = CConfigNode::Create(platform::text::Utf8ToCp1251(name).c_str());
    for (const char** a = attributes; a[0] && a[1]; a += 2)
        node->SetAttribute(platform::text::Utf8ToCp1251(a[0]).c_str(),
                           platform::text::Utf8ToCp1251(a[1]).c_str());
    if (m_current) {
        m_current = m_current->AppendChild(std::move(node));
    } else if (!m_root) {
        m_root = std::move(node);
        m_current = m_root.get();
    }
}

void CConfigNodeExpatParser::OnEndElementUtf8(const char*) {
    --m_depth;
    if (m_current && m_current->GetParent()) m_current = m_current->GetParent();
}

void CConfigNodeExpatParser::OnCharacterDataUtf8(const char* text, int length) {
    if (!m_current || m_current->GetChildCount() > 0) return;
    const std::string cp1251 = platform::text::Utf8ToCp1251({text, static_cast<size_t>(length)});
    m_current->AppendText(cp1251.data(), cp1251.size());
}

}  // namespace Win32

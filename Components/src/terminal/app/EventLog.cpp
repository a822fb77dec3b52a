#include "terminal/app/EventLog.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "platform/kernel/Time.h"
#include "platform/text/Text.h"
#include "terminal/app/ProgramController.h"
#include "terminal/app/Strings.h"

CEventLogController::CEventLogController(size_t capacity)
    : Win32::CEventController<SLogEvent>(capacity), m_clock(&::GetLocalTime) {}

CEventLogController::~CEventLogController() = default;

void CEventLogController::SetClock(Clock clock) { m_clock = clock ? clock : &::GetLocalTime; }

namespace {

bool IsCyrillic(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0xC0 || byte == 0xA8 || byte == 0xB8;  // CP1251 А..я, Ё, ё
}

bool IsCodeName(const std::string& text) {
    if (text.empty()) return false;
    bool upper = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ':' && i + 1 < text.size() && text[i + 1] == ':') {
            ++i;
            continue;
        }
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
        upper = upper || std::isupper(static_cast<unsigned char>(c));
    }
    // A class ("CServerValuation", "CTabEdit_Users") or a qualified name; a single word in capitals
    // ("SSL") is a caption like another.
    const bool qualified = text.find("::") != std::string::npos;
    const bool className = text.size() > 2 && text[0] == 'C' &&
                           std::isupper(static_cast<unsigned char>(text[1])) &&
                           std::any_of(text.begin() + 2, text.end(),
                                       [](char c) { return std::islower(static_cast<unsigned char>(c)); });
    return upper && (qualified || className);
}

bool HasRussian(const std::string& text) { return std::any_of(text.begin(), text.end(), IsCyrillic); }

}  // namespace

bool CEventLogController::IsDiagnostic(int kind, const std::string& caption, const std::string& text) {
    // An error is the trader's whatever its words: it stays in the journal, under its kind's caption
    // when the code named it.
    if (kind == kEventError || kind == kEventSystemMessage || kind == kEventConnectorMessage) return false;
    if (IsCodeName(caption)) return !HasRussian(text);
    if (caption.empty()) return false;
    const auto latin = [](const std::string& s) {
        return std::any_of(s.begin(), s.end(),
                           [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
    };
    return !HasRussian(caption) && !HasRussian(text) && (latin(caption) || latin(text));
}

int CEventLogController::AddEvent(int kind, const std::string& text, const std::string& caption) {
    if (IsDiagnostic(kind, caption, text)) {
        Win32::CLock lock(m_fileLock);
        if (m_named)
            WriteToFile(caption, text);
        else
            m_early.emplace_back(caption, text);
        return -1;
    }
    SLogEvent event;
    event.kind = kind;
    event.text = text;
    // A text under the name of the code that told it: the trader reads the text alone.
    event.caption = !caption.empty() && !IsCodeName(caption) ? caption
                    : kind == kEventError                    ? app::LoadText(app::IDS_EVENT_CAPTION_ERROR)
                                                             : app::LoadText(app::IDS_EVENT_CAPTION_NOTICE);
    m_clock(&event.time);
    return Add(event);
}

void CEventLogController::SetUp(const std::string& folder, const std::string& fileName, int sizeLimitMb) {
    Clear();
    Win32::CLock lock(m_fileLock);
    m_folder = folder;
    m_fileName = fileName;
    m_sizeLimitMb = sizeLimitMb;
    m_named = true;
    std::vector<std::pair<std::string, std::string>> early;
    early.swap(m_early);
    for (const auto& [caption, text] : early) WriteToFile(caption, text);
}

void CEventLogController::OnEvent(const SLogEvent& event) {
    if (!IsFileKind(event.kind)) return;
    Win32::CLock lock(m_fileLock);
    if (m_named)
        WriteToFile(event.caption, event.text);
    else
        m_early.emplace_back(event.caption, event.text);
}

// Under m_fileLock, so that two threads with their first file events open one file between them.
void CEventLogController::WriteToFile(const std::string& caption, const std::string& text) {
    if (!m_file) {
        std::string folder = m_folder;
        while (!folder.empty() && folder.back() == '/') folder.pop_back();
        // A limit from the settings that does not fit the log's byte count is taken as large as fits;
        // a negative one as none.
        const long long bytes = m_sizeLimitMb > 0 ? static_cast<long long>(m_sizeLimitMb) << 20 : 0;
        const int limit = bytes > INT_MAX ? INT_MAX : static_cast<int>(bytes);
        m_file = std::make_unique<Win32::CLogFile>(m_fileName.c_str(), false, folder.c_str(), limit, nullptr);
    }
    // The journal is for the system's tools to read: UTF-8 on disk, the program's texts converted.
    const std::string fileCaption = platform::text::Cp1251ToUtf8(caption);
    const std::string fileText = platform::text::Cp1251ToUtf8(text);
    m_file->Write(fileCaption.c_str(), fileText.c_str(), static_cast<DWORD>(fileText.size()));
}

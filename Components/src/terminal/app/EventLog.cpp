#include "terminal/app/EventLog.h"

#include <climits>

#include "platform/kernel/Time.h"
#include "platform/text/Text.h"
#include "terminal/app/ProgramController.h"
#include "terminal/app/Strings.h"

CEventLogController::CEventLogController(size_t capacity)
    : Win32::CEventController<SLogEvent>(capacity), m_clock(&::GetLocalTime) {}

CEventLogController::~CEventLogController() = default;

void CEventLogController::SetClock(Clock clock) { m_clock = clock ? clock : &::GetLocalTime; }

int CEventLogController::AddEvent(int kind, const std::string& text, const std::string& caption) {
    SLogEvent event;
    event.kind = kind;
    event.text = text;
    event.caption = !caption.empty()      ? caption
                    : kind == kEventError ? app::LoadText(app::IDS_EVENT_CAPTION_ERROR)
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

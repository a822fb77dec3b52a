/*
 * Turns newly added rows of MESSAGES and FILES_INFO into an unread count and a signal to the user.
 * DoUpdate filters and counts the rows, but Notify stays silent until OnDataLoadComplete sets
 * m_loaded, so a load ends in one signal for the whole count instead of one per row.
 * CheckSwitchOff runs before each call of Notify and ends a pause that has expired. The notice
 * reports back through OnNoticeClosed, which can start such a pause; the count returns to zero
 * only there or in ClearUnread.
 */
#include "terminal/messaging/MessageLog.h"

#include <algorithm>

#include "terminal/app/SoundPlayer.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerHost.h"

namespace {

constexpr const char* kTalkingWarning = "talking";
constexpr const char* kNewMessageAlarm = "new_message";

LONG Field(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    return row.GetField(table, acronym).GetLong();
}

}  // namespace

CMessageLogController::CMessageLogController(CServerController& server,
                                             std::unique_ptr<INewMessageNotice> notice,
                                             SMessageLogServices services)
    : QvController::CDataConsumer(&server),
      m_server(server),
      m_services(std::move(services)),
      m_notice(std::move(notice)) {
    AddTable("MESSAGES");
    AddTable("FILES_INFO");
}

CMessageLogController::~CMessageLogController() {
    if (m_switchedOff)
        if (CSettings* settings = m_server.GetHost().GetSettings())
            settings->SetWarning(kTalkingWarning, true);
    // An open notice was given this object as its callback in Notify, so it is destroyed before
    // the object goes.
    if (m_notice && m_notice->IsOpen()) m_notice->Destroy();
}

std::int64_t CMessageLogController::Now() const {
    return m_services.clock ? m_services.clock() : static_cast<std::int64_t>(std::time(nullptr));
}

void CMessageLogController::DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&,
                                     bool changed) {
    // Only new rows count; a later change to a row already counted would otherwise raise the
    // number again.
    if (changed) return;
    const std::string& name = table.GetName();
    if (name == "MESSAGES") {
        // A message in several blocks counts once, at its last block.
        if (Field(table, newRow, "I_BLOCK_QUANTITY") != Field(table, newRow, "I_BLOCK_NUMBER")) return;
        if (Field(table, newRow, "I_INCOMING_FLAG") != 1) return;
        // The column is optional: in a table without I_UNREAD, each incoming message that gets
        // this far counts as unread.
        if (table.GetColumnIndex("I_UNREAD", -1) >= 0 && Field(table, newRow, "I_UNREAD") != 1) return;
    } else if (name == "FILES_INFO") {
        if (Field(table, newRow, "I_FLAG") != 0) return;
    } else {
        return;
    }
    ++m_unread;
    if (CheckSwitchOff()) Notify();
}

// A running switch-off holds at the end of a load as it does for a single row.
void CMessageLogController::OnDataLoadComplete() {
    m_loaded = true;
    if (m_unread != 0 && CheckSwitchOff()) Notify();
}

bool CMessageLogController::CheckSwitchOff() {
    // m_switchOffEnd starts at 0, so with no pause ever set this test passes and the function
    // simply returns true. The setting is touched only if a pause was running, which leaves a
    // warning the user stopped for good switched off.
    if (Now() >= m_switchOffEnd) {
        if (m_switchedOff)
            if (CSettings* settings = m_server.GetHost().GetSettings())
                settings->SetWarning(kTalkingWarning, true);
        m_switchedOff = false;
    }
    return !m_switchedOff;
}

void CMessageLogController::Notify() {
    if (!m_loaded) return;
    const CSettings* settings = m_server.GetHost().GetSettings();
    const bool inactive = !m_services.talkingSystemInactive || m_services.talkingSystemInactive();
    if (settings && settings->IsWarningOn(kTalkingWarning) && inactive) {
        // A notice already on screen just gets the new total, so a burst of messages never opens a
        // second window.
        if (m_notice->IsOpen())
            m_notice->SetCount(m_unread);
        else
            m_notice->Create(m_unread, m_services.mainWindow ? m_services.mainWindow() : nullptr, this);
        return;
    }
    // Reached when there are no settings, when the warning is off, or when the talking system is
    // in front.
    PlayAlarm();
}

void CMessageLogController::PlayAlarm() {
    m_server.GetHost().PlayAlarm(kNewMessageAlarm, GetAlarmSoundKind(kNewMessageAlarm), "");
}

void CMessageLogController::OnNoticeClosed() {
    IServerHost& host = m_server.GetHost();
    CSettings* settings = host.GetSettings();
    if (m_notice->GetOpenTalkingSystem()) {
        host.PostToMainWindow(kOpenTalkingSystemMessage, 0, 0);
        m_unread = 0;
    }
    switch (m_notice->GetChoice()) {
        case INewMessageNotice::kSwitchOff: {
            const int minutes = std::clamp(m_notice->GetMinutes(), 0, kMaxSwitchOffMinutes);
            // Minutes become an end time in seconds: 30 minutes chosen at 1000 give 1000 + 30 * 60
            // = 2800. The product is taken in 64 bits, and a negative entry is clamped to 0, which
            // lets the next check end the pause at once.
            m_switchOffEnd = Now() + static_cast<std::int64_t>(minutes) * 60;
            m_switchedOff = true;
            if (settings) SwitchTalkingOffAndSave(*settings);
            break;
        }
        case INewMessageNotice::kStop:
            if (settings) SwitchTalkingOffAndSave(*settings);
            break;
        default:
            break;
    }
    PlayAlarm();
}

void CMessageLogController::SwitchTalkingOffAndSave(CSettings& settings) {
    settings.SetWarning(kTalkingWarning, false);
    if (m_services.saveSettings)
        m_services.saveSettings(settings);
    else
        settings.Save();
}

ServerServiceFactory MakeMessageLogFactory(std::function<std::unique_ptr<INewMessageNotice>()> makeNotice,
                                           SMessageLogServices services) {
    return [makeNotice = std::move(makeNotice),
            services = std::move(services)](CServerController& owner) -> std::unique_ptr<IServerService> {
        // The factory can run once per connection, so each controller gets a notice of its own and
        // a copy of the services.
        return std::make_unique<CMessageLogController>(owner, makeNotice(), services);
    };
}

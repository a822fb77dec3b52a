#pragma once
// The message log of one server connection: it counts the messages and files of the talking system
// that arrive for the user unread, and tells the user, by the notice of new messages while the
// warning "talking" is on and the talking system is not in front, else by the alarm "new_message".
// The notice can switch itself off for some minutes, or for good. GUI thread only.

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "platform/kernel/Types.h"
#include "terminal/app/EventController.h"
#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/server/ServerServices.h"

class CServerController;
class CMessageLogController;
class CSettings;

// One message of the log's list.
struct SLogMessage {
    std::string tableName;
    std::int64_t rowKey = 0;
};

// The notice window, as the log drives it (messaging/ui has the window).
class INewMessageNotice {
public:
    // The choices the user makes at OK.
    enum EChoice : int { kNone = 0, kNotifyNext = 1, kSwitchOff = 2, kStop = 3 };

    virtual ~INewMessageNotice() = default;
    // Shown topmost over the owner; OK calls the log's OnNoticeClosed.
    virtual void Create(int count, HWND owner, CMessageLogController* callback) = 0;
    virtual bool IsOpen() const = 0;
    virtual void SetCount(int count) = 0;
    virtual void Destroy() = 0;
    virtual int GetChoice() const = 0;
    virtual int GetMinutes() const = 0;
    virtual bool GetOpenTalkingSystem() const = 0;
};

// What the log takes of the program beside its server controller. Empty members take the defaults.
struct SMessageLogServices {
    // The main frame's window, null while there is none.
    std::function<HWND()> mainWindow;
    // No view of the talking system is the active window; true without one.
    std::function<bool()> talkingSystemInactive;
    // The local clock as a calendar time in seconds.
    std::function<std::int64_t()> clock;
    // Writes the settings file; null: CSettings::Save.
    std::function<void(CSettings&)> saveSettings;
};

class CMessageLogController : public Win32::CEventController<SLogMessage>,
                              public QvController::CDataConsumer,
                              public IServerService,
                              public IMessageLogService {
public:
    // The main frame opens the talking system when it gets this (WM_USER+59).
    static constexpr UINT kOpenTalkingSystemMessage = 0x0400 + 59;
    // The longest switch-off the notice takes: a week.
    static constexpr int kMaxSwitchOffMinutes = 10080;

    CMessageLogController(CServerController& server, std::unique_ptr<INewMessageNotice> notice,
                          SMessageLogServices services = {});
    // A running switch-off gives "talking" back (not saved).
    ~CMessageLogController() override;

    void ClearUnread() override { m_unread = 0; }
    int GetUnreadCount() const { return m_unread; }
    bool IsSwitchedOff() const { return m_switchedOff; }
    std::int64_t GetSwitchOffEnd() const { return m_switchOffEnd; }
    INewMessageNotice& GetNotice() { return *m_notice; }

    // The notice's OK.
    void OnNoticeClosed();

    // ---- the consumer ----
    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override;
    void OnRowDeleted(QvDb2::CTable&, const QvDb2::CRow&) override {}
    void OnDataLoadComplete() override;
    void OnDisconnected() override { m_loaded = false; }

private:
    // Ends a switch-off whose time has come; true while none runs.
    bool CheckSwitchOff();
    void Notify();
    void PlayAlarm();
    std::int64_t Now() const;
    void SwitchTalkingOffAndSave(CSettings& settings);

    CServerController& m_server;
    SMessageLogServices m_services;
    std::unique_ptr<INewMessageNotice> m_notice;
    bool m_loaded = false;
    int m_unread = 0;
    bool m_switchedOff = false;
    std::int64_t m_switchOffEnd = 0;
};

// The factory of the controllers' message-log slot; `makeNotice` makes each log's notice window.
ServerServiceFactory MakeMessageLogFactory(std::function<std::unique_ptr<INewMessageNotice>()> makeNotice,
                                           SMessageLogServices services = {});

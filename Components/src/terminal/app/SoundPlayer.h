#pragma once
// The program's one sound player. Each event has an alarm in the settings: value 0 silent, 1 once,
// 2 again and again until the user has seen the event (a wave file, or the speaker's beep when the
// entry names none). A once-alarm sounds at once on the caller's thread; a repeating one becomes a
// job of a queue whose first job the player's worker plays, looping, until a caller removes it.
//
// PlayAlarm, SoundOnce, StopSound and StopSoundsOfKind are called on the GUI thread, which alone touches the
// settings and adds the event-log entry of a file that cannot be played; the worker hands its own
// failures to the GUI thread through the callback queue.

#include <atomic>
#include <functional>
#include <list>
#include <string>

#include "platform/kernel/Types.h"
#include "terminal/app/settings/SettingsRecords.h"
#include "terminal/foundation/Sync.h"
#include "terminal/foundation/Thread.h"

class CSettings;
class CEventLogController;
class CustomCallback;

// The sound kind of every alarm event, as the alarm settings page numbers them, so that the page can
// stop the jobs of an event it no longer repeats: "new_message" 1, "TRANSACTIONS" 2, "MONEY_DEMAND" 3,
// "RUR_TRANSACTIONS" 4, "order_execution" 5, "add_order_trader" 6, "stoploss_deployment" 9,
// "takeprofit_deployment" 10, "alert_deployment" 11; any other event 0.
int GetAlarmSoundKind(const std::string& alarmName);

// One repeating sound. Jobs are equal when their kinds and keys are.
struct SSoundJob {
    int kind = 0;
    std::string key;
    SAlarmSetting alarm;  // as the settings held it when the job was queued
    std::string alarmName;

    bool operator==(const SSoundJob& other) const { return kind == other.kind && key == other.key; }
};

class CContinuousSoundController : public Win32::CThread {
public:
    // What the player reports: (caption, text, shown to the user as well as logged).
    using Report = std::function<void(const std::string& caption, const std::string& text, bool show)>;
    // How a callback reaches the GUI thread; null: the process's callback queue.
    using Post = std::function<void(CustomCallback*)>;

    // Starts the worker at once. The settings and the event log must outlive the player and every
    // callback it posts. `passPeriod` is the worker's cadence in milliseconds.
    CContinuousSoundController(CSettings& settings, CEventLogController& eventLog, Report report = {},
                               Post post = {}, DWORD passPeriod = 1000);
    // Stops the worker, waiting however long it takes, and then what it left playing.
    ~CContinuousSoundController() override;

    void PlayAlarm(const std::string& alarmName, int kind, const std::string& key);
    // The alarm's file once, or the speaker for `beepDuration` ms, whatever its value; queues nothing.
    // The reminder of pending alerts sounds so at each of its ticks.
    void SoundOnce(const std::string& alarmName, DWORD beepDuration);
    // A job that is not queued is no error.
    void StopSound(int kind, const std::string& key);
    void StopSoundsOfKind(int kind);
    // The names other callers use.
    void AddSound(int kind, int, const std::string& key) { StopSound(kind, key); }
    void RemoveSound(int kind) { StopSoundsOfKind(kind); }

    // Under the queue's lock. An equal job queued already leaves the queue as it is.
    void AddJob(const SSoundJob& job);
    void RemoveJob(const SSoundJob& job);
    bool PeekFirstJob(SSoundJob& job) const;
    // The queue in order, for the settings page and tests.
    std::list<SSoundJob> GetJobs() const;

    std::string GetName() const override { return "CContinuousSoundController"; }

protected:
    int Run() override;

private:
    // GUI thread: the event-log entry and the alarm switched off.
    void OnFileFailed(const std::string& alarmName);

    CSettings& m_settings;
    CEventLogController& m_eventLog;
    Report m_report;
    Post m_post;
    const DWORD m_passPeriod;
    mutable Win32::CCriticalSection m_lock;
    std::list<SSoundJob> m_jobs;
    // The worker left a looping file playing.
    std::atomic<bool> m_playing{false};
};

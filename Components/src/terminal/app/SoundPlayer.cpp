#include "terminal/app/SoundPlayer.h"

#include <algorithm>
#include <map>

#include "platform/sound/Sound.h"
#include "terminal/app/CallbackQueue.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/ProgramController.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/foundation/Exception.h"
#include "terminal/res/Resource.h"
#include "terminal/res/messaging/Resource.h"

namespace {

constexpr DWORD kBeepFrequency = 1000;
constexpr DWORD kBeepDuration = 200;

// The alarm of a file that cannot be played: the event-log entry, and the speaker with no sound from
// then on, so that the next event is silent.
void SwitchAlarmOff(CSettings& settings, CEventLogController& eventLog, const std::string& alarmName) {
    res::RegisterAll();
    eventLog.AddEvent(kEventError, app::LoadText(IDS_SOUND_FILE_FAILED), "");
    settings.SetAlarm(alarmName, 0, "");
}

}  // namespace

int GetAlarmSoundKind(const std::string& alarmName) {
    static const std::map<std::string, int> kinds = {
        {"new_message", 1},         {"TRANSACTIONS", 2},           {"MONEY_DEMAND", 3},
        {"RUR_TRANSACTIONS", 4},    {"order_execution", 5},        {"add_order_trader", 6},
        {"stoploss_deployment", 9}, {"takeprofit_deployment", 10}, {"alert_deployment", 11},
    };
    const auto it = kinds.find(alarmName);
    return it == kinds.end() ? 0 : it->second;
}

CContinuousSoundController::CContinuousSoundController(CSettings& settings, CEventLogController& eventLog,
                                                       Report report, Post post, DWORD passPeriod)
    : m_settings(settings),
      m_eventLog(eventLog),
      m_report(std::move(report)),
      m_post(std::move(post)),
      m_passPeriod(passPeriod) {
    if (!m_post) m_post = [](CustomCallback* callback) { CCustomCallbackQueue::Instance().Post(callback); };
    try {
        Start();
    } catch (const Win32::CException& e) {
        // The queue stays usable; only the repeating sounds are not played.
        if (m_report) m_report("Ошибка запуска контроллера управления звуками", e.GetMessage(), true);
    }
}

CContinuousSoundController::~CContinuousSoundController() {
    try {
        Stop(INFINITE);
    } catch (const Win32::CException& e) {
        if (m_report) m_report("Ошибка остановки контроллера управления звуками", e.GetMessage(), true);
    }
    if (m_playing.exchange(false)) ::PlaySoundA(nullptr, nullptr, 0);
}

void CContinuousSoundController::PlayAlarm(const std::string& alarmName, int kind, const std::string& key) {
    const SAlarmSetting alarm = m_settings.GetAlarm(alarmName);
    if (alarm.Value == 1)
        SoundOnce(alarmName, kBeepDuration);
    else if (alarm.Value == 2)
        AddJob({kind, key, alarm, alarmName});
}

void CContinuousSoundController::SoundOnce(const std::string& alarmName, DWORD beepDuration) {
    const SAlarmSetting alarm = m_settings.GetAlarm(alarmName);
    if (alarm.WavePath.empty()) {
        if (!::Beep(kBeepFrequency, beepDuration)) ::MessageBeep(MB_SIMPLE_BEEP);
    } else if (!::sndPlaySoundA(alarm.WavePath.c_str(), SND_FILENAME | SND_NODEFAULT | SND_ASYNC)) {
        OnFileFailed(alarmName);
    }
}

void CContinuousSoundController::StopSound(int kind, const std::string& key) {
    RemoveJob({kind, key, {}, {}});
}

void CContinuousSoundController::StopSoundsOfKind(int kind) {
    Win32::CLock lock(m_lock);
    m_jobs.remove_if([kind](const SSoundJob& job) { return job.kind == kind; });
}

void CContinuousSoundController::AddJob(const SSoundJob& job) {
    Win32::CLock lock(m_lock);
    if (std::find(m_jobs.begin(), m_jobs.end(), job) == m_jobs.end()) m_jobs.push_back(job);
}

void CContinuousSoundController::RemoveJob(const SSoundJob& job) {
    Win32::CLock lock(m_lock);
    const auto it = std::find(m_jobs.begin(), m_jobs.end(), job);
    if (it != m_jobs.end()) m_jobs.erase(it);
}

bool CContinuousSoundController::PeekFirstJob(SSoundJob& job) const {
    Win32::CLock lock(m_lock);
    if (m_jobs.empty()) return false;
    job = m_jobs.front();
    return true;
}

std::list<SSoundJob> CContinuousSoundController::GetJobs() const {
    Win32::CLock lock(m_lock);
    return m_jobs;
}

void CContinuousSoundController::OnFileFailed(const std::string& alarmName) {
    SwitchAlarmOff(m_settings, m_eventLog, alarmName);
}

int CContinuousSoundController::Run() {
    // The job of a file that could not start, carried to the GUI thread.
    class local_callback : public CustomCallback {
    public:
        local_callback(CSettings& settings, CEventLogController& eventLog, SSoundJob job)
            : m_settings(settings), m_eventLog(eventLog), m_job(std::move(job)) {}
        void Run() override {
            SwitchAlarmOff(m_settings, m_eventLog, m_job.alarmName);
            delete this;
        }

    private:
        CSettings& m_settings;
        CEventLogController& m_eventLog;
        SSoundJob m_job;
    };

    SSoundJob started;
    try {
        for (;;) {
            if (GetStopEvent().Wait(0)) return 0;
            SSoundJob job;
            if (PeekFirstJob(job)) {
                if (!(m_playing && job == started)) {
                    ::PlaySoundA(nullptr, nullptr, 0);
                    m_playing = false;
                    if (job.alarm.WavePath.empty()) {
                        ::Beep(kBeepFrequency, kBeepDuration);
                    } else if (::PlaySoundA(job.alarm.WavePath.c_str(), nullptr,
                                            SND_FILENAME | SND_LOOP | SND_NODEFAULT | SND_ASYNC)) {
                        m_playing = true;
                        started = job;
                    } else {
                        m_post(new local_callback(m_settings, m_eventLog, job));
                        RemoveJob(job);
                    }
                }
            } else if (m_playing) {
                ::PlaySoundA(nullptr, nullptr, 0);
                m_playing = false;
            }
            // The cadence stays; a stop request cuts the pause short.
            if (GetStopEvent().Wait(m_passPeriod)) return 0;
        }
    } catch (const Win32::CException& e) {
        m_eventLog.AddEvent(kEventError, e.GetMessage(), "CContinuousSoundController::Run ");
    }
    return 0;
}

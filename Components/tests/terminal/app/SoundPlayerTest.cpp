/*
 * Checks the alarm sounds of CContinuousSoundController on a backend that records calls instead of
 * playing them. An alarm's value decides the path: 1 sounds during PlayAlarm itself, 2 queues a
 * job for the worker thread, and the other values tried here stay silent. The worker serves the
 * job at the front of the queue, so tests wait for its effects with Eventually. When a queued file
 * cannot play, the worker only posts a callback, and the log and settings change when RunPosted
 * runs it.
 */
#include "terminal/app/SoundPlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "common/TempDir.h"
#include "common/WaveFiles.h"
#include "platform/sound/Sound.h"
#include "terminal/app/CallbackQueue.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/settings/Settings.h"

namespace {

using namespace std::chrono_literals;
using platform::sound::CRecordingBackend;
using Call = CRecordingBackend::SCall;

// FileEvents compares the whole text, so the line breaks and the space after the second one count.
const char* const kFileFailed =
    "Ошибка воспроизведения звукового файла.\nВозможно, файл отсутствует или имеет неправильный формат.\n "
    "Включён PC Speaker. Воспроизведение звука на событие отключено.";

// A player on the recording backend whose worker passes every 10 ms; the callbacks it posts wait in
// `posted` until the test runs them as the GUI thread would.
class SoundPlayer : public ::testing::Test {
protected:
    // The backend is set for the whole process and must be in place before a test starts its
    // player.
    SoundPlayer() {
        platform::sound::SetBackend(&backend);
        EXPECT_TRUE(testing_support::MakeWave(wave));
    }
    // The player goes first: its deletion still makes a stop call on the backend, and its worker
    // may post until it has ended. Only then can the leftover callbacks be freed and the backend,
    // which dies with the fixture, be withdrawn.
    ~SoundPlayer() override {
        player.reset();
        for (CustomCallback* callback : posted) delete callback;
        platform::sound::SetBackend(nullptr);
    }

    // Called by tests rather than by the constructor, so that alarms can be set before the worker
    // runs. The worker adds to `posted` without a lock, so a test should look at `posted` only
    // after player.reset().
    void Start() {
        player = std::make_unique<CContinuousSoundController>(
            settings, log, nullptr, [this](CustomCallback* callback) { posted.push_back(callback); }, 10);
    }
    void RunPosted() {
        std::vector<CustomCallback*> now;
        // Callbacks posted by a running callback land in the emptied `posted` and wait for the
        // next call, so the list being walked does not change.
        now.swap(posted);
        for (CustomCallback* callback : now) callback->Run();
    }
    // Waits for the worker; generous, as the sanitizer and a loaded machine slow it.
    bool Eventually(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < until) {
            if (done()) return true;
            std::this_thread::sleep_for(5ms);
        }
        // A last look, for a condition that came true during the final sleep.
        return done();
    }
    // The captions of the entries about unplayable files, oldest index first, so the size of the
    // result is the number of such entries. Indices the log can no longer give are skipped.
    std::vector<std::string> FileEvents() {
        std::vector<std::string> texts;
        for (int i = log.GetFirstIndex(); i < log.GetCount(); ++i) {
            SLogEvent event;
            if (log.GetEvent(i, event) && event.text == kFileFailed) texts.push_back(event.caption);
        }
        return texts;
    }
    // The queue in order, each job as its kind followed by its key: kind 2 with key "a" gives
    // "2a", kind 1 with an empty key gives "1".
    std::vector<std::string> Keys() {
        std::vector<std::string> keys;
        for (const SSoundJob& job : player->GetJobs()) keys.push_back(std::to_string(job.kind) + job.key);
        return keys;
    }
    bool Has(const Call& call) {
        for (const Call& made : backend.Calls())
            if (made == call) return true;
        return false;
    }

    // `wave` takes its path from `folder`, so `folder` has to be declared before it; the file
    // itself is made in the constructor.
    testing_support::TempDir folder;
    std::string wave = folder.file("ring.wav");
    CRecordingBackend backend;
    CSettings settings;
    CEventLogController log;
    std::vector<CustomCallback*> posted;
    std::unique_ptr<CContinuousSoundController> player;
};

// Case counts: "TRANSACTIONS" is kind 2, but "transactions" is unknown and gives 0, as does an
// empty name.
TEST(SoundKinds, EveryAlarmEventHasTheSoundPagesNumber) {
    const struct {
        const char* name;
        int kind;
    } kinds[] = {{"new_message", 1},
                 {"TRANSACTIONS", 2},
                 {"MONEY_DEMAND", 3},
                 {"RUR_TRANSACTIONS", 4},
                 {"order_execution", 5},
                 {"add_order_trader", 6},
                 {"stoploss_deployment", 9},
                 {"takeprofit_deployment", 10},
                 {"alert_deployment", 11},
                 {"transactions", 0},
                 {"", 0}};
    for (const auto& k : kinds) EXPECT_EQ(GetAlarmSoundKind(k.name), k.kind) << k.name;
}

TEST_F(SoundPlayer, AOnceAlarmSoundsAtOnceAndOtherValuesAreSilent) {
    Start();
    const struct {
        int value;
        std::string path;
        bool toneWorks;
        std::vector<Call> calls;
    } cases[] = {
        {1, "", true, {{Call::kTone, {}, 1000, 200}}},
        {1, "", false, {{Call::kTone, {}, 1000, 200}, {Call::kBeep, {}}}},
        {1, wave, true, {{Call::kPlay, wave}}},
        {0, wave, true, {}},
        {3, "", true, {}},
        {-1, wave, true, {}},
    };
    // A once alarm reaches the backend before PlayAlarm returns, so the calls are compared without
    // waiting. Without a file the tone is tried first and the beep follows only if the tone fails.
    for (const auto& c : cases) {
        backend.ClearCalls();
        backend.SetToneWorks(c.toneWorks);
        settings.SetAlarm("order_execution", c.value, c.path);
        player->PlayAlarm("order_execution", 5, "ORDERS");
        EXPECT_EQ(backend.Calls(), c.calls) << c.value << " " << c.path;
        EXPECT_TRUE(player->GetJobs().empty());
    }
    EXPECT_TRUE(FileEvents().empty());
}

TEST_F(SoundPlayer, AOnceFileThatCannotPlaySwitchesItsAlarmOffWithOneEntry) {
    Start();
    // The shortened copy exists but is not a playable file, which makes it a different failure
    // from the missing one.
    testing_support::TruncateCopy(wave, folder.file("cut.wav"), 60);
    for (const std::string& path : {folder.file("missing.wav"), folder.file("cut.wav")}) {
        settings.SetAlarm("TRANSACTIONS", 1, path);
        player->PlayAlarm("TRANSACTIONS", 2, "");
        player->PlayAlarm("TRANSACTIONS", 2, "");
        EXPECT_EQ(settings.GetAlarm("TRANSACTIONS").Value, 0) << path;
        EXPECT_EQ(settings.GetAlarm("TRANSACTIONS").WavePath, "") << path;
    }
    // The second call of each found the alarm off: one entry each, of kind 0 with its default caption.
    EXPECT_EQ(FileEvents(), (std::vector<std::string>{"Ошибка.", "Ошибка."}));
    // Neither bad file may get as far as a play call; calls of other kinds are not checked here.
    for (const Call& call : backend.Calls()) EXPECT_NE(call.kind, Call::kPlay);
}

TEST_F(SoundPlayer, RepeatingAlarmsQueueOneJobPerKindAndKeyAndStopByKind) {
    // Without the worker nothing plays while the queue is looked at.
    player = std::make_unique<CContinuousSoundController>(
        settings, log, nullptr, [](CustomCallback* c) { delete c; }, 10);
    // The worker must have ended before the first job is queued, or it could play or drop jobs
    // between the checks. The queue itself goes on working without it.
    player->SignalStop();
    player->Wait(INFINITE);
    settings.SetAlarm("TRANSACTIONS", 2, "");
    settings.SetAlarm("new_message", 2, "");
    player->PlayAlarm("TRANSACTIONS", 2, "a");
    player->PlayAlarm("TRANSACTIONS", 2, "a");
    player->PlayAlarm("new_message", 1, "");
    player->PlayAlarm("TRANSACTIONS", 2, "b");
    player->PlayAlarm("TRANSACTIONS", 4, "a");
    // Five calls leave four jobs, since the second kind 2 with key "a" is already queued. The
    // alarm's name only selects the setting; kind and key identify the job, so "4a" stands beside
    // "2a".
    EXPECT_EQ(Keys(), (std::vector<std::string>{"2a", "1", "2b", "4a"}));
    // A queued job keeps what it was queued with.
    settings.SetAlarm("TRANSACTIONS", 2, wave);
    player->PlayAlarm("TRANSACTIONS", 2, "a");
    EXPECT_EQ(player->GetJobs().front().alarm.WavePath, "");

    // A key or a kind that is not queued removes nothing, even though other jobs of kind 2 are
    // there.
    player->StopSound(2, "c");
    player->StopSoundsOfKind(7);
    EXPECT_EQ(Keys().size(), 4u);
    player->StopSoundsOfKind(2);
    EXPECT_EQ(Keys(), (std::vector<std::string>{"1", "4a"}));
    // With these arguments AddSound takes the queued job of kind 1 with the empty key out instead
    // of adding one.
    player->AddSound(1, 1, "");
    EXPECT_EQ(Keys(), (std::vector<std::string>{"4a"}));
    player->RemoveSound(4);
    EXPECT_TRUE(Keys().empty());
}

TEST_F(SoundPlayer, TheWorkerLoopsTheFirstJobAndGoesOnToTheNextWhenItIsRemoved) {
    const std::string second = folder.file("second.wav");
    ASSERT_TRUE(testing_support::MakeWave(second));
    settings.SetAlarm("TRANSACTIONS", 2, wave);
    settings.SetAlarm("RUR_TRANSACTIONS", 2, second);
    Start();
    player->PlayAlarm("TRANSACTIONS", 2, "");
    player->PlayAlarm("RUR_TRANSACTIONS", 4, "");
    ASSERT_TRUE(Eventually([&] { return Has({Call::kLoop, wave}); }));
    // Started once, and left playing while it stays first.
    std::this_thread::sleep_for(100ms);
    // The 100 ms cover about ten passes of 10 ms, so a worker that restarted the sound on each
    // pass would be counted several times.
    int loops = 0;
    for (const Call& call : backend.Calls()) loops += call == Call{Call::kLoop, wave};
    EXPECT_EQ(loops, 1);
    EXPECT_FALSE(Has({Call::kLoop, second}));

    // Cleared before the job is removed; afterwards the worker's stop call could already have been
    // recorded and would be lost.
    backend.ClearCalls();
    player->StopSound(2, "");
    ASSERT_TRUE(Eventually([&] { return Has({Call::kLoop, second}); }));
    // The old loop is stopped before the next one starts.
    EXPECT_EQ(backend.Calls().front().kind, Call::kStop);

    backend.ClearCalls();
    player->StopSoundsOfKind(4);
    ASSERT_TRUE(Eventually([&] { return Has({Call::kStop, {}}); }));
}

TEST_F(SoundPlayer, ARepeatingBeepSoundsOnEveryPassUntilItIsStopped) {
    settings.SetAlarm("new_message", 2, "");
    Start();
    player->PlayAlarm("new_message", 1, "");
    const Call beep{Call::kTone, {}, 1000, 200};
    // A tone does not loop by itself, so the job has to sound it again on each pass; three calls
    // show more than a single start.
    ASSERT_TRUE(Eventually([&] {
        int beeps = 0;
        for (const Call& call : backend.Calls()) beeps += call == beep;
        return beeps >= 3;
    }));
    player->StopSound(1, "");
    ASSERT_TRUE(Eventually([&] { return player->GetJobs().empty(); }));
}

TEST_F(SoundPlayer, ARepeatingFileThatCannotPlayLeavesTheQueueAndSwitchesOffOnTheGuiThread) {
    settings.SetAlarm("new_message", 2, folder.file("missing.wav"));
    Start();
    player->PlayAlarm("new_message", 1, "");
    ASSERT_TRUE(Eventually([&] { return player->GetJobs().empty(); }));
    // Nothing touched the settings or the log off the GUI thread.
    EXPECT_EQ(settings.GetAlarm("new_message").Value, 2);
    EXPECT_TRUE(FileEvents().empty());
    // Ends the worker, so that `posted` can be read without a race. The callback has to do its
    // work without the player, as it runs after the deletion.
    player.reset();
    ASSERT_EQ(posted.size(), 1u);
    RunPosted();
    EXPECT_EQ(FileEvents().size(), 1u);
    EXPECT_EQ(settings.GetAlarm("new_message").Value, 0);
    EXPECT_EQ(settings.GetAlarm("new_message").WavePath, "");
}

TEST_F(SoundPlayer, DeletingThePlayerStopsTheSoundItLeftLooping) {
    settings.SetAlarm("TRANSACTIONS", 2, wave);
    Start();
    player->PlayAlarm("TRANSACTIONS", 2, "");
    ASSERT_TRUE(Eventually([&] { return Has({Call::kLoop, wave}); }));
    // The stop is made during the deletion, so it can be checked at once, as the last call
    // recorded.
    player.reset();
    EXPECT_EQ(backend.Calls().back().kind, Call::kStop);
}

}  // namespace

/*
 * Checks which wave files count as playable and how the Windows sound calls turn into calls of a
 * backend. The wave files are made by sox and then damaged byte by byte or cut short. One test
 * runs the Qt backend for real, and another puts in a recording backend, whose list shows what
 * reached it and in what order.
 */
#include "platform/sound/Sound.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <string>

#include "common/TempDir.h"
#include "common/WaveFiles.h"

namespace {

using platform::sound::CRecordingBackend;
using Call = CRecordingBackend::SCall;

class Sound : public ::testing::Test {
protected:
    // A constructor cannot use ASSERT, so a failure here is reported and the test body still runs.
    Sound() { EXPECT_TRUE(testing_support::MakeWave(wave)) << "sox makes the test's wave"; }
    // The recording backend is a local of the test body and is already gone here, so its pointer
    // must not stay set for the next test.
    ~Sound() override { platform::sound::SetBackend(nullptr); }

    testing_support::TempDir folder;
    // Built from `folder`, so it must be declared after it: members are initialised in the order
    // of declaration.
    std::string wave = folder.file("tone.wav");
};

TEST_F(Sound, OnlyAWaveFileThatHoldsItsWholeDataPlays) {
    const std::string wave8 = folder.file("tone8.wav");
    ASSERT_EQ(std::system(("sox -q -n -r 11025 -c 2 -b 8 '" + wave8 + "' synth 0.05 sine 300").c_str()), 0);
    const std::string bytes = testing_support::ReadAll(wave);
    // The header still promises the full length, but the last ten bytes are missing.
    testing_support::WriteAll(folder.file("cut.wav"), bytes.substr(0, bytes.size() - 10));
    // 44 bytes are the usual length of a plain PCM header, which leaves no sound after it.
    testing_support::WriteAll(folder.file("header.wav"), bytes.substr(0, 44));
    testing_support::WriteAll(folder.file("text.wav"), "not a wave at all, but long enough to have a header");
    std::string odd = bytes;
    // The tag sits at offset 20, after 12 bytes of RIFF header and 8 of the format chunk's own
    // header.
    odd[20] = 0x55;  // a format tag that is not PCM
    testing_support::WriteAll(folder.file("odd.wav"), odd);
    const struct {
        std::string path;
        bool playable;
    } cases[] = {
        {wave, true},
        {wave8, true},
        {folder.file("cut.wav"), false},
        {folder.file("header.wav"), false},
        {folder.file("text.wav"), false},
        {folder.file("odd.wav"), false},
        {folder.file("missing.wav"), false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::sound::IsPlayableWave(c.path), c.playable) << c.path;
}

TEST_F(Sound, TheQtBackendTakesASoxWaveAndRefusesATruncatedOne) {
    const std::string bytes = testing_support::ReadAll(wave);
    testing_support::WriteAll(folder.file("cut.wav"), bytes.substr(0, bytes.size() / 2));
    EXPECT_TRUE(::sndPlaySoundA(wave.c_str(), SND_FILENAME | SND_NODEFAULT | SND_ASYNC));
    EXPECT_TRUE(::PlaySoundA(wave.c_str(), nullptr, SND_FILENAME | SND_LOOP | SND_NODEFAULT | SND_ASYNC));
    EXPECT_FALSE(::PlaySoundA(folder.file("cut.wav").c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    EXPECT_TRUE(::PlaySoundA(nullptr, nullptr, 0));
    // The queued calls run on this thread's loop without an output device.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 300) QCoreApplication::processEvents();
}

TEST_F(Sound, TheCallsReachTheBackendAsPlayLoopStopToneAndBeep) {
    CRecordingBackend backend;
    platform::sound::SetBackend(&backend);
    EXPECT_TRUE(::sndPlaySoundA(wave.c_str(), SND_ASYNC | SND_NODEFAULT));
    EXPECT_TRUE(::PlaySoundA(wave.c_str(), nullptr, SND_FILENAME | SND_LOOP | SND_ASYNC));
    // The same file is refused for want of SND_FILENAME, while sndPlaySoundA above took it without
    // that flag.
    EXPECT_FALSE(::PlaySoundA(wave.c_str(), nullptr, SND_ASYNC)) << "only files";
    EXPECT_TRUE(::PlaySoundA(nullptr, nullptr, 0));
    EXPECT_TRUE(::Beep(1000, 200));
    EXPECT_FALSE(::Beep(20, 200)) << "below the speaker's range";
    backend.SetToneWorks(false);
    // The backend is asked and fails, so this tone is still recorded; the one at 20 Hz was refused
    // before reaching it.
    EXPECT_FALSE(::Beep(1000, 200));
    EXPECT_TRUE(::MessageBeep(MB_SIMPLE_BEEP));
    // Eight calls leave six entries: the PlaySoundA without SND_FILENAME and the Beep at 20 Hz are
    // absent.
    EXPECT_EQ(backend.Calls(), (std::vector<Call>{{Call::kPlay, wave},
                                                  {Call::kLoop, wave},
                                                  {Call::kStop, {}},
                                                  {Call::kTone, {}, 1000, 200},
                                                  {Call::kTone, {}, 1000, 200},
                                                  {Call::kBeep, {}}}));
}

}  // namespace

#pragma once
// The sound calls of the system: a wave file once or in a loop, stop, a tone of a frequency and a
// length, the default beep. A backend does the playing; the program's is Qt Multimedia's, tests put
// in a recording one (there is no audio device where they run). The file is read and checked before
// any backend sees it, so that a missing or damaged wave fails the call as the system's does.

#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/Types.h"

constexpr DWORD SND_SYNC = 0x0000;
constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_NODEFAULT = 0x0002;
constexpr DWORD SND_LOOP = 0x0008;
constexpr DWORD SND_FILENAME = 0x00020000;
constexpr UINT MB_SIMPLE_BEEP = 0xFFFFFFFF;

// Null with flags 0 stops what plays. A file plays asynchronously whatever the flags say.
BOOL PlaySoundA(const char* sound, HMODULE module, DWORD flags);
BOOL sndPlaySoundA(const char* sound, UINT flags);
// Returns at once; the tone plays for `duration` milliseconds. FALSE without an output device.
BOOL Beep(DWORD frequency, DWORD duration);
BOOL MessageBeep(UINT type);

namespace platform::sound {

// What a backend is handed: checked files only. Any thread.
class ISoundBackend {
public:
    virtual ~ISoundBackend() = default;
    // Starts the file (in a loop when asked), replacing what plays; false when it cannot play.
    virtual bool Play(const std::string& path, bool loop) = 0;
    virtual void Stop() = 0;
    virtual bool Tone(DWORD frequency, DWORD duration) = 0;
    virtual bool DefaultBeep() = 0;
};

// The backend in use; null puts the program's own back. Returns the one it replaces (null for the
// program's own).
ISoundBackend* SetBackend(ISoundBackend* backend);

// A wave file that the backends can play: RIFF/WAVE with a PCM "fmt " chunk and a "data" chunk that
// the file holds whole. The file name is CP1251.
bool IsPlayableWave(const std::string& path);

// Writes down every call, and plays nothing.
class CRecordingBackend : public ISoundBackend {
public:
    struct SCall {
        enum EKind { kPlay, kLoop, kStop, kTone, kBeep } kind;
        std::string path;  // kPlay, kLoop
        DWORD frequency = 0;
        DWORD duration = 0;
        bool operator==(const SCall&) const = default;
    };

    bool Play(const std::string& path, bool loop) override;
    void Stop() override;
    bool Tone(DWORD frequency, DWORD duration) override;
    bool DefaultBeep() override;

    // Whether the tone answers as played (an output device is there).
    void SetToneWorks(bool works);
    std::vector<SCall> Calls() const;
    void ClearCalls();

private:
    mutable std::mutex m_lock;
    std::vector<SCall> m_calls;
    bool m_toneWorks = true;
};

}  // namespace platform::sound

/*
 * Plays wave files and tones behind the system's sound calls. PlaySoundA checks a file with
 * IsPlayableWave before the current backend gets it, and sndPlaySoundA goes through PlaySoundA
 * with the file flag forced on. The backend is one atomic pointer: while it is null, calls reach a
 * Qt backend made on first use, which runs its work on the GUI thread. SetBackend puts in another,
 * such as the recording one, whose mutex guards its list of calls.
 */
#include "platform/sound/Sound.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>

#include <QApplication>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>

#include "platform/text/Text.h"

namespace platform::sound {
namespace {

// Builds the value lowest byte first, whatever the host's byte order: 10 00 00 00 (hex) gives 16.
// The top byte is made unsigned before its shift, since 128 or more shifted by 24 does not fit a
// signed int.
std::uint32_t Le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Qt Multimedia's objects belong to the GUI thread: every call goes there queued, so that the worker
// threads that call the system's sound functions never wait for it.
class CQtBackend : public ISoundBackend {
public:
    // True means that the work was accepted, not that the file was heard: an error in the queued
    // part has no way back to the caller.
    bool Play(const std::string& path, bool loop) override {
        const QString file = QString::fromUtf8(platform::text::Cp1251ToUtf8(path).c_str());
        return Post([this, file, loop] {
            // Made inside the posted work, so that the object is created on the GUI thread; later
            // calls reuse it.
            if (!m_effect) m_effect = std::make_unique<QSoundEffect>();
            m_effect->stop();
            m_effect->setSource(QUrl::fromLocalFile(file));
            m_effect->setLoopCount(loop ? QSoundEffect::Infinite : 1);
            m_effect->play();
        });
    }

    void Stop() override {
        Post([this] {
            if (m_effect) m_effect->stop();
        });
    }

    bool Tone(DWORD frequency, DWORD duration) override {
        // Checked before posting, because the queued work cannot report a missing device.
        if (!HasOutput()) return false;
        return Post([this, frequency, duration] {
            QAudioFormat format;
            format.setSampleRate(kRate);
            format.setChannelCount(1);
            format.setSampleFormat(QAudioFormat::Int16);
            // The product needs 64 bits: 22050 * 200000 ms is already 4.41e9. A tone of 100 ms
            // gives 2205 samples, so 4410 bytes.
            const int samples = static_cast<int>(static_cast<std::int64_t>(kRate) * duration / 1000);
            QByteArray pcm(samples * 2, '\0');
            auto* out = reinterpret_cast<std::int16_t*>(pcm.data());
            for (int i = 0; i < samples; ++i)
                out[i] = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * frequency * i / kRate));
            // The old sink goes first, as it may still be reading the buffer replaced next.
            m_tone.reset();
            m_toneData = std::make_unique<QBuffer>();
            m_toneData->setData(pcm);
            m_toneData->open(QIODevice::ReadOnly);
            m_tone = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), format);
            m_tone->start(m_toneData.get());
        });
    }

    bool DefaultBeep() override {
        return Post([] {
            if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
        });
    }

private:
    static constexpr int kRate = 22050;

    static bool HasOutput() {
        // Asked once and remembered: a device that comes or goes later does not change the answer.
        static const bool has = !QMediaDevices::defaultAudioOutput().isNull();
        return has;
    }

    // Without an application there is nobody to play; the call still counts as made.
    template <class F>
    bool Post(F&& work) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return true;
        // On the GUI thread the work runs before Post returns; from any other thread it is queued.
        // The work must therefore hold copies of what it uses, since the caller's locals may be
        // gone by then.
        if (QThread::currentThread() == app->thread())
            work();
        else
            QMetaObject::invokeMethod(app, std::forward<F>(work), Qt::QueuedConnection);
        return true;
    }

    std::unique_ptr<QSoundEffect> m_effect;
    std::unique_ptr<QAudioSink> m_tone;
    // The sink pulls its samples from here and does not own it, so the buffer has to live as long
    // as the tone plays.
    std::unique_ptr<QBuffer> m_toneData;
};

ISoundBackend& OwnBackend() {
    // Made on first use and kept to the end: the GUI thread may still run a queued call into it.
    static CQtBackend* backend = new CQtBackend;
    return *backend;
}

// Null stands for the program's own backend. The pointer is not owned: whoever sets a backend
// keeps it alive while calls may still reach it.
std::atomic<ISoundBackend*> g_backend{nullptr};

ISoundBackend& Backend() {
    ISoundBackend* backend = g_backend.load();
    return backend ? *backend : OwnBackend();
}

}  // namespace

ISoundBackend* SetBackend(ISoundBackend* backend) { return g_backend.exchange(backend); }

// Walks the chunks after the 12-byte header until a "data" chunk settles the answer. The "fmt "
// chunk has to come before it, as `pcm` is false until then.
bool IsPlayableWave(const std::string& path) {
    std::ifstream file(platform::text::Cp1251ToUtf8(path), std::ios::binary);
    if (!file) return false;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0);
    unsigned char header[12];
    // A size that cannot be told (-1) is refused here too.
    if (size < 12 || !file.read(reinterpret_cast<char*>(header), 12)) return false;
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) return false;
    bool pcm = false;
    std::streamoff at = 12;
    while (at + 8 <= size) {
        unsigned char chunk[8];
        file.seekg(at);
        if (!file.read(reinterpret_cast<char*>(chunk), 8)) return false;
        const std::uint32_t length = Le32(chunk + 4);
        const std::streamoff body = at + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char format[16];
            if (length < 16 || body + 16 > size || !file.read(reinterpret_cast<char*>(format), 16))
                return false;
            // PCM (1) or IEEE float (3), with channels, a rate and a sample size.
            const std::uint16_t tag = Le16(format);
            pcm = (tag == 1 || tag == 3 || tag == 0xFFFE) && Le16(format + 2) != 0 && Le32(format + 4) != 0 &&
                  Le16(format + 14) != 0;
            if (!pcm) return false;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            return pcm && length > 0 && body + length <= size;
        }
        // An odd chunk is followed by a pad byte that its length leaves out: a chunk at 12 with
        // length 5 has its body at 20 and the next chunk at 26. The step is at least 8, so the
        // loop ends even with zero lengths.
        at = body + length + (length & 1);
    }
    return false;
}

bool CRecordingBackend::Play(const std::string& path, bool loop) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_calls.push_back({loop ? SCall::kLoop : SCall::kPlay, path});
    return true;
}

void CRecordingBackend::Stop() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_calls.push_back({SCall::kStop, {}});
}

// The call is written down even when the answer is set to false.
bool CRecordingBackend::Tone(DWORD frequency, DWORD duration) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_calls.push_back({SCall::kTone, {}, frequency, duration});
    return m_toneWorks;
}

bool CRecordingBackend::DefaultBeep() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_calls.push_back({SCall::kBeep, {}});
    return true;
}

void CRecordingBackend::SetToneWorks(bool works) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_toneWorks = works;
}

// Returns a copy taken under the lock, so the caller can read it while other threads go on
// recording.
std::vector<CRecordingBackend::SCall> CRecordingBackend::Calls() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_calls;
}

void CRecordingBackend::ClearCalls() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_calls.clear();
}

}  // namespace platform::sound

using platform::sound::Backend;

// A null name stops the sound whatever the flags are. Of the flags, only SND_LOOP affects what the
// backend is told.
BOOL PlaySoundA(const char* sound, HMODULE, DWORD flags) {
    if (!sound) {
        Backend().Stop();
        return TRUE;
    }
    // Only files: the program has no wave resources and no system sound aliases.
    if (!(flags & SND_FILENAME) || !platform::sound::IsPlayableWave(sound)) return FALSE;
    return Backend().Play(sound, (flags & SND_LOOP) != 0) ? TRUE : FALSE;
}

// Flags outside the mask are dropped; without SND_FILENAME added, PlaySoundA would refuse the
// name.
BOOL sndPlaySoundA(const char* sound, UINT flags) {
    return PlaySoundA(sound, nullptr, (flags & (SND_ASYNC | SND_NODEFAULT | SND_LOOP)) | SND_FILENAME);
}

BOOL Beep(DWORD frequency, DWORD duration) {
    // The system's range of tones.
    if (frequency < 37 || frequency > 32767) return FALSE;
    return Backend().Tone(frequency, duration) ? TRUE : FALSE;
}

BOOL MessageBeep(UINT) { return Backend().DefaultBeep() ? TRUE : FALSE; }

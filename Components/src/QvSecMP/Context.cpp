/*
 * Opens a signing context from stored settings, and with it signs payloads into base64 packets,
 * verifies packets from a peer and installs peer certificates. OpenMpContext reads the settings,
 * loads keys, certificates and revocation list into one key set, and proves the result by signing
 * and checking a test text. SignPacket and VerifyPacket then work on a transaction that points to
 * such a context, and share the Sign and Verify helpers with that test. Results are codes with 0
 * for success; the helpers return some bare and shift others into an error class.
 */
#include "QvSecMP/Context.h"

#include <mutex>

#include "QvSecMP/Codes.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Stores.h"
#include "platform/gost/Packet.h"
#include "platform/kernel/Error.h"

namespace {

using platform::gost::SignContext;

// Load picks one of these two by whether the settings name a revocation list file.
constexpr DWORD kVerifyWithCrl = 224;
constexpr DWORD kVerifyWithoutCrl = 768;
constexpr char kSelfTest[] = "0123456789ABCDEF";

// Set while the library loads, from another source file: made on first use, never by the order in
// which the library's globals are made.
struct SPrompt {
    std::mutex lock;
    platform::gost::PasswordPrompt prompt;
};

SPrompt& PromptSlot() {
    static SPrompt slot;
    return slot;
}

// Hands out a copy, so the lock is not held while keys load and the prompt may be waiting for the
// user.
platform::gost::PasswordPrompt Prompt() {
    std::lock_guard<std::mutex> lock(PromptSlot().lock);
    return PromptSlot().prompt;
}

// InstallPeerCertificate appends a file name directly to this path, so it relies on a separator at
// the end.
std::string PeerStore() {
    return platform::crypto::StoreFolder(platform::crypto::Location::CurrentUser,
                                         platform::crypto::kPeerStore);
}

DWORD LoadCrl(MpContext& context) {
    if (context.settings.crlFile.empty()) return 0;
    // The file is read before the old lists are cleared, so an unreadable file leaves the key set
    // with the lists it had.
    if (!platform::crypto::ReadFileBytes(context.settings.crlFile, context.crl))
        return platform::gost::kMpCrlNotRead;
    context.keys.ClearCrls();
    return static_cast<DWORD>(context.keys.AddCrl(context.crl.data(), context.crl.size()));
}

// The signer or the required signer; a revocation list that has expired is read again once, as the
// file may have been renewed. `reloadFailure` tells a failed reload, whose code goes out as it is.
DWORD AddSigner(MpContext& context, SignContext& signing, const std::string& serial, bool& reloadFailure) {
    reloadFailure = false;
    int code = signing.AddSigner(serial);
    if (code == platform::gost::kMpCrlExpired && !context.settings.crlFile.empty()) {
        if (const DWORD reloaded = LoadCrl(context)) {
            reloadFailure = true;
            return reloaded;
        }
        // One retry only: if the list just read has expired too, that code goes to the caller.
        code = signing.AddSigner(serial);
    }
    return static_cast<DWORD>(code);
}

DWORD Sign(MpContext& context, const std::string& serial, const void* data, std::size_t length,
           std::vector<BYTE>& signature) {
    SignContext signing(context.keys);
    bool reloadFailure = false;
    // `reloadFailure` is of no interest here, as signing passes every code on without a class.
    if (const DWORD code = AddSigner(context, signing, serial, reloadFailure)) return code;
    return static_cast<DWORD>(signing.SignBuffer(data, length, signature));
}

DWORD Verify(MpContext& context, const std::string& serial, const std::vector<BYTE>& signature,
             const void* data, std::size_t length) {
    SignContext signing(context.keys);
    bool reloadFailure = false;
    DWORD code = AddSigner(context, signing, serial, reloadFailure);
    // Must return before the last line, which would otherwise put the reload's code into the
    // verify class.
    if (reloadFailure) return code;
    if (!code) {
        code = static_cast<DWORD>(signing.CheckBufferSign(signature, data, length));
        // Several signatures pass on the first one's status (the required signer's, or nothing passes).
        if (code == platform::gost::kMpUnconfirmedSignatures)
            code = static_cast<DWORD>(signing.SignatureStatus(0));
    }
    // A failure moves into class 6: detail 112 becomes 6 << 16 | 112 = 393328, the value of
    // kMpBadPacket. 0 has to stay 0, or success would turn into an error.
    return code ? MpCode(kClassVerify, code) : 0;
}

// Fills the key set and stops at the first failure, except for the peer store, whose result is
// ignored. Settings left empty skip their step; the key folder is tried regardless. The signing
// test has to come last, since it needs the keys, certificates and revocation list in place.
DWORD Load(MpContext& context) {
    const MpSettings& s = context.settings;
    platform::gost::KeySet& keys = context.keys;
    keys.SetVerifyFlags(s.crlFile.empty() ? kVerifyWithoutCrl : kVerifyWithCrl);
    if (const int code = keys.AddPrivateKeys(s.keyDir, Prompt())) return static_cast<DWORD>(code);
    if (!s.caFile.empty())
        if (const int code = keys.AddCa(s.caFile)) return static_cast<DWORD>(code);
    if (!s.caDir.empty())
        if (const int code = keys.AddCas(s.caDir)) return static_cast<DWORD>(code);
    if (!s.certDir.empty())
        if (const int code = keys.AddCertificates(s.certDir)) return static_cast<DWORD>(code);
    if (!s.certFile.empty())
        if (const int code = keys.AddCertificate(s.certFile)) return static_cast<DWORD>(code);
    // The peers' certificates that were installed; the store is missing until the first of them.
    keys.AddCertificates(PeerStore());
    if (const DWORD code = LoadCrl(context)) return code;
    std::vector<BYTE> signature;
    // `sizeof` counts the terminating zero, so 17 - 1 = 16 characters are signed. Signing and then
    // verifying as the own identifier makes an unusable key or certificate show up at opening, not
    // at the first packet.
    if (const DWORD code = Sign(context, context.identifier, kSelfTest, sizeof kSelfTest - 1, signature))
        return code;
    return Verify(context, context.identifier, signature, kSelfTest, sizeof kSelfTest - 1);
}

}  // namespace

// Read when a context loads its keys, so a new prompt affects contexts opened afterwards.
void SetKeyPasswordPrompt(platform::gost::PasswordPrompt prompt) {
    std::lock_guard<std::mutex> lock(PromptSlot().lock);
    PromptSlot().prompt = std::move(prompt);
}

DWORD OpenMpContext(const std::string& storeChoice, const std::string& identifier,
                    std::unique_ptr<MpContext>& context) {
    // The caller's former context is released first; after any failure the pointer is null.
    context.reset();
    auto opened = std::make_unique<MpContext>();
    opened->storeChoice = storeChoice;
    opened->identifier = identifier;
    DWORD code = 0;
    try {
        code = ReadSettings(storeChoice, opened->settings);
        if (!code) code = Load(*opened);
    } catch (...) {
        // Exceptions end here as a code, so a caller has one way to detect failure in reading and
        // loading.
        code = kMpOpenException;
    }
    opened->lastCode = code;
    // On failure `opened` is destroyed together with its lastCode, so the code is also kept for
    // the process.
    SetLastCode(code);
    if (!code) context = std::move(opened);
    return code;
}

DWORD SignPacket(MpTransaction& t, const void* payload, LONG length) {
    const auto* bytes = static_cast<const BYTE*>(payload);
    // `length` must not be negative: it is used as a pointer offset here and cast to size_t below.
    t.input.assign(bytes, bytes + length);
    t.signature.clear();
    if (const DWORD code =
            Sign(*t.context, t.context->identifier, payload, static_cast<std::size_t>(length), t.signature))
        return code;
    const std::vector<BYTE> packet =
        platform::gost::BuildPacket(payload, static_cast<std::size_t>(length), t.signature);
    const std::string text = platform::crypto::Base64Encode(packet.data(), packet.size());
    // The output is the base64 text without a terminating zero, so its size is the length of the
    // text.
    t.output.assign(text.begin(), text.end());
    t.unverified = false;
    return 0;
}

DWORD VerifyPacket(MpTransaction& t, const char* text, LONG length) {
    // Until a packet verifies, nothing of this transaction is handed out.
    t.unverified = true;
    // Decoding goes into locals, so a malformed packet leaves the transaction's input, output and
    // signature as they were.
    std::vector<BYTE> input(text, text + length), packet, payload, signature;
    if (!platform::crypto::Base64Decode(text, static_cast<std::size_t>(length), packet) ||
        !platform::gost::ParsePacket(packet, payload, signature))
        return kMpBadPacket;
    t.input = std::move(input);
    t.output = std::move(payload);
    t.signature = std::move(signature);
    // Checks the moved data in `t`, as the locals are empty shells by now. The payload already
    // sits in t.output even if this fails; `unverified` is what marks it as not to be handed out.
    const DWORD code = Verify(*t.context, t.peer, t.signature, t.output.data(), t.output.size());
    t.unverified = code != 0;
    return code;
}

// Accepts exactly one certificate; data holding none or several is refused. The certificate is
// first stored as a file, which later openings load, and then added to the open key set so it can
// be used at once.
DWORD InstallPeerCertificate(MpContext& context, const void* data, LONG length) {
    std::vector<platform::crypto::Certificate> certificates;
    if (!platform::crypto::ReadCertificates(data, static_cast<std::size_t>(length), certificates) ||
        certificates.size() != 1)
        return MpCode(kClassInstall, platform::gost::kMpCertificateNotRead);
    const platform::crypto::Certificate& certificate = certificates.front();
    if (!platform::crypto::AddToStoreFolder(PeerStore(), certificate)) {
        // Read straight after the failed call, before another system call can replace the value.
        const DWORD error = GetLastError();
        return error == ERROR_DISK_FULL || error == ERROR_WRITE_FAULT ? kMpCertificateFileNotWritten
                                                                      : kMpCertificateFileNotMade;
    }
    const int code = context.keys.AddCertificate(PeerStore() + certificate.Fingerprint() + ".cer");
    return code ? MpCode(kClassInstall, static_cast<DWORD>(code)) : 0;
}

SYSTEMTIME CrlNextUpdate(const MpContext* context) {
    return context ? ParseCrlTime(platform::gost::CrlNextUpdateText(context->settings.crlFile))
                   : SYSTEMTIME{};
}

// Turns a text such as "Mar 15 08:30:00 2030 GMT" into month 3, day 15, 08:30:00, year 2030. Parts
// that are absent stay 0, so an empty text gives an all-zero time.
SYSTEMTIME ParseCrlTime(const std::string& text) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::vector<std::string> fields;
    // A field is collected when a space follows it, so the last word, "GMT" in the example, is
    // left out.
    for (std::size_t start = 0, space; (space = text.find(' ', start)) != std::string::npos;
         start = space + 1)
        fields.push_back(text.substr(start, space - start));
    // Stops at the first character that is no digit: "08" gives 8, and an empty text gives 0.
    const auto number = [](const std::string& digits) {
        int value = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') break;
            value = value * 10 + (c - '0');
        }
        return static_cast<WORD>(value);
    };
    SYSTEMTIME time{};
    if (fields.size() > 0)
        for (WORD m = 0; m < 12; ++m)
            if (fields[0] == kMonths[m]) time.wMonth = m + 1;
    if (fields.size() > 1) time.wDay = number(fields[1]);
    if (fields.size() > 2) {
        const std::string& clock = fields[2];
        time.wHour = number(clock.substr(0, 2));
        // The size checks are needed because substr throws when its start lies beyond the end. In
        // "08:30:00" the minutes start at 3 and the seconds at 6.
        if (clock.size() > 3) time.wMinute = number(clock.substr(3, 2));
        if (clock.size() > 6) time.wSecond = number(clock.substr(6, 2));
    }
    if (fields.size() > 3) time.wYear = number(fields[3]);
    return time;
}

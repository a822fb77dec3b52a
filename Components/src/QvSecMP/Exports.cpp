// The provider's 33 exports. Handles are taken only while registered; every outcome sets the
// provider's last code.
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "QvSecMP/Codes.h"
#include "QvSecMP/Context.h"
#include "QvSecMP/Seed.h"
#include "QvSecMP/ui/MpSettingsDialog.h"
#include "platform/crypto/HandleRegistry.h"
#include "platform/gost/Engine.h"
#include "terminal/protocol/security/SecInterface.h"

namespace {

// What loading the library sets up and unloading takes down.
struct SLoaded {
    // The seed member is built before this body runs, so its file is already in place when the
    // prompt is set and the engine loads. The prompt has to be known before the first
    // QvSecOpenContext, because the passphrase is asked for while a context opens.
    SLoaded() {
        SetKeyPasswordPrompt(AskKeyPassword);
        platform::gost::LoadEngine();
    }
    // Held only for its lifetime: its constructor writes the file and its destructor removes it.
    CSeedFile seed;
};
SLoaded g_loaded;
// After what loading set up: the open records go before the engine.
platform::crypto::ProviderHandles<MpContext, MpTransaction> g_handles;

// A success overwrites the last code with 0 too, so a caller must read the code of a failure
// before making its next call.
BOOL Result(DWORD code) {
    SetLastCode(code);
    return code == 0 ? TRUE : FALSE;
}

BOOL NotSupported() { return Result(kMpNotSupported); }

MpContext* ContextOf(QVSEC_CONTEXT handle) { return g_handles.contexts.Find(handle); }
MpTransaction* TransactionOf(QVSEC_TRANSACTION handle) { return g_handles.transactions.Find(handle); }

}  // namespace

LONG QvSecSystemType() { return 12; }

LONG QvSecGetLastError() { return static_cast<LONG>(LastCode()); }

// The text lives in one static string, so the returned pointer holds only until the next call,
// from whichever thread, replaces it. The lock covers the replacement, not the caller's reading; a
// caller that keeps the text copies it first.
const char* QvSecErrorString(LONG code) {
    static std::mutex lock;
    static std::string text;
    std::lock_guard<std::mutex> guard(lock);
    text = ErrorText(static_cast<DWORD>(code));
    return text.c_str();
}

bool QvSecConfigure(const char* store, const char* certificate) {
    return ConfigureSettings(store, certificate);
}

// Null arguments are refused here, before they could be turned into strings. Otherwise
// OpenMpContext sets the last code itself, and a failed opening leaves the pointer empty, so a
// null handle is returned.
QVSEC_CONTEXT QvSecOpenContext(const char* store, const char* ownCertificate) {
    if (!store || !ownCertificate) {
        SetLastCode(kMpBadArguments);
        return nullptr;
    }
    std::unique_ptr<MpContext> context;
    OpenMpContext(store, ownCertificate, context);
    // Registered while the unique_ptr still owns the context: if adding throws, the context is
    // freed. Ownership passes to the handle only with the release below.
    if (context) g_handles.contexts.Add(context.get());
    return reinterpret_cast<QVSEC_CONTEXT>(context.release());
}

BOOL QvSecCloseContext(QVSEC_CONTEXT handle) {
    return Result(g_handles.CloseContext(handle) ? 0 : kMpBadArguments);
}

// The transaction stores a plain pointer to its context and does not own it. A null peer becomes
// an empty serial number instead of being refused here.
QVSEC_TRANSACTION QvSecBeginTransactEx(QVSEC_CONTEXT handle, const char* peerCertificate) {
    MpContext* context = ContextOf(handle);
    if (!context) {
        SetLastCode(kMpBadArguments);
        return nullptr;
    }
    // The three empty braces are input, output and signature; unverified keeps its default of
    // false.
    auto* t = new (std::nothrow) MpTransaction{context, peerCertificate ? peerCertificate : "", {}, {}, {}};
    if (t) g_handles.transactions.Add(t);
    return reinterpret_cast<QVSEC_TRANSACTION>(t);
}

// The first half of a two-step exchange: the result stays in the transaction and only its sizes
// are reported, so that the caller can allocate buffers and fetch it with QvSecCommitTransactEx.
// On failure neither length is written.
BOOL QvSecEncryptEx(QVSEC_TRANSACTION handle, const void* data, LONG length, LONG* outputLength,
                    LONG* signatureLength) {
    MpTransaction* t = TransactionOf(handle);
    if (!t || !data || length <= 0 || !outputLength || !t->context) return Result(kMpBadArguments);
    if (const DWORD code = SignPacket(*t, data, length)) return Result(code);
    *outputLength = static_cast<LONG>(t->output.size());
    if (signatureLength) *signatureLength = static_cast<LONG>(t->signature.size());
    return Result(0);
}

// Mirrors QvSecEncryptEx with the packet text as input. The payload is not handed out here, only
// its size; the commit checks the unverified flag before it copies anything.
BOOL QvSecDecryptEx(QVSEC_TRANSACTION handle, const char* message, LONG length, LONG* outputLength,
                    LONG* signatureLength) {
    MpTransaction* t = TransactionOf(handle);
    if (!t || !message || length <= 0 || !outputLength || !t->context) return Result(kMpBadArguments);
    if (const DWORD code = VerifyPacket(*t, message, length)) return Result(code);
    *outputLength = static_cast<LONG>(t->output.size());
    if (signatureLength) *signatureLength = static_cast<LONG>(t->signature.size());
    return Result(0);
}

// The length passed in must equal the stored size exactly: for an output of 300 bytes both 299 and
// 512 are refused. A refused commit leaves the transaction registered, so it can be tried again or
// aborted.
BOOL QvSecCommitTransactEx(QVSEC_TRANSACTION handle, void* output, LONG* outputLength, void* signature,
                           LONG* signatureLength) {
    MpTransaction* t = TransactionOf(handle);
    if (!t || !output || !outputLength || !t->context || *outputLength != static_cast<LONG>(t->output.size()))
        return Result(kMpBadArguments);
    // What did not verify stays in the transaction until it is aborted.
    if (t->unverified) return Result(MpCode(kClassVerify, platform::gost::kMpSignatureNotConfirmed));
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!t->output.empty()) std::memcpy(output, t->output.data(), t->output.size());
    // The signature is optional and is skipped unless both its buffer and its length are given.
    // When its length does not match, the output has already been copied but the transaction stays
    // open.
    if (signature && signatureLength) {
        if (*signatureLength != static_cast<LONG>(t->signature.size())) return Result(kMpBadArguments);
        if (!t->signature.empty()) std::memcpy(signature, t->signature.data(), t->signature.size());
    }
    // Taken out of the registry before it is deleted, so the handle stops resolving before its
    // memory goes, and only the call whose removal succeeds deletes the record.
    if (!g_handles.transactions.Remove(t)) return Result(kMpBadArguments);
    delete t;
    return Result(0);
}

// The raw handle goes to the registry first; it is treated as a pointer to delete only after the
// registry has confirmed and removed it.
BOOL QvSecAbortTransactEx(QVSEC_TRANSACTION handle) {
    if (!g_handles.transactions.Remove(handle)) return Result(kMpBadArguments);
    delete reinterpret_cast<MpTransaction*>(handle);
    return Result(0);
}

// The name argument is ignored: only the certificate's bytes are passed on.
BOOL QvSecInstallPublic(QVSEC_CONTEXT handle, const char*, const void* data, LONG length) {
    MpContext* context = ContextOf(handle);
    if (!context || !data || length <= 0) return Result(kMpBadArguments);
    return Result(InstallPeerCertificate(*context, data, length));
}

// Despite the name, data is the certificate's content, as in QvSecInstallPublic, and not a path.
BOOL QvSecInstallPublicFile(QVSEC_CONTEXT handle, const char* name, const void* data, LONG length) {
    return QvSecInstallPublic(handle, name, data, length);
}

SYSTEMTIME QvSecGetCRLNextUpdate(QVSEC_CONTEXT handle) { return CrlNextUpdate(ContextOf(handle)); }

// Not supported.
QVSEC_TRANSACTION QvSecBeginTransact(QVSEC_CONTEXT, const char*) {
    SetLastCode(kMpNotSupported);
    return nullptr;
}
BOOL QvSecEncrypt(QVSEC_TRANSACTION, const void*, LONG, LONG*) { return NotSupported(); }
BOOL QvSecDecrypt(QVSEC_TRANSACTION, const char*, LONG, LONG*) { return NotSupported(); }
BOOL QvSecCommitTransact(QVSEC_TRANSACTION, void*, LONG*) { return NotSupported(); }
BOOL QvSecAbortTransact(QVSEC_TRANSACTION) { return NotSupported(); }
BOOL QvSecReopenPublicStores(QVSEC_CONTEXT) { return NotSupported(); }
BOOL QvSecConfigPrivate(char*, char*) { return NotSupported(); }
BOOL QvSecConfigPublic(char*, const char*, char*) { return NotSupported(); }
BOOL QvSecIsPublicInstalled(QVSEC_CONTEXT, const char*) { return NotSupported(); }
BOOL QvSecGetPrivateCertificate(QVSEC_CONTEXT, char**, LONG*) { return NotSupported(); }
BOOL QvSecXmlSign(INT_PTR, INT_PTR, INT_PTR, INT_PTR, INT_PTR, INT_PTR) { return NotSupported(); }
BOOL QvSecXmlVerify(INT_PTR, INT_PTR, INT_PTR, INT_PTR, INT_PTR, INT_PTR, INT_PTR) { return NotSupported(); }
BOOL QvSecXmlFree(INT_PTR) { return NotSupported(); }

// 1 ("context not opened") rather than 0, which would say the message was checked.
LONG PublicCheck(const char*, const char*, INT_PTR, const char*, LONG, INT_PTR, LONG, LONG* zero, INT_PTR) {
    // Set although nothing was checked, so that the caller does not read an uninitialised value.
    if (zero) *zero = 0;
    SetLastCode(kMpNotSupported);
    return 1;
}

// 1 ("not described") rather than 0, which would hand out a description that is not there.
LONG PublicGetEncodedMsgInfo(const char*, LONG, char** description) {
    // Nulled so that the caller holds no stray pointer to read or to pass to PublicFree.
    if (description) *description = nullptr;
    SetLastCode(kMpNotSupported);
    return 1;
}

const char* QvSecGetLastContextError(QVSEC_CONTEXT, LONG*, const char**) {
    SetLastCode(kMpNotSupported);
    return nullptr;
}

const void* QvFindCertificate(QVSEC_CONTEXT, const char*) {
    SetLastCode(kMpNotSupported);
    return nullptr;
}

// Nothing to release: PublicGetEncodedMsgInfo gives out nothing but null.
void PublicFree(char**) {}

// A string literal, which the caller must not free; both out parameters stay untouched.
const char* GetPublicError(LONG*, const char**) { return ""; }

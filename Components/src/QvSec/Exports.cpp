// The provider's exported interface: handles checked against their registries, arguments checked,
// failures recorded in the context, and the stand-alone checks.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "QvSec/Context.h"
#include "QvSec/ui/CertSelect.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Errors.h"
#include "platform/crypto/HandleRegistry.h"
#include "terminal/protocol/security/SecInterface.h"

namespace {

// The caller's buffers of the selection dialogs, as the interface promises them.
constexpr std::size_t kIdentifierBuffer = 260;

// Handles are the object pointers themselves, cast to another type. Entry points look them up here
// before following them, so a stale or foreign value is turned down rather than dereferenced.
platform::crypto::ProviderHandles<CoreContext, CoreTransaction> g_handles;

// The reason of the last failed opening, for QvSecGetLastError and QvSecErrorString.
struct SOpenFailure {
    std::mutex lock;
    // Tells "no failure" apart from a failure, which the code alone could not do.
    bool kept = false;
    DWORD code = 0;
    std::string text;
    // The copy whose pointer QvSecErrorString returns. A later failure rewrites text but not this,
    // so the caller's pointer holds until the next matching QvSecErrorString call.
    std::string handedOut;
};
SOpenFailure g_openFailure;

// The error of the last failed PublicCheck.
std::mutex g_publicLock;
CCryptException g_publicError("Success");

// Null means that the last opening succeeded and clears the earlier failure. Otherwise the message
// and the system's text are joined by a line break, and line ends at the tail are removed.
void KeepOpenFailure(const CCryptException* failure) {
    std::lock_guard<std::mutex> lock(g_openFailure.lock);
    g_openFailure.kept = failure != nullptr;
    g_openFailure.code = failure ? failure->Code() : 0;
    g_openFailure.text.clear();
    if (failure) {
        g_openFailure.text = failure->Message();
        if (!failure->SystemText().empty()) g_openFailure.text += "\r\n" + failure->SystemText();
        while (!g_openFailure.text.empty() &&
               (g_openFailure.text.back() == '\n' || g_openFailure.text.back() == '\r'))
            g_openFailure.text.pop_back();
    }
}

CoreContext* ContextOf(QVSEC_CONTEXT handle) { return g_handles.contexts.Find(handle); }

CoreTransaction* TransactionOf(QVSEC_TRANSACTION handle) { return g_handles.transactions.Find(handle); }

// Returns FALSE so that an entry point can record the error and leave in a single return
// statement.
BOOL Record(CoreContext& context, const CCryptException& error) {
    context.lastError = error;
    return FALSE;
}

BOOL Record(CoreContext& context, const char* message, DWORD code) {
    return Record(context, CCryptException(message, code));
}

// Builds the settings, then the engine, and hands out the context as a handle. The revocation mode
// passed in matters just for an "@" store choice; otherwise the stored record's own mode applies.
// Failures are kept globally, because there is no context yet to hold them.
QVSEC_CONTEXT Open(const char* store, const CertificateId& id, bool personal, DWORD revocationMode) {
    try {
        CoreSettings settings;
        if (IsDefaultsStoreChoice(store)) {
            settings = DefaultSettings(LocationOfStoreChoice(store), id, revocationMode);
        } else {
            settings.id = id;
            ReadStoredSettings(LocationOfStoreChoice(store), settings);
        }
        // Owned by the smart pointer until the end, so an exception from the engine's constructor
        // frees the context too.
        auto context = std::make_unique<CoreContext>();
        context->engine = std::make_unique<CoreEngine>(settings, personal);
        g_handles.contexts.Add(context.get());
        KeepOpenFailure(nullptr);
        // From here on the handle is the owner, and the context lives until it is closed.
        return reinterpret_cast<QVSEC_CONTEXT>(context.release());
    } catch (const CCryptException& e) {
        KeepOpenFailure(&e);
    } catch (...) {
        // Nothing may be thrown across the exported interface, so unknown exceptions become an
        // ordinary failure here.
        const CCryptException e("General exception");
        KeepOpenFailure(&e);
    }
    return nullptr;
}

// Text that is not valid Base64 gives an empty vector, with any partial output dropped. The error
// then surfaces where the bytes are parsed as a message.
std::vector<BYTE> Decoded(const char* text, LONG length) {
    std::vector<BYTE> bytes;
    if (!platform::crypto::Base64Decode(text, static_cast<std::size_t>(length), bytes)) bytes.clear();
    return bytes;
}

// The result is kept as Base64 text without a terminator, so the lengths reported to callers count
// characters of text and not bytes of the message.
void SetText(std::vector<BYTE>& result, const std::vector<BYTE>& message) {
    const std::string text = platform::crypto::Base64Encode(message.data(), message.size());
    result.assign(text.begin(), text.end());
}

// The signer of what came in, as the settings and the peer want it; false after recording why not.
bool SignerAccepted(CoreTransaction& t) {
    // Reads the signer state that DecodeMessage or VerifyDetached left in the engine, so it must
    // run right after one of them and before the engine takes another message.
    const CoreEngine& engine = *t.context->engine;
    if (!engine.SignerSeen() && engine.SignatureRequired())
        return Record(*t.context, "Message has no signer", 1244);
    if (!engine.CheckSigner(t.peer)) return Record(*t.context, "Message Signer has another Id", 1244);
    return true;
}

// Uses malloc because PublicFree releases these buffers with free. Without a terminator the caller
// must go by the length it is given.
char* Allocated(const std::string& text, bool terminated) {
    char* buffer = static_cast<char*>(std::malloc(text.size() + (terminated ? 1 : 0)));
    if (!buffer) return nullptr;
    std::memcpy(buffer, text.data(), text.size());
    if (terminated) buffer[text.size()] = '\0';
    return buffer;
}

}  // namespace

LONG QvSecSystemType() { return 10; }

// Covers failed openings alone and is 0 after a successful one. Errors of an open context come
// from QvSecGetLastContextError.
LONG QvSecGetLastError() {
    std::lock_guard<std::mutex> lock(g_openFailure.lock);
    return g_openFailure.kept ? static_cast<LONG>(g_openFailure.code) : 0;
}

// Answers just for the code of the failure now kept; any other code gives null, even if an earlier
// opening failed with it.
const char* QvSecErrorString(LONG code) {
    std::lock_guard<std::mutex> lock(g_openFailure.lock);
    if (!g_openFailure.kept || static_cast<DWORD>(code) != g_openFailure.code) return nullptr;
    g_openFailure.handedOut = g_openFailure.text;
    return g_openFailure.handedOut.c_str();
}

bool QvSecConfigure(const char*, const char*) { return false; }

QVSEC_CONTEXT QvSecOpenContext(const char* store, const char* ownCertificate) {
    // Returns before Open, so the kept opening failure does not change.
    if (!store || !ownCertificate) return nullptr;
    return Open(store, ParseCertificateId(ownCertificate), true, 2);
}

QVSEC_CONTEXT QvSecOpenContextUnpersonal(const char* store, LONG revocationMode) {
    if (!store) return nullptr;
    // The unsigned cast makes a negative mode huge, and the minimum then brings it to 2: -1
    // becomes 0xFFFFFFFF and ends as 2, so the mode stays between 0 and 2.
    return Open(store, {}, false, std::min<DWORD>(static_cast<DWORD>(revocationMode), 2));
}

BOOL QvSecCloseContext(QVSEC_CONTEXT handle) { return g_handles.CloseContext(handle) ? TRUE : FALSE; }

BOOL QvSecReopenPublicStores(QVSEC_CONTEXT handle) {
    CoreContext* context = ContextOf(handle);
    return context && context->engine->ReopenPublicStores() ? TRUE : FALSE;
}

// The returned texts belong to the context's last error. They hold until another error is recorded
// or the context is closed, so a caller that needs them longer must copy them.
const char* QvSecGetLastContextError(QVSEC_CONTEXT handle, LONG* code, const char** systemText) {
    if (!code || !systemText) return nullptr;
    *code = 0;
    *systemText = nullptr;
    CoreContext* context = ContextOf(handle);
    if (!context) return "Invalid context handle";
    *code = static_cast<LONG>(context->lastError.Code());
    *systemText = context->lastError.SystemText().c_str();
    return context->lastError.Message().c_str();
}

QVSEC_TRANSACTION QvSecBeginTransactEx(QVSEC_CONTEXT handle, const char* peerCertificate) {
    CoreContext* context = ContextOf(handle);
    if (!context) return nullptr;
    // The transaction keeps a plain pointer to its context, through which it reaches the engine
    // and records errors. A null peer is stored as an empty string.
    auto* t = new CoreTransaction{context, peerCertificate ? peerCertificate : "", {}};
    g_handles.transactions.Add(t);
    return reinterpret_cast<QVSEC_TRANSACTION>(t);
}

QVSEC_TRANSACTION QvSecBeginTransact(QVSEC_CONTEXT handle, const char* peerCertificate) {
    return QvSecBeginTransactEx(handle, peerCertificate);
}

// First of two steps: the message is built and kept in the transaction, and the length tells the
// caller how large a buffer QvSecCommitTransactEx will need.
BOOL QvSecEncryptEx(QVSEC_TRANSACTION handle, const void* data, LONG length, LONG* outputLength,
                    LONG* signatureLength) {
    CoreTransaction* t = TransactionOf(handle);
    if (!t) return FALSE;
    if (!data || length <= 0) return Record(*t->context, "Invalid input buffer or buffer size.", 87);
    // Without a place for the length nobody could take the result.
    if (!outputLength) return Record(*t->context, "Invalid output size pointer.", 87);
    *outputLength = 0;
    // The signature is part of the message itself, so no separate length is reported.
    if (signatureLength) *signatureLength = 0;
    try {
        SetText(t->result, t->context->engine->Encode(data, static_cast<std::size_t>(length), t->peer));
        *outputLength = static_cast<LONG>(t->result.size());
        return TRUE;
    } catch (const CCryptException& e) {
        return Record(*t->context, e);
    } catch (...) {
        return Record(*t->context, CCryptException("General exception"));
    }
}

BOOL QvSecEncrypt(QVSEC_TRANSACTION handle, const void* data, LONG length, LONG* outputLength) {
    return QvSecEncryptEx(handle, data, length, outputLength, nullptr);
}

// Takes Base64 text, opens it and checks the signer, then keeps the plain bytes for the commit.
// These are raw bytes, not Base64.
BOOL QvSecDecryptEx(QVSEC_TRANSACTION handle, const char* message, LONG length, LONG* outputLength,
                    LONG* signatureLength) {
    CoreTransaction* t = TransactionOf(handle);
    if (!t) return FALSE;
    if (!message || length <= 0) return Record(*t->context, "Invalid input buffer or buffer size.", 87);
    if (outputLength) *outputLength = 0;
    if (signatureLength) *signatureLength = 0;
    try {
        std::vector<BYTE> plain = t->context->engine->DecodeMessage(Decoded(message, length));
        // Nothing of a message whose signer is refused is left to commit.
        if (!SignerAccepted(*t)) return FALSE;
        // Without a place for the length the call is a pure check: the message has been opened and
        // its signer accepted, but the plain data is dropped and the transaction's result stays as
        // it was.
        if (outputLength) {
            t->result = std::move(plain);
            *outputLength = static_cast<LONG>(t->result.size());
        }
        return TRUE;
    } catch (const CCryptException& e) {
        return Record(*t->context, e);
    } catch (...) {
        return Record(*t->context, CCryptException("General exception"));
    }
}

BOOL QvSecDecrypt(QVSEC_TRANSACTION handle, const char* message, LONG length, LONG* outputLength) {
    return QvSecDecryptEx(handle, message, length, outputLength, nullptr);
}

// Makes a detached signature, which takes the place of any earlier result in the transaction. The
// caller fetches it through the ordinary commit, using the length reported here.
BOOL QvSecSignEx(QVSEC_TRANSACTION handle, const void* data, LONG length, LONG* signatureLength) {
    CoreTransaction* t = TransactionOf(handle);
    if (!t) return FALSE;
    if (!data || length <= 0) return Record(*t->context, "Invalid input buffer or buffer size.", 87);
    if (!signatureLength) return Record(*t->context, "Invalid sign size pointer.", 87);
    try {
        SetText(t->result, t->context->engine->SignDetached(data, static_cast<std::size_t>(length)));
        *signatureLength = static_cast<LONG>(t->result.size());
        return TRUE;
    } catch (const CCryptException& e) {
        return Record(*t->context, e);
    } catch (...) {
        return Record(*t->context, CCryptException("Unknown exception"));
    }
}

// The data is raw while the signature is Base64 text. Nothing is put in the transaction's result;
// the answer is the return value alone.
BOOL QvSecVerifyEx(QVSEC_TRANSACTION handle, const void* data, LONG length, const char* signature,
                   LONG signatureLength) {
    CoreTransaction* t = TransactionOf(handle);
    if (!t) return FALSE;
    if (!data || length <= 0 || !signature || signatureLength <= 0)
        return Record(*t->context, "Invalid input or sign buffer or size.", 87);
    try {
        t->context->engine->VerifyDetached(data, static_cast<std::size_t>(length),
                                           Decoded(signature, signatureLength));
        // Reached when the signature and its chain have passed; what remains is whether the signer
        // is the expected peer.
        return SignerAccepted(*t) ? TRUE : FALSE;
    } catch (const CCryptException& e) {
        return Record(*t->context, e);
    } catch (...) {
        return Record(*t->context, CCryptException("General exception"));
    }
}

BOOL QvSecCommitTransactEx(QVSEC_TRANSACTION handle, void* output, LONG* outputLength, void*,
                           LONG* signatureLength) {
    CoreTransaction* t = TransactionOf(handle);
    // A buffer that is too small fails before anything changes. With a result of 500 and a buffer
    // of 400 the transaction stays open, and the caller can commit again with a larger one.
    if (!t || !output || !outputLength || *outputLength < static_cast<LONG>(t->result.size())) return FALSE;
    // Taken out of the registry before the copy and the delete, so a second commit or abort with
    // the same handle fails here instead of freeing the object twice.
    if (!g_handles.transactions.Remove(handle)) return FALSE;
    if (signatureLength) *signatureLength = 0;
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!t->result.empty()) std::memcpy(output, t->result.data(), t->result.size());
    *outputLength = static_cast<LONG>(t->result.size());
    delete t;
    return TRUE;
}

BOOL QvSecCommitTransact(QVSEC_TRANSACTION handle, void* output, LONG* outputLength) {
    return QvSecCommitTransactEx(handle, output, outputLength, nullptr, nullptr);
}

// The handle is cast back and deleted just after the registry has given it up, so an unknown or
// finished handle is never followed.
BOOL QvSecAbortTransactEx(QVSEC_TRANSACTION handle) {
    if (!g_handles.transactions.Remove(handle)) return FALSE;
    delete reinterpret_cast<CoreTransaction*>(handle);
    return TRUE;
}

BOOL QvSecAbortTransact(QVSEC_TRANSACTION handle) { return QvSecAbortTransactEx(handle); }

BOOL QvSecIsPublicInstalled(QVSEC_CONTEXT handle, const char* certificate) {
    CoreContext* context = ContextOf(handle);
    if (!context || !certificate) return FALSE;
    try {
        return context->engine->IsInstalled(ParseCertificateId(certificate)) ? TRUE : FALSE;
    } catch (const CCryptException& e) {
        return Record(*context, e);
    }
}

// Hands out a new reference, which outlives the temporary certificate object and is then the
// caller's to release.
const void* QvFindCertificate(QVSEC_CONTEXT handle, const char* certificate) {
    CoreContext* context = ContextOf(handle);
    if (!context || !certificate) return nullptr;
    try {
        return context->engine->Find(ParseCertificateId(certificate)).NewReference();
    } catch (const CCryptException& e) {
        Record(*context, e);
        return nullptr;
    }
}

BOOL QvSecInstallPublic(QVSEC_CONTEXT handle, const char* store, const void* data, LONG length) {
    CoreContext* context = ContextOf(handle);
    if (!context || !store || !data || length < 1) return FALSE;
    try {
        // Whatever store is named, a public certificate goes among the peers and never among the
        // trust anchors.
        return context->engine->InstallPublic(data, static_cast<std::size_t>(length)) ? TRUE : FALSE;
    } catch (const CCryptException& e) {
        return Record(*context, e);
    }
}

// Gives the own certificate, without its key, as Base64 text. The buffer has no terminator, so the
// length is needed to read it, and it is released with PublicFree.
BOOL QvSecGetPrivateCertificate(QVSEC_CONTEXT handle, char** buffer, LONG* length) {
    CoreContext* context = ContextOf(handle);
    if (!context || !buffer || !length) return FALSE;
    *length = 0;
    *buffer = nullptr;
    const platform::crypto::Certificate& own = context->engine->OwnCertificate();
    if (!own) return FALSE;
    const std::vector<BYTE> der = own.Encoded();
    const std::string text = platform::crypto::Base64Encode(der.data(), der.size());
    *buffer = Allocated(text, false);
    if (!*buffer) return FALSE;
    *length = static_cast<LONG>(text.size());
    return TRUE;
}

// No sizes are passed in, so both buffers must have room for 260 characters.
BOOL QvSecConfigPrivate(char* store, char* ownCertificate) {
    if (!store || !ownCertificate) return FALSE;
    return ConfigPrivate(store, kIdentifierBuffer, ownCertificate, kIdentifierBuffer);
}

// Store and peer are the buffers here and need 260 characters each. The own certificate is input
// and may be null, which counts as empty.
BOOL QvSecConfigPublic(char* store, const char* ownCertificate, char* peerCertificate) {
    if (!store || !peerCertificate) return FALSE;
    return ConfigPublic(store, kIdentifierBuffer, ownCertificate ? ownCertificate : "", peerCertificate,
                        kIdentifierBuffer);
}

// Opens a message in a context and transaction made for this one call and compares the plain
// length with the expected one. The result is 0 for a match, 1 without a context, 2 without a
// transaction, 3 when decoding fails and 4 when lengths differ: 98 bytes where 100 were expected
// gives 4. The content itself is not compared.
LONG PublicCheck(const char* store, const char* peerCertificate, INT_PTR, const char* message, LONG length,
                 INT_PTR, LONG plainLength, LONG* zero, INT_PTR) {
    if (zero) *zero = 0;
    LONG result = 0;
    QVSEC_CONTEXT context = QvSecOpenContextUnpersonal(store, 2);
    QVSEC_TRANSACTION transaction = context ? QvSecBeginTransactEx(context, peerCertificate) : nullptr;
    LONG plain = 0;
    if (!context)
        result = 1;
    else if (!transaction)
        result = 2;
    else if (!QvSecDecryptEx(transaction, message, length, &plain, nullptr))
        result = 3;
    else if (plain != plainLength)
        result = 4;
    // Must come before the clean-up below, because the error of a failed decoding lives in the
    // context and goes away with it.
    if (result) {
        std::lock_guard<std::mutex> lock(g_publicLock);
        if (result == 4) {
            g_publicError = CCryptException("Plain messages sizes is not equal.", 13);
        } else {
            LONG code = 0;
            const char* text = nullptr;
            const char* what = QvSecGetLastContextError(context, &code, &text);
            g_publicError = CCryptException(what ? what : "", static_cast<DWORD>(code));
        }
    }
    // The transaction goes first because it points at the context. It is aborted, not committed,
    // since the plain data is not handed out.
    if (transaction) QvSecAbortTransactEx(transaction);
    if (context) QvSecCloseContext(context);
    return result;
}

// The lock covers this call alone. The returned texts belong to the global error and hold until
// the next failed PublicCheck replaces it. Either output may be null.
const char* GetPublicError(LONG* code, const char** systemText) {
    std::lock_guard<std::mutex> lock(g_publicLock);
    if (code) *code = static_cast<LONG>(g_publicError.Code());
    if (systemText) *systemText = g_publicError.SystemText().c_str();
    return g_publicError.Message().c_str();
}

// Takes the address of the caller's pointer so that it can be cleared. A second call then frees
// null, which does nothing.
void PublicFree(char** buffer) {
    if (!buffer) return;
    std::free(*buffer);
    *buffer = nullptr;
}

// Returns 0 on success and 1 on any failure, with the description null in that case. It needs no
// context, because DescribeMessage just reads the message's structure.
LONG PublicGetEncodedMsgInfo(const char* message, LONG length, char** description) {
    if (!description) return 1;
    *description = nullptr;
    if (!message || length <= 0) return 1;
    std::vector<std::pair<std::string, std::string>> lines;
    if (!DescribeMessage(Decoded(message, length), lines)) return 1;
    std::string text;
    // One "name:value" line for each entry, so a signed message starts with "Type:SIGNED".
    for (const auto& [name, value] : lines) text += name + ":" + value + "\n";
    *description = Allocated(text, true);
    return *description ? 0 : 1;
}

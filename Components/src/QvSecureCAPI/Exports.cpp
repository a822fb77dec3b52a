// The provider's 16 exports: handles checked against their registries, the records freed, and every
// outcome kept in the error record.
#include <cstring>
#include <new>

#include "QvSecureCAPI/internal.h"
#include "platform/crypto/HandleRegistry.h"
#include "terminal/protocol/security/SecInterface.h"

namespace {

// Before the registries: OpenSSL's clean-up at exit must come after what they still hold is freed.
const bool g_engineLoaded = platform::gost::LoadEngine();

// A handle given out by the exports is the address of a heap record entered here, so a lookup must
// come before any cast back to a pointer. A transaction is taken out before its record is deleted,
// which makes a second commit or abort of the same handle end in "Bad transact" instead of a use
// of freed memory.
platform::crypto::ProviderHandles<CapiContext, CapiTransaction> g_handles;

// The plain exports forward to their Ex forms, so a bad handle given to QvSecEncrypt is recorded
// under "QvSecEncryptEx".
CapiTransaction* TransactionOf(QVSEC_TRANSACTION handle, const char* name) {
    CapiTransaction* t = g_handles.transactions.Find(handle);
    if (!t) RecordError(-1, name, "Bad transact");
    return t;
}

}  // namespace

LONG QvSecSystemType() { return 66; }

LONG QvSecGetLastError() { return LastErrorCode(); }

const char* QvSecErrorString(LONG code) { return ErrorText(code); }

bool QvSecConfigure(const char*, const char*) {
    RecordError(-1, "QvSecConfigure", "function not supported");
    return false;
}

// The first argument is ignored. A success leaves the error record as it was, so the returned
// handle, not QvSecGetLastError, tells the outcome.
QVSEC_CONTEXT QvSecOpenContext(const char*, const char* ownCertificate) {
    std::unique_ptr<CapiContext> context = OpenContext(ownCertificate);
    if (!context) return nullptr;
    // Entered while the unique_ptr still owns the context; release() then leaves the record to the
    // registry's handle.
    g_handles.contexts.Add(context.get());
    return reinterpret_cast<QVSEC_CONTEXT>(context.release());
}

BOOL QvSecCloseContext(QVSEC_CONTEXT handle) {
    if (!g_handles.CloseContext(handle)) {
        RecordError(-1, "QvSecCloseContext");
        return FALSE;
    }
    RecordError(0, "QvSecCloseContext");
    return TRUE;
}

// The peer's name is merely stored here. It is looked up when a packet is verified, so an unknown
// peer shows up in QvSecDecryptEx, not at the start.
QVSEC_TRANSACTION QvSecBeginTransactEx(QVSEC_CONTEXT handle, const char* peerCertificate) {
    CapiContext* context = g_handles.contexts.Find(handle);
    if (!context) {
        RecordError(-1, "QvSecBeginTransactEx", "Bad context");
        return nullptr;
    }
    auto* t = new (std::nothrow) CapiTransaction{context, {}, {}, {}};
    if (!t) {
        RecordError(-1, "QvSecBeginTransactEx", "error creating thransact context");
        return nullptr;
    }
    // The braces above zero the whole array and at most 259 bytes are copied, so the last byte
    // stays the terminator.
    if (peerCertificate) std::strncpy(t->peer, peerCertificate, kPeerSize - 1);
    g_handles.transactions.Add(t);
    return reinterpret_cast<QVSEC_TRANSACTION>(t);
}

QVSEC_TRANSACTION QvSecBeginTransact(QVSEC_CONTEXT handle, const char* peerCertificate) {
    return QvSecBeginTransactEx(handle, peerCertificate);
}

// The && keeps SignPacket from running on a null transaction; whichever of the two fails has
// already recorded the reason.
BOOL QvSecEncryptEx(QVSEC_TRANSACTION handle, const void* data, LONG length, LONG* outputLength,
                    LONG* signatureLength) {
    CapiTransaction* t = TransactionOf(handle, "QvSecEncryptEx");
    return t && SignPacket(*t, data, length, outputLength, signatureLength) ? TRUE : FALSE;
}

BOOL QvSecEncrypt(QVSEC_TRANSACTION handle, const void* data, LONG length, LONG* outputLength) {
    return QvSecEncryptEx(handle, data, length, outputLength, nullptr);
}

BOOL QvSecDecryptEx(QVSEC_TRANSACTION handle, const char* message, LONG length, LONG* outputLength,
                    LONG* signatureLength) {
    CapiTransaction* t = TransactionOf(handle, "QvSecDecryptEx");
    return t && VerifyPacket(*t, message, length, outputLength, signatureLength) ? TRUE : FALSE;
}

BOOL QvSecDecrypt(QVSEC_TRANSACTION handle, const char* message, LONG length, LONG* outputLength) {
    return QvSecDecryptEx(handle, message, length, outputLength, nullptr);
}

BOOL QvSecCommitTransactEx(QVSEC_TRANSACTION handle, void* output, LONG* outputLength, void* signature,
                           LONG* signatureLength) {
    CapiTransaction* t = TransactionOf(handle, "QvSecCommitTransactEx");
    // A refused copy leaves the transaction registered, so the caller can commit again with larger
    // buffers or abort it.
    if (!t || !CopyResults(*t, output, outputLength, signature, signatureLength)) return FALSE;
    g_handles.transactions.Remove(handle);
    delete t;
    RecordError(0, "QvSecCommitTransactEx");
    return TRUE;
}

BOOL QvSecCommitTransact(QVSEC_TRANSACTION handle, void* output, LONG* outputLength) {
    return QvSecCommitTransactEx(handle, output, outputLength, nullptr, nullptr);
}

BOOL QvSecAbortTransactEx(QVSEC_TRANSACTION handle) {
    // Removal doubles as the check of the handle: the cast and the delete below are reached just
    // for a pointer that was registered.
    if (!g_handles.transactions.Remove(handle)) {
        RecordError(-1, "QvSecAbortTransactEx", "Bad transact");
        return FALSE;
    }
    delete reinterpret_cast<CapiTransaction*>(handle);
    RecordError(0, "QvSecAbortTransactEx");
    return TRUE;
}

BOOL QvSecAbortTransact(QVSEC_TRANSACTION handle) { return QvSecAbortTransactEx(handle); }

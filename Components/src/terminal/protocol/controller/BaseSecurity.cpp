/*
 * Encrypts, decrypts and signs data through a security provider library loaded at run time. The
 * constructor loads the library, opens a context, looks up the certificate's end where it can and
 * proves the setup with a trial encryption, so an object that exists has a working context.
 * Encrypt, Decrypt and Sign then share one path: begin a transaction, run the operation to learn
 * the result sizes, size the buffers, commit to fill them, and trim them to what was written.
 * Failures surface as Win32::CException, with the provider's error text read before the
 * transaction is aborted.
 */
#include "terminal/protocol/controller/BaseSecurity.h"

#include <cstdio>

#include "terminal/foundation/Exception.h"
#include "terminal/protocol/comm/SSLLibrary.h"

namespace QvController {
namespace {

constexpr const char* kConstructPlace = "CBaseSecurity::CBaseSecurity";
constexpr const char* kEncryptPlace = "CBaseSecurity::Encrypt";
constexpr const char* kDecryptPlace = "CBaseSecurity::Decrypt";
constexpr const char* kSignPlace = "CBaseSecurity::Sign";

// A calendar time in UTC as seconds since the epoch; -1 for a time that is not one.
std::time_t UtcSeconds(const SYSTEMTIME& t) {
    // timegm would quietly normalise such values, turning month 13 of 2024 into January 2025, so
    // they are refused here. An all-zero SYSTEMTIME has month 0 and gives -1 too.
    if (t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 || t.wDay > 31) return -1;
    std::tm parts{};
    // std::tm counts years from 1900 and months from 0, so December 2024 is stored as 124 and 11.
    parts.tm_year = t.wYear - 1900;
    parts.tm_mon = t.wMonth - 1;
    parts.tm_mday = t.wDay;
    parts.tm_hour = t.wHour;
    parts.tm_min = t.wMinute;
    parts.tm_sec = t.wSecond;
    // timegm reads the fields as UTC; mktime would shift the result by the machine's time zone.
    return ::timegm(&parts);
}

// The commit tells the lengths it wrote; a provider that does not write them back leaves the sizes.
void TrimTo(std::vector<BYTE>& buffer, LONG written) {
    // The buffer only ever shrinks: of 100 bytes, a written length of 80 leaves 80, while 100, 120
    // or -1 leave all 100. A written length of 0 empties it, which the constructor's trial
    // encryption treats as a failure.
    if (written >= 0 && static_cast<std::size_t>(written) < buffer.size())
        buffer.resize(static_cast<std::size_t>(written));
}

}  // namespace

CBaseSecurity::CBaseSecurity(const char* libraryName, const char* storeSpec, const char* privateName,
                             const char* publicName)
    : m_libraryName(libraryName ? libraryName : ""),
      m_storeSpec(storeSpec ? storeSpec : ""),
      m_privateName(privateName ? privateName : ""),
      m_publicName(publicName ? publicName : "") {
    try {
        // Whatever the loader throws is replaced by a Win32::CException with a fixed text, so
        // callers have one exception type to handle.
        m_library = std::make_unique<QvSec::CSecLibrary>(m_libraryName.c_str());
    } catch (...) {
        throw Win32::CException(kConstructPlace, "Ошибка загрузки библиотеки безопасности");
    }
    // This reference points into m_library and dies with Release, so nothing may use it
    // afterwards. The signing, certificate-validity and context-error entries are not in the list
    // below; each is tested where it is called.
    const QvSec::CSecLibrary& lib = *m_library;
    // A provider without one of the calls every context needs is refused as one that did not load.
    if (!lib.QvSecSystemType || !lib.QvSecGetLastError || !lib.QvSecErrorString || !lib.QvSecOpenContext ||
        !lib.QvSecCloseContext || !lib.QvSecBeginTransactEx || !lib.QvSecEncryptEx || !lib.QvSecDecryptEx ||
        !lib.QvSecCommitTransactEx || !lib.QvSecAbortTransactEx) {
        Release();
        throw Win32::CException(kConstructPlace, "Ошибка загрузки библиотеки безопасности");
    }
    m_systemType = lib.QvSecSystemType();
    m_context = lib.QvSecOpenContext(m_storeSpec.c_str(), m_privateName.c_str());
    if (!m_context) {
        std::string message;
        // The text has to be built before Release, because FormatError calls into the library that
        // Release unloads.
        FormatError("Ошибка открытия контекста безопасности.", message);
        Release();
        throw Win32::CException(kConstructPlace, message.c_str());
    }
    if (m_systemType == 12) {
        SYSTEMTIME validTo{};
        // validTo starts zeroed, and a year of 0 stands for "end not known" in the steps that
        // follow.
        if (lib.QvSecGetCertificateValidTo) validTo = lib.QvSecGetCertificateValidTo(m_context);
        // QvSecMP tells no end of validity; the certificate its settings name does.
        if (validTo.wYear == 0) QvComm2::FindQvSecMPCertificateEnd(m_storeSpec, m_privateName, validTo);
        const std::time_t end = validTo.wYear == 0 ? -1 : UtcSeconds(validTo);
        if (end != -1) {
            m_expiryKnown = true;
            m_validTo = end;
            // A snapshot taken at construction: 86400 for a certificate with one day left,
            // negative for one already over. The later expiry checks compare m_validTo with the
            // current clock instead.
            m_secondsToExpiry = static_cast<LONG>(end - std::time(nullptr));
        }
    }
    try {
        std::vector<BYTE> scratch;
        // Encrypt checks the expiry first, so an expired certificate already fails construction
        // here. That works only because the block above has set m_validTo before this call.
        Encrypt("test", 4, scratch, nullptr);
        // The thrown int lands in the catch-all below and becomes the general test message, while
        // an exception from Encrypt keeps its own text.
        if (scratch.empty()) throw 0;
    } catch (const Win32::CException&) {
        // The destructor does not run for an object whose constructor throws, so the open context
        // has to be closed by hand on this path.
        Release();
        throw;
    } catch (...) {
        Release();
        throw Win32::CException(kConstructPlace, "Ошибка тестирования системы безопасности.");
    }
}

CBaseSecurity::~CBaseSecurity() { Release(); }

void CBaseSecurity::Release() {
    // The context is closed while the library is still loaded, since the closing function lives in
    // it. Nulling m_context makes a repeated call skip this step.
    if (m_context && m_library && m_library->QvSecCloseContext) m_library->QvSecCloseContext(m_context);
    m_context = nullptr;
    m_library.reset();
}

// Builds the message from the provider's last error, so it must run before another provider call,
// such as an abort, can replace that error. Without a library the code is 0 and the provider's
// text is left out.
void CBaseSecurity::FormatError(const char* text, std::string& message) const {
    const QvSec::CSecLibrary* lib = m_library.get();
    const LONG code = lib && lib->QvSecGetLastError ? lib->QvSecGetLastError() : 0;
    const char* providerText = lib && lib->QvSecErrorString ? lib->QvSecErrorString(code) : nullptr;
    message = text ? text : "";
    message += "\r\n";
    if (providerText && *providerText) {
        message += providerText;
        message += "\r\n";
    }
    char line[64];
    // With a library named "prov" and code 5 the finished line reads "[prov : 5]". The name is
    // joined outside the fixed buffer, so its length does not matter; only the number has to fit.
    std::snprintf(line, sizeof line, " : %d]\r\n", static_cast<int>(code));
    message += "[" + m_libraryName + line;
    // This part needs an open context, so it is skipped when opening the context is what failed.
    if (m_context && lib && lib->QvSecGetLastContextError) {
        LONG contextCode = 0;
        const char* details = nullptr;
        if (const char* contextText = lib->QvSecGetLastContextError(m_context, &contextCode, &details)) {
            std::snprintf(line, sizeof line, "[%d]\r\n", static_cast<int>(contextCode));
            message += "Ошибка контекста:";
            message += line;
            message += contextText;
            message += "\r\n";
            if (details) message += details;
        }
    }
}

// Never returns, and callers rely on that. It suits only failures before a transaction exists,
// because it aborts nothing; later failures format, abort and throw on their own.
void CBaseSecurity::Fail(const char* place, const char* text) const {
    std::string message;
    FormatError(text, message);
    throw Win32::CException(place, message.c_str());
}

// Signing with a certificate whose time is over would only be refused by the server.
void CBaseSecurity::RefuseWhenExpired(const char* place) const {
    // An unknown expiry lets the operation proceed. The end second itself counts as expired: with
    // m_validTo at 1000, a clock of 999 passes and 1000 is refused.
    if (!m_expiryKnown || std::time(nullptr) < m_validTo) return;
    std::tm end{};
    ::gmtime_r(&m_validTo, &end);
    char text[160];
    std::snprintf(text, sizeof text, "Срок действия сертификата истек %02d.%02d.%04d %02d:%02d:%02d UTC.",
                  end.tm_mday, end.tm_mon + 1, end.tm_year + 1900, end.tm_hour, end.tm_min, end.tm_sec);
    throw Win32::CException(place, text);
}

// Passing null for signature does not stop the provider from making one; it goes to a local buffer
// and is dropped. When the provider reports no signature, the caller's vector is left as it was.
void CBaseSecurity::Encrypt(const void* data, LONG length, std::vector<BYTE>& output,
                            std::vector<BYTE>* signature) {
    // Checked before the transaction begins, so a refusal leaves nothing to abort.
    RefuseWhenExpired(kEncryptPlace);
    const QvSec::CSecLibrary& lib = *m_library;
    QVSEC_TRANSACTION transaction = lib.QvSecBeginTransactEx(m_context, m_publicName.c_str());
    if (!transaction)
        Fail(kEncryptPlace,
             "Ошибка подготовки кодирования. Проверьте имя пользователя ключа и имя сервера безопасности");
    LONG outputLength = 0, signatureLength = 0;
    // This call reports only the sizes; the bytes arrive with the commit. A reported output length
    // of 0 counts as a failure even if the call itself succeeded.
    if (!lib.QvSecEncryptEx(transaction, data, length, &outputLength, &signatureLength) ||
        outputLength <= 0) {
        std::string message;
        FormatError("Ошибка кодирования.", message);
        lib.QvSecAbortTransactEx(transaction);
        throw Win32::CException(kEncryptPlace, message.c_str());
    }
    output.resize(static_cast<std::size_t>(outputLength));
    std::vector<BYTE> scratch;
    std::vector<BYTE>& signatureBuffer = signature ? *signature : scratch;
    if (signatureLength > 0) signatureBuffer.resize(static_cast<std::size_t>(signatureLength));
    // The lengths go in as buffer sizes and may come back smaller, which is why both buffers are
    // trimmed afterwards. The output has already been resized here, so after a failed commit it no
    // longer holds what the caller passed in.
    if (!lib.QvSecCommitTransactEx(transaction, output.data(), &outputLength,
                                   signatureLength > 0 ? signatureBuffer.data() : nullptr,
                                   signatureLength > 0 ? &signatureLength : nullptr)) {
        std::string message;
        FormatError("Ошибка взятия результатов кодирования.", message);
        // The providers keep a transaction whose commit failed.
        lib.QvSecAbortTransactEx(transaction);
        throw Win32::CException(kEncryptPlace, message.c_str());
    }
    TrimTo(output, outputLength);
    if (signatureLength > 0) TrimTo(signatureBuffer, signatureLength);
}

// Unlike Encrypt and Sign, this does not look at the certificate's end, so data can still be
// decrypted after that date.
void CBaseSecurity::Decrypt(const void* data, LONG length, std::vector<BYTE>& output,
                            std::vector<BYTE>* signature) {
    const QvSec::CSecLibrary& lib = *m_library;
    QVSEC_TRANSACTION transaction = lib.QvSecBeginTransactEx(m_context, m_publicName.c_str());
    if (!transaction) Fail(kDecryptPlace, "Ошибка подготовки декодирования.");
    LONG outputLength = 0, signatureLength = 0;
    if (!lib.QvSecDecryptEx(transaction, static_cast<const char*>(data), length, &outputLength,
                            &signatureLength) ||
        outputLength <= 0) {
        std::string message;
        FormatError("Ошибка декодирования.", message);
        lib.QvSecAbortTransactEx(transaction);
        throw Win32::CException(kDecryptPlace, message.c_str());
    }
    output.resize(static_cast<std::size_t>(outputLength));
    // The signature is fetched only if the caller gave a vector and the provider reported a
    // length; otherwise the commit receives null for both signature arguments, with no local
    // buffer as in Encrypt.
    const bool withSignature = signature && signatureLength > 0;
    if (withSignature) signature->resize(static_cast<std::size_t>(signatureLength));
    if (!lib.QvSecCommitTransactEx(transaction, output.data(), &outputLength,
                                   withSignature ? signature->data() : nullptr,
                                   withSignature ? &signatureLength : nullptr)) {
        std::string message;
        FormatError("Ошибка взятия результатов декодирования.", message);
        lib.QvSecAbortTransactEx(transaction);
        throw Win32::CException(kDecryptPlace, message.c_str());
    }
    TrimTo(output, outputLength);
    if (withSignature) TrimTo(*signature, signatureLength);
}

// Produces only a signature. With a null vector the signing still runs, so errors are still
// raised, but the result is dropped.
void CBaseSecurity::Sign(const void* data, LONG length, std::vector<BYTE>* signature) {
    RefuseWhenExpired(kSignPlace);
    const QvSec::CSecLibrary& lib = *m_library;
    QVSEC_TRANSACTION transaction = lib.QvSecBeginTransactEx(m_context, m_publicName.c_str());
    if (!transaction) Fail(kSignPlace, "Ошибка подготовки кодирования.");
    LONG signatureLength = 0;
    // The signing entry is optional in a provider, so it is tested here; a provider without it
    // ends in the same abort and exception as a failed call.
    if (!lib.QvSecSignEx || !lib.QvSecSignEx(transaction, data, length, &signatureLength) ||
        signatureLength <= 0) {
        std::string message;
        FormatError("Ошибка кодирования.", message);
        lib.QvSecAbortTransactEx(transaction);
        // The place name differs from the one used after a failed commit, which tells the two
        // stages apart in a report.
        throw Win32::CException("CBaseSecurity::SignEx", message.c_str());
    }
    std::vector<BYTE> scratch;
    std::vector<BYTE>& buffer = signature ? *signature : scratch;
    buffer.resize(static_cast<std::size_t>(signatureLength));
    // The signature is the transaction's sole result here, so it takes the output arguments and
    // the signature arguments stay null.
    if (!lib.QvSecCommitTransactEx(transaction, buffer.data(), &signatureLength, nullptr, nullptr)) {
        std::string message;
        FormatError("Ошибка взятия результатов кодирования.", message);
        lib.QvSecAbortTransactEx(transaction);
        throw Win32::CException(kSignPlace, message.c_str());
    }
    TrimTo(buffer, signatureLength);
}

}  // namespace QvController

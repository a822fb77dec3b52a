#pragma once
// The exported interface of the security providers: every entry point a provider may export, as the
// terminal binds and calls it. A provider defines the ones it supports with these declarations and
// exports nothing else; every entry point is optional and every caller tests it before the call.
//
// Texts are NUL-terminated CP1251. Handles and pointers are pointer-wide; lengths and codes are 32-bit.
// A boolean result is 1 for success and 0 for failure, except the configuration calls' `bool`.
// Output of encrypting and signing is base64 text (standard alphabet, "=" padding, no line breaks,
// no terminating zero); the results of a transaction are copied out by the commit into the caller's
// buffers, whose sizes go in and whose written lengths come out through the length pointers.
// A buffer that a provider allocates is released with that provider's PublicFree, never otherwise.

#include "platform/kernel/Types.h"

#define QVSEC_API extern "C" __attribute__((visibility("default")))

// Opaque handles owned by the provider; null is none.
typedef struct QvSecContextTag* QVSEC_CONTEXT;
typedef struct QvSecTransactionTag* QVSEC_TRANSACTION;

// The provider and its errors.
QVSEC_API LONG QvSecSystemType();
QVSEC_API LONG QvSecGetLastError();
// Valid until the next call; null when the provider has no text for the code.
QVSEC_API const char* QvSecErrorString(LONG code);

// Configuration, outside any context. The identifier buffers hold at least 260 bytes.
QVSEC_API bool QvSecConfigure(const char* store, const char* certificate);
QVSEC_API bool QvSecConfigureSSL(const char* store, const char* certificate);
QVSEC_API BOOL QvSecConfigPrivate(char* store, char* ownCertificate);
QVSEC_API BOOL QvSecConfigPublic(char* store, const char* ownCertificate, char* peerCertificate);

// Contexts.
QVSEC_API QVSEC_CONTEXT QvSecOpenContext(const char* store, const char* ownCertificate);
QVSEC_API QVSEC_CONTEXT QvSecOpenContextOptions(const char* store, const char* ownCertificate, LONG options);
QVSEC_API QVSEC_CONTEXT QvSecOpenContextUnpersonal(const char* store, LONG revocationMode);
QVSEC_API BOOL QvSecCertAndPSEPrivateKeyMatch(const char* store, const char* ownCertificate);
QVSEC_API BOOL QvSecCloseContext(QVSEC_CONTEXT context);
QVSEC_API BOOL QvSecReopenPublicStores(QVSEC_CONTEXT context);
// The context's last error message or null; the code and the system's text (0 and null first).
// The texts stay valid until the next call on the context.
QVSEC_API const char* QvSecGetLastContextError(QVSEC_CONTEXT context, LONG* code, const char** systemText);

// Transactions: begin, one operation, then commit or abort.
QVSEC_API QVSEC_TRANSACTION QvSecBeginTransactEx(QVSEC_CONTEXT context, const char* peerCertificate);
QVSEC_API QVSEC_TRANSACTION QvSecBeginTransact(QVSEC_CONTEXT context, const char* peerCertificate);
QVSEC_API BOOL QvSecEncryptEx(QVSEC_TRANSACTION transaction, const void* data, LONG length,
                              LONG* outputLength, LONG* signatureLength);
QVSEC_API BOOL QvSecEncrypt(QVSEC_TRANSACTION transaction, const void* data, LONG length, LONG* outputLength);
QVSEC_API BOOL QvSecDecryptEx(QVSEC_TRANSACTION transaction, const char* message, LONG length,
                              LONG* outputLength, LONG* signatureLength);
QVSEC_API BOOL QvSecDecrypt(QVSEC_TRANSACTION transaction, const char* message, LONG length,
                            LONG* outputLength);
QVSEC_API BOOL QvSecSignEx(QVSEC_TRANSACTION transaction, const void* data, LONG length,
                           LONG* signatureLength);
QVSEC_API BOOL QvSecVerifyEx(QVSEC_TRANSACTION transaction, const void* data, LONG length,
                             const char* signature, LONG signatureLength);
QVSEC_API BOOL QvSecCommitTransactEx(QVSEC_TRANSACTION transaction, void* output, LONG* outputLength,
                                     void* signature, LONG* signatureLength);
QVSEC_API BOOL QvSecCommitTransact(QVSEC_TRANSACTION transaction, void* output, LONG* outputLength);
QVSEC_API BOOL QvSecAbortTransactEx(QVSEC_TRANSACTION transaction);
QVSEC_API BOOL QvSecAbortTransact(QVSEC_TRANSACTION transaction);

// Certificates of a context.
QVSEC_API BOOL QvSecIsPublicInstalled(QVSEC_CONTEXT context, const char* certificate);
// The certificate object of the platform's certificate layer, released there; null when not found.
QVSEC_API const void* QvFindCertificate(QVSEC_CONTEXT context, const char* certificate);
QVSEC_API BOOL QvSecInstallPublic(QVSEC_CONTEXT context, const char* store, const void* data, LONG length);
QVSEC_API BOOL QvSecInstallPublicFile(QVSEC_CONTEXT context, const char* name, const void* data, LONG length);
QVSEC_API BOOL QvNgInstallCertificate(QVSEC_CONTEXT context, const void* data, LONG length);
// Provider-allocated buffers, released with PublicFree.
QVSEC_API BOOL QvSecGetPrivateCertificate(QVSEC_CONTEXT context, char** buffer, LONG* length);
QVSEC_API BOOL QvSecGetPrivateCertificateBuffer(QVSEC_CONTEXT context, char** buffer, LONG* length);
QVSEC_API BOOL QvSecGetCACertificateBuffer(QVSEC_CONTEXT context, char** buffer, LONG* length);
QVSEC_API BOOL QvSecGetPrivateKeyBuffer(QVSEC_CONTEXT context, char** buffer, LONG* length);
QVSEC_API BOOL QvSecGetCertificatePublicKeyBuffer(QVSEC_CONTEXT context, char** buffer, LONG* length);
QVSEC_API BOOL QvSecGetCertificateSignatureAlgorithm(QVSEC_CONTEXT context, char** buffer, LONG* length);
QVSEC_API SYSTEMTIME QvSecGetCertificateValidTo(QVSEC_CONTEXT context);
QVSEC_API SYSTEMTIME QvSecGetCRLNextUpdate(QVSEC_CONTEXT context);
QVSEC_API BOOL QvSecSetTokenPassword(const char* password);
QVSEC_API BOOL QvSecSetKeyPassword(const char* password);

// Stand-alone checks and the provider's buffers.
// 0 checked; 1 context not opened; 2 transaction not begun; 3 not decrypted or not verified; 4 the
// plain length differs. `zero` receives 0; the three INT_PTR arguments are ignored.
QVSEC_API LONG PublicCheck(const char* store, const char* peerCertificate, INT_PTR, const char* message,
                           LONG length, INT_PTR, LONG plainLength, LONG* zero, INT_PTR);
QVSEC_API const char* GetPublicError(LONG* code, const char** systemText);
// Frees the buffer and clears the pointer; a null pointer changes nothing.
QVSEC_API void PublicFree(char** buffer);
// 0 described, 1 not; the description is released with PublicFree.
QVSEC_API LONG PublicGetEncodedMsgInfo(const char* message, LONG length, char** description);
QVSEC_API BOOL QvNgVerifyEx(QVSEC_TRANSACTION transaction, const void* data, LONG length,
                            const char* signature, LONG signatureLength);

// XML signing: no provider of this system supports it; the arguments are the provider's.
QVSEC_API BOOL QvSecXmlSign(INT_PTR, INT_PTR, INT_PTR, INT_PTR, INT_PTR, INT_PTR);
QVSEC_API BOOL QvSecXmlVerify(INT_PTR, INT_PTR, INT_PTR, INT_PTR, INT_PTR, INT_PTR, INT_PTR);
QVSEC_API BOOL QvSecXmlFree(INT_PTR);
QVSEC_API BOOL XmlRaw_CheckSign(const char* xml, LONG length);
QVSEC_API BOOL XmlRaw_CheckSignedDocument(const char* xml, LONG length);
QVSEC_API BOOL XmlRaw_CreateSign(QVSEC_CONTEXT context, const char* xml, LONG length, char** signedXml,
                                 LONG* signedLength);
QVSEC_API void XmlRaw_FreeSign(char** signedXml);

// Stand-ins for QvSSLPro.so that the binding must judge by their exports alone: built once without
// QvSSLHaveReadData (STUB_WITHOUT_READ_DATA) and once without the three password setters
// (STUB_WITHOUT_PASSWORDS). Every call fails.

#include "QvSSLPro/QvSSLPro.h"

QVSSL_API int QvSSLInit(const char*) { return 0; }
QVSSL_API int QvSSLGetLastError() { return QVSSL_E_NOT_INITIALISED; }
QVSSL_API const char* QvSSLErrorString(int) { return "stub"; }
QVSSL_API std::uint32_t QvSSLOpenSSLContext(const char*) { return 0; }
QVSSL_API int QvSSLCloseSSLContext(std::uint32_t) { return QVSSL_FAILED; }
QVSSL_API std::uint32_t QvSSLOpenSSLSessionContext(std::uint32_t) { return 0; }
QVSSL_API int QvSSLCloseSSLSessionContext(std::uint32_t) { return QVSSL_FAILED; }
QVSSL_API int QvSSLHandshake(std::uint32_t, char*, int, int*) { return QVSSL_FAILED; }
QVSSL_API int QvSSLWrite(std::uint32_t, const char*, int, char*, int*) { return QVSSL_FAILED; }
QVSSL_API int QvSSLRead(std::uint32_t, const char*, int, char*, int*) { return QVSSL_FAILED; }
#ifndef STUB_WITHOUT_READ_DATA
QVSSL_API int QvSSLHaveReadData(std::uint32_t) { return 0; }
#endif
#ifndef STUB_WITHOUT_PASSWORDS
QVSSL_API int QvSSL_SetKeyPassword(const char*) { return 0; }
QVSSL_API int QvSSL_SetTokenPassword(const char*) { return 0; }
QVSSL_API int QvSSL_SetPSEPassword(const char*) { return 0; }
#endif

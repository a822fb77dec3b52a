#pragma once
// The provider's result codes: an error class in the high 16 bits and a detail in the low 16 bits;
// the detail is a MessagePro-S code (platform/gost/KeySet.h) or one of the provider's own below.

#include <string>

#include "platform/kernel/Types.h"

constexpr DWORD kClassLibrary = 0;
constexpr DWORD kClassInit = 1;
constexpr DWORD kClassVerify = 6;
constexpr DWORD kClassCall = 8;
constexpr DWORD kClassInstall = 9;

constexpr DWORD MpCode(DWORD errorClass, DWORD detail) { return errorClass << 16 | detail; }

constexpr DWORD kMpBadStoreChoice = MpCode(kClassInit, 5000);
constexpr DWORD kMpRegistryNotRead = MpCode(kClassInit, 5002);
constexpr DWORD kMpNoKeyFolder = MpCode(kClassInit, 5003);
constexpr DWORD kMpNoCaCertificate = MpCode(kClassInit, 5004);
constexpr DWORD kMpNoCertificates = MpCode(kClassInit, 5005);
constexpr DWORD kMpOpenException = MpCode(kClassInit, 0);
constexpr DWORD kMpBadArguments = MpCode(kClassCall, 5007);
constexpr DWORD kMpNotSupported = MpCode(kClassCall, 5008);
constexpr DWORD kMpCertificateFileNotMade = MpCode(kClassInstall, 5009);
constexpr DWORD kMpCertificateFileNotWritten = MpCode(kClassInstall, 5010);
// A packet that is no base64 text, or shorter than its lengths: input that could not be read.
constexpr DWORD kMpBadPacket = MpCode(kClassVerify, 112);

// The text of a code as QvSecErrorString gives it.
std::string ErrorText(DWORD code);

// The provider's last code, one for the process.
void SetLastCode(DWORD code);
DWORD LastCode();

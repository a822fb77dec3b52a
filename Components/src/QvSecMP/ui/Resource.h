#pragma once
// The provider's dialogs: their numbers, controls and texts.

#include "platform/kernel/Types.h"

constexpr UINT IDD_MP_SETTINGS = 101;
constexpr UINT IDD_KEY_PASSWORD = 110;

constexpr int IDC_KEY_DIR = 1001;
constexpr int IDC_KEY_DIR_BROWSE = 1002;
constexpr int IDC_CA_FILE = 1003;
constexpr int IDC_CA_FILE_BROWSE = 1004;
constexpr int IDC_CERT_FILE = 1005;
constexpr int IDC_CERT_FILE_BROWSE = 1006;
constexpr int IDC_CERT_DIR = 1007;
constexpr int IDC_CERT_DIR_BROWSE = 1008;
constexpr int IDC_CRL_FILE = 1009;
constexpr int IDC_CRL_FILE_BROWSE = 1010;
constexpr int IDC_SIGNED_ONLY_NOTE = 1011;

constexpr int IDC_PASSWORD_KEY_FILE = 1101;
constexpr int IDC_PASSWORD = 1102;

// Registers the templates in the window layer, once.
void RegisterMpTemplates();

extern const char* const kSignedOnlyNote;
extern const char* const kCheckFailedCaption;
extern const char* const kCheckPassedCaption;
extern const char* const kCheckPassedText;
extern const char* const kCrlMissingText;  // a printf format for the path
extern const char* const kKeyFolderTitle;
extern const char* const kCertificateFolderTitle;

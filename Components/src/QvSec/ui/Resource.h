#pragma once
// The provider's dialogs: their numbers and controls.

#include "platform/kernel/Types.h"

constexpr UINT IDD_SERVER_CERTIFICATE = 102;
constexpr UINT IDD_CERTIFICATE_SHEET = 105;

constexpr int IDC_CERT_LIST = 1002;
constexpr int IDC_CERT_NOTE = 1003;
constexpr int IDC_CERT_HEADER = 1004;
// The four page selectors of the sheet, in page order.
constexpr int IDC_CERT_PAGE_FIRST = 1101;
constexpr int ID_APPLY_NOW = 0x3021;

// Registers the templates in the window layer, once.
void RegisterCertSelectTemplates();

extern const char* const kNoCertificateText;
extern const char* const kWarningCaption;
extern const char* const kSignedOnlyNote;

#pragma once
// Identifiers of the foundation's dialogs and controls.

// Crash report dialog
constexpr int IDD_CRASH_REPORT = 648;
constexpr int IDC_CRASH_DETAILS = 1953;
constexpr int IDC_CRASH_SEND_REPORT = 1954;
constexpr int IDC_CRASH_HEADING = 1955;
constexpr int IDC_CRASH_NOTICE = 1962;
constexpr int IDC_CRASH_COMMENT = 1014;
constexpr int IDC_CRASH_APOLOGY = 2138;
constexpr int IDC_CRASH_REQUEST = 2139;
constexpr int IDC_CRASH_COMMENT_LABEL = 2140;

// Message preview dialog
constexpr int IDD_MESSAGE_BODY = 658;
constexpr int IDC_MESSAGE_BODY_TEXT = 1960;
constexpr int IDC_MESSAGE_BODY_OK = 1961;

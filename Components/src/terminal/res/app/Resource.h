#pragma once
// Texts of the application controller and of the records it reads: the first language's table here,
// the second language's in english/.

#include "platform/kernel/Types.h"

// The chosen-markets warning of the operations on market data.
constexpr UINT IDS_MARKET_NOT_CHOSEN = 121;
constexpr UINT IDS_ATTENTION_USER = 122;  // "Внимание, пользователь!"
// The stop-loss and take-profit editors while an external connector is in use.
constexpr UINT IDS_EXTERNAL_CONNECTOR_STOPS = 126;

// "Language" asks for the second language and its library is missing: the first language stays.
constexpr UINT IDS_SECOND_LANGUAGE_MISSING = 48120;
// %s the library's path, %s why it cannot be used.
constexpr UINT IDS_UPDATER_UNUSABLE = 48121;
constexpr UINT IDS_UPDATER_CAPTION = 48122;
// %s the configuration file, %s what was wrong with the entry left out.
constexpr UINT IDS_CONFIG_ENTRY_SKIPPED = 48123;
constexpr UINT IDS_CONFIG_CAPTION = 48124;
// Neither the manual nor the guide is beside the program, and no manual site is set; the guide's path
// follows.
constexpr UINT IDS_MANUAL_SITE_MISSING = 48125;
// The transfer editor's working copy and template ("Ошибка", 40001, is their caption).
constexpr UINT IDS_TRANS_WORKING_COPY_LOST = 40050;
constexpr UINT IDS_TRANS_TEMPLATE_MISSING = 40051;

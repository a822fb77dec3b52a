#pragma once
// The DDE client calls of the live exports: a callback that handles nothing, an asynchronous command
// and a poke of one text item. The helpers answer the library's error code (DMLERR_NO_ERROR when the
// peer took it), which their callers log.

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "platform/dde/Ddeml.h"

HDDEDATA DdeClientCallback(UINT type, UINT format, HCONV conversation, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                           ULONG_PTR data1, ULONG_PTR data2);

// The command and its zero in CF_TEXT, sent without waiting for the peer.
UINT DdeExecuteCommand(DWORD instance, HCONV conversation, const char* command);

// The text and its zero in CF_TEXT to the item; the peer has 3000 ms to acknowledge it.
UINT DdePoke(DWORD instance, HCONV conversation, const char* item, const char* text);
// The same to an item whose name handle the caller keeps.
UINT DdePoke(DWORD instance, HCONV conversation, HSZ item, const char* text);
constexpr DWORD kDdePokeTimeoutMs = 3000;

// The library's name of an error code ("DMLERR_BUSY"); "UNKNOWN" for any other code.
const char* GetDdeErrorName(UINT code);

// What the live exports log when a conversation cannot start or a write throws.
inline constexpr char kExcelInitError[] = "Ошибка инициализации экспорта в Excel";
inline constexpr char kExcelConnectError[] = "Ошибка подключения к Excel";
inline constexpr char kExcelWin32Error[] =
    "Неизвестная ошибка экспорта в Excel. exportAllData. Исключение Win32";
inline constexpr char kExcelOtherError[] =
    "Неизвестная ошибка экспорта в Excel. exportAllData. Исключение ...";
// How long a stop waits for the worker, and how long an idle worker sleeps before it looks again.
inline constexpr int kExportStopWaitMs = 3000;
inline constexpr int kExportIdleWaitMs = 3000;

// A topic longer than a sheet's names ("[workbook]sheet") names no sheet: it is not asked for.
inline constexpr std::size_t kMaxExcelTopic = 259;
// A conversation with Excel on the topic ("[workbook]sheet"); null when none answers.
HCONV DdeConnectExcel(DWORD instance, const std::string& topic);

// Starts `body` on `worker` with `running` set and `done` cleared; false, with `done` set again, when
// no thread could be made (the caller then stops its export).
bool StartExportWorker(std::thread& worker, std::atomic<bool>& running, std::atomic<bool>& done,
                       std::function<void()> body);
// Joins the worker once it says it is done, waiting kExportStopWaitMs at the most; a worker still in
// a slow transaction then is left to end by itself. Never from the worker itself.
void JoinFinishedWorker(std::thread& worker, const std::atomic<bool>& done);

#pragma once
// The DDE client calls of the live exports: a callback that handles nothing, an asynchronous command
// and a poke of one text item. The helpers answer the library's error code (DMLERR_NO_ERROR when the
// peer took it), which their callers log.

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

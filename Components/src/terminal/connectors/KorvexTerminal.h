#pragma once
// The Korvex trading interface that the broker's terminal serves as component objects: the terminal
// and slot classes, a slot's tables, and the DISPIDs of the slot and table events. A slot is one
// logged-in connection of the broker's terminal to one exchange market. The method numbers (after
// IUnknown's three and IDispatch's four methods) are the server's; only the methods the connector
// calls are declared, in that order. "long" is 32-bit; a failing HRESULT is a COM error.

#include "platform/kernel/Unknown.h"

namespace Korvex {

inline constexpr CLSID kTerminalClass = {
    0x476C816B, 0x16BB, 0x495A, {0x8E, 0x35, 0xC3, 0xBF, 0xD7, 0xDB, 0xCF, 0xB8}};
inline constexpr CLSID kSlotClass = {
    0x2EE964DD, 0x38A2, 0x4983, {0xB9, 0x41, 0x1B, 0x72, 0xA8, 0x59, 0x54, 0xED}};
inline constexpr IID kSlotEvents = {
    0x11E5E23E, 0xBB9E, 0x4BE7, {0x83, 0x41, 0x69, 0xDD, 0xF6, 0xD9, 0xF1, 0x03}};
inline constexpr IID kTableEvents = {
    0xF4C81732, 0x13BA, 0x407F, {0xAD, 0x7A, 0x8E, 0x8C, 0x9E, 0xB7, 0x60, 0x3B}};

// Slot events, with their arguments in call order.
enum ESlotEvent : DISPID {
    kSlotPing = 1,             // slot id
    kSlotOpened = 2,           // open id, slot id
    kSlotClosed = 3,           // open id, slot id
    kSlotPropertyChanged = 4,  // slot id, property name, value
    kSlotConnected = 5,        // slot id, connect id (0: no connection)
    kSlotDisconnected = 6,     // slot id, connect id
    kSlotSynchronized = 7,     // slot id
    kSlotFormat = 8,           // open id, slot id, value
    kSlotError = 10,           // slot id, code, description
};

// Table events, with their arguments in call order; the values of a row are an array of VARIANTs in
// the order of the column names the table's Format gave.
enum ETableEvent : DISPID {
    kTablePing = 1,             // open id, table id
    kTableOpened = 2,           // open id
    kTableClosed = 3,           // open id
    kTablePropertyChanged = 4,  // open id, property name, value
    kTableFormat = 5,           // open id, column names, value
    kTableClear = 6,            // open id
    kTableAddRow = 7,           // open id, row id, values
    kTableUpdateRow = 8,        // open id, row id, values
    kTableDeleteRow = 9,        // open id, row id
    kTableReplBegin = 10,       // open id
    kTableReplEnd = 11,         // open id
    kTableError = 12,           // open id, code, text
};

// ISlotFace::Connect's results.
constexpr LONG kConnected = 0;
constexpr LONG kTerminalNotInitialised = 4;

}  // namespace Korvex

struct IKorvexTerminal : IDispatch {
    static constexpr IID kIid = {
        0xE2D954DD, 0x91F8, 0x42F5, {0xBF, 0x59, 0x7E, 0x14, 0xE9, 0xC6, 0x2F, 0xBC}};
    // 26: "KorvexAPI Client %d.%d.%d.%d", with "x64" in it for a 64-bit server.
    virtual HRESULT GetVersionText(BSTR* text) = 0;
    // 67: the answer is the server's own; fails once the terminal has gone.
    virtual HRESULT PingSlot(LONG slot, VARIANT* answer) = 0;
    // 97: the broker's terminal program ends.
    virtual HRESULT StopTerminal() = 0;
};

struct ISlotTable : IDispatch {
    static constexpr IID kIid = {
        0x5DEDDBF1, 0x182D, 0x41BF, {0xAE, 0xA2, 0x21, 0xC5, 0x69, 0x22, 0x12, 0xDB}};
    // 9
    virtual HRESULT GetName(BSTR* name) = 0;
    // 36: the table's rows are sent from now on, after its Format.
    virtual HRESULT Open(LONG slot, BSTR first, BSTR second, LONG* result) = 0;
    // 37
    virtual HRESULT Close(LONG openId, LONG* result) = 0;
    // 38
    virtual HRESULT Activate(LONG slot, BSTR first, BSTR second, LONG* result) = 0;
};

struct ISlotTables : IDispatch {
    static constexpr IID kIid = {
        0x43352A05, 0x1A57, 0x45C2, {0xB3, 0x73, 0xA1, 0x4E, 0x0A, 0xEC, 0x6B, 0x90}};
    // 7
    virtual HRESULT Count(LONG* count) = 0;
    // 8: the table (VT_DISPATCH) at an index from 1 to Count.
    virtual HRESULT Item(LONG index, VARIANT* table) = 0;
};

struct ISlotFace : IDispatch {
    static constexpr IID kIid = {
        0xB1EC9C18, 0x6EA6, 0x4A6B, {0xAD, 0x7A, 0xF2, 0x9C, 0x26, 0x8C, 0x72, 0x93}};
    // 23
    virtual HRESULT GetTables(ISlotTables** tables) = 0;
    // 30
    virtual HRESULT SetSlotParameter(LONG value) = 0;
    // 54
    virtual HRESULT SetClientName(BSTR name) = 0;
    // 62: a result of 0 or more opens the slot of that number.
    virtual HRESULT Open(LONG slot, LONG* result) = 0;
    // 63
    virtual HRESULT Close(LONG openId, LONG* result) = 0;
    // 64: Korvex::kConnected, Korvex::kTerminalNotInitialised or another code the message explains.
    virtual HRESULT Connect(BSTR host, BSTR login, BSTR password, BSTR* message, LONG* result) = 0;
    // 65
    virtual HRESULT Disconnect(BSTR* message, LONG* result) = 0;
    // 73: 0 accepted, otherwise the message says why.
    virtual HRESULT AddOrder(BSTR account, BSTR direction, BSTR orderType, BSTR first, BSTR second,
                             BSTR third, BSTR classCode, BSTR secCode, BSTR shortName, double price,
                             LONG quantity, BSTR client, BSTR strategy, BSTR* message, LONG* result) = 0;
    // 74
    virtual HRESULT DeleteOrder(LONGLONG number, BSTR* message, LONG* result) = 0;
};

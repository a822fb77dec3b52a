#pragma once
// The sinks of the broker's terminal's events: CSlotEvents, one per connected slot, made by the
// Brevant router, and CSlotTableEvents, one per opened table of a slot (TRADES, ORDERS, TRDACC,
// HOLDING), made when the slot has synchronised. They run on the GUI thread (the apartment hands them
// the terminal's events) but change no table and call no router operation: each event is logged and
// what matters is copied into one of the Brevant callbacks (BrevantCallbacks.h), posted to the
// callback queue. Rows are read by column name, from the names the table's Format gave.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/com/ComError.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispEvent.h"
#include "terminal/connectors/KorvexTerminal.h"

class CRouter_Brevant;

// The connector log's writer of a sink: entries go there while the sink has its router and the log
// is open.
class CKorvexAPILogWriter {
public:
    CKorvexAPILogWriter(CRouter_Brevant* owner, std::string name);

    // The text (cut at 1023 characters) under "<name> call:"; the number of characters formatted, or
    // -1 when it could not be.
    int Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // "event: <event> HRESULT: <signed code>\nError Message: <text>" under "<name> exception:".
    void LogComError(const _com_error& error, const char* event);

protected:
    CRouter_Brevant* m_owner;
    int m_enabled;
    std::string m_name;
};

class CSlotTableEvents : public platform::com::CDispEventSink, public CKorvexAPILogWriter {
public:
    CSlotTableEvents(CRouter_Brevant* router, std::string tableName, std::int32_t slotNumber);

    const std::string& GetTableName() const { return m_tableName; }
    bool IsOpened() const { return m_opened != 0; }

protected:
    HRESULT OnEvent(DISPID id, const DISPPARAMS& params, VARIANT* result) override;

private:
    void OnFormat(const VARIANT& names);
    // 1 when no router exists or the row is dropped.
    int OnRow(bool added, std::int32_t rowId, const VARIANT& values);
    // The column map of this table; null for TRDACC and any other.
    std::map<std::string, int>* Columns();

    CRouter_Brevant* m_router;
    std::string m_tableName;
    std::int32_t m_opened = 0;
    std::int32_t m_slotNumber;
    std::map<std::string, int> m_orderColumns, m_tradeColumns, m_holdingColumns;
    // A Format came: rows are read against its columns.
    bool m_formatted = false;
    std::size_t m_columnCount = 0;
};

class CSlotEvents : public platform::com::CDispEventSink, public CKorvexAPILogWriter {
public:
    // `marketIndex` 0 the stock market's slot; any other the derivatives market's.
    CSlotEvents(CRouter_Brevant* router, ISlotFace* slot, std::int32_t slotNumber, int marketIndex);
    // The tables' sinks go, the tables and the slot are released; advising the sink itself on the
    // slot is the router's.
    ~CSlotEvents() override;

    bool IsConnected() const { return m_connected != 0; }
    bool IsOpened() const { return m_opened != 0; }
    std::int32_t GetOpenId() const { return m_openId; }
    std::int32_t GetSlotNumber() const { return m_slotNumber; }
    bool IsDerivatives() const { return m_marketIndex != 0; }

protected:
    HRESULT OnEvent(DISPID id, const DISPPARAMS& params, VARIANT* result) override;

private:
    struct STable {
        const char* name;
        platform::com::ComPtr<ISlotTable> table;
        std::unique_ptr<CSlotTableEvents> sink;
    };
    void OnConnected(std::int32_t slotId, std::int32_t connectId);
    void OnDisconnected(std::int32_t slotId, std::int32_t connectId);
    // 1 when no router exists.
    int OnSynchronized(std::int32_t slotId);
    void OnClosed(std::int32_t openId, std::int32_t slotId);

    CRouter_Brevant* m_router;
    platform::com::ComPtr<ISlotFace> m_slot;
    // In the order TRADES, ORDERS, TRDACC, HOLDING.
    STable m_tables[4] = {{"TRADES", {}, {}}, {"ORDERS", {}, {}}, {"TRDACC", {}, {}}, {"HOLDING", {}, {}}};
    std::uint8_t m_connected = 0;
    std::uint8_t m_opened = 0;
    std::int32_t m_openId = -1;
    std::int32_t m_slotNumber;
    int m_marketIndex;
};

// What the sinks and the router read of a row, as the row text shows it: "<i>) <value> " for each
// value in order; numbers in decimal, reals and dates as a stream writes a double, texts as they
// are, any other kind "empty? " and its text.
std::string KorvexRowText(const VARIANT& values);

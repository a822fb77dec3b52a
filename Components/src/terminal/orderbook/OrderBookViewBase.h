#pragma once
// What both book windows are built on: the instrument a window shows (server connection, board,
// security code) with the price format of that instrument; the snapshot a window hands to its Excel
// exporter; and the rule by which a time column shows a level's time or its date. GUI thread only;
// the snapshot crosses to the exporter's thread only as a copy.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "terminal/orderbook/OrderBookRecords.h"
#include "terminal/tables/values/VarType.h"

namespace QvModel {
class CModel;
}

class COrderBookViewBase {
public:
    COrderBookViewBase(int serverIndex, std::string board, std::string code);

    // The printf format of a price of the instrument ("%.2lf" for a step of 0.01), valid until the
    // next ResetPriceFormat. An instrument the model does not know yet gives "%.6lf", and is asked
    // for again at the next call.
    virtual const char* GetPriceFormat();
    // The next GetPriceFormat asks the model again (a window does so when its book empties).
    virtual void ResetPriceFormat();

    int GetServerIndex() const { return m_serverIndex; }
    const std::string& GetBoard() const { return m_board; }
    const std::string& GetCode() const { return m_code; }

protected:
    // A window is destroyed as itself, never through this base.
    ~COrderBookViewBase() = default;
    // A window that follows linked windows shows another instrument; its price format is asked again.
    void SetInstrument(std::string board, std::string code) {
        m_board = std::move(board);
        m_code = std::move(code);
        m_priceFormat.clear();
    }
    // The model of the window's server connection; null when there is none.
    virtual QvModel::CModel* GetModel() const;

private:
    std::string m_priceFormat;
    int m_serverIndex;
    std::string m_board;
    std::string m_code;
};

// The text a time column shows for a level: its time when its date is `today` (FormatLocalDate of
// now), else its date.
const char* TimeOrDate(const SOrderBookRow& row, const std::string& today);

struct SOrderBookExportColumn {
    enum : std::int32_t { kGeneral = 1, kPrice = 2, kDateTime = 3 };
    std::string header;
    std::int32_t format = kGeneral;
};

// A window's book as its Excel exporter takes it.
struct SOrderBookExportData {
    std::int32_t full = 0;       // 1: headers and formats are written again (layout changed, restart)
    std::int32_t supersede = 1;  // 1: the exporter drops what is still queued behind this one
    std::int32_t reserved = 0;
    std::string text;
    std::vector<SOrderBookExportColumn> columns;  // the visible columns in display order
    std::vector<std::vector<CVarType>> rows;      // a cell per visible column
    std::int32_t priceDecimals = 6;               // 6 while the instrument is unknown
};

/*
 * Turns the events of the terminal's slot and table objects into callbacks for the Brevant router.
 * CSlotEvents follows one slot; when the slot synchronises it finds the tables it wants, gives
 * each a CSlotTableEvents sink, then opens and activates it. A table sink must get a Format event
 * before rows of TRADES, ORDERS or HOLDING can be read, since that event gives the column
 * positions; TRDACC rows are read by position. What is read goes to the router as posted callbacks
 * carrying its generation. COM failures inside the handlers that guard against them are logged and
 * posted as error callbacks rather than thrown back to the terminal.
 */
#include "terminal/connectors/BrevantEvents.h"

#include <cstdarg>
#include <cstdio>
#include <limits>
#include <locale>
#include <sstream>
#include <vector>

#include "platform/kernel/Time.h"
#include "terminal/app/CallbackQueue.h"
#include "terminal/connectors/BrevantCallbacks.h"
#include "terminal/connectors/BrevantConnector.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/foundation/LogFile.h"

using platform::com::Check;
using platform::com::ComPtr;

namespace {

// Characters without the closing null; the buffers below are one larger. Longer texts are cut to
// this length.
constexpr std::size_t kLongestKorvexLogText = 1023;

// Asked before rows and synchronisation are handled: false when there are no route services or no
// active router, and the event is then answered 1 with nothing posted.
bool BrevantRouterExists() {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    return services && services->GetActiveRouter();
}

// An argument in call order, through a pointer when it was passed by reference.
const VARIANT* KorvexArgument(const DISPPARAMS& params, UINT index) {
    // The index counts in the order the event declares its arguments, 0 first. One level of
    // reference is followed, and the result is null when there is no such argument, so callers
    // test it before reading.
    const VARIANT* v = platform::com::EventArgument(params, index);
    if (v && v->vt == (VT_BYREF | VT_VARIANT)) v = v->pvarVal;
    return v;
}

// Takes any integer kind, and floating values that hold a whole number: 5.0 gives 5, while 5.5 is
// refused. Text, dates and empty values are refused too. On false `out` is left as it was.
bool ReadKorvexInt64(const VARIANT& v, std::int64_t& out) {
    switch (v.vt) {
        case VT_I1:
        case VT_UI1:
            out = v.vt == VT_I1 ? static_cast<std::int8_t>(v.bVal) : v.bVal;
            return true;
        case VT_I2:
            out = v.iVal;
            return true;
        case VT_UI2:
            out = static_cast<std::uint16_t>(v.iVal);
            return true;
        case VT_I4:
        case VT_INT:
            out = v.lVal;
            return true;
        case VT_UI4:
        case VT_UINT:
            out = v.ulVal;
            return true;
        case VT_I8:
            out = v.llVal;
            return true;
        case VT_UI8:
            // An unsigned value above the signed maximum would turn negative in the cast, so it is
            // refused.
            if (v.ullVal > static_cast<ULONGLONG>(std::numeric_limits<std::int64_t>::max())) return false;
            out = static_cast<std::int64_t>(v.ullVal);
            return true;
        case VT_R8:
        case VT_R4: {
            const double d = v.vt == VT_R8 ? v.dblVal : v.fltVal;
            // The range is tested before the cast because converting a double outside the 64-bit
            // range is undefined; 9.2e18 lies just under the limit of about 9.223e18. Written as a
            // negated condition, the test refuses NaN as well.
            if (!(d >= -9.2e18 && d <= 9.2e18) || d != static_cast<double>(static_cast<std::int64_t>(d)))
                return false;
            out = static_cast<std::int64_t>(d);
            return true;
        }
        default:
            return false;
    }
}

// Narrows through the 64-bit reader so that a value such as 3000000000 is refused instead of
// wrapping to a negative number.
bool ReadKorvexInt32(const VARIANT& v, std::int32_t& out) {
    std::int64_t wide = 0;
    if (!ReadKorvexInt64(v, wide) || wide < std::numeric_limits<std::int32_t>::min() ||
        wide > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(wide);
    return true;
}

// A date is accepted as its raw day number. Kinds that are not floating go through the integer
// reader, so a price sent as the integer 100 reads as 100.0.
bool ReadKorvexDouble(const VARIANT& v, double& out) {
    if (v.vt == VT_R8 || v.vt == VT_DATE) {
        out = v.dblVal;
        return true;
    }
    if (v.vt == VT_R4) {
        out = v.fltVal;
        return true;
    }
    std::int64_t whole = 0;
    if (!ReadKorvexInt64(v, whole)) return false;
    out = static_cast<double>(whole);
    return true;
}

// An empty value counts as empty text, so a column without a value does not make the row
// unreadable; any other kind that is not a string does. The text comes out in code page 1251.
bool ReadKorvexText(const VARIANT& v, std::string& out) {
    if (v.vt == VT_EMPTY) {
        out.clear();
        return true;
    }
    if (v.vt != VT_BSTR) return false;
    platform::Cp1251FromBstr(v.bstrVal, out);
    return true;
}

bool ReadKorvexDate(const VARIANT& v, std::string& date, std::string& time) {
    if (v.vt != VT_DATE && v.vt != VT_R8) return false;
    SYSTEMTIME t{};
    if (!VariantTimeToSystemTime(v.date, &t)) return false;
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", t.wDay, t.wMonth, t.wYear);
    date = text;
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.wHour, t.wMinute, t.wSecond);
    time = text;
    return true;
}

// Fills the targets from the leading arguments, one each from index 0. It stops at the first one
// missing or not a 32-bit integer, so targets before it may already be written when it returns
// false.
bool KorvexLongs(const DISPPARAMS& params, std::initializer_list<std::int32_t*> out) {
    UINT index = 0;
    for (std::int32_t* value : out) {
        const VARIANT* v = KorvexArgument(params, index++);
        if (!v || !ReadKorvexInt32(*v, *value)) return false;
    }
    return true;
}

// False both when the argument is missing and when it is not text.
bool KorvexTextArgument(const DISPPARAMS& params, UINT index, std::string& text) {
    const VARIANT* v = KorvexArgument(params, index);
    return v && ReadKorvexText(*v, text);
}

// A caller that wants no answer passes null, which is accepted. Otherwise the answer is a 32-bit
// integer.
void SetKorvexResult(VARIANT* result, int value) {
    if (!result) return;
    VariantClear(result);
    result->vt = VT_I4;
    result->lVal = value;
}

// Callbacks are created with new at the call and handed over as a raw pointer; nothing here
// deletes them.
void PostBrevant(CustomCallback* callback) { CCustomCallbackQueue::Instance().Post(callback); }

// The values of a row, copied out of their array; COM errors of the array are raised.
class CKorvexRow {
public:
    // Accepts a one-dimensional array of variants or of strings, given directly or through one
    // reference, and raises a _com_error for anything else. String elements are wrapped in
    // variants so that readers deal with one form.
    explicit CKorvexRow(const VARIANT& values) {
        const VARIANT* v = values.vt == (VT_BYREF | VT_VARIANT) ? values.pvarVal : &values;
        if (!v || !(v->vt & VT_ARRAY) || !v->parray) Check(DISP_E_TYPEMISMATCH);
        SAFEARRAY* array = v->parray;
        if (SafeArrayGetDim(array) != 1) Check(DISP_E_BADINDEX);
        // These starting bounds describe an empty array. An array with no elements has its upper
        // bound one below its lower, so the loop then does not run and the row is empty.
        LONG low = 0, high = -1;
        Check(SafeArrayGetLBound(array, 1, &low));
        Check(SafeArrayGetUBound(array, 1, &high));
        VARTYPE type = VT_EMPTY;
        Check(SafeArrayGetVartype(array, &type));
        // The array may start at any lower bound, while m_values always counts from 0. Column
        // positions are therefore offsets from the first element, not the array's own indexes.
        for (LONG at = low; at <= high; ++at) {
            VARIANT& value = m_values.emplace_back();
            VariantInit(&value);
            if (type == VT_VARIANT) {
                Check(SafeArrayGetElement(array, &at, &value));
            } else if (type == VT_BSTR) {
                // SafeArrayGetElement hands out a copy of the string that the caller must free.
                // Storing it in the variant passes that duty to the destructor.
                BSTR text = nullptr;
                Check(SafeArrayGetElement(array, &at, &text));
                value.vt = VT_BSTR;
                value.bstrVal = text;
            } else {
                Check(DISP_E_BADVARTYPE);
            }
        }
    }
    // Each variant owns its string or object, which the vector alone would not release.
    ~CKorvexRow() {
        for (VARIANT& v : m_values) VariantClear(&v);
    }
    // A copy would hold the same string pointers, and both destructors would free them.
    CKorvexRow(const CKorvexRow&) = delete;
    CKorvexRow& operator=(const CKorvexRow&) = delete;

    const std::vector<VARIANT>& Get() const { return m_values; }

private:
    std::vector<VARIANT> m_values;
};

// Text for people to read in logs and reports. Kinds without a case of their own are marked: an
// empty value gives "empty? ", and a 16-bit 7 gives "empty? 7".
std::string KorvexValueText(const VARIANT& v) {
    std::string text;
    std::int64_t whole = 0;
    switch (v.vt) {
        case VT_I4:
        case VT_I8:
            ReadKorvexInt64(v, whole);
            return std::to_string(whole);
        case VT_R8:
        case VT_R4:
        case VT_DATE: {
            std::ostringstream out;
            // The classic locale keeps the decimal point and leaves out digit grouping whatever
            // the program's locale is. The stream's default of six significant digits applies, so
            // 123456.789 appears as 123457 and the text is not a source to read figures back from.
            out.imbue(std::locale::classic());
            out << (v.vt == VT_R4 ? static_cast<double>(v.fltVal) : v.dblVal);
            return out.str();
        }
        case VT_BSTR:
            ReadKorvexText(v, text);
            return text;
        default:
            if (ReadKorvexInt64(v, whole)) text = std::to_string(whole);
            return "empty? " + text;
    }
}

// Numbers the values from 0, as the column maps do, so a logged row can be matched with its
// format. The values 5 and "A" give "0) 5 1) A ".
std::string KorvexValuesText(const std::vector<VARIANT>& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i)
        text += std::to_string(i) + ") " + KorvexValueText(values[i]) + " ";
    return text;
}

// The order state of a Status letter; 0 for one outside the table.
int KorvexOrderState(const std::string& status) {
    // W and C share the code 16, so a code cannot be turned back into its letter.
    static const std::pair<const char*, int> states[] = {{"A", 12}, {"O", 13}, {"M", 14},
                                                         {"W", 16}, {"N", 19}, {"C", 16}};
    for (const auto& [letter, code] : states)
        if (status == letter) return code;
    return 0;
}

// Text of nothing but blanks gives an empty string. For "  ABC " the first kept position is 2 and
// the last 4, so three characters are taken.
std::string TrimmedKorvexText(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Reads the row's columns by name into a record; the first column whose value is not of its kind
// makes the row unreadable.
class CKorvexRowReader {
public:
    // Holds references only: the column map and the values must outlive the reader. The values
    // must also be as many as the format had columns, which OnRow checks first, because positions
    // are used without a bounds check.
    CKorvexRowReader(const std::map<std::string, int>& columns, const std::vector<VARIANT>& values)
        : m_columns(columns), m_values(values) {}

    // Tells a column the format lacks from one that was read, since both leave no failure behind.
    bool Has(const char* name) const { return m_columns.count(name) != 0; }
    const std::string& Failed() const { return m_failed; }

    // A column the format does not have is skipped without failure, and the field keeps its
    // earlier value. After one failure every later read does nothing, so callers can read many
    // columns and test Failed() once, and the name reported is the first that failed.
    template <class Read, class Use>
    void Column(const char* name, Read read, Use& use) {
        const auto found = m_columns.find(name);
        if (!m_failed.empty() || found == m_columns.end()) return;
        if (!read(m_values[static_cast<std::size_t>(found->second)], use)) m_failed = name;
    }
    // Writes straight into the field, which keeps its value when the column is absent or
    // unreadable.
    void Int64(const char* name, std::int64_t& to) {
        Column(
            name, [](const VARIANT& v, std::int64_t& out) { return ReadKorvexInt64(v, out); }, to);
    }
    // The setter runs only when a value was really read. The `read` flag is needed because a value
    // of 0 alone could mean either a zero in the row or no such column.
    template <class Set>
    void Int32(const char* name, Set set) {
        std::int32_t value = 0;
        bool read = false;
        Column(
            name, [&](const VARIANT& v, std::int32_t& out) { return read = ReadKorvexInt32(v, out); }, value);
        if (read) set(value);
    }
    template <class Set>
    void Text(const char* name, Set set) {
        std::string value;
        bool read = false;
        Column(
            name, [&](const VARIANT& v, std::string& out) { return read = ReadKorvexText(v, out); }, value);
        if (read) set(value);
    }
    template <class Set>
    void Double(const char* name, Set set) {
        double value = 0;
        bool read = false;
        Column(
            name, [&](const VARIANT& v, double& out) { return read = ReadKorvexDouble(v, out); }, value);
        if (read) set(value);
    }
    // Keeps to the same skip and failure rules as Column, but one value fills two fields here, so
    // it does its own lookup.
    void Date(const char* name, std::string& date, std::string& time) {
        const auto found = m_columns.find(name);
        if (!m_failed.empty() || found == m_columns.end()) return;
        if (!ReadKorvexDate(m_values[static_cast<std::size_t>(found->second)], date, time)) m_failed = name;
    }

private:
    const std::map<std::string, int>& m_columns;
    const std::vector<VARIANT>& m_values;
    std::string m_failed;
};

// A strategy's orders carry its reference "Str<n>"; anything else is no strategy's.
std::string BrevantStrategyReference(const std::string& extRef) {
    // Only the first three characters are compared, with case: "Str12" is kept whole, "str12" and
    // "St" give empty text.
    return extRef.compare(0, 3, "Str") == 0 ? extRef : std::string();
}

// Shared by deals and orders. The known marks are set together with the values, so a format
// without one of these columns leaves that part marked as not given.
void ReadKorvexInstrument(CKorvexRowReader& r, SOrderInstrument& block) {
    r.Text("SecBoard", [&](const std::string& v) {
        block.board = v;
        block.boardKnown = 1;
    });
    r.Text("SecCode", [&](const std::string& v) {
        block.secCode = v;
        block.known |= SOrderInstrument::kSecCodeKnown;
    });
}

void ReadKorvexFigures(CKorvexRowReader& r, STradeFigures& figures) {
    // "B" becomes 1 and any other text, an empty one included, becomes 2.
    r.Text("BuySell", [&](const std::string& v) { figures.direction = v == "B" ? 1 : 2; });
    r.Int32("Quantity", [&](std::int32_t v) {
        figures.quantity = v;
        figures.quantityFlags |= STradeFigures::kLotsGiven;
    });
    // The order type is set to 2 only along with a price; without a Price column both fields keep
    // their defaults.
    r.Double("Price", [&](double v) {
        figures.price = v;
        figures.orderType = 2;
    });
}

}  // namespace

// Gives other code the same numbered text as the row handlers log. Raises a _com_error when the
// value is not a one-dimensional array of variants or strings.
std::string KorvexRowText(const VARIANT& values) {
    const CKorvexRow row(values);
    return KorvexValuesText(row.Get());
}

// ---- the log writer ----

CKorvexAPILogWriter::CKorvexAPILogWriter(CRouter_Brevant* owner, std::string name)
    : m_owner(owner), m_enabled(owner ? 1 : 0), m_name(std::move(name)) {}

// Returns the length of the full text, even when it was cut to fit or when no log took it; -1
// means that formatting failed. The text is written only with an owner, the writer enabled and an
// active connector's log present.
int CKorvexAPILogWriter::Write(const char* format, ...) {
    char text[kLongestKorvexLogText + 1];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (length < 0) return -1;
    Win32::CLogFile* log = connectors::ActiveConnectorLog();
    if (m_enabled && m_owner && log) log->Write((m_name + " call:").c_str(), text);
    return length;
}

// Called from catch blocks, so it only logs; posting the error to the router is left to the
// handler.
void CKorvexAPILogWriter::LogComError(const _com_error& error, const char* event) {
    Win32::CLogFile* log = connectors::ActiveConnectorLog();
    if (!m_enabled || !log) return;
    char text[kLongestKorvexLogText + 1];
    const int length = std::snprintf(text, sizeof text, "event: %s HRESULT: %d\nError Message: %s", event,
                                     static_cast<int>(error.Error()), error.ErrorMessage());
    if (length < 0) return;
    // snprintf returns the length the full text would have had. A 1500-character message is held
    // as 1023 characters, and passing 1500 would make the log read past the buffer.
    log->Write(
        (m_name + " exception:").c_str(), text,
        static_cast<DWORD>(std::min<std::size_t>(static_cast<std::size_t>(length), kLongestKorvexLogText)));
}

// ---- the table sink ----

CSlotTableEvents::CSlotTableEvents(CRouter_Brevant* router, std::string tableName, std::int32_t slotNumber)
    : CDispEventSink(Korvex::kTableEvents),
      CKorvexAPILogWriter(router, "SlotTableEvents"),
      m_router(router),
      m_tableName(std::move(tableName)),
      m_slotNumber(slotNumber) {}

// Null means a table that is not read by column name. That covers TRDACC, which OnRow handles by
// position, and any name outside these three.
std::map<std::string, int>* CSlotTableEvents::Columns() {
    if (m_tableName == "TRADES") return &m_tradeColumns;
    if (m_tableName == "ORDERS") return &m_orderColumns;
    if (m_tableName == "HOLDING") return &m_holdingColumns;
    return nullptr;
}

// In each case the arguments are read before anything is logged or changed, so an event with
// unexpected arguments is refused whole with DISP_E_TYPEMISMATCH. The answer handed back is 0
// except for added and updated rows, where OnRow decides it.
HRESULT CSlotTableEvents::OnEvent(DISPID id, const DISPPARAMS& p, VARIANT* result) {
    std::int32_t open = 0, second = 0;
    std::string text;
    int answer = 0;
    switch (id) {
        case Korvex::kTablePing:
            if (!KorvexLongs(p, {&open, &second})) return DISP_E_TYPEMISMATCH;
            Write("event: %s\nOpenID: %d\nTableID: %d", "Ping", open, second);
            break;
        case Korvex::kTableOpened:
        case Korvex::kTableClosed:
        case Korvex::kTableClear:
        case Korvex::kTableReplBegin:
        case Korvex::kTableReplEnd: {
            if (!KorvexLongs(p, {&open})) return DISP_E_TYPEMISMATCH;
            const char* name = id == Korvex::kTableOpened      ? "Opened"
                               : id == Korvex::kTableClosed    ? "Closed"
                               : id == Korvex::kTableClear     ? "Clear"
                               : id == Korvex::kTableReplBegin ? "ReplBegin"
                                                               : "ReplEnd";
            Write("event: %s\nOpenID: %d\n", name, open);
            if (id == Korvex::kTableOpened) m_opened = 1;
            if (id == Korvex::kTableClosed) m_opened = 0;
            break;
        }
        case Korvex::kTablePropertyChanged:
            if (!KorvexLongs(p, {&open}) || !KorvexTextArgument(p, 1, text)) return DISP_E_TYPEMISMATCH;
            Write("event: %s\nOpenID: %d\nPropertyName: %s\n", "PropertyChanged", open, text.c_str());
            break;
        case Korvex::kTableFormat: {
            // The names come second, after the OpenID.
            const VARIANT* names = KorvexArgument(p, 1);
            if (!KorvexLongs(p, {&open}) || !names) return DISP_E_TYPEMISMATCH;
            Write("event: %s\nOpenID: %d\n", "Format", open);
            OnFormat(*names);
            break;
        }
        case Korvex::kTableAddRow:
        case Korvex::kTableUpdateRow: {
            // The values come third, after the OpenID and the RowID.
            const VARIANT* values = KorvexArgument(p, 2);
            if (!KorvexLongs(p, {&open, &second}) || !values) return DISP_E_TYPEMISMATCH;
            const bool added = id == Korvex::kTableAddRow;
            Write("event: %s\nOpenID: %d\nRowID: %d", added ? "AddRow" : "UpdateRow", open, second);
            answer = OnRow(added, second, *values);
            break;
        }
        case Korvex::kTableDeleteRow:
            if (!KorvexLongs(p, {&open, &second})) return DISP_E_TYPEMISMATCH;
            Write("event: %s\nOpenID: %d\nRowID: %d", "DeleteRow", open, second);
            break;
        case Korvex::kTableError:
            if (!KorvexLongs(p, {&open, &second})) return DISP_E_TYPEMISMATCH;
            Write("event: %s\nOpenID: %d\nCode: %d", "Error", open, second);
            break;
        default:
            return DISP_E_MEMBERNOTFOUND;
    }
    SetKorvexResult(result, answer);
    return S_OK;
}

// Learns where each column stands. The map is built aside and put in place only once every name
// was read, so a bad format leaves the previous map, count and flag in force. A later good format
// replaces them.
void CSlotTableEvents::OnFormat(const VARIANT& names) {
    std::map<std::string, int>* columns = Columns();
    if (!columns) return;
    try {
        const CKorvexRow read(names);
        std::map<std::string, int> made;
        for (std::size_t i = 0; i < read.Get().size(); ++i) {
            std::string name;
            if (!ReadKorvexText(read.Get()[i], name)) Check(DISP_E_TYPEMISMATCH);
            // emplace keeps the first entry, so when a name occurs twice the earlier position is
            // used. With the names OrderNo, Price, OrderNo the map has OrderNo at 0 and Price at
            // 1.
            made.emplace(name, static_cast<int>(i));
        }
        *columns = std::move(made);
        // Counts the array's elements, not the map's entries, since repeated names shrink the map.
        // In a format of three names with one repeated, rows must still have three values.
        m_columnCount = read.Get().size();
        m_formatted = true;
    } catch (const _com_error& e) {
        LogComError(e, "Format");
        PostBrevant(new CBrevantCallback_Error(
            m_router->GetGeneration(), -1,
            std::string("Ошибка Brevant. Исключение SlotTableEvents::Format. ") + e.ErrorMessage()));
    }
}

// Reads one row into a record and posts it. The answer is 1 when the row is dropped and 0 when it
// is posted, belongs to a table or event that is not taken, or raised a COM error.
int CSlotTableEvents::OnRow(bool added, std::int32_t rowId, const VARIANT& values) {
    if (!BrevantRouterExists()) return 1;
    // Taken once so that every callback of this row carries the same generation, by which a router
    // created later can tell that the row is not its own.
    const unsigned generation = m_router->GetGeneration();
    try {
        const CKorvexRow read(values);
        const std::vector<VARIANT>& row = read.Get();
        const std::string text = KorvexValuesText(row);
        // Handled before the format check because the account is simply the first value; no Format
        // event is needed. Updates of these rows are ignored.
        if (m_tableName == "TRDACC") {
            if (!added) return 0;
            SBrevantAccount account;
            if (row.empty() || !ReadKorvexText(row[0], account.account)) {
                Write("TRDACC row %d has no account: dropped. %s", rowId, text.c_str());
                return 1;
            }
            // The row itself is not asked for its slot; the sink knows which slot its table
            // belongs to.
            account.slotNumber = m_slotNumber;
            PostBrevant(new CBrevantCallback_TrdAcc_AddRow(generation, account, text));
            return 0;
        }
        std::map<std::string, int>* columns = Columns();
        // A deal is taken once, when its row is added; later updates of it are ignored.
        if (!columns || (m_tableName == "TRADES" && !added)) return 0;
        // A row read against columns it does not have would fill fields from the wrong values.
        if (!m_formatted || row.size() != m_columnCount) {
            // Before any format has come the expected count is logged as 0, so a row of 12 values
            // reads as 12 against 0.
            Write("%s row %d has %zu values where its format has %zu: dropped. %s", m_tableName.c_str(),
                  rowId, row.size(), m_formatted ? m_columnCount : std::size_t{0}, text.c_str());
            return 1;
        }
        CKorvexRowReader r(*columns, row);
        // Logs the first column that failed together with the whole row, and gives the answer 1
        // for the caller to return.
        const auto refused = [&] {
            Write("%s row %d: the value of %s is not of its kind: dropped. %s", m_tableName.c_str(), rowId,
                  r.Failed().c_str(), text.c_str());
            return 1;
        };
        if (m_tableName == "TRADES") {
            SExtDeal deal;
            // The number is read and tested ahead of the other columns because the check below
            // needs it, and a deal already known is dropped without reading the rest.
            r.Int64("TradeNo", deal.dealNumber);
            if (!r.Failed().empty()) return refused();
            if (r.Has("TradeNo") && BrevantSettings().send_all_deals) {
                // Three outcomes: true drops the deal, false keeps it, and no value means the
                // check could not be made. In that last case the deal is kept, and
                // FirstMissingDealsTable limits the log line to one.
                const std::optional<bool> sent = CRouter::IsServerDeal(deal.dealNumber);
                if (sent && *sent) return 1;
                if (!sent && m_router->FirstMissingDealsTable())
                    Write("Table S_DEALS is missing: every deal is kept.");
            }
            r.Int64("OrderNo", deal.orderCode);
            r.Date("Time", deal.date, deal.time);
            ReadKorvexInstrument(r, deal);
            ReadKorvexFigures(r, deal);
            r.Text("ExtRef", [&](const std::string& v) { deal.brokerRef = BrevantStrategyReference(v); });
            if (!r.Failed().empty()) return refused();
            // No column of the row fills these three.
            deal.dohpro = deal.dohodn = deal.commission = 0;
            PostBrevant(new CBrevantCallback_Trade_AddRow(generation, deal, text));
            return 0;
        }
        if (m_tableName == "ORDERS") {
            SExtOrder order;
            r.Int64("OrderNo", order.orderCode);
            // -1 marks an order whose format has no OrderNo column, as opposed to one whose number
            // was read.
            order.preferredId = r.Has("OrderNo") ? order.orderCode : -1;
            r.Date("Time", order.date, order.time);
            r.Text("Status", [&](const std::string& v) {
                // A letter outside the table gives 0, and the order's state is then left unset
                // rather than changed to a wrong one.
                if (const int state = KorvexOrderState(v)) order.SetState(state);
            });
            ReadKorvexInstrument(r, order);
            ReadKorvexFigures(r, order);
            r.Int32("Balance", [&](std::int32_t v) { order.remainder = v; });
            r.Text("ExtRef", [&](const std::string& v) { order.extRef = BrevantStrategyReference(v); });
            if (!r.Failed().empty()) return refused();
            // Added and updated rows share one callback; the flag tells it which of the two it
            // carries.
            PostBrevant(new CBrevantCallback_Order_UpdateRow(generation, order, added, text));
            return 0;
        }
        // Only HOLDING gets this far: the other tables have returned above, and names without a
        // column map were turned away before the format check.
        SExtPosition position;
        r.Text("BrokerRef", [&](const std::string& v) { position.client = v; });
        r.Text("SecCode", [&](const std::string& v) { position.name = TrimmedKorvexText(v); });
        // The value is not used, but the column must still hold text or be empty, or the row is
        // dropped. The same goes for Ticker below.
        r.Text("IssueCode", [](const std::string&) {});
        r.Int32("CurrentPos", [&](std::int32_t v) { position.currentPosition = std::to_string(v); });
        r.Text("Ticker", [](const std::string&) {});
        if (!r.Failed().empty()) return refused();
        const ConnectorsSettings::ConnectorSettings_Brevant& settings = BrevantSettings();
        std::int32_t derivatives = 0;
        // The slot number alone decides the market. The stock slot is compared first, so if both
        // settings held the same number the position would count as stock.
        if (m_slotNumber == settings.main_slot) {
            derivatives = 0;
        } else if (m_slotNumber == settings.main_slot_f) {
            derivatives = 1;
        } else {
            Write("HOLDING row %d of slot %d, neither market's: dropped.", rowId, m_slotNumber);
            return 1;
        }
        PostBrevant(new CBrevantCallback_Holding_UpdateRow(generation, position, text, derivatives));
        return 0;
    } catch (const _com_error& e) {
        LogComError(e, added ? "AddRow" : "UpdateRow");
        PostBrevant(new CBrevantCallback_Error(
            generation, -1,
            std::string(added ? "Ошибка Brevant. Исключение SlotTableEvents::AddRow. "
                              : "Ошибка Brevant. Исключение SlotTableEvents::UpdateRow. ") +
                e.ErrorMessage()));
        return 0;
    }
}

// ---- the slot sink ----

CSlotEvents::CSlotEvents(CRouter_Brevant* router, ISlotFace* slot, std::int32_t slotNumber, int marketIndex)
    : CDispEventSink(Korvex::kSlotEvents),
      CKorvexAPILogWriter(router, "SlotEvents"),
      m_router(router),
      m_slot(slot),
      m_slotNumber(slotNumber),
      m_marketIndex(marketIndex) {}

// The slot is released last, after the tables obtained from it and their sinks.
CSlotEvents::~CSlotEvents() {
    for (STable& t : m_tables) {
        t.table.Reset();
        t.sink.reset();
    }
    m_slot.Reset();
}

// Follows the same pattern as the table sink: arguments first, then the log, then the handler.
// Only Synchronized can give an answer other than 0.
HRESULT CSlotEvents::OnEvent(DISPID id, const DISPPARAMS& p, VARIANT* result) {
    std::int32_t first = 0, second = 0, code = 0;
    std::string text;
    int answer = 0;
    switch (id) {
        case Korvex::kSlotPing:
            if (!KorvexLongs(p, {&first})) return DISP_E_TYPEMISMATCH;
            Write("event: %s\nSlotID: %d", "Ping", first);
            break;
        case Korvex::kSlotOpened:
            if (!KorvexLongs(p, {&first, &second})) return DISP_E_TYPEMISMATCH;
            Write("event: %s\nOpenID: %d\nSlotID: %d", "Opened", first, second);
            m_openId = first;
            m_opened = 1;
            break;
        case Korvex::kSlotClosed:
            if (!KorvexLongs(p, {&first, &second})) return DISP_E_TYPEMISMATCH;
            Write("event: %s\nOpenID: %d\nSlotID: %d\n", "Closed", first, second);
            OnClosed(first, second);
            break;
        case Korvex::kSlotPropertyChanged:
            if (!KorvexLongs(p, {&first}) || !KorvexTextArgument(p, 1, text)) return DISP_E_TYPEMISMATCH;
            Write("event: %s\nSlotID: %d\nPropertyName: %s\n", "PropertyChanged", first, text.c_str());
            break;
        case Korvex::kSlotConnected:
        case Korvex::kSlotDisconnected:
            if (!KorvexLongs(p, {&first, &second})) return DISP_E_TYPEMISMATCH;
            Write("event: %s\nSlotID: %d\nConnectID: %d\n",
                  id == Korvex::kSlotConnected ? "Connected" : "Disconnected", first, second);
            if (id == Korvex::kSlotConnected)
                OnConnected(first, second);
            else
                OnDisconnected(first, second);
            break;
        case Korvex::kSlotSynchronized:
            if (!KorvexLongs(p, {&first})) return DISP_E_TYPEMISMATCH;
            Write("event: %s\nSlotID: %d\n", "Synchronized", first);
            answer = OnSynchronized(first);
            break;
        case Korvex::kSlotFormat:
            if (!KorvexLongs(p, {&first, &second})) return DISP_E_TYPEMISMATCH;
            Write("event: %s\nOpenID: %d\nSlotID: %d\n", "Format", first, second);
            break;
        case Korvex::kSlotError:
            if (!KorvexLongs(p, {&first, &code}) || !KorvexTextArgument(p, 2, text))
                return DISP_E_TYPEMISMATCH;
            Write("event: %s\nSlotID: %d\nCode: %d\nDescription: %s\n", "Error", first, code, text.c_str());
            PostBrevant(new CBrevantCallback_Error(
                m_router->GetGeneration(), first,
                "Brevant SlotFaceEvent::Error: Code(" + std::to_string(code) + ") Desc: " + text));
            break;
        // These events are accepted and answered with 0, without reading their arguments or
        // logging them; any other unknown id is reported as not found.
        case 9:
        case 11:
        case 12:
        case 13:
            break;
        default:
            return DISP_E_MEMBERNOTFOUND;
    }
    SetKorvexResult(result, answer);
    return S_OK;
}

// A connect id of 0 is not taken as a connection: nothing is posted and the sink stays
// unconnected.
void CSlotEvents::OnConnected(std::int32_t, std::int32_t connectId) {
    if (connectId == 0) return;
    const bool derivatives = m_marketIndex != 0;
    // The market's mark is appended to whatever the login already holds, so the text shows the
    // markets in the order they connected: with derivatives first, "X" becomes "X СР" and then "X
    // СР ФР".
    if (ConnectorsManager::ConnectorInfo* info = ConnectorsManager::GetActiveConnectorInfo())
        info->SetLogin(info->GetLogin() + (derivatives ? " СР" : " ФР"));
    PostBrevant(new CBrevantCallback_Сonnected(m_router->GetGeneration(),
                                               derivatives ? "Коннектор Brevant(срочный рынок) подключен."
                                                           : "Коннектор Brevant(фондовый рынок) подключен."));
    m_connected = 1;
}

void CSlotEvents::OnDisconnected(std::int32_t slotId, std::int32_t connectId) {
    // Reports a loss only for a connection that was reported. It also prevents a second report
    // after OnSynchronized has failed and cleared the flag itself.
    if (!m_connected) return;
    char text[64];
    std::snprintf(text, sizeof text, "SlotID %d. ConnectID %d", slotId, connectId);
    PostBrevant(new CBrevantCallback_Disconnected(m_router->GetGeneration(), slotId, text));
    m_connected = 0;
}

// Subscribes to the slot's tables and starts them. Any failing call ends the work on the remaining
// tables, and the slot is then reported as disconnected instead of synchronised. The answer is 0
// in both cases, and 1 only without an active router.
int CSlotEvents::OnSynchronized(std::int32_t slotId) {
    if (!BrevantRouterExists()) return 1;
    const unsigned generation = m_router->GetGeneration();
    try {
        ComPtr<ISlotTables> tables;
        Check(m_slot->GetTables(tables.Receive()));
        // A call may succeed and still hand back no object; this turns that into an error before
        // the pointer is used.
        if (!tables) Check(E_POINTER);
        LONG count = 0;
        Check(tables->Count(&count));
        // The collection counts from 1, so the last index is the count itself.
        for (LONG index = 1; index <= count; ++index) {
            VARIANT item;
            VariantInit(&item);
            Check(tables->Item(index, &item));
            ComPtr<ISlotTable> table;
            // The result is kept rather than checked at once, so that the item's own reference is
            // released by VariantClear even when the object is not a table. The table pointer
            // holds its own reference by then.
            const HRESULT found = item.vt == VT_DISPATCH || item.vt == VT_UNKNOWN
                                      ? table.QueryFrom(item.punkVal)
                                      : E_NOINTERFACE;
            VariantClear(&item);
            Check(found);
            BSTR read = nullptr;
            Check(table->GetName(&read));
            const std::string name = platform::Cp1251FromBstr(read);
            SysFreeString(read);
            // Only tables named in m_tables are subscribed and opened; the others of the slot are
            // passed over.
            for (STable& t : m_tables) {
                if (name != t.name) continue;
                // On a repeated synchronisation the old sink goes before its table is replaced,
                // and a new sink is bound to the new table.
                t.sink.reset();
                t.table = table;
                t.sink = std::make_unique<CSlotTableEvents>(m_router, name, m_slotNumber);
                // The sink is attached before Open and Activate so that the format and rows these
                // calls may set off find a listener. Attached later, it could miss the Format
                // event and then drop every row of TRADES, ORDERS and HOLDING.
                Check(t.sink->DispEventAdvise(table.Get()));
                BSTR none = SysAllocString(u"");
                LONG opened = 0, activated = 0;
                const HRESULT open = table->Open(slotId, none, none, &opened);
                // Activate is tried only on an opened table. Otherwise the failure of Open is
                // carried on, so that one check after the string is freed covers both calls.
                const HRESULT activate =
                    SUCCEEDED(open) ? table->Activate(slotId, none, none, &activated) : open;
                SysFreeString(none);
                Check(activate);
                if (Win32::CLogFile* log = connectors::ActiveConnectorLog()) {
                    char text[128];
                    std::snprintf(text, sizeof text, "%s Activate(%d) = %d", name.c_str(), slotId,
                                  static_cast<int>(activated));
                    log->Write("SlotTable:", text);
                }
            }
        }
        // Posted only after every wanted table was activated, because the router uses it to decide
        // whether the route is ready.
        PostBrevant(new CBrevantCallback_Synchronyzed(generation, slotId));
    } catch (const _com_error& e) {
        LogComError(e, "Synchronized");
        PostBrevant(new CBrevantCallback_Error(
            generation, slotId,
            std::string("Ошибка Brevant. Исключение CSlotEvents::Synchronized. ") + e.ErrorMessage()));
        // A slot whose tables could not be started is of no use to the router, so it is told of a
        // disconnect. Clearing the flag keeps a later Disconnected event from reporting it again.
        if (m_connected) {
            PostBrevant(new CBrevantCallback_Disconnected(generation, slotId, ""));
            m_connected = 0;
        }
    }
    return 0;
}

// Takes the tables down in order: close, detach the sink, release the table. The sinks themselves
// are destroyed in a second pass, once all tables are released.
void CSlotEvents::OnClosed(std::int32_t openId, std::int32_t slotId) {
    m_opened = 0;
    try {
        for (STable& t : m_tables) {
            if (!t.table) continue;
            if (t.sink) {
                // Close is asked only while the slot is connected and the table's sink counts as
                // opened. In other cases the sink is just detached and the table released.
                if (m_connected && t.sink->IsOpened()) {
                    LONG result = 0;
                    Check(t.table->Close(openId, &result));
                }
                // Detaching comes after Close, so events raised while the table closes still reach
                // the sink.
                t.sink->DispEventUnadvise();
            }
            t.table.Reset();
        }
        for (STable& t : m_tables) t.sink.reset();
    } catch (const _com_error& e) {
        LogComError(e, "Closed");
        PostBrevant(new CBrevantCallback_Error(
            m_router->GetGeneration(), slotId,
            std::string("Ошибка Brevant. Исключение CSlotEvents::Closed. ") + e.ErrorMessage()));
    }
}

// Our stand-in for the broker's trading terminal: its Korvex terminal and slot classes as a server
// library of our component layer, answering as the terminal would, with every event sent from a
// thread of the library's own. What it answers and the rows of its slots' tables are played by a
// script (StandIn.h). Texts are CP1251, numbers in the C format.

#include "StandIn.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/StandInSupport.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Objects.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/Time.h"
#include "terminal/connectors/KorvexTerminal.h"

// Answers terminal, slot and table calls at once from scripted or default results, and fires the
// events they cause later, in order, from one worker thread. All objects share one state behind
// one lock: its rows, counters, scripted answers, record of calls and queue of events.
// DllGetClassObject gives out the terminal and slot factories; a slot makes its tables, and an
// order taken by a slot becomes rows that go to the open tables of the same slot number. A test
// plays script lines into the state, waits until the queue is empty, then reads the recorded
// calls. The lock is not recursive, so objects are made and finally released outside it, and
// events are fired outside it.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// AddOrder's result for an order the terminal refuses; its message says why.
constexpr LONG kOrderRefused = 1;

using platform::com::CClassFactory;
using platform::com::CCounted;
using platform::com::CDispatchWithoutTypes;
using platform::com::ComPtr;
using platform::com::COnePointContainer;
using standin::Command;

constexpr char kDefaultVersion[] = "KorvexAPI Client 2.0.150.300";

// The type letter picks the VARIANT type in MakeValue. It is a default for the column: a value
// written as "@i:5" overrides it for that one cell.
struct SColumn {
    std::string name;
    char type;  // i, l, r, s or d
};

// The id comes from nextRow, which all slots and tables share, so an id is not repeated until a
// reset. Values stay as script text and become VARIANTs at each send; a row may hold fewer or more
// values than the table has columns.
struct SRow {
    LONG id;
    std::vector<std::string> values;
};

class CSlot;
class CTable;

// The lock guards what callers share with the worker thread. Slots and tables keep their own open
// and connected marks under it too, so an answer, its record and its events are settled as one
// step.
struct SState {
    std::mutex lock;
    // The first wakes the worker for new work or for the stop; the second tells a waiting test
    // that the queue ran empty.
    std::condition_variable wake, idle;
    std::deque<std::function<void()>> queue;
    // Busy covers the time when the worker has taken an event off the queue but is still firing
    // it. Without it an empty queue would look idle while a handler is still running.
    bool busy = false, stop = false;
    std::thread worker;

    std::vector<std::string> calls;
    std::string version = kDefaultVersion;
    // Served one per GetVersionText call before the plain version, which answers again once these
    // are used up.
    std::deque<std::string> versions;
    // Scripted answers by method name, oldest first. Each serves one call, and both its number and
    // its text replace the defaults.
    std::map<std::string, std::deque<std::pair<LONG, std::string>>> next;
    // With fill on, an accepted order trades in full at once. With gone on, Connect and PingSlot
    // answer as if the terminal had ended. The demo pair decides whether a new terminal object
    // plays the script file beside the library.
    bool fill = true, gone = false, demo = true, demoPlayed = false;
    std::vector<std::string> tableNames;
    std::map<std::string, std::vector<SColumn>> formats;
    // By slot number and table name.
    std::map<LONG, std::map<std::string, std::vector<SRow>>> rows;
    // What an order without a positive price of its own trades at; a code with no entry trades at
    // 0.
    std::map<std::string, double> prices;
    // The price step of each security the terminal trades; with none listed it takes any.
    std::map<std::string, std::string> securities;
    // The objects alive now; each takes itself out as it goes.
    std::vector<CSlot*> slots;
    std::vector<CTable*> tables;
    // Open ids are drawn from one counter by slots and tables alike, so an id names one opening
    // among them all.
    LONG nextOpen = 1, nextConnect = 1, nextRow = 1;
    // The order number moves on when an order is accepted; a refused one leaves it for the next.
    long long nextOrder = 8000001, nextTrade = 9000001;

    SState() { Reset(); }
    // Events not sent by then are dropped; what they held goes while the state is whole.
    ~SState() {
        {
            // The flag is set under the lock so that the worker cannot miss it between testing its
            // condition and falling asleep.
            std::lock_guard<std::mutex> guard(lock);
            stop = true;
        }
        wake.notify_all();
        // Joined without the lock, because the worker has to take the lock again before it can see
        // the stop and return.
        if (worker.joinable()) worker.join();
        std::deque<std::function<void()>> dropped;
        {
            std::lock_guard<std::mutex> guard(lock);
            // The events are only moved out here and are destroyed at the end of the destructor,
            // after the guard has gone. They hold references to slots and tables whose destructors
            // take this same lock.
            dropped.swap(queue);
        }
    }

    // Restores the scripted state and the counters, but leaves the queue, the worker and the lists
    // of live objects alone. Events already queued are still sent, and a table that was open stays
    // open and is shown rows added afterwards.
    void Reset() {
        calls.clear();
        version = kDefaultVersion;
        versions.clear();
        next.clear();
        fill = true;
        gone = false;
        demo = true;
        demoPlayed = false;
        tableNames = {"TRDACC", "TRADES", "ORDERS", "HOLDING", "SECURITIES"};
        formats = {
            {"TRDACC", {{"TrdAccID", 's'}, {"Firm", 's'}, {"Description", 's'}}},
            {"TRADES",
             {{"TradeNo", 'l'},
              {"OrderNo", 'l'},
              {"Time", 'd'},
              {"SecBoard", 's'},
              {"SecCode", 's'},
              {"BuySell", 's'},
              {"Quantity", 'i'},
              {"Price", 'r'},
              {"ExtRef", 's'}}},
            {"ORDERS",
             {{"OrderNo", 'l'},
              {"Time", 'd'},
              {"Status", 's'},
              {"BuySell", 's'},
              {"SecBoard", 's'},
              {"SecCode", 's'},
              {"Price", 'r'},
              {"Quantity", 'i'},
              {"Balance", 'i'},
              {"ExtRef", 's'}}},
            {"HOLDING",
             {{"BrokerRef", 's'},
              {"SecCode", 's'},
              {"IssueCode", 's'},
              {"CurrentPos", 'i'},
              {"Ticker", 's'}}},
            {"SECURITIES", {{"SecBoard", 's'}, {"SecCode", 's'}, {"ShortName", 's'}}},
        };
        rows.clear();
        prices.clear();
        securities.clear();
        // Numbers start again too, so that a test sees the same ids whatever ran before it.
        nextOpen = nextConnect = nextRow = 1;
        nextOrder = 8000001;
        nextTrade = 9000001;
    }
};

SState& State() {
    // Built on first use, which the language makes safe between threads, and shared by all objects
    // of the library.
    static SState state;
    return state;
}

void Run(SState& s) {
    std::unique_lock<std::mutex> held(s.lock);
    for (;;) {
        s.wake.wait(held, [&] { return s.stop || !s.queue.empty(); });
        // The stop is tested before the queue, so events still waiting at that moment are left for
        // the destructor to drop.
        if (s.stop) return;
        std::function<void()> work = std::move(s.queue.front());
        s.queue.pop_front();
        s.busy = true;
        held.unlock();
        // Run without the lock, because a handler may call back into a slot or table, and those
        // methods take the lock themselves. One thread doing all the work keeps events in the
        // order they were queued.
        work();
        // What the work held goes outside the lock: an object it released may take itself out.
        work = nullptr;
        held.lock();
        s.busy = false;
        // Signalled after busy is cleared and under the lock, so that a waiter waking up finds
        // both halves of its condition true.
        if (s.queue.empty()) s.idle.notify_all();
    }
}

// Under the lock.
void Queue(SState& s, std::function<void()> work) {
    s.queue.push_back(std::move(work));
    // The thread starts with the first event, so a library that never sends one has no thread. The
    // lock held by the caller keeps two callers from starting it twice.
    if (!s.worker.joinable()) s.worker = std::thread(Run, std::ref(s));
    s.wake.notify_one();
}

std::string Text(BSTR text) { return platform::Cp1251FromBstr(text); }

// A scripted answer of the method's next call, else the default.
std::pair<LONG, std::string> Answer(SState& s, const std::string& method, LONG result, std::string text) {
    auto found = s.next.find(method);
    // A method whose scripted answers are used up keeps an empty queue in the map, hence the
    // second test.
    if (found == s.next.end() || found->second.empty()) return {result, std::move(text)};
    auto answer = std::move(found->second.front());
    // Taken off so that it serves this call alone: after two "next" lines for Connect, the third
    // call gets the default again.
    found->second.pop_front();
    return answer;
}

// Under the lock: why the terminal refuses an order; empty when it takes it.
std::string OrderFault(const SState& s, const std::string& side, const std::string& type,
                       const std::string& code, double price, LONG quantity) {
    // Faults are tested in a fixed order and the first one found is reported: side, type and code,
    // then an unknown security, then the quantity, then the price step. An order with both
    // quantity 0 and a price off its step is refused for the quantity.
    if ((side != "B" && side != "S") || (type != "L" && type != "M") || code.empty())
        return "Неверные параметры заявки";
    const auto security = s.securities.find(code);
    // The first listed security turns this check on for all codes; while the list is empty any
    // code passes.
    if (!s.securities.empty() && security == s.securities.end()) return "Инструмент " + code + " не найден";
    if (quantity <= 0) return "Количество должно быть больше нуля";
    const std::string step = security != s.securities.end() ? security->second : "";
    char typed[64];
    // Ten significant digits, so 393110.5 keeps its fraction both in the test and in the message.
    std::snprintf(typed, sizeof typed, "%.10g", price);
    // Market orders skip the step. For a limit order on a step of 10, 3701 is 370.1 steps, 0.1
    // away from the nearest whole number, and is refused; 3700 is exactly 370 and passes.
    if (type == "L" && !standin::OnStep(typed, step))
        return std::string("Цена ") + typed + " не кратна шагу цены " + step;
    return {};
}

// Declared apart from its definition to carry the attribute, which lets the compiler check the
// arguments against the format text.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char text[2048];
    va_list args;
    va_start(args, format);
    // A text of more than 2047 characters is cut to fit and still ends with a zero.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// A number as the script writes it, whatever the locale.
std::string NumberText(double value) {
    char text[64];
    // Gives the shortest text that reads back as the same number, so 3700 stays "3700" while
    // 100000 becomes "1e+05". No terminating zero is written, so the string is built from the two
    // pointers.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// Local time in the form DateOf reads, so a row stamped here turns into a date when it is sent.
std::string NowText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

DATE DateOf(const std::string& text) {
    const std::string when = text == "now" ? NowText() : text;
    SYSTEMTIME t{};
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    // The date is required and the time is optional: "2017-03-15" reads three numbers and means
    // midnight, while a text giving fewer than three yields 0.
    if (std::sscanf(when.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &se) < 3) return 0;
    t.wYear = static_cast<WORD>(y);
    t.wMonth = static_cast<WORD>(mo);
    t.wDay = static_cast<WORD>(d);
    t.wHour = static_cast<WORD>(h);
    t.wMinute = static_cast<WORD>(mi);
    t.wSecond = static_cast<WORD>(se);
    DATE date = 0;
    SystemTimeToVariantTime(&t, &date);
    return date;
}

// One value of a row; "@type:text" says its type itself.
void MakeValue(char type, std::string text, VARIANT& v) {
    VariantInit(&v);
    // The prefix is three characters, so "@e:" alone is enough for an empty cell, and "@i:5" sends
    // the integer 5 even in a text column.
    if (text.size() >= 3 && text[0] == '@' && text[2] == ':') {
        type = text[1];
        text = text.substr(3);
    }
    switch (type) {
        case 'i':
            v.vt = VT_I4;
            v.lVal = static_cast<LONG>(std::strtol(text.c_str(), nullptr, 10));
            break;
        case 'l':
            v.vt = VT_I8;
            v.llVal = std::strtoll(text.c_str(), nullptr, 10);
            break;
        case 'r':
            v.vt = VT_R8;
            v.dblVal = standin::Number(text);
            break;
        case 'd':
            v.vt = VT_DATE;
            v.date = DateOf(text);
            break;
        // Left as VariantInit made it, an empty VARIANT.
        case 'e':
            break;
        // Takes 's' and also any letter not listed above, so an unknown column type is sent as
        // text. The string belongs to the VARIANT, and whoever holds that must clear it.
        default:
            v.vt = VT_BSTR;
            v.bstrVal = platform::AllocBstrFromCp1251(text);
    }
}

// An event's arguments, freed with it whether or not it went.
struct SArguments {
    // Owns the strings and arrays inside. The struct is handed around by shared_ptr, because a
    // plain copy would have the same strings freed twice.
    std::vector<VARIANT> values;
    ~SArguments() {
        for (VARIANT& v : values) VariantClear(&v);
    }
    void Long(LONG value) {
        // The reference holds until the next argument is added, since the vector may then move its
        // elements; it is filled in at once.
        VARIANT& v = values.emplace_back();
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = value;
    }
    void Textual(const std::string& text) {
        VARIANT& v = values.emplace_back();
        VariantInit(&v);
        v.vt = VT_BSTR;
        v.bstrVal = platform::AllocBstrFromCp1251(text);
    }
    // Takes the array.
    void Array(SAFEARRAY* array) {
        VARIANT& v = values.emplace_back();
        VariantInit(&v);
        v.vt = VT_ARRAY | VT_VARIANT;
        v.parray = array;
    }
    // Fills the place of an argument that has no value, so the count of arguments stays right.
    void Empty() { VariantInit(&values.emplace_back()); }
};

// The array has as many elements as the row has values, whatever the number of columns. A value
// past the last column is sent as text unless it names its own type.
SAFEARRAY* RowArray(const std::vector<SColumn>& columns, const std::vector<std::string>& values) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        VARIANT v;
        MakeValue(i < columns.size() ? columns[i].type : 's', values[i], v);
        const LONG at = static_cast<LONG>(i);
        // The array stores its own copy of the VARIANT, strings included, so the local one is
        // cleared straight after; without that its string would leak.
        SafeArrayPutElement(array, &at, &v);
        VariantClear(&v);
    }
    return array;
}

SAFEARRAY* NameArray(const std::vector<SColumn>& columns) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(columns.size()));
    for (std::size_t i = 0; i < columns.size(); ++i) {
        VARIANT v;
        MakeValue('s', columns[i].name, v);
        const LONG at = static_cast<LONG>(i);
        SafeArrayPutElement(array, &at, &v);
        VariantClear(&v);
    }
    return array;
}

template <class T>
HRESULT Offer(T* self, REFIID iid, void** object, std::initializer_list<std::pair<IID, void*>> offered) {
    // The result is nulled before the search, so a caller asking for an interface not on offer
    // gets a null pointer with E_NOINTERFACE.
    if (!object) return E_POINTER;
    *object = nullptr;
    // The callers pass pointers already cast to each interface, because a class with several
    // interface bases has them at different addresses and a void pointer cannot be adjusted later.
    for (const auto& [id, face] : offered)
        if (iid == id) {
            *object = face;
            // The reference belongs to the caller, who has to release it.
            self->AddRef();
            return S_OK;
        }
    return E_NOINTERFACE;
}

class CTable final : public CDispatchWithoutTypes<ISlotTable>, public COnePointContainer, public CCounted {
public:
    explicit CTable(std::string name) : COnePointContainer(Korvex::kTableEvents), m_name(std::move(name)) {
        SState& s = State();
        // The constructor takes the lock itself, so a table must not be made by code that already
        // holds it.
        std::lock_guard<std::mutex> guard(s.lock);
        s.tables.push_back(this);
    }
    // Takes the lock, so the last reference must not be released under it. While this waits for
    // the lock the table is still listed with a count of zero, the case Fire guards against.
    ~CTable() override {
        SState& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        s.tables.erase(std::remove(s.tables.begin(), s.tables.end(), this), s.tables.end());
    }

    HRESULT QueryInterface(REFIID iid, void** object) override {
        return Offer(this, iid, object,
                     {{IUnknown::kIid, static_cast<ISlotTable*>(this)},
                      {IDispatch::kIid, static_cast<ISlotTable*>(this)},
                      {ISlotTable::kIid, static_cast<ISlotTable*>(this)},
                      {IConnectionPointContainer::kIid, static_cast<IConnectionPointContainer*>(this)}});
    }
    ULONG AddRef() override { return AddReference(); }
    ULONG Release() override { return ReleaseReference(); }

    HRESULT GetName(BSTR* name) override {
        if (!name) return E_POINTER;
        *name = platform::AllocBstrFromCp1251(m_name);
        return S_OK;
    }
    // On success sends the opened event, then the column names, then the stored rows, all with the
    // new open id. A listener therefore knows the columns before the first row arrives.
    HRESULT Open(LONG slot, BSTR, BSTR, LONG* result) override {
        if (!result) return E_POINTER;
        SState& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        const auto [r, text] = ::Answer(s, "TableOpen", 0, "");
        *result = r;
        s.calls.push_back(Format("TableOpen(%s, %d) = %d", m_name.c_str(), static_cast<int>(slot), r));
        // The refusal is in the result, while the HRESULT says that the call itself went through.
        // Nothing is opened and no event is sent.
        if (r != 0) return S_OK;
        m_slot = slot;
        m_open = true;
        m_openId = s.nextOpen++;
        auto opened = std::make_shared<SArguments>();
        opened->Long(m_openId);
        Fire(s, Korvex::kTableOpened, opened);
        // A table name with no format gets an empty column list here, and its values are then sent
        // as text.
        const std::vector<SColumn>& columns = s.formats[m_name];
        auto format = std::make_shared<SArguments>();
        format->Long(m_openId);
        format->Array(NameArray(columns));
        format->Empty();
        Fire(s, Korvex::kTableFormat, format);
        // Rows stored so far are queued under the same lock that AddRow needs, so a row added at
        // this moment is neither missed nor sent twice.
        for (const SRow& row : s.rows[slot][m_name]) SendRow(s, Korvex::kTableAddRow, row);
        return S_OK;
    }
    HRESULT Close(LONG openId, LONG* result) override {
        if (!result) return E_POINTER;
        SState& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        s.calls.push_back(Format("TableClose(%s, %d) = 0", m_name.c_str(), static_cast<int>(openId)));
        *result = 0;
        // Stops rows added from now on; those already queued still go out, ahead of the closed
        // event.
        m_open = false;
        auto closed = std::make_shared<SArguments>();
        closed->Long(openId);
        Fire(s, Korvex::kTableClosed, closed);
        return S_OK;
    }
    HRESULT Activate(LONG slot, BSTR, BSTR, LONG* result) override {
        if (!result) return E_POINTER;
        SState& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        *result = ::Answer(s, "Activate", 0, "").first;
        s.calls.push_back(Format("Activate(%s, %d) = %d", m_name.c_str(), static_cast<int>(slot), *result));
        return S_OK;
    }

    // Under the lock.
    bool Shows(LONG slot, const std::string& name) const {
        return m_open && m_slot == slot && m_name == name;
    }
    void SendRow(SState& s, DISPID event, const SRow& row) {
        auto values = std::make_shared<SArguments>();
        values->Long(m_openId);
        values->Long(row.id);
        // The values are converted now and not when the event fires, so a later update of the row
        // does not change an event already waiting.
        values->Array(RowArray(s.formats[m_name], row.values));
        Fire(s, event, values);
    }

private:
    // Under the lock; the table lives until its event has gone. One whose last reference went (it
    // waits for the lock to leave the list) sends nothing.
    void Fire(SState& s, DISPID event, std::shared_ptr<SArguments> arguments) {
        // Adds a reference unless the count has already dropped to zero; a plain AddRef there
        // would revive a table whose destructor is running.
        if (!TryAddRef()) return;
        ComPtr<CTable> self;
        self.Attach(this);
        // The queued work keeps its own reference. The local one is released at the end of this
        // method under the lock, and it cannot be the last, because the worker needs the lock
        // before it can take the work.
        Queue(s, [self, event, arguments] { self->Point().Fire(event, arguments->values); });
    }

    std::string m_name;
    LONG m_slot = -1;
    LONG m_openId = 0;
    bool m_open = false;
};

class CTables final : public CDispatchWithoutTypes<ISlotTables>, public CCounted {
public:
    explicit CTables(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            ComPtr<CTable> table;
            table.Attach(new CTable(name));
            m_tables.push_back(table);
        }
    }
    HRESULT QueryInterface(REFIID iid, void** object) override {
        return Offer(this, iid, object,
                     {{IUnknown::kIid, static_cast<ISlotTables*>(this)},
                      {IDispatch::kIid, static_cast<ISlotTables*>(this)},
                      {ISlotTables::kIid, static_cast<ISlotTables*>(this)}});
    }
    ULONG AddRef() override { return AddReference(); }
    ULONG Release() override { return ReleaseReference(); }
    HRESULT Count(LONG* count) override {
        if (!count) return E_POINTER;
        *count = static_cast<LONG>(m_tables.size());
        return S_OK;
    }
    HRESULT Item(LONG index, VARIANT* table) override {
        if (!table) return E_POINTER;
        VariantInit(table);
        // Counted from 1, as COM collections are: index 1 gives the first table, while 0 or one
        // past the count is an error that leaves the VARIANT empty.
        if (index < 1 || index > static_cast<LONG>(m_tables.size())) return DISP_E_BADINDEX;
        CTable* item = m_tables[static_cast<std::size_t>(index - 1)].Get();
        // The reference goes with the VARIANT to the caller, who drops it by clearing that.
        item->AddRef();
        table->vt = VT_DISPATCH;
        table->pdispVal = static_cast<ISlotTable*>(item);
        return S_OK;
    }

private:
    std::vector<ComPtr<CTable>> m_tables;
};

// Under the lock: the row into the slot's table and to its open tables.
void AddRow(SState& s, LONG slot, const std::string& table, std::vector<std::string> values) {
    // The row is stored even when no table shows it, and a table opened later gets it then. An
    // open table of the same slot and name is sent it at once.
    std::vector<SRow>& rows = s.rows[slot][table];
    rows.push_back({s.nextRow++, std::move(values)});
    for (CTable* t : s.tables)
        if (t->Shows(slot, table)) t->SendRow(s, Korvex::kTableAddRow, rows.back());
}

bool UpdateRow(SState& s, LONG slot, const std::string& table, LONG id, std::vector<std::string> values) {
    std::vector<SRow>& rows = s.rows[slot][table];
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const SRow& r) { return r.id == id; });
    // An unknown id changes nothing and sends nothing.
    if (row == rows.end()) return false;
    // The new values replace the whole row, so a caller changing one cell has to pass the others
    // as well.
    row->values = std::move(values);
    for (CTable* t : s.tables)
        if (t->Shows(slot, table)) t->SendRow(s, Korvex::kTableUpdateRow, *row);
    return true;
}

// A row's values by column name, in the order of the table's columns.
std::vector<std::string> ValuesByName(SState& s, const std::string& table,
                                      const std::map<std::string, std::string>& named) {
    std::vector<std::string> values;
    // A column with no named value gets an empty one, and a named value with no column is dropped.
    // A script that cuts ORDERS down to OrderNo and Status therefore gets rows of two values.
    for (const SColumn& column : s.formats[table]) {
        const auto found = named.find(column.name);
        values.push_back(found == named.end() ? std::string() : found->second);
    }
    return values;
}

// Gives -1 for a missing column, which is possible because a script may replace any table's
// format.
int ColumnOf(SState& s, const std::string& table, const char* name) {
    const std::vector<SColumn>& columns = s.formats[table];
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == name) return static_cast<int>(i);
    return -1;
}

class CSlot final : public CDispatchWithoutTypes<ISlotFace>, public COnePointContainer, public CCounted {
public:
    CSlot() : COnePointContainer(Korvex::kSlotEvents) {
        SState& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        s.slots.push_back(this);
    }
    ~CSlot() override {
        SState& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        s.slots.erase(std::remove(s.slots.begin(), s.slots.end(), this), s.slots.end());
    }

    HRESULT QueryInterface(REFIID iid, void** object) override {
        return Offer(this, iid, object,
                     {{IUnknown::kIid, static_cast<ISlotFace*>(this)},
                      {IDispatch::kIid, static_cast<ISlotFace*>(this)},
                      {ISlotFace::kIid, static_cast<ISlotFace*>(this)},
                      {IConnectionPointContainer::kIid, static_cast<IConnectionPointContainer*>(this)}});
    }
    ULONG AddRef() override { return AddReference(); }
    ULONG Release() override { return ReleaseReference(); }

    HRESULT GetTables(ISlotTables** tables) override {
        if (!tables) return E_POINTER;
        // The names are copied under the lock so that the tables can be made without it. A slot
        // makes its tables once, so a later "tables" line shows in slots not yet asked for theirs.
        std::vector<std::string> names;
        {
            SState& s = State();
            std::lock_guard<std::mutex> guard(s.lock);
            names = s.tableNames;
        }
        // Made outside the lock: each table enters the list of live ones.
        if (!m_tables) m_tables.Attach(new CTables(names));
        m_tables->AddRef();
        *tables = m_tables.Get();
        return S_OK;
    }
    HRESULT SetSlotParameter(LONG value) override {
        Record(Format("SetSlotParameter(%d)", static_cast<int>(value)));
        return S_OK;
    }
    HRESULT SetClientName(BSTR name) override {
        Record("SetClientName(" + Text(name) + ")");
        return S_OK;
    }
    HRESULT Open(LONG slot, LONG* result) override {
        if (!result) return E_POINTER;
        SState& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        *result = ::Answer(s, "Open", slot, "").first;
        s.calls.push_back(Format("Open(%d) = %d", static_cast<int>(slot), static_cast<int>(*result)));
        // Any result from 0 up is a success here, unlike a table's Open, where 0 alone is.
        if (*result < 0) return S_OK;
        // From here the slot answers to this number: its orders go into the rows of that number,
        // and script lines for that number reach it.
        m_number = slot;
        m_openId = s.nextOpen++;
        auto opened = std::make_shared<SArguments>();
        opened->Long(m_openId);
        opened->Long(slot);
        Fire(s, Korvex::kSlotOpened, opened);
        return S_OK;
    }
    HRESULT Close(LONG openId, LONG* result) override {
        if (!result) return E_POINTER;
        SState& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        s.calls.push_back(Format("Close(%d) = 0", static_cast<int>(openId)));
        *result = 0;
        auto closed = std::make_shared<SArguments>();
        closed->Long(openId);
        closed->Long(m_number);
        Fire(s, Korvex::kSlotClosed, closed);
        return S_OK;
    }
    HRESULT Connect(BSTR host, BSTR login, BSTR password, BSTR* message, LONG* result) override {
        if (!message || !result) return E_POINTER;
        SState& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        // A terminal that is gone answers before the script is asked, so a scripted Connect answer
        // stays in the queue for a later call.
        const auto [r, text] = s.gone ? std::pair<LONG, std::string>(Korvex::kTerminalNotInitialised,
                                                                     "Терминал не инициализирован")
                                      : ::Answer(s, "Connect", Korvex::kConnected, "Соединение установлено");
        *result = r;
        *message = platform::AllocBstrFromCp1251(text);
        // The password only by its length: the record is read by tests and may be printed.
        s.calls.push_back(Format("Connect(%d, %s, %s, %s) = %d", static_cast<int>(m_number),
                                 Text(host).c_str(), Text(login).c_str(),
                                 std::string(SysStringLen(password), '*').c_str(), static_cast<int>(r)));
        // Any other result leaves the slot as it was, and no event is sent.
        if (r != Korvex::kConnected) return S_OK;
        m_connected = true;
        m_connectId = s.nextConnect++;
        auto connected = std::make_shared<SArguments>();
        connected->Long(m_number);
        connected->Long(m_connectId);
        Fire(s, Korvex::kSlotConnected, connected);
        // Follows the connected event directly, in the same hold of the lock, so no other event
        // can come between the two.
        auto synchronized = std::make_shared<SArguments>();
        synchronized->Long(m_number);
        Fire(s, Korvex::kSlotSynchronized, synchronized);
        return S_OK;
    }
    HRESULT Disconnect(BSTR* message, LONG* result) override {
        if (!message || !result) return E_POINTER;
        SState& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        const auto [r, text] = ::Answer(s, "Disconnect", 0, "Соединение разорвано");
        *result = r;
        *message = platform::AllocBstrFromCp1251(text);
        s.calls.push_back(Format("Disconnect(%d) = %d", static_cast<int>(m_number), static_cast<int>(r)));
        // Done whatever result the script gave; the event is sent only if the slot was connected.
        LoseConnection(s);
        return S_OK;
    }
    HRESULT AddOrder(BSTR account, BSTR direction, BSTR orderType, BSTR first, BSTR second, BSTR third,
                     BSTR classCode, BSTR secCode, BSTR shortName, double price, LONG quantity, BSTR client,
                     BSTR strategy, BSTR* message, LONG* result) override {
        if (!message || !result) return E_POINTER;
        SState& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        // Read now for the message but used up further down, once the order is accepted.
        const long long number = s.nextOrder;
        const std::string side = Text(direction), code = Text(secCode), board = Text(classCode);
        const auto scripted = s.next.find("AddOrder");
        // Looked up before Answer is called, because Answer removes the scripted entry and the
        // question could not be settled afterwards.
        const bool answered = scripted != s.next.end() && !scripted->second.empty();
        auto [r, text] = ::Answer(s, "AddOrder", 0, "Заявка принята: " + std::to_string(number));
        // A scripted answer wins over the terminal's own checks: after "next|AddOrder|0|ok" an
        // order of quantity 0 is accepted.
        if (const std::string fault = OrderFault(s, side, Text(orderType), code, price, quantity);
            !answered && !fault.empty()) {
            r = kOrderRefused;
            text = fault;
        }
        *result = r;
        *message = platform::AllocBstrFromCp1251(text);
        // A strategy's order is listed under its reference, any other under none.
        const std::string strategyNumber = Text(strategy);
        const std::string reference =
            strategyNumber.empty() || strategyNumber == "0" ? std::string() : "Str" + strategyNumber;
        s.calls.push_back(Format("AddOrder(%d, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %d, %s, %s) = %d",
                                 static_cast<int>(m_number), Text(account).c_str(), side.c_str(),
                                 Text(orderType).c_str(), Text(first).c_str(), Text(second).c_str(),
                                 Text(third).c_str(), board.c_str(), code.c_str(), Text(shortName).c_str(),
                                 NumberText(price).c_str(), static_cast<int>(quantity), Text(client).c_str(),
                                 strategyNumber.c_str(), static_cast<int>(r)));
        // A refused order is in the record of calls but leaves no row and uses no number.
        if (r != 0) return S_OK;
        ++s.nextOrder;
        const std::string lots = std::to_string(quantity), now = NowText();
        std::map<std::string, std::string> order = {{"OrderNo", std::to_string(number)},
                                                    {"Time", now},
                                                    {"Status", "O"},
                                                    {"BuySell", side},
                                                    {"SecBoard", board},
                                                    {"SecCode", code},
                                                    {"Price", NumberText(price)},
                                                    {"Quantity", lots},
                                                    {"Balance", lots},
                                                    {"ExtRef", reference}};
        // The order is listed first as "O" with its whole quantity as balance. With fill on,
        // tables then see the trade and last an update of the order to "M" with balance 0, the
        // sequence a listener has to cope with.
        AddRow(s, m_number, "ORDERS", ValuesByName(s, "ORDERS", order));
        if (!s.fill) return S_OK;
        // A positive price is used as it stands, for a market order too. At price 0, a code the
        // script priced at 250.5 trades at 250.5.
        const double filled = price > 0 ? price : s.prices[code];
        const std::map<std::string, std::string> trade = {{"TradeNo", std::to_string(s.nextTrade++)},
                                                          {"OrderNo", std::to_string(number)},
                                                          {"Time", now},
                                                          {"SecBoard", board},
                                                          {"SecCode", code},
                                                          {"BuySell", side},
                                                          {"Quantity", lots},
                                                          {"Price", NumberText(filled)},
                                                          {"ExtRef", reference}};
        AddRow(s, m_number, "TRADES", ValuesByName(s, "TRADES", trade));
        order["Status"] = "M";
        order["Balance"] = "0";
        // The last row is this order's own, because the lock has been held since it was added.
        UpdateRow(s, m_number, "ORDERS", s.rows[m_number]["ORDERS"].back().id,
                  ValuesByName(s, "ORDERS", order));
        return S_OK;
    }
    HRESULT DeleteOrder(LONGLONG number, BSTR* message, LONG* result) override {
        if (!message || !result) return E_POINTER;
        SState& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        const auto [r, text] = ::Answer(s, "DeleteOrder", 0, "Заявка снята");
        *result = r;
        *message = platform::AllocBstrFromCp1251(text);
        s.calls.push_back(Format("DeleteOrder(%d, %lld) = %d", static_cast<int>(m_number),
                                 static_cast<long long>(number), static_cast<int>(r)));
        if (r != 0) return S_OK;
        // Columns are found by name because a script may have reordered them. Without a number or
        // status column the answer still stands, but no row changes.
        const int no = ColumnOf(s, "ORDERS", "OrderNo"), status = ColumnOf(s, "ORDERS", "Status");
        const int balance = ColumnOf(s, "ORDERS", "Balance");
        if (no < 0 || status < 0) return S_OK;
        for (const SRow& row : s.rows[m_number]["ORDERS"]) {
            // A scripted row may be shorter than the format, so its length is tested before either
            // cell is read.
            if (row.values.size() <= static_cast<std::size_t>(std::max(no, status)) ||
                std::strtoll(row.values[static_cast<std::size_t>(no)].c_str(), nullptr, 10) != number)
                continue;
            // Nothing is left to withdraw from an order with balance 0: a filled one keeps its
            // "M", while with fill off the same order would turn to "W".
            if (balance >= 0 && static_cast<std::size_t>(balance) < row.values.size() &&
                row.values[static_cast<std::size_t>(balance)] == "0")
                break;
            // A copy with one cell changed, since UpdateRow replaces the whole row. The balance
            // keeps the quantity that was withdrawn.
            std::vector<std::string> values = row.values;
            values[static_cast<std::size_t>(status)] = "W";
            UpdateRow(s, m_number, "ORDERS", row.id, values);
            break;
        }
        return S_OK;
    }

    // Under the lock.
    LONG Number() const { return m_number; }
    void LoseConnection(SState& s) {
        // One disconnected event per connection: after StopTerminal a call of Disconnect finds the
        // mark cleared and sends none.
        if (!m_connected) return;
        m_connected = false;
        auto disconnected = std::make_shared<SArguments>();
        disconnected->Long(m_number);
        disconnected->Long(m_connectId);
        Fire(s, Korvex::kSlotDisconnected, disconnected);
    }
    void ReportError(SState& s, LONG code, const std::string& text) {
        auto error = std::make_shared<SArguments>();
        error->Long(m_number);
        error->Long(code);
        error->Textual(text);
        Fire(s, Korvex::kSlotError, error);
    }

private:
    // Takes the lock itself, so it is for methods that do not hold it yet.
    void Record(const std::string& call) {
        SState& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        s.calls.push_back(call);
    }
    void Fire(SState& s, DISPID event, std::shared_ptr<SArguments> arguments) {
        // Fails for a slot whose last reference has gone and whose destructor is waiting for the
        // lock, so such a slot sends nothing.
        if (!TryAddRef()) return;
        ComPtr<CSlot> self;
        self.Attach(this);
        Queue(s, [self, event, arguments] { self->Point().Fire(event, arguments->values); });
    }

    ComPtr<CTables> m_tables;
    LONG m_number = -1;
    LONG m_openId = 0;
    LONG m_connectId = 0;
    bool m_connected = false;
};

// Under the lock: each slot of that number (one going sends nothing).
template <class Act>
void ForSlots(SState& s, LONG number, Act act) {
    for (CSlot* slot : s.slots)
        if (slot->Number() == number) act(*slot);
}

LONG Long(const std::string& text) { return static_cast<LONG>(std::strtol(text.c_str(), nullptr, 10)); }

// The least number of fields per command, its name included. Apply indexes the fields without
// testing them and relies on these numbers, so a new command needs an entry here as well as a
// branch there.
const std::map<std::string, std::size_t>& Arity() {
    static const std::map<std::string, std::size_t> arity = {
        {"version", 1}, {"versions", 2}, {"next", 4},  {"fill", 2},       {"gone", 2},
        {"tables", 2},  {"format", 2},   {"add", 3},   {"update", 4},     {"price", 3},
        {"demo", 2},    {"error", 4},    {"reset", 1}, {"disconnect", 2}, {"security", 3}};
    return arity;
}

// Under the lock.
void Apply(SState& s, const Command& c) {
    const std::string& kind = c[0];
    if (kind == "version") {
        s.version = c.size() > 1 ? c[1] : std::string();
    } else if (kind == "versions") {
        // Added behind the ones still waiting, so several such lines join into one sequence.
        s.versions.insert(s.versions.end(), c.begin() + 1, c.end());
    } else if (kind == "next") {
        // Fields past the fourth are ignored, so a message text ends at its first bar.
        s.next[c[1]].emplace_back(Long(c[2]), c[3]);
    } else if (kind == "fill") {
        s.fill = c[1] != "0";
    } else if (kind == "gone") {
        s.gone = c[1] != "0";
    } else if (kind == "tables") {
        s.tableNames.clear();
        std::istringstream in(c[1]);
        std::string name;
        while (std::getline(in, name, ',')) s.tableNames.push_back(name);
    } else if (kind == "format") {
        // Replaces the whole column list. Tables already open are not told, but their next rows
        // are converted by the new types.
        std::vector<SColumn>& columns = s.formats[c[1]];
        columns.clear();
        for (std::size_t i = 2; i < c.size(); ++i) {
            // Split at the last colon, so a name may contain colons itself: "Price:r" is a number
            // column called Price, and "Price" alone is text.
            const auto colon = c[i].rfind(':');
            columns.push_back(colon == std::string::npos ? SColumn{c[i], 's'}
                                                         : SColumn{c[i].substr(0, colon), c[i][colon + 1]});
        }
    } else if (kind == "add") {
        // Row ids are handed out in sequence, so the first row after a reset has id 1, which a
        // later "update" line can name. Rows made by orders take ids from the same sequence.
        AddRow(s, Long(c[1]), c[2], Command(c.begin() + 3, c.end()));
    } else if (kind == "update") {
        UpdateRow(s, Long(c[1]), c[2], Long(c[3]), Command(c.begin() + 4, c.end()));
    } else if (kind == "price") {
        s.prices[c[1]] = standin::Number(c[2]);
    } else if (kind == "security") {
        s.securities[c[1]] = c[2];
    } else if (kind == "demo") {
        s.demo = c[1] != "0";
    } else if (kind == "disconnect") {
        ForSlots(s, Long(c[1]), [&](CSlot& slot) { slot.LoseConnection(s); });
    } else if (kind == "error") {
        ForSlots(s, Long(c[1]), [&](CSlot& slot) { slot.ReportError(s, Long(c[2]), c[3]); });
    } else if (kind == "reset") {
        // Lines after this one in the same script are applied to the fresh state.
        s.Reset();
    }
}

int Play(SState& s, const std::string& script) {
    std::vector<Command> commands;
    // The whole script is parsed before any of it is applied, so a bad line gives its number and
    // changes nothing.
    if (const int refused = standin::ParseScript(script, Arity(), commands)) return refused;
    for (const Command& c : commands) Apply(s, c);
    return 0;
}

// Under the lock: the demo script beside the library, once until a reset.
void PlayDemo(SState& s) {
    if (!s.demo || s.demoPlayed) return;
    // Marked before the file is looked for, so a missing file is not tried again for each new
    // terminal.
    s.demoPlayed = true;
    // The library finds its own path from the address of one of its functions, so the script is
    // looked for beside the library and not in the working directory.
    const std::string library =
        platform::ModuleOsPath(platform::ModuleOfAddress(reinterpret_cast<void*>(&State)));
    std::ifstream in(library.substr(0, library.rfind('/') + 1) + "korvex.txt", std::ios::binary);
    if (!in) return;
    std::ostringstream text;
    text << in.rdbuf();
    // The result is not used: a demo script with a bad line plays nothing at all, and the terminal
    // is still made.
    Play(s, text.str());
}

class CTerminal final : public CDispatchWithoutTypes<IKorvexTerminal>, public CCounted {
public:
    CTerminal() {
        SState& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        // Played when a terminal object is made, so a test that wants an empty state has to send
        // "demo|0" before that.
        PlayDemo(s);
    }
    HRESULT QueryInterface(REFIID iid, void** object) override {
        return Offer(this, iid, object,
                     {{IUnknown::kIid, static_cast<IKorvexTerminal*>(this)},
                      {IDispatch::kIid, static_cast<IKorvexTerminal*>(this)},
                      {IKorvexTerminal::kIid, static_cast<IKorvexTerminal*>(this)}});
    }
    ULONG AddRef() override { return AddReference(); }
    ULONG Release() override { return ReleaseReference(); }

    HRESULT GetVersionText(BSTR* text) override {
        if (!text) return E_POINTER;
        SState& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        s.calls.push_back("GetVersionText");
        std::string version = s.version;
        // Each call uses up one queued text, which lets a script show a version that changes
        // between calls.
        if (!s.versions.empty()) {
            version = s.versions.front();
            s.versions.pop_front();
        }
        *text = platform::AllocBstrFromCp1251(version);
        return S_OK;
    }
    HRESULT PingSlot(LONG slot, VARIANT* answer) override {
        SState& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        s.calls.push_back(Format("PingSlot(%d)", static_cast<int>(slot)));
        // The call itself fails, as it does when a COM server's process has ended, instead of
        // returning a bad answer. It is recorded all the same.
        if (s.gone) return RPC_E_DISCONNECTED;
        if (answer) {
            VariantInit(answer);
            answer->vt = VT_I4;
            answer->lVal = 0;
        }
        return S_OK;
    }
    HRESULT StopTerminal() override {
        SState& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        s.calls.push_back("StopTerminal");
        // Stays set for later terminal objects too, until a script sends "gone|0" or a reset.
        s.gone = true;
        // Only queues events, so the list being walked does not change under the loop.
        for (CSlot* slot : s.slots) slot->LoseConnection(s);
        return S_OK;
    }
};

}  // namespace

EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    // The factories are static because callers may keep a reference to one after this function
    // returns. The cast picks the interface whose pointer the factory receives.
    static CClassFactory terminal([] { return static_cast<IKorvexTerminal*>(new CTerminal); });
    static CClassFactory slot([] { return static_cast<ISlotFace*>(new CSlot); });
    if (!object) return E_POINTER;
    *object = nullptr;
    if (clsid == Korvex::kTerminalClass) return terminal.QueryInterface(iid, object);
    if (clsid == Korvex::kSlotClass) return slot.QueryInterface(iid, object);
    return CLASS_E_CLASSNOTAVAILABLE;
}

EXPORT int StandIn_Play(const char* script) {
    SState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    // 0 when all lines were applied, otherwise the number of the first bad line; a null script
    // gives 1, the same as a fault in the first line.
    return script ? Play(s, script) : 1;
}

// Takes the lock itself. A test calls it after an action, so that the events are delivered before
// it checks what its handlers received.
EXPORT int StandIn_Wait(int timeoutMs) { return standin::WaitIdle(State(), timeoutMs); }

EXPORT int StandIn_Sent(char* buffer, int size) {
    SState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    // The result is the size needed with the terminating zero, so a test may ask with a null
    // buffer first. The single call "Open(5) = 5" needs 13: 11 characters, a line break and the
    // zero. Reading does not clear the record; a reset does.
    return standin::CopyLines(s.calls, buffer, size);
}

/*
 * Drives the margin library through numbered calls on its objects, which are made by class name
 * through one exported function. Create loads the module and makes the main object, Open logs in,
 * and then parts, positions and prices go in and margins come out. Create must come before Open,
 * and Open before the data calls, most of which test Ready. Changes to the library's data are
 * bracketed by kBeginChange and kEndChange. CRef carries the reference counts and packs the
 * arguments, while the curve client at the end reshapes the graph's positions and passes them to
 * the same library client.
 */
#include "terminal/options/GoLibraryClient.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "fo2ls_dll/Fo2ls.h"
#include "platform/kernel/Module.h"
#include "terminal/foundation/Exception.h"

namespace {

using fo2ls::EArgument;
using fo2ls::SArgument;

// Class names given to Make. The object of the first one is kept as m_server; the others are made
// where a call needs them.
constexpr const char* kForts = "fo2ls_dll.COleForts";
constexpr const char* kPart = "fo2ls_dll.COlePart";
constexpr const char* kPosition = "fo2ls_dll.COlePosition";
constexpr const char* kFuturesCol = "fo2ls_dll.COleFuturesCol";
constexpr const char* kOptionCol = "fo2ls_dll.COleOptionCol";
constexpr const char* kBaseContractCol = "fo2ls_dll.COleBaseContractCol";
constexpr const char* kPartCol = "fo2ls_dll.COlePartCol";
constexpr const char* kClientGoCol = "fo2ls_dll.COleClientGOCol";

// Main object slots.
enum EMain {
    // Numbers passed to Invoke on the main object. A number has meaning only together with its
    // object: 7 is kOpen here but kItem on a list, and 19 is kSelectEmitent here but kName on an
    // item.
    kOpen = 7,
    kClose = 8,
    kBeginChange = 9,
    kEndChange = 10,
    kClear = 12,
    kPositionTag = 18,
    kSelectEmitent = 19,
    kSelectBaseContract = 20,
    kStart = 21,
    kBusy = 22,
    kBaseContracts = 26,
    kSetFutures = 28,
    kFutures = 30,
    kOptions = 38,
    kAddPart = 39,
    kParts = 43,
    kAddPosition = 49,
    kSelection = 53,
    kClientMargins = 66,
    kRecalculate = 93,
};
constexpr int kItem = 7, kCount = 8;
// Read on list items: the name Find compares, and on a part the value SumMargins takes as its
// firm.
constexpr int kName = 19;

// Borrows the characters of `text`, so the string must outlive the Invoke that uses the argument.
// A temporary made within the same call expression lives long enough.
SArgument Text(const std::string& text) {
    SArgument a;
    a.kind = EArgument::Text;
    a.text = text.c_str();
    return a;
}

SArgument Int(int value) {
    SArgument a;
    a.kind = EArgument::Int;
    a.number = value;
    return a;
}

// Lends the pointer without AddRef; the caller's CRef must hold the object through the call.
SArgument ObjectArgument(fo2ls::IObject* object) {
    SArgument a;
    a.kind = EArgument::Object;
    a.object = object;
    return a;
}

}  // namespace

// An owned reference to one of the library's objects; calling through a null one is the error a
// call on an interface the library did not deliver is.
class CGoLibraryClient::CRef {
public:
    CRef() = default;
    // Takes over a reference the caller already owns and adds none; a borrowed pointer needs
    // AddRef first, as in Server.
    explicit CRef(fo2ls::IObject* object) : m_object(object) {}
    CRef(CRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    CRef& operator=(CRef&& other) noexcept {
        // Without this check a self-move would release the object and leave the reference null.
        if (this != &other) {
            Reset();
            m_object = std::exchange(other.m_object, nullptr);
        }
        return *this;
    }
    ~CRef() { Reset(); }
    void Reset() {
        // The member is cleared before Release runs, so a second Reset finds null and does
        // nothing.
        if (m_object) std::exchange(m_object, nullptr)->Release();
    }
    explicit operator bool() const { return m_object != nullptr; }
    fo2ls::IObject* get() const { return m_object; }

    bool Call(int slot, std::initializer_list<SArgument> arguments) const {
        // Room for four arguments at most; the longest list passed here, the one for kOpen, has
        // three.
        SArgument copy[4];
        int count = 0;
        for (const SArgument& a : arguments) copy[count++] = a;
        return Object()->Invoke(slot, copy, count) == fo2ls::kOk;
    }
    bool Set(int slot, const std::string& text) const { return Call(slot, {Text(text)}); }
    bool Get(int slot, std::string& text) const { return Get(slot, nullptr, text); }
    // A text out after an optional text in.
    bool Get(int slot, const std::string* in, std::string& text) const {
        // Starts as an empty string, so a call that succeeds without writing gives empty text. The
        // 512 bytes include the closing zero.
        char buffer[512] = "";
        SArgument a[2];
        int count = 0;
        // The input, when there is one, takes place 0 and the output follows it, so Invoke gets
        // one or two arguments.
        if (in) a[count++] = Text(*in);
        a[count].kind = EArgument::OutText;
        a[count].outText = buffer;
        a[count].outSize = sizeof buffer;
        // On refusal `text` keeps what the caller had in it.
        if (Object()->Invoke(slot, a, count + 1) != fo2ls::kOk) return false;
        text = buffer;
        return true;
    }
    bool GetInt(int slot, int& value) const {
        std::int32_t number = 0;
        SArgument a;
        a.kind = EArgument::OutInt;
        a.outNumber = &number;
        if (Object()->Invoke(slot, &a, 1) != fo2ls::kOk) return false;
        value = number;
        return true;
    }
    // An object the library hands out: by itself or after `before` (texts).
    CRef GetObject(int slot, std::initializer_list<SArgument> before = {}) const {
        fo2ls::IObject* out = nullptr;
        SArgument copy[4];
        int count = 0;
        for (const SArgument& a : before) copy[count++] = a;
        // The out argument goes after the `before` ones, which leaves room for three of those.
        copy[count].kind = EArgument::OutObject;
        copy[count].outObject = &out;
        if (Object()->Invoke(slot, copy, count + 1) != fo2ls::kOk) {
            // A refused call may still have filled `out`; releasing it keeps that reference from
            // leaking.
            if (out) out->Release();
            return CRef();
        }
        return CRef(out);
    }
    CRef Item(int index) const {
        fo2ls::IObject* out = nullptr;
        SArgument a[2];
        a[0] = Int(index);
        a[1].kind = EArgument::OutObject;
        a[1].outObject = &out;
        if (Object()->Invoke(kItem, a, 2) != fo2ls::kOk) {
            if (out) out->Release();
            return CRef();
        }
        return CRef(out);
    }
    int Count() const {
        int count = 0;
        // A list that refuses to tell its count is walked as empty.
        return GetInt(kCount, count) ? count : 0;
    }
    // The first item whose name is `name`.
    CRef Find(const std::string& name) const {
        const int count = Count();
        for (int i = 0; i < count; ++i) {
            CRef item = Item(i);
            std::string itemName;
            // An item that is null or gives no name is passed over, not taken as the end of the
            // list.
            if (item && item.Get(kName, itemName) && itemName == name) return item;
        }
        return CRef();
    }
    std::string Error() const {
        // Asked through the pointer itself and not through Object(), so a null reference yields
        // empty text instead of throwing.
        const char* text = m_object ? m_object->GetErrorDescription() : nullptr;
        return text ? text : "";
    }

private:
    fo2ls::IObject* Object() const {
        if (!m_object) throw Win32::CException("CGoLibraryClient", "no object of the margin library");
        return m_object;
    }
    fo2ls::IObject* m_object = nullptr;
};

CGoLibraryClient::CGoLibraryClient(std::string libraryPath) : m_libraryPath(std::move(libraryPath)) {}

CGoLibraryClient::~CGoLibraryClient() {
    // The object goes first: its Release runs code inside the module, which must still be loaded.
    ReleaseServer();
    if (m_module) FreeLibrary(static_cast<HMODULE>(m_module));
}

void CGoLibraryClient::ReleaseServer() {
    if (m_server) std::exchange(m_server, nullptr)->Release();
}

CGoLibraryClient::CRef CGoLibraryClient::Make(const char* progId) {
    // Until Create has found the export there is nothing to call, and the caller gets a null
    // reference.
    if (!m_createObject) return CRef();
    fo2ls::IObject* object = nullptr;
    const auto create = reinterpret_cast<fo2ls::CreateObjectFunction>(m_createObject);
    if (create(progId, &object) != fo2ls::kOk) return CRef();
    return CRef(object);
}

void CGoLibraryClient::Create() {
    m_created = false;
    // A failed load leaves m_module null, so a later Create tries again. A module once loaded is
    // kept, and only the main object is made anew.
    if (!m_module && !m_libraryPath.empty()) {
        m_module = LoadLibrary(m_libraryPath.c_str());
        if (m_module)
            m_createObject = GetProcAddress(static_cast<HMODULE>(m_module), fo2ls::kCreateObjectExport);
    }
    if (!m_createObject) return;
    // The old object is given up before a new one is asked for, so a refusal leaves m_server null.
    ReleaseServer();
    CRef server = Make(kForts);
    if (!server) return;
    m_server = server.get();
    // `server` releases its own reference at the end of the scope, so the member needs one of its
    // own.
    m_server->AddRef();
    m_created = true;
}

bool CGoLibraryClient::Ready() const { return m_server && m_created && m_opened; }

std::string CGoLibraryClient::GetConfigPath() {
    // Worked out once and kept: "lib/x.so" gives "lib/go.ini", a path without a slash gives plain
    // "go.ini", and an empty library path leaves the result empty.
    if (m_configPath.empty() && !m_libraryPath.empty()) {
        const std::size_t slash = m_libraryPath.rfind('/');
        m_configPath =
            (slash == std::string::npos ? std::string() : m_libraryPath.substr(0, slash + 1)) + "go.ini";
    }
    return m_configPath;
}

// The library is handed go.ini by absolute path: the process's current directory is left alone.
bool CGoLibraryClient::Open(const std::string& login, const std::string& password) {
    // An open session is closed first, so a failed login below leaves the client not opened rather
    // than on the old login.
    if (m_opened) Close();
    m_opened = false;
    if (!m_server || !m_created) return false;
    const CRef server = Server();
    int busy = 0;
    // A library that reports itself busy is not opened, while a refused query counts as not busy.
    // This return leaves m_lastError as it was.
    if (server.GetInt(kBusy, busy) && busy != 0) return false;
    const std::string path = GetConfigPath();
    // kStart runs only after kOpen was accepted. The error text is read straight after the
    // refusal, before another call is made on the object.
    if (!server.Call(kOpen, {Text(path), Text(login), Text(password)}) || !server.Call(kStart, {})) {
        m_lastError = server.Error();
        return false;
    }
    server.Call(kBeginChange, {});
    server.Call(kRecalculate, {});
    server.Call(kEndChange, {});
    m_opened = true;
    return true;
}

bool CGoLibraryClient::Close() {
    // Clearing m_opened makes Ready false while the main object stays, so Open can follow without
    // a new Create.
    if (Ready()) {
        m_server->Invoke(kClose, nullptr, 0);
        m_opened = false;
    }
    return false;
}

// Registers two parts in one change. The firm's part gets its own code, read back from slot 23, as
// its parent, and the client's part gets that same parent; by this difference SumMargins tells
// them apart. For firm "F" and client "C", with "F" read back, the parts are F under F and C under
// F.
bool CGoLibraryClient::AddPart(const std::string& clientCode, const std::string& firmCode) {
    if (!Ready()) return false;
    const CRef server = Server();
    if (!server.Call(kBeginChange, {})) return false;
    // The firm first: its code comes back as the parent of both parts.
    const CRef firm = Make(kPart);
    std::string parent;
    firm.Set(24, firmCode);
    firm.Set(26, firmCode);
    firm.Get(23, parent);
    firm.Set(20, parent);
    server.Call(kAddPart, {ObjectArgument(firm.get())});
    const CRef client = Make(kPart);
    client.Set(24, clientCode);
    client.Set(26, clientCode);
    client.Set(20, parent);
    server.Call(kAddPart, {ObjectArgument(client.get())});
    return server.Call(kEndChange, {});
}

bool CGoLibraryClient::AddPosition(const std::string& clientCode, const std::string& code, int quantity,
                                   bool isFutures) {
    if (!Ready()) return false;
    const CRef server = Server();
    std::string tag;
    // Asked with the client's code as input; a refusal leaves the tag empty and the position is
    // filled all the same.
    server.Get(kPositionTag, &clientCode, tag);
    if (!server.Call(kBeginChange, {})) return false;
    const CRef position = Make(kPosition);
    const CRef futuresCol = Make(kFuturesCol);
    const CRef optionCol = Make(kOptionCol);
    // A return after kBeginChange has to end the change itself. The two list objects serve only
    // this check, since FillPosition takes its lists from the server.
    if (!position || !futuresCol || !optionCol) {
        server.Call(kEndChange, {});
        return false;
    }
    FillPosition(server, position, clientCode, tag, {isFutures, quantity, code, {}, {}, 0, 0}, nullptr,
                 nullptr);
    // A position the library refuses is not added, whatever the change's end answers.
    const bool added = server.Call(kAddPosition, {ObjectArgument(position.get())});
    // kEndChange stands left of the && so that it runs for a refused position too.
    return server.Call(kEndChange, {}) && added;
}

// Copies one entry into a position object; the caller still has to add it with kAddPosition. With
// null list pointers the needed list is fetched here, which suits a single position, while
// AddPositions passes both lists in so that they are not fetched again for each entry.
void CGoLibraryClient::FillPosition(const CRef& server, const CRef& position, const std::string& clientCode,
                                    const std::string& tag, const SGoPositionEntry& entry,
                                    const CRef* futures, const CRef* options) {
    position.Set(20, clientCode);
    position.Set(56, clientCode);
    position.Set(24, tag);
    position.Set(34, entry.code);
    position.Call(48, {Int(entry.quantity)});
    // The price of the instrument's item, when the library lists it; otherwise none is set.
    CRef fetched;
    const CRef* list = entry.isFutures ? futures : options;
    if (!list) {
        fetched = server.GetObject(entry.isFutures ? kFutures : kOptions);
        list = &fetched;
    }
    // The pointer is set by now, but the reference behind it may be null: without a list the
    // position goes in with no price.
    if (!*list) return;
    if (const CRef item = list->Find(entry.code)) {
        std::string price;
        // A futures gives its price at slot 25, which GetFuturesValues reads as the first value;
        // an option gives it at 39.
        if (item.Get(entry.isFutures ? 25 : 39, price)) position.Set(54, price);
    }
}

// One change for the whole list; the futures and option lists are read once.
bool CGoLibraryClient::AddPositions(const std::string& clientCode,
                                    const std::vector<SGoPositionEntry>& positions) {
    if (!Ready()) return false;
    const CRef server = Server();
    std::string tag;
    server.Get(kPositionTag, &clientCode, tag);
    if (!server.Call(kBeginChange, {})) return false;
    if (!Make(kOptionCol)) return false;
    const CRef futures = server.GetObject(kFutures);
    const CRef options = server.GetObject(kOptions);
    if (!futures || !options) {
        server.Call(kEndChange, {});
        return false;
    }
    for (const SGoPositionEntry& entry : positions) {
        const CRef position = Make(kPosition);
        if (!position) continue;
        FillPosition(server, position, clientCode, tag, entry, &futures, &options);
        // The answer is not read, and an entry whose object could not be made was skipped above,
        // so a true result means that the change ended well, not that each entry was added.
        server.Call(kAddPosition, {ObjectArgument(position.get())});
    }
    return server.Call(kEndChange, {});
}

bool CGoLibraryClient::Clear(std::initializer_list<const char*> kinds) {
    if (!Ready()) return false;
    const CRef server = Server();
    if (!server.Call(kBeginChange, {})) return false;
    // All the kinds go into one change, and the result is that of ending it.
    for (const char* kind : kinds) server.Set(kClear, kind);
    return server.Call(kEndChange, {});
}

bool CGoLibraryClient::ClearAll() { return Clear({"Part", "Position", "Order"}); }

// Leaves the parts registered, so new positions can follow for the same client; after ClearAll the
// parts have to be added again first.
bool CGoLibraryClient::ClearPositions() { return Clear({"Position", "Order"}); }

// A client that is not open, or margins that cannot be had, read as 0 here, so 0 alone does not
// prove that there is no margin.
double CGoLibraryClient::GetTotalMargin() { return SumMargins(nullptr).value_or(0.0); }

std::optional<double> CGoLibraryClient::GetMargin(const std::string& account, const std::string& instrument) {
    (void)account;  // the library keeps one client: the parts registered last
    return SumMargins(&instrument);
}

// The margins of the first client part, after the library has been told which base contracts to
// count: the one its selection names, or every one.
std::optional<double> CGoLibraryClient::SumMargins(const std::string* instrument) {
    if (!Ready()) return std::nullopt;
    const CRef server = Server();
    if (!Make(kBaseContractCol) || !Make(kPartCol) || !Make(kClientGoCol)) return std::nullopt;
    const CRef contracts = server.GetObject(kBaseContracts);
    const int count = contracts ? contracts.Count() : 0;
    int selected = -1;
    if (const CRef selection = server.GetObject(kSelection))
        if (const CRef first = selection.Item(0)) {
            int n = 0;
            // The library's number counts from 1 and Item from 0: an answer of 3 makes index 2 the
            // selected one, and 0 gives -1, which stands for no selection.
            if (first.GetInt(35, n)) selected = n - 1;
        }
    // One pass for a selected contract, otherwise a pass over all: selected 2 visits index 2
    // alone, while -1 with a count of 4 visits 0 to 3.
    for (int i = selected >= 0 ? selected : 0; i < (selected >= 0 ? selected + 1 : count); ++i) {
        const CRef contract = contracts ? contracts.Item(i) : CRef();
        std::string name;
        if (!contract || !contract.Get(kName, name)) continue;
        server.Call(kBeginChange, {});
        server.Set(kSelectBaseContract, name);
        server.Call(kEndChange, {});
    }
    const CRef parts = server.GetObject(kParts);
    const int partCount = parts ? parts.Count() : 0;
    for (int i = 0; i < partCount; ++i) {
        const CRef part = parts.Item(i);
        std::string code, parent, firm;
        if (!part) continue;
        part.Get(23, code);
        part.Get(21, parent);
        part.Get(kName, firm);
        // The firm's own part, whose parent is itself.
        if (code == parent || code == firm) continue;
        const CRef margins = server.GetObject(kClientMargins, {Text(firm), Text(code)});
        // Without a margin list for the first client part the walk ends with nothing; the next
        // part is not tried.
        if (!margins) return std::nullopt;
        double sum = 0;
        // With no instrument to look for, an empty list is a valid total of 0. With one, an item
        // has to match first, so an instrument that is not listed gives nothing rather than 0.
        bool found = instrument == nullptr;
        const int itemCount = margins.Count();
        for (int j = 0; j < itemCount; ++j) {
            const CRef item = margins.Item(j);
            std::string name, margin;
            if (!item || !item.Get(25, margin)) continue;
            if (instrument && (!item.Get(kName, name) || name != *instrument)) continue;
            // The walk goes on after a match, so items that share the instrument's name are added
            // up.
            sum += fo2ls::ParseNumber(margin);
            found = true;
        }
        if (!found) return std::nullopt;
        // Returning from inside the loop keeps later client parts out of the sum.
        return sum;
    }
    // No client part was met: the total is then 0, but the margin of a single instrument is
    // unknown.
    return instrument ? std::nullopt : std::optional<double>(0.0);
}

bool CGoLibraryClient::SetFuturesItem(const CRef& server, const std::string& baseContract, float first,
                                      float second) {
    const CRef futures = server.GetObject(kFutures);
    const CRef item = futures ? futures.Find(baseContract) : CRef();
    // Slots 26 and 24 write the values that GetFuturesValues reads at 25 and 23. They are set on
    // the item first, and the changed item is then handed to the server through kSetFutures.
    if (!item || !item.Set(26, fo2ls::FormatNumber(first)) || !item.Set(24, fo2ls::FormatNumber(second)))
        return false;
    server.Call(kBeginChange, {});
    server.Call(kSetFutures, {ObjectArgument(item.get())});
    server.Call(kEndChange, {});
    return true;
}

void CGoLibraryClient::SelectEmitent(const CRef& server, const std::string& emitent) {
    if (!server.Call(kBeginChange, {})) return;
    server.Set(kSelectEmitent, emitent);
    server.Call(kEndChange, {});
}

// Moves the listed futures to `price`, scales their margin per contract in proportion and sums
// again. With first 100, second 20 and price 110 the margin per contract becomes 20 * 110 / 100 =
// 22. The moved values stay in the library, so RestoreFuturesValues has to follow, with entries
// whose `first` and `second` were read before the move.
float CGoLibraryClient::GetMarginAtPrice(float price, const std::vector<SGoPositionEntry>& positions) {
    if (!m_server) throw Win32::CException("CGoLibraryClient::GetMarginAtPrice", "no margin library object");
    const CRef server = Server();
    if (!Make(kFuturesCol)) return 0;
    const std::string* previous = nullptr;
    for (const SGoPositionEntry& entry : positions) {
        // Only neighbours are compared: entries grouped by base contract set each futures once,
        // while the order A, B, A sets A again. The pointer refers into `positions`, which must
        // stay unchanged during the loop.
        if (previous && *previous == entry.baseContract) continue;
        previous = &entry.baseContract;
        // Keeps the division away from 0: with no known price, 1 takes its place and the new
        // second value is second * price.
        const float first = entry.first == 0 ? 1.0f : entry.first;
        SetFuturesItem(server, entry.baseContract, price, entry.second * price / first);
        SelectEmitent(server, entry.emitent);
    }
    return static_cast<float>(GetTotalMargin());
}

void CGoLibraryClient::GetFuturesValues(const std::string& baseContract, float& first, float& second) {
    // Zeroed first, so an early return or an unread text reports 0.
    first = second = 0;
    if (!Ready()) return;
    const CRef futures = Server().GetObject(kFutures);
    const CRef item = futures ? futures.Find(baseContract) : CRef();
    std::string text;
    if (!item) return;
    if (item.Get(25, text)) first = static_cast<float>(fo2ls::ParseNumber(text));
    if (item.Get(23, text)) second = static_cast<float>(fo2ls::ParseNumber(text));
}

void CGoLibraryClient::RestoreFuturesValues(const std::vector<SGoPositionEntry>& positions) {
    if (!Ready()) return;
    const CRef server = Server();
    const std::string* previous = nullptr;
    for (const SGoPositionEntry& entry : positions) {
        if (previous && *previous == entry.baseContract) continue;
        previous = &entry.baseContract;
        // A futures that cannot be put back is skipped together with its emitent, whereas
        // GetMarginAtPrice selects the emitent either way.
        if (!SetFuturesItem(server, entry.baseContract, entry.first, entry.second)) continue;
        SelectEmitent(server, entry.emitent);
    }
}

CGoLibraryClient::CRef CGoLibraryClient::Server() const {
    // Adds the reference that the returned CRef will release. m_server must not be null here, so
    // callers test Ready or the pointer first.
    m_server->AddRef();
    return CRef(m_server);
}

// ---- the margin curve ----

namespace {

// The positional initialiser follows the field order of SGoPositionEntry, where the second value
// stands before the first; exchanging those two floats in the struct would swap margin and price
// and still compile.
std::vector<SGoPositionEntry> Entries(const std::vector<SMarginPosition>& positions) {
    std::vector<SGoPositionEntry> entries;
    entries.reserve(positions.size());
    for (const SMarginPosition& p : positions)
        entries.push_back(
            {p.futures, p.quantity, p.shortName, p.emitent, p.baseContract, p.secondPrice, p.firstPrice});
    return entries;
}

}  // namespace

// Takes the firm and then the client, the reverse of the library client's order. Clearing first
// matters because SumMargins stops at the first client part, which could otherwise be one left
// from before.
bool CGoMarginCurveClient::AddPart(const std::string& firm, const std::string& client) {
    m_library.ClearAll();
    return m_library.AddPart(client, firm);
}

// The names passed in are not looked at: everything is cleared, positions included, and the
// settings' part goes in. Without an account function a default record is used.
bool CGoMarginCurveClient::RemovePart(const std::string&, const std::string&) {
    m_library.ClearAll();
    SGoLibrarySettings account = m_account ? m_account() : SGoLibrarySettings{};
    account.FillEmptyCodes();
    return m_library.AddPart(account.clientcode, account.firmcode);
}

// The two outputs stand in the opposite order to the library client's. Both being 0, as for a
// futures that is not listed, gives false.
bool CGoMarginCurveClient::GetFuturesValues(const std::string& baseContract, float& second, float& first) {
    m_library.GetFuturesValues(baseContract, first, second);
    return first != 0 || second != 0;
}

bool CGoMarginCurveClient::AddPositions(const std::string& client,
                                        const std::vector<SMarginPosition>& positions) {
    return m_library.AddPositions(client, Entries(positions));
}

// The client's name is not needed, since the sum is taken over the first client part in the
// library.
double CGoMarginCurveClient::GetMarginAtPrice(const std::string&, double price,
                                              const std::vector<SMarginPosition>& positions) {
    return m_library.GetMarginAtPrice(static_cast<float>(price), Entries(positions));
}

void CGoMarginCurveClient::RestoreFuturesValues(const std::vector<SMarginPosition>& positions) {
    m_library.RestoreFuturesValues(Entries(positions));
}

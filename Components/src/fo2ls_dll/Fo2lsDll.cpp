// Our stand-in of the margin library: the classes and slots the terminal calls, over the rule that
// README describes. go.ini, read at opening, gives each futures (a base contract) its price, margin
// per contract and scan range, each option its futures, strike and kind, and the accepted login.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fo2ls_dll/Fo2ls.h"

namespace {

using fo2ls::EArgument;
using fo2ls::IObject;
using fo2ls::SArgument;

// Carriage return counts as a blank, so a file with CRLF line ends reads the same as one without.
// Text made only of blanks gives an empty string, and without that early return substr would throw
// on npos.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Base of every object handed out. Invoke clears the last error and keeps the argument array in
// members for the helpers below, so those pointers are good only until the call returns. A class
// supplies just its Call, which picks the work by slot number.
class CObject : public IObject {
public:
    virtual ~CObject() = default;
    std::int32_t Invoke(std::int32_t slot, SArgument* arguments, std::int32_t count) final {
        m_error.clear();
        m_arguments = arguments;
        m_count = count;
        return Call(slot);
    }
    void AddRef() final { ++m_references; }
    // A new object starts with one reference, and the last Release deletes it through CObject,
    // which is why the destructor there must be virtual.
    void Release() final {
        if (--m_references == 0) delete this;
    }
    const char* GetErrorDescription() final { return m_error.c_str(); }

protected:
    virtual std::int32_t Call(std::int32_t slot) = 0;

    // True only when the argument exists, has this kind and, for texts and outputs, carries a
    // usable pointer. A zero outSize is refused because TextOut subtracts one from it, and
    // unsigned zero would wrap to a huge length.
    bool Has(int index, EArgument kind) const {
        return index < m_count && m_arguments[index].kind == kind &&
               (kind != EArgument::Text || m_arguments[index].text) &&
               (kind != EArgument::OutText || (m_arguments[index].outText && m_arguments[index].outSize)) &&
               (kind != EArgument::OutInt || m_arguments[index].outNumber) &&
               (kind != EArgument::OutObject || m_arguments[index].outObject);
    }
    std::int32_t TextIn(std::string& to, int index = 0) {
        if (!Has(index, EArgument::Text)) return fo2ls::kBadArguments;
        to = m_arguments[index].text;
        return fo2ls::kOk;
    }
    // Cuts silently and still answers kOk: with outSize 4, "12345" is written as "123" and the
    // terminator.
    std::int32_t TextOut(const std::string& text, int index = 0) {
        if (!Has(index, EArgument::OutText)) return fo2ls::kBadArguments;
        SArgument& a = m_arguments[index];
        const std::size_t n = std::min<std::size_t>(text.size(), a.outSize - 1);
        std::memcpy(a.outText, text.data(), n);
        a.outText[n] = '\0';
        return fo2ls::kOk;
    }
    std::int32_t IntOut(std::int32_t value, int index = 0) {
        if (!Has(index, EArgument::OutInt)) return fo2ls::kBadArguments;
        *m_arguments[index].outNumber = value;
        return fo2ls::kOk;
    }
    // Takes ownership of the object at once, so one built for a caller that passed no place for it
    // is deleted rather than leaked. On success its single reference passes to the caller, who
    // must Release it.
    std::int32_t ObjectOut(CObject* object, int index = 0) {
        std::unique_ptr<CObject> owned(object);
        if (!Has(index, EArgument::OutObject)) return fo2ls::kBadArguments;
        *m_arguments[index].outObject = owned.release();
        return fo2ls::kOk;
    }
    // The text stays readable through GetErrorDescription until the next Invoke on this object.
    std::int32_t Fail(const std::string& why) {
        m_error = why;
        return fo2ls::kFailed;
    }
    SArgument* m_arguments = nullptr;
    std::int32_t m_count = 0;

private:
    std::atomic<int> m_references{1};
    std::string m_error;
};

// An item of a collection: texts read and written by slot.
class CItem : public CObject {
public:
    // Keyed by the slot that reads the text. A slot missing here answers kNoSuchSlot, while an
    // empty text is a valid answer.
    std::map<int, std::string> texts;
    std::map<int, int> setToRead;  // a written slot that another slot reads back

protected:
    // The kind of the first argument decides the direction: an out argument reads, anything else
    // is taken as a write. An out number is parsed from the same text and loses its fraction, so
    // "12.500000" reads as 12. A write goes through setToRead: with {26, 25}, a text written to
    // slot 26 comes back from slot 25.
    std::int32_t Call(std::int32_t slot) override {
        if (Has(0, EArgument::OutText)) {
            const auto found = texts.find(slot);
            if (found == texts.end()) return fo2ls::kNoSuchSlot;
            return TextOut(found->second);
        }
        if (Has(0, EArgument::OutInt)) {
            const auto found = texts.find(slot);
            if (found == texts.end()) return fo2ls::kNoSuchSlot;
            return IntOut(static_cast<std::int32_t>(std::atoi(found->second.c_str())));
        }
        const auto target = setToRead.find(slot);
        if (target == setToRead.end()) return fo2ls::kNoSuchSlot;
        std::string text;
        if (std::int32_t result = TextIn(text); result != fo2ls::kOk) return result;
        texts[target->second] = text;
        return fo2ls::kOk;
    }
};

// Slot 7 (index, out item), slot 8 (out count).
class CCollection : public CObject {
public:
    std::vector<std::map<int, std::string>> items;
    // Copied into each item handed out, so it decides which slots of the items can be written.
    std::map<int, int> setToRead;

protected:
    // Indexes start at 0. Each fetch builds a fresh item from copies, so what the caller writes to
    // it changes neither this collection nor the tables behind it; a changed futures has to be
    // handed back through SetFutures.
    std::int32_t Call(std::int32_t slot) override {
        if (slot == 8) return IntOut(static_cast<std::int32_t>(items.size()));
        if (slot != 7) return fo2ls::kNoSuchSlot;
        if (!Has(0, EArgument::Int) || !Has(1, EArgument::OutObject)) return fo2ls::kBadArguments;
        const std::int32_t index = m_arguments[0].number;
        if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return Fail("index out of range");
        auto* item = new CItem;
        item->texts = items[index];
        item->setToRead = setToRead;
        return ObjectOut(item, 1);
    }
};

// What the terminal fills before handing them over.
class CPart : public CItem {
public:
    // Code (24, read as 23), account (26), parent (20, read as 21 and as the firm, 19).
    CPart() {
        // Slots 23, 21 and 19 start as empty texts so that they can be read before anything is
        // written. Slot 27 has no such start and answers kNoSuchSlot until 26 is written.
        setToRead = {{24, 23}, {26, 27}, {20, 21}};
        texts = {{23, ""}, {21, ""}, {19, ""}};
    }

protected:
    std::int32_t Call(std::int32_t slot) override {
        const std::int32_t result = CItem::Call(slot);
        // One write feeds two read slots, and setToRead can name only one target, so the second is
        // copied here. A read of slot 20 never gets this far with kOk, as texts holds no entry for
        // 20.
        if (slot == 20 && result == fo2ls::kOk) texts[19] = texts[21];
        return result;
    }
};

// The plain values of a position, apart from the counted object, so that m_positions can store
// copies that outlive the caller's object.
struct SPosition {
    std::string client, account, tag, instrument, price;
    std::int32_t quantity = 0;
};

class CPosition : public CObject, public SPosition {
public:
protected:
    // These slots only store. Whether the instrument exists is checked when the position is added,
    // so the fields may be filled in any order before that.
    std::int32_t Call(std::int32_t slot) override {
        switch (slot) {
            case 20:
                return TextIn(client);
            case 56:
                return TextIn(account);
            case 24:
                return TextIn(tag);
            case 34:
                return TextIn(instrument);
            case 54:
                return TextIn(price);
            case 48:
                if (!Has(0, EArgument::Int)) return fo2ls::kBadArguments;
                quantity = m_arguments[0].number;
                return fo2ls::kOk;
            default:
                return fo2ls::kNoSuchSlot;
        }
    }
};

// Margin is for one contract. Scan is a fraction of the price: 0.1 covers prices from 10% below to
// 10% above.
struct SFutures {
    double price = 0, margin = 0, scan = 0;
};
struct SOption {
    // The name of an entry in m_futures. It is not checked at opening; Margin gives 0 for an
    // option whose futures is not there.
    std::string futures;
    double strike = 0;
    bool call = true;
};

// The main object.
class CForts : public CObject {
protected:
    // Each slot checks its own arguments through the helpers and answers kBadArguments when they
    // do not fit. Slots that return an object build it first and leave its cleanup to ObjectOut.
    std::int32_t Call(std::int32_t slot) override {
        switch (slot) {
            case 7:
                return Open();
            case 8:
                // Only the flag drops; the loaded tables, parts and positions stay.
                m_opened = false;
                return fo2ls::kOk;
            case 9:
                // Changes nest by count, so each opening needs its own closing, and a closing
                // without one fails.
                ++m_changes;
                return fo2ls::kOk;
            case 10:
                if (m_changes == 0) return Fail("no change was opened");
                --m_changes;
                return fo2ls::kOk;
            case 12:
                return Clear();
            case 18: {
                std::string client;
                if (std::int32_t r = TextIn(client); r != fo2ls::kOk) return r;
                // Client "123" gives "T123", written to the second argument.
                return TextOut("T" + client, 1);
            }
            case 19:
            case 20: {
                std::string name;
                return TextIn(name);
            }
            case 21:
            case 93:
                return m_opened ? fo2ls::kOk : Fail("not opened");
            case 22:
                return IntOut(0);
            case 26:
                return ObjectOut(BaseContracts());
            case 28:
                return SetFutures();
            case 30:
                return ObjectOut(FuturesItems());
            case 38:
                return ObjectOut(OptionItems());
            case 39:
                return AddPart();
            case 43:
                return ObjectOut(Parts());
            case 49:
                return AddPosition();
            case 53:
                // An empty collection, so the caller's count is 0 and its loop ends at once.
                return ObjectOut(new CCollection);
            case 66:
                return ClientMargins();
            default:
                return fo2ls::kNoSuchSlot;
        }
    }

private:
    // Reads the whole file into sections before touching the tables, so an unreadable file or a
    // refused login leaves the earlier data as it was. After a success the futures and options are
    // replaced, while parts and positions remain until Clear.
    std::int32_t Open() {
        std::string path, login, password;
        if (TextIn(path, 0) != fo2ls::kOk || TextIn(login, 1) != fo2ls::kOk ||
            TextIn(password, 2) != fo2ls::kOk)
            return fo2ls::kBadArguments;
        std::ifstream in(path);
        if (!in) return Fail("cannot read " + path);
        std::map<std::string, std::map<std::string, std::string>> sections;
        std::string line, section;
        while (std::getline(in, line)) {
            // Everything from the first semicolon is a remark. Without one, find gives npos and
            // substr keeps the whole line.
            line = Trim(line.substr(0, line.find(';')));
            if (line.empty()) continue;
            if (line.front() == '[' && line.back() == ']') {
                section = line.substr(1, line.size() - 2);
                continue;
            }
            const auto equals = line.find('=');
            if (equals != std::string::npos)
                sections[section][Trim(line.substr(0, equals))] = Trim(line.substr(equals + 1));
        }
        if (sections["library"]["login"] != login) return Fail("login " + login + " is not accepted");
        m_futures.clear();
        m_options.clear();
        for (auto& [name, values] : sections) {
            if (name == "library") continue;
            // The "futures" key is what makes a section an option; a section without it becomes a
            // futures. The test uses count because operator[] would add the key. An option is a
            // call unless its type is exactly "put", and a missing number reads as 0.
            if (values.count("futures"))
                m_options[name] = {values["futures"], fo2ls::ParseNumber(values["strike"]),
                                   values["type"] != "put"};
            else
                m_futures[name] = {fo2ls::ParseNumber(values["price"]), fo2ls::ParseNumber(values["go"]),
                                   fo2ls::ParseNumber(values["scan"])};
        }
        m_opened = true;
        return fo2ls::kOk;
    }
    // "Order" is accepted with nothing to clear, since no orders are held here; a kind outside the
    // three fails.
    std::int32_t Clear() {
        std::string kind;
        if (std::int32_t r = TextIn(kind); r != fo2ls::kOk) return r;
        if (kind == "Part")
            m_parts.clear();
        else if (kind == "Position")
            m_positions.clear();
        else if (kind != "Order")
            return Fail("unknown kind " + kind);
        return fo2ls::kOk;
    }
    // Slot 19 is the name, 25 the price and 23 the margin. Writes to 26 and 24 land in 25 and 23,
    // the slots SetFutures reads, which lets the caller edit an item and hand it back.
    CCollection* FuturesItems() const {
        auto* items = new CCollection;
        for (const auto& [name, f] : m_futures)
            items->items.push_back(
                {{19, name}, {25, fo2ls::FormatNumber(f.price)}, {23, fo2ls::FormatNumber(f.margin)}});
        items->setToRead = {{26, 25}, {24, 23}};
        return items;
    }
    CCollection* OptionItems() const {
        auto* items = new CCollection;
        for (const auto& [name, o] : m_options)
            items->items.push_back({{19, name}, {39, fo2ls::FormatNumber(o.strike)}});
        return items;
    }
    CCollection* BaseContracts() const {
        auto* items = new CCollection;
        for (const auto& [name, f] : m_futures) items->items.push_back({{19, name}});
        return items;
    }
    CCollection* Parts() const {
        auto* items = new CCollection;
        for (const auto& part : m_parts) items->items.push_back(part);
        return items;
    }
    // Reads the item through its own slots, and takes over nothing until all three reads and the
    // name lookup have succeeded. Price and margin change; the scan range stays as the file gave
    // it.
    std::int32_t SetFutures() {
        if (!Has(0, EArgument::Object)) return fo2ls::kBadArguments;
        IObject* item = m_arguments[0].object;
        char name[256], price[64], margin[64];
        SArgument out[1];
        out[0].kind = EArgument::OutText;
        const auto read = [&](int slot, char* to, std::uint32_t size) {
            out[0].outText = to;
            out[0].outSize = size;
            return item->Invoke(slot, out, 1) == fo2ls::kOk;
        };
        if (!read(19, name, sizeof name) || !read(25, price, sizeof price) ||
            !read(23, margin, sizeof margin))
            return Fail("not a futures item");
        const auto found = m_futures.find(name);
        if (found == m_futures.end()) return Fail(std::string("unknown futures ") + name);
        found->second.price = fo2ls::ParseNumber(price);
        found->second.margin = fo2ls::ParseNumber(margin);
        return fo2ls::kOk;
    }
    std::int32_t AddPart() {
        if (!Has(0, EArgument::Object)) return fo2ls::kBadArguments;
        // The object must come from this library, since the static_cast does not check it; the
        // dynamic_cast then tells a part from the library's other classes. The texts are copied,
        // so later writes to the caller's part do not reach the stored one.
        auto* part = dynamic_cast<CPart*>(static_cast<CObject*>(m_arguments[0].object));
        if (!part) return Fail("not a part");
        m_parts.push_back(part->texts);
        return fo2ls::kOk;
    }
    std::int32_t AddPosition() {
        if (!Has(0, EArgument::Object)) return fo2ls::kBadArguments;
        auto* position = dynamic_cast<CPosition*>(static_cast<CObject*>(m_arguments[0].object));
        if (!position) return Fail("not a position");
        // An unknown name is turned away here because Margin looks options up with at(), which
        // throws when the name is missing.
        if (!m_futures.count(position->instrument) && !m_options.count(position->instrument))
            return Fail("unknown instrument " + position->instrument);
        m_positions.push_back(static_cast<const SPosition&>(*position));
        return fo2ls::kOk;
    }
    // A futures: its margin per contract for every lot. An option: its worst loss, by its value at
    // expiry, over the futures' scan range in 20 equal steps.
    double Margin(const SPosition& p) const {
        // Bought and sold lots cost the same: -3 lots at 2000 per contract need 6000.
        if (const auto f = m_futures.find(p.instrument); f != m_futures.end())
            return std::abs(p.quantity) * f->second.margin;
        const SOption& o = m_options.at(p.instrument);
        const auto f = m_futures.find(o.futures);
        if (f == m_futures.end()) return 0;
        const auto value = [&o](double price) {
            return std::max(0.0, o.call ? price - o.strike : o.strike - price);
        };
        const double now = value(f->second.price);
        double worst = 0;
        // Tries 21 prices, both ends included. Take a call with strike 100, futures price 100 and
        // scan 0.1: for -2 lots the last step gives price 110, value 10 and a loss of -2 * (0 -
        // 10) = 20. For 2 lots no step loses anything, and as worst starts at 0 the margin is 0,
        // never negative.
        for (int step = -10; step <= 10; ++step) {
            const double price = f->second.price * (1 + f->second.scan * step / 10.0);
            worst = std::max(worst, p.quantity * (now - value(price)));
        }
        return worst;
    }
    // Adds up the client's positions by instrument without netting them: 2 and -2 lots of a
    // futures with margin 2000 give 4000 + 4000 = 8000. A client without positions gets an empty
    // collection and kOk. The sums go out in slot 25 beside the name in 19.
    std::int32_t ClientMargins() {
        std::string firm, client;
        if (TextIn(firm, 0) != fo2ls::kOk || TextIn(client, 1) != fo2ls::kOk) return fo2ls::kBadArguments;
        std::map<std::string, double> margins;
        for (const SPosition& p : m_positions)
            if (p.client == client) margins[p.instrument] += Margin(p);
        auto* items = new CCollection;
        for (const auto& [name, margin] : margins)
            items->items.push_back({{19, name}, {25, fo2ls::FormatNumber(margin)}});
        return ObjectOut(items, 2);
    }

    bool m_opened = false;
    int m_changes = 0;
    // Sorted by name, so the collections built from these maps list their items in the same order
    // on each call.
    std::map<std::string, SFutures> m_futures;
    std::map<std::string, SOption> m_options;
    std::vector<std::map<int, std::string>> m_parts;
    std::vector<SPosition> m_positions;
};

}  // namespace

// Exported under its plain C name so that the client can find it by that text. The new object's
// first reference belongs to the caller, and on failure the out pointer is left untouched.
extern "C" __attribute__((visibility("default"))) std::int32_t fo2ls_CreateObject(const char* progId,
                                                                                  IObject** object) {
    if (!progId || !object) return fo2ls::kBadArguments;
    const std::string name = progId;
    CObject* made = nullptr;
    if (name == "fo2ls_dll.COleForts")
        made = new CForts;
    else if (name == "fo2ls_dll.COlePart")
        made = new CPart;
    else if (name == "fo2ls_dll.COlePosition")
        made = new CPosition;
    else if (name == "fo2ls_dll.COleClientGO" || name == "fo2ls_dll.COleGroupGO" ||
             name == "fo2ls_dll.COleOrder")
        made = new CItem;
    else if (name.rfind("fo2ls_dll.COle", 0) == 0 && name.size() > 3 &&
             name.compare(name.size() - 3, 3, "Col") == 0)
        made = new CCollection;
    if (!made) return fo2ls::kFailed;
    *object = made;
    return fo2ls::kOk;
}

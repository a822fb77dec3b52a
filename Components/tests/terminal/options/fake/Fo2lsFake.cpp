// A recording margin library of the same binary interface as fo2ls_dll.so: every call is written down
// as "Class.slot(arguments)", and what the library answers is set by the test through
// fo2ls_fake_Reset. Keys of the script (one "key=value" a line):
//   busy=N                 main slot 22's value
//   fail=N:why             main slot N fails with the description `why`
//   refuse=ProgId          the factory refuses that class
//   futures=A:first:second,...   options=A:price,...   contracts=A,...
//   selection=N            main slot 53's collection holds an item whose slot 35 is N
//   parts=code/parent/firm,...   margins=name:margin,...
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fo2ls_dll/Fo2ls.h"

namespace {

using fo2ls::EArgument;
using fo2ls::IObject;
using fo2ls::SArgument;

// Shared by all the objects, so a new script also changes the answers of objects made before it. A
// key that is missing reads as empty text, which Split turns into no items.
std::map<std::string, std::string> g_script;
std::vector<std::string> g_calls;
std::string g_joined;

// Empty parts are dropped, so later fields move up: "A::5" split at ':' gives A and 5, and 5 then
// counts as the second field.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, separator))
        if (!part.empty()) parts.push_back(part);
    return parts;
}

using Texts = std::map<int, std::string>;

// One class plays all the library's classes: m_name decides which answers it gives, m_texts maps a
// slot to its text, and m_items makes it a collection.
class CFake : public IObject {
public:
    CFake(std::string name, Texts texts = {}) : m_name(std::move(name)), m_texts(std::move(texts)) {}
    virtual ~CFake() = default;

    // Writes the call down before answering it, so a call that the script makes fail is recorded
    // as well. Output arguments are shown as "?": slot 66 asked with the text A and an output
    // object gives "Forts.66(A,?)".
    std::int32_t Invoke(std::int32_t slot, SArgument* a, std::int32_t count) override {
        m_error.clear();
        std::string line = m_name + "." + std::to_string(slot) + "(";
        for (int i = 0; i < count; ++i) {
            if (i) line += ",";
            switch (a[i].kind) {
                case EArgument::Text:
                    line += a[i].text;
                    break;
                case EArgument::Int:
                    line += std::to_string(a[i].number);
                    break;
                case EArgument::Object:
                    // An object argument must be one made by this library, since the cast is not
                    // checked.
                    line += static_cast<CFake*>(a[i].object)->m_name;
                    break;
                default:
                    line += "?";
            }
        }
        line += ")";
        // The main object's slot 7 also records the working directory, so a test can tell where
        // the process stood during that very call.
        if (m_name == "Forts" && slot == 7) {
            char cwd[1024] = "";
            line += std::string(" in ") + (getcwd(cwd, sizeof cwd) ? cwd : "?");
        }
        g_calls.push_back(line);
        return Answer(slot, a, count);
    }
    void AddRef() override { ++m_references; }
    void Release() override {
        if (--m_references == 0) delete this;
    }
    // The pointer is good until the next Invoke on the same object, which clears the text, or
    // until the object goes.
    const char* GetErrorDescription() override { return m_error.c_str(); }

private:
    // Text is cut to leave room for the closing zero, which copy does not write, and the call
    // still succeeds: "Forts" into a buffer of 4 becomes "For". For a number the text must be one
    // that stoi can read.
    static std::int32_t Out(SArgument& a, const std::string& text) {
        if (a.kind == EArgument::OutText && a.outText && a.outSize) {
            const std::size_t n = std::min<std::size_t>(text.size(), a.outSize - 1);
            text.copy(a.outText, n);
            a.outText[n] = '\0';
            return fo2ls::kOk;
        }
        if (a.kind == EArgument::OutInt && a.outNumber) {
            *a.outNumber = std::stoi(text);
            return fo2ls::kOk;
        }
        return fo2ls::kBadArguments;
    }
    // Takes over `object`: it is deleted when the argument cannot receive it, otherwise its first
    // reference passes to the caller, who ends it with Release.
    static std::int32_t Give(SArgument& a, CFake* object) {
        if (a.kind != EArgument::OutObject || !a.outObject) {
            delete object;
            return fo2ls::kBadArguments;
        }
        *a.outObject = object;
        return fo2ls::kOk;
    }
    static CFake* Collection(const std::string& name, std::vector<Texts> items) {
        auto* collection = new CFake(name);
        collection->m_items = std::move(items);
        return collection;
    }

    std::int32_t Answer(std::int32_t slot, SArgument* a, std::int32_t count) {
        // The test by name lets a selection without items still answer slot 8 with 0, where the
        // test on m_items alone would miss it.
        if (!m_items.empty() || m_name.ends_with("Col") || m_name == "Selection") {
            if (slot == 8) return Out(a[0], std::to_string(m_items.size()));
            if (slot == 7 && count == 2) {
                if (a[0].number < 0 || static_cast<std::size_t>(a[0].number) >= m_items.size())
                    return fo2ls::kFailed;
                // A new object is made at each request, so a code written to an item through slot
                // 24 does not reach the collection.
                return Give(a[1], new CFake(m_name + "Item", m_items[a[0].number]));
            }
        }
        if (m_name == "Forts") return Main(slot, a, count);
        if (count >= 1 &&
            (a[count - 1].kind == EArgument::OutText || a[count - 1].kind == EArgument::OutInt)) {
            const auto found = m_texts.find(slot);
            return found == m_texts.end() ? fo2ls::kNoSuchSlot : Out(a[count - 1], found->second);
        }
        // Parts read back their code as slot 23.
        if (slot == 24 && count == 1 && a[0].kind == EArgument::Text) m_texts[23] = a[0].text;
        return fo2ls::kOk;
    }

    std::int32_t Main(std::int32_t slot, SArgument* a, std::int32_t count) {
        // Failures come before any answer. "fail=53:no data;66" makes slot 53 fail with "no data"
        // and slot 66 with an empty description, because find gives npos there and substr then
        // takes the whole text as the number.
        for (const std::string& failure : Split(g_script["fail"], ';')) {
            const auto colon = failure.find(':');
            if (std::stoi(failure.substr(0, colon)) == slot) {
                m_error = colon == std::string::npos ? "" : failure.substr(colon + 1);
                return fo2ls::kFailed;
            }
        }
        // Pairs fields with slots by position: "futures=A:10:20" makes an item whose slot 19 is A,
        // 25 is 10 and 23 is 20. Surplus fields are dropped, and a slot left without one answers
        // kNoSuchSlot.
        const auto list = [](const std::string& key, const std::vector<int>& slots) {
            std::vector<Texts> items;
            for (const std::string& item : Split(g_script[key], ',')) {
                const std::vector<std::string> fields = Split(item, key == "parts" ? '/' : ':');
                Texts texts;
                for (std::size_t i = 0; i < fields.size() && i < slots.size(); ++i)
                    texts[slots[i]] = fields[i];
                items.push_back(texts);
            }
            return items;
        };
        switch (slot) {
            case 18:
                return Out(a[count - 1], "TAG");
            case 22:
                return Out(a[0], g_script.count("busy") ? g_script["busy"] : "0");
            case 26:
                return Give(a[0], Collection("Contracts", list("contracts", {19})));
            case 30:
                return Give(a[0], Collection("FuturesList", list("futures", {19, 25, 23})));
            case 38:
                return Give(a[0], Collection("OptionList", list("options", {19, 39})));
            case 43:
                return Give(a[0], Collection("PartList", list("parts", {23, 21, 19})));
            case 53: {
                std::vector<Texts> items;
                if (g_script.count("selection")) items.push_back({{35, g_script["selection"]}});
                return Give(a[0], Collection("Selection", items));
            }
            case 66:
                return Give(a[count - 1], Collection("Margins", list("margins", {19, 25})));
            default:
                return fo2ls::kOk;
        }
    }

    std::string m_name;
    Texts m_texts;
    std::vector<Texts> m_items;
    std::string m_error;
    int m_references = 1;
};

}  // namespace

// A refusal compares the full ProgId, then the prefix is cut: "fo2ls_dll.COleForts" becomes
// "Forts", the name that Answer looks for. Failures write neither a call nor `*object`.
extern "C" __attribute__((visibility("default"))) std::int32_t fo2ls_CreateObject(const char* progId,
                                                                                  IObject** object) {
    std::string name = progId;
    if (g_script["refuse"] == name) return fo2ls::kFailed;
    const std::string prefix = "fo2ls_dll.COle";
    if (name.rfind(prefix, 0) != 0) return fo2ls::kFailed;
    name = name.substr(prefix.size());
    g_calls.push_back("new " + name);
    *object = new CFake(name);
    return fo2ls::kOk;
}

// Cuts a line at its first '=', so a value may hold more of them. Lines without one are ignored.
extern "C" __attribute__((visibility("default"))) void fo2ls_fake_Reset(const char* script) {
    g_script.clear();
    g_calls.clear();
    for (const std::string& line : Split(script, '\n')) {
        const auto equals = line.find('=');
        if (equals != std::string::npos) g_script[line.substr(0, equals)] = line.substr(equals + 1);
    }
}

// The text lives in g_joined so that the pointer outlasts the return; the next call of this
// function rewrites it.
extern "C" __attribute__((visibility("default"))) const char* fo2ls_fake_Calls() {
    g_joined.clear();
    for (const std::string& call : g_calls) g_joined += call + "\n";
    return g_joined.c_str();
}

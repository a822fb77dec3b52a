#pragma once
// The margin library's binary interface, shared by the terminal's client and our stand-in of the
// library (fo2ls_dll.so): every object of the library is reached through numbered slots, as the
// library's classes number their operations, with typed arguments. Texts are CP1251. Plain C++ types
// only, so that a library built apart answers the same calls.

#include <charconv>
#include <cstdint>
#include <string>

namespace fo2ls {

// Results of a call.
constexpr std::int32_t kOk = 0;
constexpr std::int32_t kFailed = -1;
constexpr std::int32_t kNoSuchSlot = -2;
constexpr std::int32_t kBadArguments = -3;

struct IObject;

enum class EArgument : std::int32_t { Text, OutText, Int, OutInt, Object, OutObject };

// One argument of a call; "out" arguments are written by the callee. An out text is written
// terminated, cut to its buffer.
struct SArgument {
    EArgument kind = EArgument::Int;
    const char* text = nullptr;
    char* outText = nullptr;
    std::uint32_t outSize = 0;
    std::int32_t number = 0;
    std::int32_t* outNumber = nullptr;
    IObject* object = nullptr;
    IObject** outObject = nullptr;  // handed over with one reference
};

struct IObject {
    virtual std::int32_t Invoke(std::int32_t slot, SArgument* arguments, std::int32_t count) = 0;
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    // Why the last call failed; empty after a call that did not.
    virtual const char* GetErrorDescription() = 0;

protected:
    ~IObject() = default;
};

// The one export: an object of the class named by its ProgID ("fo2ls_dll.COleForts", ...), with one
// reference; kFailed for an unknown class.
using CreateObjectFunction = std::int32_t (*)(const char* progId, IObject** object);
constexpr const char* kCreateObjectExport = "fo2ls_CreateObject";

// Numbers cross as "%f" texts, written and read without the locale: never a decimal comma.
inline std::string FormatNumber(double value) {
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return error == std::errc() ? std::string(text, end) : std::string("0.000000");
}

inline double ParseNumber(const std::string& text) {
    double value = 0;
    const char* begin = text.data();
    while (begin != text.data() + text.size() && (*begin == ' ' || *begin == '+')) ++begin;
    std::from_chars(begin, text.data() + text.size(), value);
    return value;
}

}  // namespace fo2ls

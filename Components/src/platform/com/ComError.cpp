#include "platform/com/ComError.h"

#include <cstdio>

#include "platform/com/Com.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/kernel/Error.h"

namespace {

struct SResultText {
    HRESULT result;
    const char* text;
};

constexpr SResultText kTexts[] = {
    {S_OK, "No error"},
    {E_NOTIMPL, "Not implemented"},
    {E_NOINTERFACE, "No such interface supported"},
    {E_POINTER, "Invalid pointer"},
    {E_ABORT, "Operation aborted"},
    {E_FAIL, "Unspecified error"},
    {E_UNEXPECTED, "Catastrophic failure"},
    {DISP_E_UNKNOWNINTERFACE, "Unknown interface."},
    {DISP_E_MEMBERNOTFOUND, "Member not found."},
    {DISP_E_TYPEMISMATCH, "Type mismatch."},
    {DISP_E_UNKNOWNNAME, "Unknown name."},
    {DISP_E_BADVARTYPE, "Bad variable type."},
    {DISP_E_EXCEPTION, "Exception occurred."},
    {DISP_E_BADINDEX, "Invalid index."},
    {DISP_E_ARRAYISLOCKED, "Memory is locked."},
    {DISP_E_BADPARAMCOUNT, "Invalid number of parameters."},
    {CLASS_E_NOAGGREGATION, "Class does not support aggregation (or class object is remote)"},
    {CLASS_E_CLASSNOTAVAILABLE, "ClassFactory cannot supply requested class"},
    {REGDB_E_CLASSNOTREG, "Class not registered"},
    {CO_E_DLLNOTFOUND, "DLL for class not found"},
    {CO_E_ERRORINDLL, "Error in the DLL"},
    {CONNECT_E_NOCONNECTION, "There is no connection for this connection ID"},
    {CONNECT_E_CANNOTCONNECT, "Cannot connect"},
    {RPC_E_DISCONNECTED, "The object invoked has disconnected from its clients."},
};

// A code of the system's error numbers (facility 7) carries one of them in its low word.
constexpr unsigned kWin32Facility = 7;

std::string MessageOf(HRESULT result) {
    for (const SResultText& t : kTexts)
        if (t.result == result) return t.text;
    const auto bits = static_cast<std::uint32_t>(result);
    std::string text;
    if (((bits >> 16) & 0x1FFF) == kWin32Facility && platform::LookUpErrorText(bits & 0xFFFF, text)) {
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        return text;
    }
    char unknown[40];
    std::snprintf(unknown, sizeof unknown, "Unknown error 0x%08X", bits);
    return unknown;
}

}  // namespace

_com_error::_com_error(HRESULT result) : m_result(result), m_message(MessageOf(result)) {}

void _com_issue_error(HRESULT result) { throw _com_error(result); }

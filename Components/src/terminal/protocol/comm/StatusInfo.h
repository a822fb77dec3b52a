#pragma once

#include <string>

namespace QvComm2 {

class CMessage;

// The table text of a status code in one language; `isError` tells whether the code is an error.
const char* GetStatusTextEn(int code, bool& isError);
const char* GetStatusTextRu(int code, bool& isError);

// One server status, built from a 200 message or made by the terminal itself.
class CStatusInfo {
public:
    CStatusInfo(CMessage& message, bool english);
    // The terminal's own error: code -1.
    CStatusInfo(const char* text, const char* detail, const char* params);

    bool IsError() const { return m_error; }
    int GetCode() const { return m_code; }
    const std::string& GetText() const { return m_text; }
    const std::string& GetDetail() const { return m_detail; }
    const std::string& GetParams() const { return m_params; }

private:
    int m_code = 0;
    bool m_error = false;
    std::string m_text;
    std::string m_detail;
    std::string m_params;
};

}  // namespace QvComm2

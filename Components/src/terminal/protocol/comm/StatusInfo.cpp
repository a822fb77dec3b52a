/*
 * Builds a status record from a 200 message by looking up its code in a bilingual table and
 * collecting the remaining fields as detail and parameters. The text lookups return borrowed
 * pointers, which the record copies into its own strings, and tell through a reference whether the
 * code is an error.
 */
#include "terminal/protocol/comm/StatusInfo.h"

#include <cstdio>

#include "terminal/protocol/comm/Message.h"

namespace QvComm2 {
namespace {

struct SStatusText {
    int code;
    bool error;
    const char* en;
    const char* ru;
};

const SStatusText kStatusTexts[] = {
#include "terminal/protocol/comm/StatusTable.inc"
};

const SStatusText* Find(int code) {
    for (const SStatusText& s : kStatusTexts)
        if (s.code == code) return &s;
    return nullptr;
}

// The unknown-code text is built per call; the buffer lives per thread so the pointer stays valid.
const char* Unknown(int code) {
    // The next unknown code on the same thread overwrites this text, so a caller that keeps it
    // must copy it.
    thread_local char text[48];
    std::snprintf(text, sizeof text, "Unknown Code: %d", code);
    return text;
}

}  // namespace

const char* GetStatusTextEn(int code, bool& isError) {
    const SStatusText* s = Find(code);
    isError = s && s->error;
    return s ? s->en : Unknown(code);
}

const char* GetStatusTextRu(int code, bool& isError) {
    const SStatusText* s = Find(code);
    isError = s && s->error;
    return s ? s->ru : Unknown(code);
}

CStatusInfo::CStatusInfo(CMessage& message, bool english) {
    // Any other message has no status code to look up, so its first field is quoted in the text
    // instead.
    if (message.GetCode() != 200) {
        m_text = std::string(message.GetFieldText(0)) + " - invalid error or status message code";
        return;
    }
    m_code = message.GetIntField(1);
    m_text = english ? GetStatusTextEn(m_code, m_error) : GetStatusTextRu(m_code, m_error);
    if (message.GetSize() > 3) m_detail = message.GetFieldText(2);
    for (int i = 3; i < message.GetFieldCount(); ++i) {
        // Fields from 3 on are joined with a separator only between them: "a", "b" becomes "a; b".
        if (i > 3) m_params += "; ";
        m_params += message.GetFieldText(i);
    }
    // Code 2 gets a fixed detail, replacing whatever field 2 carried.
    if (m_code == 2)
        m_detail = english ? "Wrong user name or password" : "Неверные имя или пароль пользователя";
}

// Null arguments become empty strings, since a std::string must not be built from null.
CStatusInfo::CStatusInfo(const char* text, const char* detail, const char* params)
    : m_code(-1),
      m_error(true),
      m_text(text ? text : ""),
      m_detail(detail ? detail : ""),
      m_params(params ? params : "") {}

}  // namespace QvComm2

#include "terminal/protocol/comm/StatusInfo.h"

#include <gtest/gtest.h>

#include "terminal/protocol/StreamFakes.h"
#include "terminal/protocol/comm/Message.h"

namespace {

using protocol_test::Wire;
using QvComm2::CMessage;
using QvComm2::CStatusInfo;

CStatusInfo Status(const std::string& text, bool english) {
    const std::string frame = Wire(text);
    CMessage* m = new CMessage(frame.data(), static_cast<int>(frame.size()));
    CStatusInfo info(*m, english);
    m->Release();
    return info;
}

TEST(StatusInfo, BuildsTheRecordFromAStatusMessage) {
    struct Case {
        const char* frame;
        bool english;
        int code;
        bool error;
        const char* text;
        const char* detail;
        const char* params;
    };
    const Case cases[] = {
        {"|200^2|", true, 2, true, "Authorization error", "Wrong user name or password", ""},
        {"|200^2^bad|", false, 2, true, "Ошибка авторизации", "Неверные имя или пароль пользователя", ""},
        {"|200^13^too many`a`b|", true, 13, true,
         "Reached the limit of resources on which the user can receive updates", "too many", "a; b"},
        {"|200^999|", true, 999, false, "Unknown Code: 999", "", ""},
        {"|200^19|", false, 19, true, "QJX_STATUS_LOGINLIMIT", "", ""},
        {"|200^19|", true, 19, true,
         "Warning! You have been disconnected because another client connected to the server using the same "
         "login",
         "", ""},
        {"|200^401|", false, 401, false, "Сервер поддерживает “On Demand”", "", ""},
        {"|200^9^x|", true, 9, true, "Resource(table) name  is unknown or not available", "x", ""},
        {"|200^303|", false, 303, true, "Неверный формат адресного сообщения ", "", ""},
        {"|200^2004|", true, 2004, false, "Login with password requested", "", ""},
        {"|200^2007|", false, 2007, false, "Запрошен вход в систему", "", ""},
        {"|200^2008|", true, 2008, false, "Switching to SSL", "", ""},
        {"|100^50|", true, 0, false, "100 - invalid error or status message code", "", ""},
    };
    for (const Case& c : cases) {
        const CStatusInfo info = Status(c.frame, c.english);
        EXPECT_EQ(info.GetCode(), c.code) << c.frame;
        EXPECT_EQ(info.IsError(), c.error) << c.frame;
        EXPECT_EQ(info.GetText(), c.text) << c.frame;
        EXPECT_EQ(info.GetDetail(), c.detail) << c.frame;
        EXPECT_EQ(info.GetParams(), c.params) << c.frame;
    }
}

TEST(StatusInfo, TheTerminalsOwnRecordIsAnError) {
    const CStatusInfo own("text", "detail", nullptr);
    EXPECT_EQ(own.GetCode(), -1);
    EXPECT_TRUE(own.IsError());
    EXPECT_EQ(own.GetDetail(), "detail");
    EXPECT_EQ(own.GetParams(), "");
}

}  // namespace

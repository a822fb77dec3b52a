// The texts of the provider's codes: a class and a detail, the provider's own details and the
// library's, and codes that have none; and the revocation list's time as the library writes it.

#include "QvSecMP/Codes.h"

#include <gtest/gtest.h>

#include "QvSecMP/Context.h"

namespace {

TEST(MpCodes, TextsAreTheClassFollowedByTheDetail) {
    struct Case {
        DWORD code;
        const char* text;
    };
    // The upper 16 bits of a code are the class and the lower 16 the detail: 0x1138B is class
    // 0x10000 with detail 0x138B, which is 5003. Class 0 with a detail means the library's own
    // error, while 0 as a whole is success. Details without a text are shown in decimal and
    // unknown classes in hex. Class 0x80000 shows only its detail here.
    const Case cases[] = {
        {0, "Операция выполнена успешно."},
        {0x8138F, "Не правильно заданы параметры вызова функции."},
        {0x81390, "Функция не поддерживается."},
        {0x1138B, "Ошибка инициализции.\nНе задан путь секретного ключа."},
        {0x60000 + 163, "Ошибка проверки подписи.\nMessagePro: подпись не подтверждена"},
        {12, "Ошибка библиотеки MessagePro-S.\nMessagePro: срок действия списка отмены уже истек"},
        {13, "Ошибка библиотеки MessagePro-S.\nMessagePro: ошибка в формате поля сертификата \"NotBefore\""},
        {0x10000 + 5001, "Ошибка инициализции.\nКод ошибки не определен ( 5001 ).\n"},
        {0x90000 + 5009,
         "Ошибка установки пользовательского сертификата.\nОшибка создания файла сертификата."},
        {0x10000, "Ошибка инициализции.\nКод ошибки не определен ( 0 ).\n"},
        {0xA0005, "Ошибка : 0x000A0005.\nТип ошибки не определен ( 0x000A0000 ).\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorText(c.code), c.text) << std::hex << c.code;
}

TEST(MpCodes, TheRevocationListsTimeTakesOnlyFieldsThatASpaceEnds) {
    struct Case {
        const char* text;
        SYSTEMTIME time;
    };
    // The initialisers run year, month, day of week, day. The year 2009 with nothing after it is
    // not taken and stays 0, while "Jan 1 " yields its day thanks to the last space. An unknown
    // month such as "Mai" gives 0 but does not stop the other fields. The day of week is not
    // worked out.
    const Case cases[] = {
        {"Mar 5 10:20:30 2009 GMT", {2009, 3, 0, 5, 10, 20, 30, 0}},
        {"Mar 5 10:20:30 2009", {0, 3, 0, 5, 10, 20, 30, 0}},
        {"Dec 31 23:59:59 2049 GMT", {2049, 12, 0, 31, 23, 59, 59, 0}},
        {"Mai 5 10:20:30 2009 GMT", {2009, 0, 0, 5, 10, 20, 30, 0}},
        {"Jan 1 ", {0, 1, 0, 1, 0, 0, 0, 0}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const SYSTEMTIME t = ParseCrlTime(c.text);
        // SYSTEMTIME has no comparison operator, so the fields are put into vectors, which gtest
        // can also print when they differ.
        EXPECT_EQ(std::vector<int>({t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond,
                                    t.wMilliseconds}),
                  std::vector<int>({c.time.wYear, c.time.wMonth, c.time.wDayOfWeek, c.time.wDay, c.time.wHour,
                                    c.time.wMinute, c.time.wSecond, c.time.wMilliseconds}))
            << c.text;
    }
}

}  // namespace

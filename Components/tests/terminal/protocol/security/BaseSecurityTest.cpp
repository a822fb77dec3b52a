// The security context with the test provider beside this program: its self-test, encryption,
// decryption and signing, the messages of every failure, and the certificate's expiry in UTC.

#include "terminal/protocol/controller/BaseSecurity.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "terminal/foundation/Exception.h"

namespace {

using QvController::CBaseSecurity;

std::string Text(const std::vector<BYTE>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The certificate's end as the test provider takes it, `seconds` from now in UTC.
std::string ValidTo(long seconds) {
    const std::time_t end = std::time(nullptr) + seconds;
    std::tm t{};
    ::gmtime_r(&end, &t);
    char text[64];
    std::snprintf(text, sizeof text, "validto=%04d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

// The exception a construction threw, as "place|message".
std::string Refusal(const char* library, const std::string& store, const char* peer = "server") {
    try {
        CBaseSecurity security(library, store.c_str(), "trader", peer);
    } catch (const Win32::CException& e) {
        return std::string(e.GetWhere()) + "|" + e.GetMessage();
    }
    return "opened";
}

TEST(BaseSecurity, EncryptsDecryptsAndSignsThroughTheProvider) {
    struct SCase {
        const char* library;
        LONG kind;
        std::size_t signature;  // the raw signature that kind 12 hands out with its output
    };
    for (const SCase& c : {SCase{"QvSecTest10.dll", 10, 0}, SCase{"QvSecTest12.dll", 12, 8}}) {
        CBaseSecurity security(c.library, "", "trader", "server");
        EXPECT_EQ(security.m_systemType, c.kind);
        EXPECT_FALSE(security.m_expiryKnown);
        std::vector<BYTE> encrypted, sent, plain, found;
        security.Encrypt("hello", 5, encrypted, &sent);
        EXPECT_EQ(Text(encrypted), "VFA6Mj82NjU=");
        EXPECT_EQ(sent.size(), c.signature);
        security.Decrypt(encrypted.data(), static_cast<LONG>(encrypted.size()), plain, &found);
        EXPECT_EQ(Text(plain), "hello");
        EXPECT_EQ(found, sent);
    }
    CBaseSecurity core("QvSecTest10.dll", "", "trader", "server");
    std::vector<BYTE> signature;
    core.Sign("hello", 5, &signature);
    EXPECT_EQ(signature.size(), 12u);
}

TEST(BaseSecurity, SigningWithoutTheProvidersSignCallFailsAsASignStep) {
    CBaseSecurity security("QvSecTest12.dll", "", "trader", "server");
    std::vector<BYTE> signature;
    try {
        security.Sign("hello", 5, &signature);
        FAIL() << "signed";
    } catch (const Win32::CException& e) {
        EXPECT_STREQ(e.GetWhere(), "CBaseSecurity::SignEx");
        EXPECT_EQ(std::string(e.GetMessage()), "Ошибка кодирования.\r\n[QvSecTest12.dll : 0]\r\n");
    }
}

TEST(BaseSecurity, RefusesToOpenWithTheTextOfTheStepThatFailed) {
    struct SCase {
        const char* library;
        std::string store;
        const char* peer;
        std::string expected;
    };
    const SCase cases[] = {
        {"NoSuchProvider.dll", "", "server",
         "CBaseSecurity::CBaseSecurity|Ошибка загрузки библиотеки безопасности"},
        // It lacks a call every context needs.
        {"QvSecTestBroken.dll", "", "server",
         "CBaseSecurity::CBaseSecurity|Ошибка загрузки библиотеки безопасности"},
        {"QvSecTest12.dll", "open=fail", "server",
         "CBaseSecurity::CBaseSecurity|Ошибка открытия контекста безопасности.\r\n"
         "the key store refused to open\r\n[QvSecTest12.dll : 529298]\r\n"},
        // Kind 10 keeps the context's own error, which the message ends with.
        {"QvSecTest10.dll", "", "nobody",
         "CBaseSecurity::Encrypt|Ошибка подготовки кодирования. Проверьте имя пользователя ключа и имя "
         "сервера "
         "безопасности\r\nunknown peer certificate\r\n[QvSecTest10.dll : 529297]\r\n"
         "Ошибка контекста:[529297]\r\nno certificate named nobody\r\nthe system says so"},
        {"QvSecTest10.dll", "output=empty", "server",
         "CBaseSecurity::CBaseSecurity|Ошибка тестирования системы безопасности."},
    };
    for (const SCase& c : cases) EXPECT_EQ(Refusal(c.library, c.store, c.peer), c.expected) << c.library;
}

TEST(BaseSecurity, KnowsTheCertificatesEndInUtcOnlyFromKind12) {
    // A local time far from UTC: any mix of local and UTC time shows as hours.
    const char* zone = std::getenv("TZ");
    const std::string previous = zone ? zone : "";
    ::setenv("TZ", "UTC-10", 1);
    ::tzset();
    {
        CBaseSecurity mp("QvSecTest12.dll", ValidTo(10 * 86400).c_str(), "trader", "server");
        EXPECT_TRUE(mp.m_expiryKnown);
        EXPECT_NEAR(mp.m_secondsToExpiry, 10 * 86400, 5);
        EXPECT_LT(mp.m_secondsToExpiry, CBaseSecurity::kExpiryWarning);
        CBaseSecurity without("QvSecTest12.dll", "", "trader", "server");
        EXPECT_FALSE(without.m_expiryKnown);
        CBaseSecurity core("QvSecTest10.dll", ValidTo(10 * 86400).c_str(), "trader", "server");
        EXPECT_FALSE(core.m_expiryKnown);
    }
    // An expired certificate signs nothing, the self-test included: the context does not open.
    const std::string expired = Refusal("QvSecTest12.dll", ValidTo(-3600));
    EXPECT_EQ(expired.rfind("CBaseSecurity::Encrypt|Срок действия сертификата истек ", 0), 0u) << expired;
    EXPECT_NE(expired.find(" UTC."), std::string::npos) << expired;
    if (zone)
        ::setenv("TZ", previous.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

}  // namespace

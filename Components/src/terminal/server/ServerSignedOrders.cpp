// The order document that some transactions carry, signed, beside their fields: the names the
// server wants signed, and the document filled from the client's CLIENTS row and the order row.

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "terminal/foundation/Base64.h"
#include "terminal/foundation/FormTemplate.h"
#include "terminal/protocol/controller/BaseSecurity.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"

namespace {

enum class ESource { Client, Order };

struct SPlaceholder {
    const char* name;
    ESource source;
};

// In the order they are replaced; DATETIME and the two worded fields come between them.
const SPlaceholder kClientFields[] = {
    {"I_CLIENT_FULLNAME", ESource::Client}, {"I_CONTRACT", ESource::Client},
    {"I_CONTRACT_DATE", ESource::Client},   {"I_DOC_NAME", ESource::Client},
    {"I_DOC_DATE", ESource::Client},        {"I_DOC_NUMBER", ESource::Client},
    {"I_CRYPTOKEY", ESource::Client},
};

bool IsSeparatorByte(char c) { return c >= 0x1C && c <= 0x1F; }

std::string LocalDateTime() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    ::localtime_r(&now, &t);
    char text[64];
    std::snprintf(text, sizeof text, "%02d:%02d %02d.%02d.%4d", t.tm_hour, t.tm_min, t.tm_mday, t.tm_mon + 1,
                  t.tm_year + 1900);
    return text;
}

// A field the table lacks leaves its placeholder as written.
void ReplaceFromRow(std::string& text, const char* name, const QvDb2::CTable& table, const QvDb2::CRow& row) {
    const int column = table.GetColumnIndex(name, -1);
    if (column < 0 || static_cast<unsigned>(column) >= row.GetFieldCount()) return;
    ReplaceTemplateField(text, name, row.GetField(static_cast<unsigned>(column)).GetString());
}

void ReplaceWorded(std::string& text, const char* name, const QvDb2::CTable& table, const QvDb2::CRow& row,
                   std::string (*word)(const CVarType&)) {
    const int column = table.GetColumnIndex(name, -1);
    if (column < 0 || static_cast<unsigned>(column) >= row.GetFieldCount()) return;
    ReplaceTemplateField(text, name, word(row.GetField(static_cast<unsigned>(column))));
}

// Order rows give a buy as 3, order transactions as "B".
std::string BuySellWord(const CVarType& value) {
    const char* text = value.GetType() == VT_BSTR ? value.GetString() : nullptr;
    const bool buy = text ? std::string(text) == "B" || std::atoi(text) == 3 : value.GetLong() == 3;
    return buy ? "Покупка" : "Продажа";
}

std::string MarketLimitWord(const CVarType& value) {
    const std::string code = value.GetString();
    if (code == "M") return "Котировочная";
    if (code == "L") return "Встречная";
    return "";
}

}  // namespace

void CServerController::AddSignedOrderNames(const std::string& names) {
    for (std::size_t at = 0; at <= names.size();) {
        const std::size_t comma = std::min(names.find(',', at), names.size());
        if (comma > at) m_signedOrderNames.insert(names.substr(at, comma - at));
        at = comma + 1;
    }
}

std::string CServerController::BuildOrderDocument(const std::string& templateText,
                                                  const QvDb2::CTable& clients, const QvDb2::CRow& client,
                                                  const QvDb2::CTable& orders, const QvDb2::CRow& order) {
    std::string text = templateText;
    ReplaceTemplateField(text, "DATETIME", LocalDateTime());
    ReplaceFromRow(text, "I_BROKERREF", orders, order);
    for (const SPlaceholder& field : kClientFields) ReplaceFromRow(text, field.name, clients, client);
    ReplaceWorded(text, "I_BUYSELL", orders, order, BuySellWord);
    for (const char* name : {"I_SECCODE", "I_QUANTITY", "I_PRICE"}) ReplaceFromRow(text, name, orders, order);
    ReplaceWorded(text, "I_MKTLIMIT", orders, order, MarketLimitWord);
    for (const char* name : {"I_ACCOUNT", "I_ORDER_NUMBER"}) ReplaceFromRow(text, name, orders, order);
    return text;
}

// An order that must be signed is never sent without its document: every failure clears both fields
// and says why, and the caller refuses the order.
bool CServerController::AddSignedOrderDocument(LONGLONG clientId, const std::string& tableName,
                                               QvDb2::CRow& row, const std::string& templatePath,
                                               std::string* failure) {
    QvDb2::CTable* orders = m_dataSource ? m_dataSource->GetTable(tableName.c_str()) : nullptr;
    const auto fail = [&](const std::string& why) {
        if (orders) {
            row.TrySetField(*orders, "I_ORDER_TEXT", CVarType(""));
            row.TrySetField(*orders, "I_ORDER_SIGN", CVarType(""));
        }
        if (failure) *failure = why;
        return false;
    };
    if (!m_security) return fail("Нет контекста безопасности для подписи поручения.");
    QvDb2::CTable* clients = m_dataSource ? m_dataSource->GetTable("CLIENTS") : nullptr;
    if (!orders || !clients) return fail("Нет таблицы клиентов или заявок для поручения.");
    if (orders->GetColumnIndex("I_ORDER_TEXT", -1) < 0 || orders->GetColumnIndex("I_ORDER_SIGN", -1) < 0)
        return fail("Таблица заявок не принимает подписанное поручение.");
    std::string templateText;
    if (!ReadTemplateFile(templatePath, templateText)) return fail("Не удалось прочитать шаблон поручения.");
    const QvDb2::CRow client = clients->GetRow(CVarType(static_cast<LONG>(clientId)));
    const std::string document = BuildOrderDocument(templateText, *clients, client, *orders, row);
    std::vector<BYTE> signature;
    try {
        m_security->Sign(document.data(), static_cast<LONG>(document.size()), &signature);
    } catch (const Win32::CException& e) {
        return fail(std::string("Не удалось подписать поручение.\n") + e.GetMessage());
    }
    const std::string signatureText(signature.begin(), signature.end());
    if (signatureText.empty()) return fail("Не удалось подписать поручение.");
    // The signature travels as a field's text, which cannot hold the message's separators.
    for (const char c : signatureText)
        if (IsSeparatorByte(c) || c == '\0') return fail("Подпись поручения содержит недопустимые байты.");
    std::vector<BYTE> encoded;
    Win32::Base64Encode(document.data(), document.size(), encoded);
    row.TrySetField(
        *orders, "I_ORDER_TEXT",
        CVarType(reinterpret_cast<const char*>(encoded.data()), static_cast<int>(encoded.size())));
    row.TrySetField(*orders, "I_ORDER_SIGN",
                    CVarType(signatureText.c_str(), static_cast<int>(signatureText.size())));
    return true;
}

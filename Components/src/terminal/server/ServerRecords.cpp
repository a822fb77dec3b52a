#include "terminal/server/ServerRecords.h"

#include "terminal/protocol/catalog/CatalogObject.h"
#include "terminal/tables/Table.h"

std::time_t StartOfLocalDay(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

bool IsMarketRankedBefore(const QvMeta::CMarket* a, const QvMeta::CMarket* b) {
    return a->GetRank() < b->GetRank();
}

bool ReadValuationRule(const QvDb2::CTable& table, const QvDb2::CRow& row, QvModel::SInstrumentExtra& rule) {
    rule = QvModel::SInstrumentExtra();
    const int valueBy = table.GetColumnIndex("I_VALUE_BY", -1);
    const int price = table.GetColumnIndex("I_PRICE", -1);
    const int board = table.GetColumnIndex("I_VALUE_BY_SECBOARD", -1);
    const int code = table.GetColumnIndex("I_VALUE_BY_SECCODE", -1);
    if (valueBy < 0 || price < 0 || board < 0 || code < 0) return false;
    rule.valueBy = row.GetField(static_cast<unsigned>(valueBy)).GetLong();
    rule.price = row.GetField(static_cast<unsigned>(price)).GetDouble();
    rule.board = row.GetField(static_cast<unsigned>(board)).GetString();
    rule.secCode = row.GetField(static_cast<unsigned>(code)).GetString();
    return true;
}

/*
 * Makes keys for indicators and series and collects table column indexes without duplicates; a
 * missing table or column yields an empty key or an unchanged list.
 */
#include "terminal/chartwindow/Helpers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/kernel/Uuid.h"
#include "terminal/tables/Table.h"

std::string NewGuidText() {
    UUID uuid{};
    UuidCreate(&uuid);
    unsigned char bytes[sizeof(UUID)];
    // Copying the raw bytes keeps memory order: on a little-endian machine a first field of
    // 0x12345678 gives text starting "78563412".
    std::memcpy(bytes, &uuid, sizeof bytes);
    std::string text;
    char digits[3];
    for (const unsigned char byte : bytes) {
        std::snprintf(digits, sizeof digits, "%2.2X", byte);
        text += digits;
    }
    return text;
}

std::string MakeSourceKey(const std::string& prefix, const QvDb2::CTable* table, int column) {
    // The range test comes before the cast, which would turn a negative column into a large index.
    if (!table || column < 0 || column >= table->GetColumnCount()) return std::string();
    return prefix + table->GetColumn(static_cast<unsigned>(column)).GetProperty(1003).GetString();
}

void AddColumnIndexByName(std::vector<int>& columns, const QvDb2::CTable* table, const char* name) {
    if (!table) return;
    const int index = table->GetColumnIndex(name, -1);
    if (index >= 0 && std::find(columns.begin(), columns.end(), index) == columns.end())
        columns.push_back(index);
}

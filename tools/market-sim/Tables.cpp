/*
 * Turns a market catalog into table layouts, keeps the tables' rows in memory and builds the
 * frames that carry them. LoadCatalog has to run first, since Generate, NextChange and the
 * offer-to-ask rule in Set read the layouts it stores. Rows are written by Set, and the row
 * queries hand out copies that callers can use without the lock. One non-recursive mutex guards
 * layouts, rows and generated counts, so Generate and NextChange must not hold it when they call
 * Info or Set.
 */
#include "Tables.h"

#include <algorithm>
#include <ctime>

#include <cstdlib>
#include <cstdio>
#include <stdexcept>

#include "platform/kernel/Resource.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/catalog/Catalog.h"

namespace market_sim {

std::string NowText(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // Room for 15 characters and the terminator; "%H:%M:%S" takes 8. When the text does not fit,
    // strftime leaves the contents unspecified, so a longer format needs a larger buffer.
    char text[16];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

double FieldNumber(const SFields& row, int field, double fallback) {
    // Number gives -1 for an unknown acronym, so its result can be passed in unchecked.
    if (field < 0) return fallback;
    const auto found = row.find(field);
    if (found == row.end() || found->second.empty()) return fallback;
    char* end = nullptr;
    const double value = std::strtod(found->second.c_str(), &end);
    // Falls back only when no number leads the text: strtod stops at the first character it cannot
    // use, so "12abc" gives 12.
    return end == found->second.c_str() ? fallback : value;
}

namespace {

// FS opens and closes a frame, GS parts its sections, RS opens a field and US divides its number
// from its value. Values are copied in unescaped, so they must not contain these characters.
constexpr char FS = '\x1c', GS = '\x1d', RS = '\x1e', US = '\x1f';

void AppendFields(std::string& frame, const SFields& fields) {
    for (const auto& [number, value] : fields) {
        frame += RS;
        frame += std::to_string(number);
        frame += US;
        frame += value;
    }
}

// Includes the real types 11 to 14, so code that formats those differently has to ask IsReal as
// well.
bool IsNumber(int fieldType) {
    return fieldType == 1 || (fieldType >= 4 && fieldType <= 14) || fieldType == 22;
}
bool IsReal(int fieldType) { return fieldType >= 11 && fieldType <= 14; }
bool IsDate(int fieldType) { return fieldType == 16 || fieldType == 19; }

std::string BuiltinCatalog() {
    HRSRC resource = FindResource(nullptr, MAKEINTRESOURCE(504), "XML");
    if (!resource) return {};
    return std::string(static_cast<const char*>(LockResource(LoadResource(nullptr, resource))),
                       SizeofResource(nullptr, resource));
}

}  // namespace

std::string RowFrame(int code, const std::string& table, std::int64_t key, const SFields& fields) {
    std::string frame(1, FS);
    frame += std::to_string(code);
    frame += GS;
    frame += table;
    if (code != 4) {
        frame += GS;
        frame += std::to_string(key);
    }
    if (code != 1 && code != 4) {
        // Works on a copy to leave the caller's row alone. The key replaces whatever field 0 held,
        // so the row cannot disagree with the key sent before it.
        SFields withKey = fields;
        withKey[0] = std::to_string(key);
        AppendFields(frame, withKey);
    }
    frame += FS;
    return frame;
}

std::vector<std::string> SnapshotFrames(int code, const std::string& table, const std::vector<SFields>& rows,
                                        std::size_t batch) {
    std::vector<std::string> frames;
    const std::string head = std::string(1, FS) + std::to_string(code) + GS + table;
    // The batch is the loop's step and must be at least 1. With 450 rows and a batch of 200 the
    // frames hold 200, 200 and 50 rows, then comes the end frame; no rows give the end frame
    // alone.
    for (std::size_t first = 0; first < rows.size(); first += batch) {
        std::string frame = head;
        for (std::size_t i = first; i < rows.size() && i < first + batch; ++i) {
            frame += GS;
            AppendFields(frame, rows[i]);
        }
        frame += FS;
        frames.push_back(std::move(frame));
    }
    frames.push_back(head + FS);
    return frames;
}

std::string Envelope(const std::string& login, const std::string& frame) {
    std::string envelope =
        std::string(1, FS) + "500" + GS + "qv" + US + login + "." + login + ".qv" + US + "1" + GS + "1" + GS;
    // Skips the inner frame's opening FS, as the envelope has its own, and lets its closing FS end
    // both. The frame must not be empty, or append throws.
    envelope.append(frame, 1, std::string::npos);
    return envelope;
}

void CServerTables::LoadCatalog(const std::string& document) {
    QvMeta::CCatalog catalog;
    catalog.SetStrictNumbering(false);
    try {
        catalog.LoadFile(document.data(), document.size());
    } catch (const Win32::CException& e) {
        throw std::runtime_error(std::string("the catalog does not load: ") + e.GetMessage());
    }
    const std::string builtin = BuiltinCatalog();
    try {
        if (!builtin.empty()) catalog.AddFromResource(builtin.data(), builtin.size());
    } catch (const Win32::CException& e) {
        // The terminal goes on without its own tables too.
        std::fprintf(stderr, "market-sim: the built-in catalog is not merged: %s\n", e.GetMessage());
    }
    // Built aside and moved in under the lock at the end, so a document that fails to load leaves
    // the former catalog in place and readers never see half a layout.
    std::map<std::string, STableInfo> info;
    for (int i = 0; i < catalog.GetObjectCount(); ++i) {
        const QvMeta::CCatalogObject* object = catalog.GetObjectAt(i);
        if (object->GetKind() != QvMeta::kTable && object->GetKind() != QvMeta::kTransaction) continue;
        const auto& table = static_cast<const QvMeta::CTable&>(*object);
        STableInfo& entry = info[table.GetName()];
        entry.type = table.GetType();
        entry.addressed = table.IsAddressed();
        entry.transaction = object->GetKind() == QvMeta::kTransaction;
        for (int f = 0; f < table.GetStructure().GetFieldCount(); ++f) {
            const QvMeta::CField& field = *table.GetStructure().GetField(f);
            entry.fields[field.GetNum()] = field.GetFieldType();
            // emplace keeps the first number when an acronym occurs twice in a table.
            entry.numbers.emplace(field.GetName(), field.GetNum());
        }
        for (int p = 0; p < table.GetParents().GetCount(); ++p)
            if (catalog.FindObject(table.GetParents().GetAt(p), QvMeta::kMarket))
                entry.markets.push_back(table.GetParents().GetAt(p));
        if (!entry.markets.empty()) entry.market = entry.markets.front();
    }
    std::lock_guard<std::mutex> lock(m_lock);
    m_version = catalog.GetVersion();
    m_document = document;
    m_info = std::move(info);
}

int STableInfo::Number(std::initializer_list<const char*> acronyms) const {
    for (const char* acronym : acronyms) {
        const auto found = numbers.find(acronym);
        if (found != numbers.end()) return found->second;
    }
    return -1;
}

std::vector<std::string> CServerTables::TablesOfType(int type) const {
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<std::string> names;
    for (const auto& [name, info] : m_info)
        if (info.type == type && !info.transaction) names.push_back(name);
    return names;
}

// The pointer leads into m_info and outlives the lock taken here, so it must not be kept across
// another LoadCatalog, which replaces the map.
const STableInfo* CServerTables::Info(const std::string& table) const {
    std::lock_guard<std::mutex> lock(m_lock);
    const auto found = m_info.find(table);
    return found == m_info.end() ? nullptr : &found->second;
}

void CServerTables::Set(const std::string& table, std::int64_t key, const SFields& fields) {
    std::lock_guard<std::mutex> lock(m_lock);
    SFields& row = m_rows[table][key];
    for (const auto& [number, value] : fields) row[number] = value;
    // Written after the merge, so a field 0 among the given fields cannot change the row's key.
    row[0] = std::to_string(key);
    // A quote's offer is its ask too, for the readers of either.
    const auto info = m_info.find(table);
    if (info == m_info.end() || info->second.type != 1) return;
    const int offer = info->second.Number({"I_OFFER"});
    const int ask = info->second.Number({"I_ASK"});
    // Looks at the fields given now, not at the stored row: an offer of 101.5 sent alone
    // overwrites an older ask with 101.5, while an ask sent along with it is kept.
    if (offer >= 0 && ask >= 0 && fields.count(offer) && !fields.count(ask)) row[ask] = row[offer];
}

bool CServerTables::Remove(const std::string& table, std::int64_t key) {
    std::lock_guard<std::mutex> lock(m_lock);
    const auto found = m_rows.find(table);
    return found != m_rows.end() && found->second.erase(key) > 0;
}

void CServerTables::Clear(const std::string& table) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_rows.erase(table);
}

void CServerTables::NoteWalkStart(std::time_t time) {
    std::lock_guard<std::mutex> lock(m_lock);
    // The start value is the largest time, so the first call sets it and later ones can only move
    // it earlier.
    m_walkStart = std::min(m_walkStart, time);
}

std::time_t CServerTables::GetWalkStart() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_walkStart;
}

std::int64_t CServerTables::NextKey(const std::string& table) {
    std::lock_guard<std::mutex> lock(m_lock);
    const auto found = m_rows.find(table);
    if (found == m_rows.end() || found->second.empty()) return 1;
    // The map is ordered, so its last key is the highest. Nothing is reserved: until a row is
    // stored under the key, the next call gives the same one.
    return found->second.rbegin()->first + 1;
}

std::vector<SFields> CServerTables::Rows(const std::string& table) const {
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<SFields> rows;
    const auto found = m_rows.find(table);
    if (found != m_rows.end())
        for (const auto& [key, row] : found->second) rows.push_back(row);
    return rows;
}

std::vector<SFields> CServerTables::RowsWhere(const std::string& table, int field,
                                              const std::string& value) const {
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<SFields> rows;
    const auto found = m_rows.find(table);
    if (found == m_rows.end()) return rows;
    // Cells are compared as text, so "1.0" does not match "1".
    for (const auto& [key, row] : found->second)
        if (const auto cell = row.find(field); cell != row.end() && cell->second == value)
            rows.push_back(row);
    return rows;
}

std::vector<std::int64_t> CServerTables::KeysWhere(const std::string& table,
                                                   const std::function<bool(const SFields&)>& take) const {
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<std::int64_t> keys;
    const auto found = m_rows.find(table);
    if (found == m_rows.end()) return keys;
    for (const auto& [key, row] : found->second)
        if (take(row)) keys.push_back(key);
    return keys;
}

SFields CServerTables::Row(const std::string& table, std::int64_t key) const {
    std::lock_guard<std::mutex> lock(m_lock);
    const auto found = m_rows.find(table);
    if (found == m_rows.end()) return {};
    const auto row = found->second.find(key);
    // A stored row has at least field 0, so an empty result can only mean that the row is absent.
    return row == found->second.end() ? SFields() : row->second;
}

void CServerTables::Generate(const std::string& table, int count) {
    const STableInfo* info = Info(table);
    if (!info) throw std::runtime_error("the catalog has no table " + table + " to generate rows for");
    // Each Set locks for one row, so other threads can see the table partly filled. The count is
    // stored after the last row, and a first-time table gives no changes from NextChange until
    // then. Rows already stored above the count stay.
    for (int key = 1; key <= count; ++key) {
        SFields row;
        for (const auto& [number, type] : info->fields) {
            if (number == 0) continue;
            // Reals are tested first because IsNumber accepts them too. Key 1234 gives "334.5" for
            // a real, "1234" for another number and "R1234" for text.
            if (IsReal(type))
                row[number] = std::to_string(100 + key % 1000) + ".5";
            else if (IsNumber(type))
                row[number] = std::to_string(key % 100000);
            else if (IsDate(type))
                row[number] = "15.12.2026";
            else
                row[number] = "R" + std::to_string(key);
        }
        Set(table, key, row);
    }
    std::lock_guard<std::mutex> lock(m_lock);
    m_generated[table] = count;
}

bool CServerTables::NextChange(const std::string& table, std::uint64_t serial, std::int64_t& key,
                               SFields& fields) const {
    const STableInfo* info = Info(table);
    int count = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const auto found = m_generated.find(table);
        if (found != m_generated.end()) count = found->second;
    }
    if (!info || count <= 0) return false;
    // The remainder picks the row and the quotient counts finished passes, so a row's numbers
    // differ from one pass to the next. With 3 rows, serial 7 gives key 2 and step 2: a real
    // becomes "102.02", another number "4". Nothing is stored here.
    key = static_cast<std::int64_t>(serial % static_cast<std::uint64_t>(count)) + 1;
    fields.clear();
    const unsigned step = static_cast<unsigned>(serial / static_cast<std::uint64_t>(count)) % 100;
    for (const auto& [number, type] : info->fields) {
        if (number == 0 || !IsNumber(type)) continue;
        char text[64];
        if (IsReal(type))
            std::snprintf(text, sizeof text, "%lld.%02u", static_cast<long long>(100 + key % 1000), step);
        else
            std::snprintf(text, sizeof text, "%u", step + static_cast<unsigned>(key % 1000));
        fields[number] = text;
    }
    return !fields.empty();
}

}  // namespace market_sim

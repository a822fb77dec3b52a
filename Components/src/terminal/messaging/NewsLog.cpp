/*
 * Keeps the list of news items ordered newest first, fed from two sources. Live rows come through
 * DoUpdate, which copies the list, inserts a headline or extends an existing item, and puts the
 * whole list back. A history answer comes through AddHistory, which joins the rows of each news
 * number and sorts them once before replacing the list. Both orders rest on TimeKey, so an item
 * lands in the same place whichever way it arrives.
 */
#include "terminal/messaging/NewsLog.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "platform/text/Text.h"
#include "terminal/server/ServerController.h"

CNewsLogController::CNewsLogController(CServerController& server)
    : QvController::CDataConsumer(&server), m_server(server) {
    if (!server.GetNewsTableName().empty()) AddTable(server.GetNewsTableName().c_str());
}

// Splits the text at blanks and lets each part set either the date or the time; whatever is absent
// stays 0. "05.03.2024 14:07" gives 20240305 * 1000000 + 140000 + 700 = 20240305140700, while
// "14:07" alone gives 140700 and so sorts below any dated item of our era.
std::int64_t CNewsLogController::TimeKey(const std::string& datetime) {
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    bool date = false, time = false;
    std::size_t at = 0;
    while (at < datetime.size()) {
        const std::size_t end = std::min(datetime.find(' ', at), datetime.size());
        const std::string part = datetime.substr(at, end - at);
        int a = 0, b = 0, c = 0, n = 0;
        // %n stores how many characters were read and is not counted in the result of sscanf.
        // Comparing it with the length rejects a part with trailing characters, such as "14:07x",
        // which the conversions alone would accept.
        if (std::sscanf(part.c_str(), "%d.%d.%d%n", &a, &b, &c, &n) == 3 &&
            n == static_cast<int>(part.size())) {
            day = a, month = b, year = c, date = true;
        } else if (std::sscanf(part.c_str(), "%d-%d-%d%n", &a, &b, &c, &n) == 3 &&
                   n == static_cast<int>(part.size())) {
            year = a, month = b, day = c, date = true;
        } else if (std::sscanf(part.c_str(), "%d:%d:%d%n", &a, &b, &c, &n) == 3 &&
                   n == static_cast<int>(part.size())) {
            hour = a, minute = b, second = c, time = true;
        } else if (std::sscanf(part.c_str(), "%d:%d%n", &a, &b, &n) == 2 &&
                   n == static_cast<int>(part.size())) {
            hour = a, minute = b, time = true;
        } else if (!part.empty()) {
            return -1;
        }
        // After the last part end equals the size, so this step ends the loop. Two blanks in a row
        // give an empty part, which is passed over.
        at = end + 1;
    }
    if (!date && !time) return -1;
    return ((static_cast<std::int64_t>(year) * 100 + month) * 100 + day) * 1000000 + hour * 10000 +
           minute * 100 + second;
}

void CNewsLogController::PutInPlace(std::vector<SLogNews>& items, const SLogNews& item) {
    const std::int64_t key = TimeKey(item.datetime);
    // The strict comparison stops at the first older item: with keys 300, 200, 200, 100 a new 200
    // goes in just before the 100.
    const auto place = std::find_if(items.begin(), items.end(),
                                    [key](const SLogNews& listed) { return TimeKey(listed.datetime) < key; });
    items.insert(place, item);
}

void CNewsLogController::Replace(const std::vector<SLogNews>& items) {
    Clear();
    for (const SLogNews& item : items) Add(item);
}

void CNewsLogController::AddHistory(std::vector<SLogNews> items) {
    std::vector<SLogNews> merged;
    merged.reserve(items.size());
    std::unordered_map<LONG, std::size_t> byNumber;
    for (SLogNews& item : items) {
        // The map holds positions in merged, not pointers, because they stay valid while the
        // vector grows.
        const auto [found, added] = byNumber.try_emplace(item.msgnum, merged.size());
        if (added) {
            merged.push_back(std::move(item));
            continue;
        }
        SLogNews& same = merged[found->second];
        // A headline already stored keeps its fields and takes the text at its end. Otherwise the
        // new row goes in front: a continuation "B" followed by its headline "A" becomes one item
        // "AB" with the headline's time.
        if (same.msgflag == 0) {
            same.msgtext += item.msgtext;
        } else {
            item.msgtext += same.msgtext;
            same = std::move(item);
        }
    }
    // As PutInPlace puts them one by one: newest first, items of one time (and those without one, at
    // the end) in arrival order.
    std::vector<std::pair<std::int64_t, std::size_t>> keys;
    keys.reserve(merged.size());
    // Each time text is parsed once here, not at every comparison of the sort.
    for (std::size_t i = 0; i < merged.size(); ++i) keys.emplace_back(TimeKey(merged[i].datetime), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<SLogNews> ordered;
    ordered.reserve(merged.size());
    for (const auto& [key, index] : keys) ordered.push_back(std::move(merged[index]));
    Replace(ordered);
}

void CNewsLogController::DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&,
                                  bool changed) {
    if (changed) return;
    // A column the table lacks yields the given default. A missing I_CREATE_OR_OPEN thus reads as
    // -1, and the row is dropped below.
    const auto number = [&](const char* acronym, LONG missing) {
        const int column = table.GetColumnIndex(acronym, -1);
        return column < 0 ? missing : newRow.GetField(static_cast<unsigned>(column)).GetLong();
    };
    const auto text = [&](const char* acronym) {
        const int column = table.GetColumnIndex(acronym, -1);
        return column < 0 ? std::string()
                          : std::string(newRow.GetField(static_cast<unsigned>(column)).GetString());
    };
    SLogNews item;
    item.id = newRow.GetField(0).GetLong();
    item.msgnum = number("I_MESSAGE", -1);
    item.datetime = table.GetColumnIndex("I_TIME", -1) >= 0 ? text("I_TIME") : text("I_DATETIME");
    item.msgflag = number("I_CREATE_OR_OPEN", -1);
    item.msgtext = text("I_TEXT");
    item.msgimportant = number("I_IMPORTANCE", 0);
    std::vector<SLogNews> items;
    CopyAll(items);
    if (item.msgflag == 0) {
        PutInPlace(items, item);
    } else if (item.msgflag == 1) {
        const auto headline = std::find_if(
            items.begin(), items.end(), [&](const SLogNews& listed) { return listed.msgnum == item.msgnum; });
        // A continuation whose headline is not listed is dropped, and the list stays untouched.
        if (headline == items.end()) return;
        headline->msgtext += item.msgtext;
    } else {
        return;
    }
    Replace(items);
}

void CNewsLogController::OnDataLoadComplete() {
    const std::string& name = m_server.GetNewsTableName();
    // The constructor may have added the table already, and this can run after every load, hence
    // the check.
    if (!name.empty() && !HasTable(name.c_str())) AddTable(name.c_str());
}

ServerServiceFactory MakeNewsLogFactory() {
    return [](CServerController& owner) -> std::unique_ptr<IServerService> {
        return std::make_unique<CNewsLogController>(owner);
    };
}

std::string NewsLine(const std::string& oem, size_t limit) {
    // The cut comes after the conversion; both code pages use one byte per character, so limit
    // counts characters. A "\r\n" pair becomes two blanks, which keeps the length unchanged.
    std::string line = platform::text::Cp866ToCp1251(oem).substr(0, limit);
    for (char& c : line)
        if (c == '\r' || c == '\n') c = ' ';
    return line;
}

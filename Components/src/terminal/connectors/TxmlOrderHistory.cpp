/*
 * Keeps two in-memory maps from order identifiers to order keys, and a text file that carries one
 * of them across runs. Callers build a line and append it; loading parses the lines back into the
 * order-number map alone, so the transaction map starts empty in a new run. Nothing here locks the
 * maps or the file.
 */
#include "terminal/connectors/TxmlOrderHistory.h"

#include <cstdio>
#include <fstream>

#include "terminal/app/ProgramFolders.h"

namespace {

constexpr std::size_t kShortestLine = 26;
constexpr double kKeptSeconds = 172800;

}  // namespace

std::map<std::int64_t, std::string>& TxmlTransactionKeys() {
    static std::map<std::int64_t, std::string> keys;
    return keys;
}

std::map<std::int64_t, std::string>& TxmlOrderNumberKeys() {
    static std::map<std::int64_t, std::string> keys;
    return keys;
}

std::string TxmlOrderHistoryLine(std::time_t now, const std::string& number, const std::string& key) {
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y.%m.%d %H:%M:%S", &local);
    return std::string(stamp) + "=" + number + "=" + key;
}

void AppendTxmlOrderHistory(const std::string& line) {
    std::ofstream file(GetTxmlOrderHistoryPath(), std::ios::binary | std::ios::app);
    file << line << "\r\n";
}

void ClearTxmlOrderHistory() {
    std::ofstream file(GetTxmlOrderHistoryPath(), std::ios::binary | std::ios::trunc);
}

void LoadTxmlOrderHistory(std::time_t now) {
    bool clear = false;
    {
        std::ifstream file(GetTxmlOrderHistoryPath(), std::ios::binary);
        std::string line;
        while (std::getline(file, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.size() < kShortestLine) continue;
            std::tm when{};
            long long number = 0;
            int keyAt = 0;
            // %n is not counted in sscanf's result, so 7 means a full stamp and number; keyAt
            // stays 0 when the '=' after the number is missing. For "2024.03.05 10:20:30=123=Str7"
            // it becomes 24 and the key is "Str7".
            if (std::sscanf(line.c_str(), "%d.%d.%d %d:%d:%d=%lld=%n", &when.tm_year, &when.tm_mon,
                            &when.tm_mday, &when.tm_hour, &when.tm_min, &when.tm_sec, &number, &keyAt) != 7 ||
                keyAt == 0)
                continue;
            const std::string key = line.substr(static_cast<std::size_t>(keyAt));
            if (number <= 0 || key.empty()) continue;
            when.tm_year -= 1900;
            when.tm_mon -= 1;
            // Lets mktime work out whether summer time applied to the local stamp.
            when.tm_isdst = -1;
            const std::time_t stamp = std::mktime(&when);
            if (stamp == static_cast<std::time_t>(-1) || std::difftime(now, stamp) > kKeptSeconds) {
                clear = true;
                continue;
            }
            TxmlOrderNumberKeys()[number] = key;
        }
    }
    // The block above has closed the reader before the file is truncated.
    if (clear) ClearTxmlOrderHistory();
}

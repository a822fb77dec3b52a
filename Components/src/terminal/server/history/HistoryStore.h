#pragma once
// The history cache's files: one per table, instrument key and first condition, holding complete past
// days of chart answers (kind 8). A fixed header block at the start keeps a per-day index as text:
// "day-start offset " pairs, spaces up to byte 20,477 and a line feed at byte 20,478. Data lines
// follow in time order: the row's time, a TAB, each value and a TAB, a line feed.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "terminal/server/history/HistoryTypes.h"

constexpr std::size_t kHistoryHeaderSize = 20479;

// Owns the rows of a block that ReadRange made.
struct SHistoryBlock {
    std::vector<SHistoryRow> rows;
    SHistoryRows View() const {
        return SHistoryRows{kHistoryRows, static_cast<std::int32_t>(rows.size()), rows.data()};
    }
};

class CCacheImpl {
public:
    using Log = std::function<void(const std::string& text)>;
    // `folder` ends with the separator; `log` hears of files that cannot be opened.
    CCacheImpl(std::string folder, Log log = {});

    bool Covers(const SHistoryRequest& request) const;
    // Rows 1.. of the block (row 0 is the header) join the rows gathered for the request's number.
    void Append(const SHistoryRequest& request, const SHistoryRows& rows);
    // The gathered complete past days go to the request's file; the gathered rows are dropped.
    void Write(const SHistoryRequest& request);
    void GetMissingRange(const SHistoryRequest& request, SHistoryRequest& out) const;
    // The part of the request the file holds. Throws std::runtime_error "History file read failure"
    // for a damaged file, std::ios_base::failure for one that cannot be opened.
    void Load(const SHistoryRequest& request, SHistoryBlock& block) const;
    void ReadRange(const SHistoryRequest& request, TimeValue from, TimeValue to, SHistoryBlock& block) const;

    bool IsFullyCovered(const SHistoryRequest& request) const;
    bool IsPartlyCovered(const SHistoryRequest& request) const;
    bool StartsAfterCache(const SHistoryRequest& request) const;
    void DeleteFile(const SHistoryRequest& request) const;
    void DropGathered(std::int32_t number) { m_gathered.erase(number); }
    void DropAllGathered() { m_gathered.clear(); }
    std::size_t GetGatheredCount(std::int32_t number) const;
    // First and last indexed day starts; both 0 for a missing or empty file.
    std::pair<TimeValue, TimeValue> GetCachedRange(const SHistoryRequest& request) const;

    // The file's path: table, key and a digest of the first condition's text, made safe as a name.
    std::string GetFilePath(const SHistoryRequest& request) const;
    const std::string& GetFolder() const { return m_folder; }

    using Index = std::map<TimeValue, std::uint64_t>;
    Index ReadIndex(const std::string& path) const;
    static std::string FormatIndex(const Index& index);

private:
    struct SRange {
        TimeValue first = 0, last = 0, start = 0, end = 0;
    };
    SRange RangeOf(const Index& index) const;
    bool WriteHeader(std::FILE* file, const Index& index) const;
    void WriteRows(const std::string& path, Index index, const std::vector<SHistoryRow>& rows,
                   TimeValue start) const;
    void Report(const std::string& text) const;

    std::string m_folder;
    Log m_log;
    std::map<std::int32_t, std::vector<SHistoryRow>> m_gathered;
};

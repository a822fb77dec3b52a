#pragma once
// The trading time of instruments, kept by instrument text in "timeintervals.xml" of the user's
// configuration folder: whether a chart of the instrument shows only that time of day, and its
// bounds in seconds after local midnight.

#include <map>
#include <string>

struct STradingTime {
    bool usetime = false;
    int from = 0;
    int to = 0;
};

class CTradingTimes {
public:
    // Empties the list and reads the file; false when it could not be read whole (a missing file
    // too). The first entry of a name wins; what was read before a fault stays.
    bool Load(const std::string& path);
    // The entry of an instrument text; null when there is none.
    const STradingTime* Find(const std::string& name) const;
    void Store(const std::string& name, bool usetime, int from, int to);
    // Writes every entry in name order, an empty list as a bare root. A file that exists but could
    // not be read whole is never replaced by the part read: false, nothing written. A failed write is
    // reported to the user and gives false.
    bool Save(const std::string& path) const;
    const std::map<std::string, STradingTime>& GetEntries() const { return m_entries; }

private:
    std::map<std::string, STradingTime> m_entries;
    bool m_readFailed = false;
};

/*
 * Keeps complete past days of chart history on disk and tells which part of a new request those
 * files already hold. Append gathers copies of answer rows in memory under the request's number;
 * Write sorts them and either extends the file or starts a new one, with WriteRows adding the data
 * lines first and the index block last. The coverage tests, GetMissingRange and Load read the
 * index from disk on each call, so the file is the state they share. Load clips a request to the
 * cached days and ReadRange turns the lines back into rows.
 */
#include "terminal/server/history/HistoryStore.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <memory>
#include <stdexcept>

#include "platform/text/Text.h"
#include "terminal/foundation/MD5.h"

namespace {

constexpr std::size_t kIndexCapacity = kHistoryHeaderSize - 1;  // bytes 0 to 20,477
constexpr const char kReadFailure[] = "History file read failure";

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// A narrow name part as a file name: letters (Latin and Cyrillic), digits and "_.-" stay, every other
// byte becomes "%XX", so that no text can reach another folder and distinct texts stay distinct.
std::string SafeNamePart(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool latin = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= 'a' && byte <= 'z') || byte == '_' || byte == '-' || byte == '.';
        // In code page 1251 the bytes from 0xC0 up are the Cyrillic letters, and 0xA8 and 0xB8 are
        // the two that lie outside that run. The percent sign is not in the list, so it becomes
        // "%25" itself and cannot be mistaken for an escape: "A/B" gives "A%2FB", while a literal
        // "A%2FB" gives "A%252FB".
        if (latin || byte >= 0xC0 || byte == 0xA8 || byte == 0xB8) {
            out += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            out += escaped;
        }
    }
    return out;
}

// The same text serves for writing the index and, in WriteRows, for measuring an entry before it
// is added, so the two sizes cannot differ. The trailing space separates entries. Two 20-character
// numbers, two spaces and the terminator take 43 bytes of the 48.
std::string EntryText(TimeValue day, std::uint64_t offset) {
    char text[48];
    std::snprintf(text, sizeof text, "%" PRId64 " %" PRIu64 " ", static_cast<std::int64_t>(day), offset);
    return text;
}

// A request's to of 0 leaves its end open: it reaches past every cached day.
TimeValue EndOf(const SHistoryRequest& request) {
    return request.to == 0 ? std::numeric_limits<TimeValue>::max() : request.to;
}

// One data line. A value of a type the file cannot hold (empty, a text) leaves its field empty, so
// that the values after it keep their columns.
std::string LineOf(const SHistoryRow& row) {
    // A row at time 1000 with an R8 of 2.5, an empty value and an I4 of 7 becomes "1000", TAB,
    // "2.5", TAB, TAB, "7", TAB, line feed. ParseValue relies on the TAB after every value, the
    // last one included.
    std::string line = std::to_string(row.time) + "\t";
    char text[40];
    for (const CVarType& value : row.values) {
        switch (value.GetType()) {
            case VT_R8:
                // Round-trip precision: the value read back is the value written.
                std::snprintf(text, sizeof text, "%.17g", value.GetDouble());
                break;
            case VT_I4:
            case VT_UI4:
                std::snprintf(text, sizeof text, "%" PRId32, static_cast<std::int32_t>(value.GetLong()));
                break;
            case VT_I8:
            case VT_UI8:
                std::snprintf(text, sizeof text, "%" PRId64, value.GetInt64());
                break;
            default:
                text[0] = 0;
                break;
        }
        line += text;
        line += '\t';
    }
    line += '\n';
    return line;
}

[[noreturn]] void ReadFailure() { throw std::runtime_error(kReadFailure); }

template <class T>
bool ParseNumber(const char*& p, const char* end, T& value) {
    while (p < end && (*p == '\t' || *p == ' ')) ++p;
    // from_chars does not skip white space, hence the loop above. It fails on an empty range,
    // which is how ReadIndex notices the end of the entries.
    const auto result = std::from_chars(p, end, value);
    if (result.ec != std::errc()) return false;
    p = result.ptr;
    return true;
}

// The value field after the TAB at p, up to its own TAB: empty for an empty field, the last one an I8
// when it is a whole number, every other one an R8. False for a field that is missing or not a number.
bool ParseValue(const char*& p, const char* end, bool last, CVarType& value) {
    // On entry p stands on the TAB before the field, and on success it is left on the TAB behind
    // it, so consecutive calls walk along the line without further steps.
    if (p == end || *p != '\t') return false;
    const char* stop = std::find(++p, end, '\t');
    if (stop == end) return false;
    if (p == stop) {
        value = CVarType();
        return true;
    }
    if (last) {
        std::int64_t whole = 0;
        const auto result = std::from_chars(p, stop, whole);
        // The whole field must be consumed for an I8: "7" qualifies, while "7.5" stops at the
        // point and falls through to the R8 parse below.
        if (result.ec == std::errc() && result.ptr == stop) {
            value = CVarType(static_cast<long long>(whole));
            p = stop;
            return true;
        }
    }
    double number = 0;
    const auto result = std::from_chars(p, stop, number);
    if (result.ec != std::errc() || result.ptr != stop) return false;
    value = CVarType(number);
    p = stop;
    return true;
}

}  // namespace

CCacheImpl::CCacheImpl(std::string folder, Log log) : m_folder(std::move(folder)), m_log(std::move(log)) {}

void CCacheImpl::Report(const std::string& text) const {
    if (m_log) m_log(text);
}

std::string CCacheImpl::GetFilePath(const SHistoryRequest& request) const {
    std::string name = SafeNamePart(request.table) + "_" + SafeNamePart(request.cacheKey);
    if (!request.conditions.empty()) {
        // Only the first condition takes part in the name. Its digest has a fixed length whatever
        // the text is, and its hex digits need no escaping.
        const std::string condition = request.conditions.front().value.GetString();
        Win32::CMD5 md5;
        md5.Update(condition.data(), condition.size());
        BYTE digest[16];
        md5.Final(digest);
        name += "_" + Win32::MD5ToHex(digest);
    }
    // The conversion comes last because SafeNamePart judges single code page 1251 bytes; in UTF-8
    // a Cyrillic letter would be two bytes and be escaped wrongly.
    return m_folder + platform::text::Cp1251ToUtf8(name);
}

CCacheImpl::Index CCacheImpl::ReadIndex(const std::string& path) const {
    Index index;
    FilePtr file(std::fopen(path.c_str(), "rb"), std::fclose);
    // A file that cannot be opened gives an empty index, the same as a file whose index block is
    // blank.
    if (!file) return index;
    std::string header(kHistoryHeaderSize, '\0');
    const std::size_t got = std::fread(header.data(), 1, header.size(), file.get());
    // Cuts off the closing line feed, and copes with a file shorter than the block by keeping just
    // the bytes that were read.
    header.resize(std::min(got, kIndexCapacity));
    const char* p = header.data();
    const char* end = p + header.size();
    for (;;) {
        std::int64_t day = 0;
        std::uint64_t offset = 0;
        // Entries are read in pairs until no number follows. "86400 20479 172800 20600 " and the
        // padding give two days; a day without its offset is dropped.
        if (!ParseNumber(p, end, day) || !ParseNumber(p, end, offset)) break;
        index[day] = offset;
    }
    return index;
}

std::string CCacheImpl::FormatIndex(const Index& index) {
    std::string text;
    for (const auto& [day, offset] : index) text += EntryText(day, offset);
    return text;
}

CCacheImpl::SRange CCacheImpl::RangeOf(const Index& index) const {
    SRange range;
    // An empty index leaves all four fields 0, and the coverage tests read a first or last of 0 as
    // "nothing cached".
    if (index.empty()) return range;
    range.first = index.begin()->first;
    range.last = index.rbegin()->first;
    range.start = GetDayStart(range.first);
    // The range is inclusive, so it ends one unit before the day after the last indexed one.
    range.end = GetNextDayStart(range.last) - 1;
    return range;
}

std::pair<TimeValue, TimeValue> CCacheImpl::GetCachedRange(const SHistoryRequest& request) const {
    const SRange range = RangeOf(ReadIndex(GetFilePath(request)));
    return {range.first, range.last};
}

bool CCacheImpl::Covers(const SHistoryRequest& request) const {
    const SRange r = RangeOf(ReadIndex(GetFilePath(request)));
    // An open end becomes the largest time and so lies beyond the cached range: such a request is
    // not covered by the file alone.
    return request.kind == 8 && r.first != 0 && request.from >= r.start && EndOf(request) <= r.end;
}

bool CCacheImpl::IsFullyCovered(const SHistoryRequest& request) const {
    const SRange r = RangeOf(ReadIndex(GetFilePath(request)));
    // Apart from the kind, this is stricter than Covers: the request must also begin no later than
    // the start of the last cached day. IsPartlyCovered has the same condition on the start and
    // differs just in the end, so the two cannot both hold.
    return r.first != 0 && r.last != 0 && r.start <= request.from && request.from <= GetDayStart(r.last) &&
           EndOf(request) <= r.end;
}

bool CCacheImpl::IsPartlyCovered(const SHistoryRequest& request) const {
    const SRange r = RangeOf(ReadIndex(GetFilePath(request)));
    return r.first != 0 && r.last != 0 && r.start <= request.from && request.from <= GetDayStart(r.last) &&
           EndOf(request) > r.end;
}

bool CCacheImpl::StartsAfterCache(const SHistoryRequest& request) const {
    const SRange r = RangeOf(ReadIndex(GetFilePath(request)));
    // Demands an exact match, so that rows appended for such a request leave no uncached day in
    // between.
    return r.last != 0 && GetNextDayStart(r.last) == request.from;
}

void CCacheImpl::DeleteFile(const SHistoryRequest& request) const {
    std::remove(GetFilePath(request).c_str());
}

std::size_t CCacheImpl::GetGatheredCount(std::int32_t number) const {
    const auto found = m_gathered.find(number);
    return found == m_gathered.end() ? 0 : found->second.size();
}

void CCacheImpl::Append(const SHistoryRequest& request, const SHistoryRows& rows) {
    if (rows.type != kHistoryRows) return;
    // The entry is created even when the block has only its header row. Write then still handles
    // the request, whereas for a number without an entry it returns at once. The rows are copied
    // because the sender's block is valid only during the call.
    std::vector<SHistoryRow>& gathered = m_gathered[request.number];
    for (int i = 1; i < rows.count; ++i) gathered.push_back(rows.At<SHistoryRow>(i));
}

void CCacheImpl::GetMissingRange(const SHistoryRequest& request, SHistoryRequest& out) const {
    out = request;
    const SRange r = RangeOf(ReadIndex(GetFilePath(request)));
    const TimeValue to = EndOf(request);
    // With 100 to 199 cached, a request for 50 to 150 asks for 50 to 99, and one for 150 to 300
    // asks for 200 to 300. A request reaching past both sides, such as 50 to 300, stays whole,
    // since one range cannot express two gaps.
    if (request.from < r.start && r.start <= to && to <= r.end) {
        out.to = r.start - 1;
    } else if (r.start <= request.from && request.from <= r.end && to >= r.end) {
        out.from = r.end + 1;
    }
}

bool CCacheImpl::WriteHeader(std::FILE* file, const Index& index) const {
    std::string block(kHistoryHeaderSize, ' ');
    block[kHistoryHeaderSize - 1] = '\n';
    const std::string text = FormatIndex(index);
    // Checked before the file is touched, so an index that does not fit leaves the old block in
    // place. The block has a constant size, which lets it be rewritten without moving the data
    // behind it.
    if (text.size() > kIndexCapacity) return false;
    block.replace(0, text.size(), text);
    return std::fseek(file, 0, SEEK_SET) == 0 &&
           std::fwrite(block.data(), 1, block.size(), file) == block.size();
}

void CCacheImpl::Write(const SHistoryRequest& request) {
    const auto gathered = m_gathered.find(request.number);
    if (gathered == m_gathered.end()) return;
    // The rows leave the map before any file work, so they are dropped even if the folder or file
    // then fails.
    std::vector<SHistoryRow> rows = std::move(gathered->second);
    m_gathered.erase(gathered);
    // Blocks from disk and from the server may arrive in either order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const SHistoryRow& a, const SHistoryRow& b) { return a.time < b.time; });

    struct stat info {};
    if (::stat(m_folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        // EEXIST is accepted because the folder may have appeared since the check above. Just the
        // last folder level is created, with access for the owner alone.
        if (::mkdir(m_folder.c_str(), 0700) != 0 && errno != EEXIST) {
            Report("History cache folder " + m_folder + " cannot be created: " + std::strerror(errno));
            return;
        }
    }
    const std::string path = GetFilePath(request);
    Index index = ReadIndex(path);
    if (IsPartlyCovered(request)) {
        // The index cannot be empty here, as IsPartlyCovered requires a first day. Rows of days
        // already in the file are passed too, and WriteRows skips those before this start.
        const TimeValue start = GetNextDayStart(index.rbegin()->first);
        WriteRows(path, std::move(index), rows, start);
    } else if (StartsAfterCache(request)) {
        WriteRows(path, std::move(index), rows, request.from);
    } else if (!IsFullyCovered(request)) {
        // The request neither continues the cached days nor lies within them, so the old file is
        // replaced: an index with a gap would claim days that were not fetched.
        std::remove(path.c_str());
        FilePtr file(std::fopen(path.c_str(), "wb"), std::fclose);
        if (!file || !WriteHeader(file.get(), {})) {
            Report("History cache file " + path + " cannot be created: " + std::strerror(errno));
            return;
        }
        // Closing flushes the blank header. WriteRows opens the file anew and would otherwise find
        // it shorter than the header and report it as damaged.
        file.reset();
        WriteRows(path, {}, rows, request.from);
    }
}

void CCacheImpl::WriteRows(const std::string& path, Index index, const std::vector<SHistoryRow>& rows,
                           TimeValue start) const {
    FilePtr file(std::fopen(path.c_str(), "r+b"), std::fclose);
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) {
        Report("History cache file " + path + " cannot be opened: " + std::strerror(errno));
        return;
    }
    long at = std::ftell(file.get());
    // Data may begin only behind the header block. A failed ftell returns -1 and ends here as
    // well.
    if (at < static_cast<long>(kHistoryHeaderSize)) {
        Report("History cache file " + path + " is damaged");
        return;
    }
    auto offset = static_cast<std::uint64_t>(at);
    const TimeValue today = GetDayStart(static_cast<TimeValue>(std::time(nullptr)));
    // A request open at its start makes a file that starts with its first row's day.
    TimeValue nextDay = GetDayStart(start != 0 || rows.empty() ? start : rows.front().time);
    std::size_t indexSize = FormatIndex(index).size();
    bool written = false;
    bool full = false;
    for (const SHistoryRow& row : rows) {
        // Today is still incomplete and is not stored. The rows are sorted, so everything after
        // this one is too late as well.
        if (row.time >= today) break;
        const TimeValue rowDay = GetDayStart(row.time);
        // Skips rows of days before the starting day. The test applies only until the first row is
        // written: from then on nextDay is already past the current day, and that day's further
        // rows would be lost.
        if (!written && rowDay < nextDay) continue;
        // Days without rows get an entry too. If rows exist for Friday and Monday, the first
        // Monday row enters Saturday, Sunday and Monday with the same offset, so the quiet days
        // count as cached.
        while (nextDay != 0 && nextDay <= rowDay) {
            const std::size_t entry = EntryText(nextDay, offset).size();
            // A full index ends the file: later days go to the server again.
            if (indexSize + entry > kIndexCapacity) {
                full = true;
                break;
            }
            index[nextDay] = offset;
            indexSize += entry;
            nextDay = GetNextDayStart(nextDay);
        }
        if (full) break;
        const std::string line = LineOf(row);
        if (std::fwrite(line.data(), 1, line.size(), file.get()) != line.size()) {
            Report("History cache file " + path + " cannot be written: " + std::strerror(errno));
            break;
        }
        offset += line.size();
        written = true;
    }
    // The index is written after the data it points to. If no row was stored, the old header stays
    // as it is.
    if (written && !WriteHeader(file.get(), index))
        Report("History cache file " + path + " cannot be written: " + std::strerror(errno));
}

void CCacheImpl::Load(const SHistoryRequest& request, SHistoryBlock& block) const {
    const SRange r = RangeOf(ReadIndex(GetFilePath(request)));
    // Clipping an early start to the first cached day also gives ReadRange a time that the index
    // contains.
    ReadRange(request, std::max(r.start, request.from), std::min(r.end, EndOf(request)), block);
}

void CCacheImpl::ReadRange(const SHistoryRequest& request, TimeValue from, TimeValue to,
                           SHistoryBlock& block) const {
    const std::string path = GetFilePath(request);
    const Index index = ReadIndex(path);
    std::uint64_t start = kHistoryHeaderSize;
    const auto found = index.find(from);
    // Only an exact day start can use the index. With 172800 indexed at 20600, a read from 172800
    // jumps there, while one from 172801 begins behind the header and passes over earlier rows by
    // their time.
    if (found != index.end() && found->second != 0) start = found->second;

    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) throw std::ios_base::failure("History file " + path + " cannot be opened");
    file.seekg(static_cast<std::streamoff>(start));
    if (!file) throw std::ios_base::failure("History file " + path + " cannot be positioned");

    const std::size_t n = request.columns.size();
    // Row 0 is the header, holding the requested column numbers; the data rows follow it. This is
    // the layout Append expects when it starts at row 1.
    block.rows.assign(1, SHistoryRow());
    for (const std::int32_t column : request.columns)
        block.rows[0].values.emplace_back(static_cast<int>(column));
    std::string line;
    while (std::getline(file, line)) {
        // A last line cut short by the end of the file ends the reading.
        if (file.eof()) break;
        const char* p = line.data();
        const char* end = p + line.size();
        std::int64_t time = 0;
        if (!ParseNumber(p, end, time)) ReadFailure();
        if (time < from) continue;
        // The lines are in time order, so the first one past the end finishes the read. Both
        // limits are inclusive.
        if (time > to) break;
        SHistoryRow& row = block.rows.emplace_back();
        row.time = time;
        row.values.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            if (!ParseValue(p, end, i + 1 == n, row.values[i])) ReadFailure();
    }
    // Tells a real read error from the ordinary end of the file, which also stops getline.
    if (file.bad()) ReadFailure();
}

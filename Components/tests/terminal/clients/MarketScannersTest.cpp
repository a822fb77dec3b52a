/*
 * Checks market scanners from a single reading up to the saved list. A scanner reads its value
 * through CValues, keeps a history of one sample per second over its period, and alerts when the
 * change against the oldest sample exceeds its threshold. The recording alert notes what would
 * have been shown. Times are passed in as plain seconds, so no test waits for a clock. The list
 * tests cover switching off bad scanners and index handling, and the store tests write, read and
 * damage a real XML file in a temporary directory.
 */
#include "terminal/clients/MarketScanners.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "terminal/clients/ScannerServices.h"
#include "terminal/foundation/Exception.h"

namespace {

using clients::CMarketScanner;
using clients::CMarketScanners;

// What an alert window does, written down.
class CRecordingAlert : public clients::IScannerAlert {
public:
    // Kept outside the alert because the scanner owns the alert, while the test reads the state
    // afterwards. It must outlive the scanner.
    struct SState {
        int shown = 0;
        std::string text;
        bool open = false;
        bool muted = false;
    };
    explicit CRecordingAlert(SState& state) : m_state(state) {}
    bool IsOpen() const override { return m_state.open; }
    bool IsMuted() const override { return m_state.muted; }
    // The window stays open until a test clears the flag, so a later alert of the same scanner
    // would be dropped.
    void Show() override {
        ++m_state.shown;
        m_state.open = true;
    }
    void SetText(const std::string& text) override { m_state.text = text; }
    void Unmute() override { m_state.muted = false; }

private:
    SState& m_state;
};

// The value each instrument reads, none for one that is missing; field 99 throws as a short row does.
class CValues : public clients::IScannerValues {
public:
    std::optional<double> Read(const CMarketScanner& scanner) override {
        if (scanner.m_Field == 99) throw Win32::CException("Read", "нет поля 99");
        const auto it = values.find(scanner.m_Instrument);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    std::map<std::string, double> values;
};

// The period is in minutes, so the default of 1 means a history of 60 samples.
std::unique_ptr<CMarketScanner> Scanner(CRecordingAlert::SState& state, const std::string& instrument,
                                        double delta, int period = 1) {
    auto scanner = std::make_unique<CMarketScanner>(std::make_unique<CRecordingAlert>(state));
    scanner->m_Instrument = instrument;
    scanner->m_FieldName = "I_LAST";
    scanner->m_Delta = delta;
    scanner->m_Period = period;
    return scanner;
}

// From 100, a second at a time for a minute, then 103 at the end of the period.
TEST(MarketScanner, AlertsWhenTheRiseOverThePeriodExceedsTheThreshold) {
    struct SCase {
        double delta;
        bool alerts;
    } const cases[] = {{2.5, true}, {3, false}};
    for (const SCase& c : cases) {
        CRecordingAlert::SState alert;
        auto scanner = Scanner(alert, "WRYI", c.delta);
        CValues values;
        values.values["WRYI"] = 100;
        std::time_t now = 1000;
        // The first reading fills the whole history with 100, so there is an oldest sample to
        // compare with at once and the deviation starts at 0.
        scanner->Evaluate(values, now);
        EXPECT_EQ(scanner->GetHistory().size(), 60u);
        EXPECT_EQ(scanner->GetDeviation(), 0);
        for (int i = 0; i < 59; ++i) scanner->Evaluate(values, ++now);
        values.values["WRYI"] = 103;
        // The oldest sample is 100, so the deviation is (103 - 100) / 100, or 3%. That is over 2.5
        // but not over 3: reaching the threshold is not enough.
        scanner->Evaluate(values, ++now);
        EXPECT_EQ(alert.shown, c.alerts ? 1 : 0) << c.delta;
        if (c.alerts) {
            EXPECT_NE(alert.text.find("WRYI | I_LAST\nОтклонение за период 1 минут составило более 2.5%"),
                      std::string::npos)
                << alert.text;
            EXPECT_EQ(scanner->GetDeviation(), 0) << "an alert shown resets the deviation";
        } else {
            EXPECT_DOUBLE_EQ(scanner->GetDeviation(), 3);
        }
    }
}

// A percentage of zero cannot be computed, so the rise from 0 to 50 counts as no deviation.
TEST(MarketScanner, OldestZeroOrALongGapGivesNoDeviation) {
    CRecordingAlert::SState alert;
    auto scanner = Scanner(alert, "WRYI", 0.5);
    CValues values;
    values.values["WRYI"] = 0;
    scanner->Evaluate(values, 1000);
    values.values["WRYI"] = 50;
    scanner->Evaluate(values, 1001);
    EXPECT_EQ(scanner->GetDeviation(), 0);

    // Longer than the period without a step: every sample is the value read now.
    scanner->Evaluate(values, 1001 + 3600);
    values.values["WRYI"] = 51;
    // Another 3600 seconds is far beyond the 60 in the history, so every sample becomes 51. The
    // step from 50 is 2%, over the threshold of 0.5, yet it raises nothing.
    scanner->Evaluate(values, 1001 + 7200);
    EXPECT_EQ(scanner->GetDeviation(), 0);
    EXPECT_EQ(alert.shown, 0);
}

// From 100 to 110 is 10% against a threshold of 1, so only the open or muted window holds the
// alert back. The deviation stays at 10, whereas a shown alert resets it to 0.
TEST(MarketScanner, AnOpenOrMutedWindowDropsTheAlertAndKeepsTheDeviation) {
    for (const bool open : {true, false}) {
        CRecordingAlert::SState alert;
        alert.open = open;
        alert.muted = !open;
        auto scanner = Scanner(alert, "WRYI", 1);
        CValues values;
        values.values["WRYI"] = 100;
        scanner->Evaluate(values, 1000);
        values.values["WRYI"] = 110;
        scanner->Evaluate(values, 1001);
        EXPECT_EQ(alert.shown, 0);
        EXPECT_DOUBLE_EQ(scanner->GetDeviation(), 10);
    }
}

// Five minutes are 300 seconds counted from 1000: still active at 1299, over at exactly 1300.
TEST(MarketScanner, MuteLastsItsMinutes) {
    clients::SScannerMute mute{true, 1000, 5};
    EXPECT_TRUE(mute.IsActive(1000 + 299));
    EXPECT_FALSE(mute.IsActive(1000 + 300));
}

// Scanner 0 throws from Read and scanner 1 has a period of 0. Both are reported in the first pass
// and not again in the second, so there are two reports rather than four. The good scanner after
// them still sees 100 become 110 and alerts.
TEST(MarketScanners, ABadScannerIsSwitchedOffOnceAndTheOthersGoOn) {
    CRecordingAlert::SState good, badField, badPeriod;
    CMarketScanners scanners;
    scanners.Add(Scanner(badField, "WRYI", 1));
    scanners.Get(0)->m_Field = 99;
    scanners.Add(Scanner(badPeriod, "WRYI", 1, 0));
    scanners.Add(Scanner(good, "WRYI", 1));
    CValues values;
    values.values["WRYI"] = 100;
    std::vector<std::string> reports;
    const auto report = [&](const std::string& text) { reports.push_back(text); };
    scanners.EvaluateAll(values, 1000, report);
    values.values["WRYI"] = 110;
    scanners.EvaluateAll(values, 1001, report);
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_TRUE(scanners.Get(0)->IsDisabled());
    EXPECT_TRUE(scanners.Get(1)->IsDisabled());
    EXPECT_EQ(good.shown, 1);
}

// A B C becomes A B2 C, then B2 C. An index past the end, such as 5 with two scanners left, is
// ignored.
TEST(MarketScanners, ReplaceKeepsTheIndexAndRemoveClosesTheGap) {
    CRecordingAlert::SState state;
    CMarketScanners scanners;
    for (const char* name : {"A", "B", "C"}) scanners.Add(Scanner(state, name, 1));
    scanners.Replace(1, Scanner(state, "B2", 1));
    EXPECT_EQ(scanners.Get(1)->m_Instrument, "B2");
    scanners.Remove(0);
    ASSERT_EQ(scanners.GetCount(), 2);
    EXPECT_EQ(scanners.Get(0)->m_Instrument, "B2");
    EXPECT_EQ(scanners.Get(1)->m_Instrument, "C");
    scanners.Remove(5);
    EXPECT_EQ(scanners.GetCount(), 2);
}

// The unsigned char keeps c >> 4 within 0 to 15; a negative char would index outside the digits.
// The byte 0xD2 gives "d2".
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) hex += {digits[c >> 4], digits[c & 15]};
    return hex;
}

// Binary mode keeps every byte, so the result can be compared exactly with what was written. A
// file that cannot be opened gives an empty string.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(MarketScannersStore, WritesAFileThatXmllintAndElementTreeRead) {
    testing_support::TempDir dir;
    const std::string path = dir.file("scanners.xml");
    CMarketScanners scanners;
    auto scanner = std::make_unique<CMarketScanner>();
    scanner->m_MarketCode = "TQBR";
    scanner->m_MarketName = "Т+ Акции";
    scanner->m_Instrument = "WRYI";
    scanner->m_FieldName = "Последняя";
    scanner->m_Field = 3;
    scanner->m_Period = 1;
    scanner->m_TableType = 1;
    scanner->m_Delta = 2.5;
    scanners.Add(std::move(scanner));
    clients::CMarketScannersStore store(scanners, {}, path);
    store.Save();
    EXPECT_EQ(testing_support::Shell("xmllint --noout '" + path + "' 2>&1").status, 0);
    const auto tree = testing_support::Shell(
        "python3 -c \"import xml.etree.ElementTree as E\n"
        "r = E.parse('" +
        path +
        "').getroot()\n"
        "s = r[0]\n"
        "print(r.tag, s.tag, s.get('m_MarketCode'), s.get('m_Instrument'), s.get('m_Field'), "
        "s.get('m_Period'), "
        "s.get('m_TableType'), s.get('m_Delta'), s.get('m_MarketName').encode('cp1251').hex())\"");
    // The delta is stored with six decimals. The name is compared as hex, so the encoding of the
    // script's output cannot alter it.
    EXPECT_EQ(tree.output, "scanners scanner0 TQBR WRYI 3 1 1 2.500000 " + Hex("Т+ Акции") + "\n");

    // A separate list and store, so the values can only have come from the file.
    CMarketScanners loaded;
    clients::CMarketScannersStore again(loaded, {}, path);
    again.Load();
    ASSERT_EQ(loaded.GetCount(), 1);
    EXPECT_EQ(loaded.Get(0)->m_MarketName, "Т+ Акции");
    EXPECT_EQ(loaded.Get(0)->m_Delta, 2.5);
}

// Children are loaded whatever their element name, so the one called other becomes the second
// scanner. A period of 0 is loaded as it stands; it is evaluation that switches such a scanner
// off.
TEST(MarketScannersStore, MissingAttributesGiveEmptyTextsAndZeros) {
    testing_support::TempDir dir;
    const std::string path = dir.file("scanners.xml");
    std::ofstream(path) << "<scanners><scanner0/><other m_Instrument=\"X\"/></scanners>";
    CMarketScanners scanners;
    clients::CMarketScannersStore store(scanners, {}, path);
    store.Load();
    ASSERT_EQ(scanners.GetCount(), 2);
    EXPECT_EQ(scanners.Get(0)->m_Instrument, "");
    EXPECT_EQ(scanners.Get(0)->m_Period, 0);
    EXPECT_EQ(scanners.Get(0)->m_Delta, 0);
    EXPECT_EQ(scanners.Get(1)->m_Instrument, "X");
}

// A hand-edited period outside a minute to a day switches its scanner off, said once, before any
// history is kept for it.
TEST(MarketScannersStore, APeriodOutsideAMinuteToADaySwitchesItsScannerOff) {
    // Both ends of the range, 1 and 1440, still work. The largest period times 60 does not fit in
    // a 32-bit int, so the range has to be checked before the history is sized.
    const struct {
        const char* period;
        bool works;
    } cases[] = {{"1", true},   {"1440", true},  {"0", false},
                 {"-5", false}, {"1441", false}, {"2147483647", false}};
    testing_support::TempDir dir;
    const std::string path = dir.file("scanners.xml");
    std::string text = "<scanners>";
    for (const auto& c : cases)
        text += std::string("<scanner m_Instrument=\"WRYI\" m_Period=\"") + c.period + "\"/>";
    std::ofstream(path) << text << "</scanners>";
    CMarketScanners scanners;
    clients::CMarketScannersStore store(scanners, {}, path);
    store.Load();
    ASSERT_EQ(scanners.GetCount(), static_cast<int>(std::size(cases)));
    CValues values;
    values.values["WRYI"] = 100;
    std::vector<std::string> reports;
    scanners.EvaluateAll(values, 1000, [&](const std::string& report) { reports.push_back(report); });
    // Loading keeps the file's order, so scanner i belongs to case i.
    for (int i = 0; i < scanners.GetCount(); ++i) {
        const CMarketScanner& scanner = *scanners.Get(i);
        EXPECT_EQ(scanner.IsDisabled(), !cases[i].works) << cases[i].period;
        if (cases[i].works) {
            // One sample per second: 1 minute gives 60 and 1440 minutes give 86400.
            EXPECT_EQ(scanner.GetHistory().size(), static_cast<size_t>(scanner.m_Period) * 60);
        } else {
            EXPECT_TRUE(scanner.GetHistory().empty()) << cases[i].period;
            EXPECT_EQ(scanner.GetDisabledReason(), std::string("период ") + cases[i].period + " минут");
        }
    }
    EXPECT_EQ(reports.size(), 4u);
}

// The text breaks off inside the second element, and even the complete first one is not loaded.
// Save on a store whose Load failed must leave the file alone, or the empty list would overwrite
// scanners that could still be recovered by hand.
TEST(MarketScannersStore, ABrokenFileIsReportedAndKept) {
    testing_support::TempDir dir;
    const std::string path = dir.file("scanners.xml");
    const std::string broken = "<scanners><scanner0 m_Instrument=\"A\"/><scanner1 ";
    std::ofstream(path) << broken;
    CMarketScanners scanners;
    std::vector<std::string> reports;
    clients::CMarketScannersStore store(
        scanners, [&](const std::string& caption, const std::string&) { reports.push_back(caption); }, path);
    store.Load();
    EXPECT_EQ(scanners.GetCount(), 0);
    EXPECT_EQ(reports.size(), 1u);
    store.Save();
    EXPECT_EQ(Read(path), broken);

    // No file at all is an empty list, without a word.
    std::filesystem::remove(path);
    clients::CMarketScannersStore fresh(
        scanners, [&](const std::string& c, const std::string&) { reports.push_back(c); }, path);
    fresh.Load();
    EXPECT_EQ(reports.size(), 1u);

    // One nested far too deep is refused, named.
    std::string deep = "<scanners>";
    // None of the elements is closed, so the depth limit has to act before the parser reaches the
    // end of the text. Without a limit, a parser that recurses once per level could run out of
    // stack.
    for (int i = 0; i < 400000; ++i) deep += "<scanner0>";
    std::ofstream(path) << deep;
    std::vector<std::string> texts;
    clients::CMarketScannersStore nested(
        scanners, [&](const std::string&, const std::string& text) { texts.push_back(text); }, path);
    nested.Load();
    EXPECT_EQ(scanners.GetCount(), 0);
    ASSERT_EQ(texts.size(), 1u);
    // The wording tells a refusal for depth from an ordinary syntax error.
    EXPECT_NE(texts[0].find("nested deeper"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find(path), std::string::npos) << texts[0];
}

}  // namespace

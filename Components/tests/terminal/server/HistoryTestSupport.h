#pragma once
// What the history tests share: a catalog with a trades table and its minute candles, a controller
// over it whose sends are written down, a consumer that records what it is handed, answers built as
// the server frames them, and the time zone fixed for the test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "terminal/app/CallbackQueue.h"
#include "terminal/foundation/TimeHelpers.h"
#include "terminal/protocol/MarketSim.h"
#include "terminal/protocol/comm/Message.h"
#include "terminal/protocol/comm/RequestText.h"
#include "terminal/server/ServerTestSupport.h"
#include "terminal/server/history/HistoryCache.h"

namespace history_test {

using namespace server_test;

// TRADES_H columns: 0 key, 1 code, 2 date, 3 time, 4 last, 5 lots, 6 buy/sell, 7 bank, 8 board,
// 9 market maker, 10 bid, 11 ask, 12 rubles, 13 yield. TRADES_H__MIN: 0 key, 1 code, 2 date,
// 3 time, 4 open, 5 max, 6 min, 7 last, 8 lots. TRADES_G numbers its fields with gaps: columns 0 key,
// 1 code, 2 date, 3 time, 4 last, 5 lots, 6 bank are the fields 0, 2, 4, 6, 8, 10, 12.
inline std::string HistoryCatalog() {
    std::string document = CatalogDocument(
        "  <TRADES_H type=\"2\" name=\"Trades history\"><parents><TQBR/></parents><struct><I_RID num=\"0\"/>"
        "<I_SECCODE num=\"1\"/><I_DATE num=\"2\"/><I_TIME num=\"3\"/><I_LAST num=\"4\"/><I_LASTVOLLOT "
        "num=\"5\"/>"
        "<I_BUYSELL num=\"6\"/><I_BANK num=\"7\"/><TRADEBOARD num=\"8\"/><I_MARKETMAKERID num=\"9\"/>"
        "<I_BID num=\"10\"/><I_ASK num=\"11\"/><I_LASTVOLRUB num=\"12\"/><I_DOHODN "
        "num=\"13\"/></struct></TRADES_H>\n"
        "  <TRADES_H__MIN type=\"7\" name=\"Minutes\"><parents><TQBR/></parents><struct><I_RID num=\"0\"/>"
        "<I_SECCODE num=\"1\"/><I_DATE num=\"2\"/><I_TIME num=\"3\"/><I_OPEN num=\"4\"/><I_MAX num=\"5\"/>"
        "<I_MIN num=\"6\"/><I_LAST num=\"7\"/><I_LASTVOLLOT num=\"8\"/></struct></TRADES_H__MIN>\n"
        "  <TRADES_G type=\"2\" name=\"Gaps\"><parents><TQBR/></parents><struct><I_RID num=\"0\"/>"
        "<I_SECCODE num=\"2\"/><I_DATE num=\"4\"/><I_TIME num=\"6\"/><I_LAST num=\"8\"/>"
        "<I_LASTVOLLOT num=\"10\"/><I_BANK num=\"12\"/></struct></TRADES_G>\n");
    document.insert(
        document.find(" </acronyms>"),
        "  <I_LASTVOLLOT fieldtype=\"9\"/><I_LASTVOLRUB fieldtype=\"9\"/><I_BUYSELL fieldtype=\"9\"/>"
        "<I_BANK fieldtype=\"2\" length=\"40\"/><I_MARKETMAKERID fieldtype=\"2\" length=\"20\"/>"
        "<I_BID fieldtype=\"11\"/><I_ASK fieldtype=\"11\"/>"
        "<I_OPEN fieldtype=\"11\"/><I_MAX fieldtype=\"11\"/><I_MIN fieldtype=\"11\"/>\n");
    return document;
}

// The wire text with its separators as | { ^ ~ (FS GS RS US).
inline std::string Notation(const std::string& text) {
    std::string out;
    for (const char c : text)
        out += c == 0x1C ? '|' : c == 0x1D ? '{' : c == 0x1E ? '^' : c == 0x1F ? '~' : c;
    return out;
}

// An answer message from its notation.
struct SAnswer {
    QvComm2::CMessage* message;
    explicit SAnswer(const std::string& notation) {
        std::string frame;
        for (const char c : notation)
            frame += c == '|' ? '\x1c' : c == '{' ? '\x1d' : c == '^' ? '\x1e' : c == '~' ? '\x1f' : c;
        message = new QvComm2::CMessage(frame.data(), static_cast<int>(frame.size()));
    }
    ~SAnswer() { message->Release(); }
    SAnswer(const SAnswer&) = delete;
    SAnswer& operator=(const SAnswer&) = delete;
};

class CZone {
public:
    explicit CZone(const char* zone) {
        if (const char* tz = std::getenv("TZ")) m_previous = tz;
        setenv("TZ", zone, 1);
        tzset();
        ClearLocalTimeCaches();
    }
    ~CZone() {
        if (m_previous.empty())
            unsetenv("TZ");
        else
            setenv("TZ", m_previous.c_str(), 1);
        tzset();
        ClearLocalTimeCaches();
    }

private:
    std::string m_previous;
};

// Writes down every block and end: "rows N type count", "end N".
class CRecorder : public CHistoryConsumer {
public:
    using CHistoryConsumer::CHistoryConsumer;
    std::vector<std::string> events;
    std::vector<SHistoryRow> rows;  // whole rows, header rows included
    std::vector<SHistoryTick> ticks;
    std::vector<SHistoryCandle> candles;
    std::vector<SHistoryQuote> quotes;
    std::vector<SHistoryTrade> trades;
    std::vector<SHistoryLastVolume> volumes;
    std::function<void(const SHistoryRequest&)> onRows;

    void OnHistoryRows(const SHistoryRequest& request, const SHistoryRows& block) override {
        events.push_back("rows " + std::to_string(request.number) + " " + std::to_string(block.type) + " " +
                         std::to_string(block.count));
        for (int i = 0; i < block.count; ++i) switch (block.type) {
                case kHistoryTicks:
                    ticks.push_back(block.At<SHistoryTick>(i));
                    break;
                case kHistoryCandles:
                    candles.push_back(block.At<SHistoryCandle>(i));
                    break;
                case kHistoryQuotes:
                    quotes.push_back(block.At<SHistoryQuote>(i));
                    break;
                case kHistoryTrades:
                    trades.push_back(block.At<SHistoryTrade>(i));
                    break;
                case kHistoryLastVolumes:
                    volumes.push_back(block.At<SHistoryLastVolume>(i));
                    break;
                default:
                    rows.push_back(block.At<SHistoryRow>(i));
                    break;
            }
        if (onRows) onRows(request);
    }
    void OnHistoryEnd(const SHistoryRequest& request) override {
        events.push_back("end " + std::to_string(request.number));
    }
};

// A started controller over the history catalog, offline: what it would send is in notSent.
struct SHistoryBench {
    CZone zone{"Europe/Moscow"};
    SControllerBench bench{0, HistoryCatalog()};
    CTestServerController& controller = *bench.controller;

    SHistoryBench() { controller.Start(); }
    std::vector<std::string> Sent() {
        std::vector<std::string> out;
        for (const std::string& text : controller.notSent) out.push_back(Notation(text));
        controller.notSent.clear();
        return out;
    }
};

// Local moments of the test zone.
inline TimeValue At(int day, int month, int year, int hour = 0, int minute = 0, int second = 0) {
    return SystemTimeToTime(SYSTEMTIME{static_cast<WORD>(year), static_cast<WORD>(month), 0,
                                       static_cast<WORD>(day), static_cast<WORD>(hour),
                                       static_cast<WORD>(minute), static_cast<WORD>(second), 0});
}

// A controller with the history provider and cache, connected to a simulator over the catalog (the
// history catalog unless another is given).
struct SLiveBench {
    CZone zone{"Europe/Moscow"};
    SControllerBench bench;
    CTestServerController& controller = *bench.controller;
    std::unique_ptr<protocol_test::CSimulator> sim;
    CSettings settings;

    explicit SLiveBench(const std::string& catalog = HistoryCatalog())
        : bench{0, catalog, {}, [](CServerServiceFactories& factories) {
                    factories.Set(EServerService::HistoryProvider, MakeHistoryProviderFactory());
                    factories.Set(EServerService::HistoryCache, MakeHistoryCacheFactory());
                }} {
        testing_support::WriteAll(bench.folder.file("sim-catalog.xml"), catalog);
        sim = std::make_unique<protocol_test::CSimulator>(
            std::vector<std::string>{"--catalog", bench.folder.file("sim-catalog.xml")});
        server_test::PointAtSimulator(settings, sim->Port());
        bench.host.settings = &settings;
        controller.Start();
    }
    bool Connect() {
        return sim->Port() != 0 && controller.Connect() &&
               controller.PumpUntil([&] { return controller.IsLoadComplete(); });
    }
    bool Ended(CRecorder& consumer, int number) {
        return controller.PumpUntil([&] {
            CCustomCallbackQueue::Instance().Process();
            for (const std::string& e : consumer.events)
                if (e == "end " + std::to_string(number)) return true;
            return false;
        });
    }
};

// The local midnight `days` days before today's.
inline TimeValue DaysAgo(int days) {
    TimeValue day = GetDayStart(std::time(nullptr));
    for (int i = 0; i < days; ++i) day = GetPreviousDayStart(day);
    return day;
}

}  // namespace history_test

#pragma once
// The saved data requests of the first server (the settings' "RequestData" list): a request fetches
// the rows of its market's quotes or trades table for its instrument and period through the history
// provider, and its answer is written to a CSV file once it is complete. One request runs at a time;
// a request made while another runs waits for it.
//
// The file: code page 1251, ";" between cells, "\r\n" after every line; the first line the captions
// of the table's columns, then one line per row (the row's key, then its values in their text form).
// A cell that holds ';', '"', CR or LF is quoted, its quotes doubled.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "terminal/app/settings/SettingsRecords.h"
#include "terminal/extproto/RequestArchive.h"
#include "terminal/server/ServerServices.h"
#include "terminal/server/history/HistoryConsumer.h"

class CServerController;
namespace QvMeta {
class CStructure;
}

class CRequestData : public IServerService, public CSimpleHistoryConsumer {
public:
    explicit CRequestData(CServerController& controller);
    ~CRequestData() override;

    // Starts the saved request of that key, or queues it behind the one that runs. A request that
    // cannot be made (an unknown key, a market without a table of the kind, a table without "I_DATE"
    // or "I_NAME") sends nothing and is noted in the event log.
    void Request(const std::string& path, int key);
    bool IsRunning() const { return m_number != 0; }
    // The history request number of the running request; 0 when none runs.
    std::int32_t GetRequestNumber() const { return m_number; }

    // An operations archive request, sent at once and kept, with the others of the run, until the
    // server's services go (so that none outlives the history provider). Throws Win32::CException
    // when the catalog lacks the table.
    CRequestArchive& StartArchive(SArchiveRequest request);
    const std::vector<std::unique_ptr<CRequestArchive>>& GetArchives() const { return m_archives; }

    void OnHistoryRows(const SHistoryRequest& request, const SHistoryRows& rows) override;
    void OnHistoryEnd(const SHistoryRequest& request) override;

    // The conditions of a request on a table of that structure: "I_DATE" "]" from and "[" to when
    // given, then "I_NAME" "=" the instrument's code. False when the structure lacks either field.
    static bool BuildConditions(const QvMeta::CStructure& structure, const SRequestDataItem& request,
                                const std::string& instrumentCode,
                                std::vector<SHistoryCondition>& conditions);
    // One CSV cell of a value's text, quoted when it must be; a text (`isText`) that a spreadsheet would
    // run as a formula is kept from it.
    static std::string CsvCell(const std::string& text, bool isText = true);

    CServerController& GetController() const { return m_controller; }

private:
    struct SWaiting {
        std::string path;
        int key;
    };
    bool Send(const SWaiting& request);
    void StartNext();
    void WriteFile(bool cutOff);
    void Tell(int kind, const std::string& text, bool show);

    CServerController& m_controller;
    std::vector<std::vector<CVarType>> m_rows;
    std::string m_file;
    std::string m_table;
    std::int32_t m_number = 0;
    std::deque<SWaiting> m_waiting;
    std::vector<std::unique_ptr<CRequestArchive>> m_archives;
};

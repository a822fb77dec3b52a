#pragma once
// What the terminal asks the server of the quotes and all-trades tables of each trading board: the
// whole tables, the rows of listed instruments, or nothing. One manager per server controller; it
// turns every change of the requested boards and of the data-on-demand choice into requests, and
// keeps the request number of every instrument it asked for so that each can be released.
//
// Requests are sent plain whatever the table: the server reads them unsigned (docs/server-contract.md).
// GUI thread only.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/Types.h"
#include "terminal/server/ServerServices.h"

class CRequestText;
class CServerController;

class CDataOnDemandManager : public IServerService, public IDataOnDemandControl {
public:
    // Quotes table, all-trades table; an empty name: the board has none of that kind.
    using BoardTables = std::pair<std::string, std::string>;
    using BoardMap = std::map<std::string, BoardTables>;
    using InstrumentRequests = std::map<std::string, std::map<std::string, ULONG>>;

    explicit CDataOnDemandManager(CServerController& owner);
    ~CDataOnDemandManager() override;

    // ---- the board table ----
    // From the resource texts of the interface language; every board becomes requested again.
    void BuildBoardTable();
    void RebuildTableKinds() override { BuildBoardTable(); }
    int GetBoards(std::vector<std::string>& boards) const;
    int GetRequestedTables(std::vector<std::string>& boards) const;
    std::string GetQuotesTable(const std::string& board) const;
    std::string GetTradesTable(const std::string& board) const;
    // The first board, in key order, with that quotes or trades table; empty when none.
    std::string FindTableName(const std::string& table) const;
    // Through the current server's code conversion while the interface language is the second.
    void ConvertCodes(const std::vector<std::string>& codes, std::vector<std::string>& converted) const;

    // ---- one table (of catalog type 1 or 2; any other table: false, nothing sent) ----
    bool SubscribeInstruments(const std::string& table, const std::vector<std::string>& codes);
    bool ReleaseInstruments(const std::string& table, const std::vector<std::string>& codes);
    bool ReleaseAllInstruments(const std::string& table);
    bool SetInstrumentFilter(const std::string& table, const std::vector<std::string>& codes);
    bool RequestWholeTable(const std::string& table);
    bool StartTable(const std::string& table);
    bool StopTable(const std::string& table);

    // ---- a board: its quotes table, then its trades table ----
    bool SubscribeBoardInstruments(const std::string& board, const std::vector<std::string>& codes);
    bool ReleaseBoardInstruments(const std::string& board, const std::vector<std::string>& codes);
    bool ReleaseAllBoardInstruments(const std::string& board);
    bool SetBoardInstrumentFilter(const std::string& board, const std::vector<std::string>& codes);
    // Its exceptions reach the caller.
    bool RequestWholeBoard(const std::string& board);
    bool StartBoard(const std::string& board);
    bool StopBoard(const std::string& board);
    // No request: both local tables emptied; false when the board lacks one or a table is missing.
    bool ClearBoardTables(const std::string& board);
    // The names other areas know them by.
    bool SubscribeTickers(const std::string& b, const std::vector<std::string>& c) {
        return SetBoardInstrumentFilter(b, c);
    }
    bool RequestTickerRows(const std::string& b, const std::vector<std::string>& c) {
        return SubscribeBoardInstruments(b, c);
    }
    bool ReleaseTickers(const std::string& b, const std::vector<std::string>& c) {
        return ReleaseBoardInstruments(b, c);
    }
    bool ReleaseTickerRequests(const std::string& b) { return ReleaseAllBoardInstruments(b); }
    bool SubscribeBlock(const std::string& b) { return RequestWholeBoard(b); }
    bool CompleteBlockSubscription(const std::string& b) { return StartBoard(b); }
    bool UnsubscribeBlock(const std::string& b) { return StopBoard(b); }
    bool ClearBlockTables(const std::string& b) { return ClearBoardTables(b); }

    // ---- changes ----
    bool SetRequestedMarkets(const std::vector<std::string>& marketCodes) override;
    // Nothing, and false, while the first server's connection is not running.
    bool Resubscribe(const SDataOnDemandSettings& settings);
    bool ApplyRequests(const SDataOnDemandSettings& before, const SDataOnDemandSettings& after) override {
        return ApplyRequestChanges(before, after);
    }
    bool ApplyRequestChanges(const SDataOnDemandSettings& before, const SDataOnDemandSettings& after);
    static void CompareBoards(const SDataOnDemandSettings& after, const SDataOnDemandSettings& before,
                              std::vector<std::string>& dropped, std::vector<std::string>& kept,
                              std::vector<std::string>& added);

    // ---- the login subscription's bookkeeping ----
    void ForgetInstrumentRequests() { m_instrumentRequests.clear(); }
    // The counter's value; the counter then goes up by one.
    ULONG NextRequestNumber() { return m_requestCounter++; }
    ULONG GetRequestCounter() const { return m_requestCounter; }
    void RememberInstrumentRequest(const std::string& table, const std::string& code, ULONG number) {
        m_instrumentRequests[table][code] = number;
    }
    const BoardMap& GetRequestedBoards() const { return m_requestedBoards; }
    const InstrumentRequests& GetInstrumentRequests() const { return m_instrumentRequests; }

    // The request texts, shared with the login subscription: FS alone, or the plain addressed envelope.
    static void AppendOpening(CRequestText& text, bool addressed, const std::string& login);
    static void AppendInstrumentRequests(CRequestText& text, bool addressed, const std::string& login,
                                         const std::string& table, const std::string& code, ULONG number);

protected:
    // One text to the connection's plain send.
    virtual void Send(const CRequestText& text);
    virtual bool IsFirstServerConnected() const;

private:
    // The table's addressed flag when the catalog knows it as type 1 or 2.
    bool FindRequestTable(const std::string& table, bool& addressed) const;
    // "106" or "103" for a catalog table of type 1 or 2; false when it is none or the send fails.
    bool SendTableRequest(const char* code, const std::string& table);
    std::string Login() const;
    // Single-table operation `op` on both tables of the board; exceptions turn into false unless `rethrow`.
    template <class F>
    bool OnBoard(const std::string& board, bool rethrow, F&& op);
    const SDataOnDemandSettings* HeldSettings() const;

    CServerController& m_owner;
    ULONG m_requestCounter = 1;
    InstrumentRequests m_instrumentRequests;
    BoardMap m_requestedBoards;
    BoardMap m_boards;
};

// The factory of the controller's data-on-demand slot.
ServerServiceFactory MakeDataOnDemandFactory();

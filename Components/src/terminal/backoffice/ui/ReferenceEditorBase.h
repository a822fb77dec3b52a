#pragma once
// The base of the back office's reference-table editors: a saved row waits for the server's answer,
// which closes the editor or shows the refusal in it. An editor that saves several rows sends them
// as a batch: one after another, each once the server answered the one before.

#include <string>
#include <vector>

#include "terminal/dialogs/ui/QvDlgBase.h"
#include "terminal/tables/values/Row.h"
#include "terminal/tables/values/VarType.h"

class CReferenceEditorBase : public CQvDlgBase {
public:
    bool AwaitsAnswer() const override { return true; }

protected:
    // A report to the trading system, a row of that transaction, goes through the order gate (signed
    // where the server lists it) and is awaited as a saved row is; what did not go is told.
    void SendTradingReport(QvDb2::CTable& report, const QvDb2::CRow& row);
};

// A field's text; empty for a value without one.
inline std::string ReferenceText(const CVarType& value) {
    const char* text = value.GetString();
    return text ? text : "";
}

// One row of a batch, of a table of the editor's server; a change and a delete carry the key in
// field 0.
struct SBatchRow {
    std::string table;
    CQvDlgBase::EAwaited kind = CQvDlgBase::EAwaited::Insert;
    QvDb2::CRow row;
    std::string label;  // what the result names the row by
};

// A row the server did not take, and why.
struct SBatchRefusal {
    std::string label;
    std::string reason;
};

class CBatchEditorBase : public CReferenceEditorBase {
public:
    void OnRowAnswer(int server, const std::string& table, std::int64_t key, const QvDb2::CRow* row,
                     const std::string& refusal) override;

protected:
    // Sends the first row; each answer sends the next. An empty batch ends at once. `skipped` are
    // rows that could not be made, counted with the batch's as refused.
    void StartBatch(std::vector<SBatchRow> rows, std::vector<SBatchRefusal> skipped = {});
    bool IsBatchRunning() const { return m_running; }
    // The batch is over: `taken` of `total` rows taken, the others refused; with `unanswered`, the
    // server did not answer that row in time and the rows after it were not sent. Every row taken
    // closes the editor; else the result stays on screen and the editor only closes, so that nothing
    // is sent twice.
    virtual void OnBatchEnd(size_t taken, size_t total, const std::vector<SBatchRefusal>& refused,
                            const std::string& unanswered);
    // The result as the editor shows it.
    static std::string BatchResult(size_t taken, size_t total, const std::vector<SBatchRefusal>& refused,
                                   const std::string& unanswered);
    // The editor keeps its result and only closes.
    void OfferOnlyClose();
    void OnAnswerTimeout() override;

private:
    void SendNext();

    std::vector<SBatchRow> m_batch;
    size_t m_next = 0;
    size_t m_taken = 0;
    size_t m_skipped = 0;
    std::vector<SBatchRefusal> m_refused;
    bool m_running = false;
};

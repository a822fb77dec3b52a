/*
 * Sends rows to the server and tracks the answer to each. StartBatch resets the counters and calls
 * SendNext, which returns as soon as one row is on its way; OnRowAnswer counts that row, moves
 * m_next on and calls SendNext again. The batch ends in OnBatchEnd, either when the rows run out
 * or when OnAnswerTimeout cuts it short. While m_running is false, answers and timeouts go to the
 * base class.
 */
#include "terminal/backoffice/ui/ReferenceEditorBase.h"

#include <utility>

#include "platform/ui/controls/Button.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/OrderGate.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/Table.h"

void CReferenceEditorBase::SendTradingReport(QvDb2::CTable& report, const QvDb2::CRow& row) {
    std::string failure;
    const auto send = [&](QvDb2::CTable& table, const QvDb2::CRow& sent) {
        auto* server = dynamic_cast<CServerController*>(GetController());
        if (!server) failure = "нет связи с сервером.";
        return server && QvOrder::SendTransactionRow(*server, table.GetName(), sent, failure);
    };
    // The lambda writes its reason into failure, which stays empty when no reason was given; the
    // general text is shown then.
    if (!SendAwaited(report, row, EAwaited::Insert, send))
        ShowAnswer(failure.empty() ? std::string("Отчёт не отправлен на сервер.")
                                   : "Отчёт не отправлен: " + failure);
}

void CBatchEditorBase::StartBatch(std::vector<SBatchRow> rows, std::vector<SBatchRefusal> skipped) {
    m_batch = std::move(rows);
    m_next = m_taken = 0;
    m_refused = std::move(skipped);
    // Taken before the batch adds refusals of its own, so that each row counts once in the total:
    // 3 rows sent and 1 skipped make 4, and the editor then stays open even if all 3 are taken.
    m_skipped = m_refused.size();
    m_running = true;
    SendNext();
}

void CBatchEditorBase::SendNext() {
    QvController::CBaseController* controller = GetController();
    QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
    for (; m_next < m_batch.size(); ++m_next) {
        SBatchRow& next = m_batch[m_next];
        QvDb2::CTable* table = source ? source->GetTable(next.table.c_str()) : nullptr;
        ShowAnswer(m_batch.size() > 1 ? "Отправляется " + std::to_string(m_next + 1) + " из " +
                                            std::to_string(m_batch.size()) + "..."
                                      : std::string("Запись отправлена, ожидается ответ сервера..."));
        // Returning leaves m_next on the row just sent, which OnRowAnswer needs to match the
        // answer. A row that can't be sent is noted as refused and the loop tries the next one.
        if (table && SendAwaited(*table, next.row, next.kind)) return;
        m_refused.push_back(
            {next.label, table ? "запись не отправлена на сервер" : "сервер не знает таблицы " + next.table});
    }
    m_running = false;
    OnBatchEnd(m_taken, m_batch.size() + m_skipped, m_refused, {});
}

void CBatchEditorBase::OnRowAnswer(int server, const std::string& table, std::int64_t key,
                                   const QvDb2::CRow* row, const std::string& refusal) {
    if (!m_running) {
        CReferenceEditorBase::OnRowAnswer(server, table, key, row, refusal);
        return;
    }
    if (!IsAwaitingAnswer() || IsClosing() || server != GetEditContext().m_nServer ||
        m_next >= m_batch.size() || table != m_batch[m_next].table)
        return;
    // The finished wait ends before SendNext starts the wait for the next row.
    EndAnswerWait();
    if (row)
        ++m_taken;
    else
        m_refused.push_back({m_batch[m_next].label, refusal});
    ++m_next;
    SendNext();
}

void CBatchEditorBase::OnAnswerTimeout() {
    if (!m_running) {
        CReferenceEditorBase::OnAnswerTimeout();
        return;
    }
    // The unanswered row is not in m_taken, so the total can't be reached and the editor stays
    // open with the result.
    m_running = false;
    OnBatchEnd(m_taken, m_batch.size() + m_skipped, m_refused,
               m_next < m_batch.size() ? m_batch[m_next].label : "");
}

void CBatchEditorBase::OnBatchEnd(size_t taken, size_t total, const std::vector<SBatchRefusal>& refused,
                                  const std::string& unanswered) {
    // An empty batch with nothing skipped gives 0 == 0 and closes the editor too.
    if (taken == total) {
        CloseDialog();
        return;
    }
    OfferOnlyClose();
    ShowAnswer(BatchResult(taken, total, refused, unanswered));
}

std::string CBatchEditorBase::BatchResult(size_t taken, size_t total,
                                          const std::vector<SBatchRefusal>& refused,
                                          const std::string& unanswered) {
    std::string text = "Сервер принял " + std::to_string(taken) + " из " + std::to_string(total);
    // With 1 of 3 taken and A and B refused for x and y, the text ends in "1 из 3; отклонены: A
    // (x); B (y)".
    if (!refused.empty()) {
        text += "; отклонены:";
        for (size_t i = 0; i < refused.size(); ++i)
            text += (i ? "; " : " ") + refused[i].label + " (" + refused[i].reason + ")";
    }
    if (!unanswered.empty())
        text += "; нет ответа на " + unanswered + " за 30 секунд, остальные не отправлялись";
    return text;
}

void CBatchEditorBase::OfferOnlyClose() {
    ::EnableWindow(GetDlgItem(IDOK), FALSE);
    ::SetDlgItemText(m_hWnd, IDCANCEL, "Закрыть");
}

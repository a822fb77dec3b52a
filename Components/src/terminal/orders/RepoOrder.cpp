#include "terminal/orders/RepoOrder.h"

#include <utility>

#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/comm/RequestText.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerHost.h"

namespace QvOrder {

namespace {

SignedDocumentAdder& DocumentAdder() {
    static SignedDocumentAdder adder;
    return adder;
}

// An empty text leaves the field to the catalog's default.
void SetText(const QvDb2::CTable& table, QvDb2::CRow& row, const char* acronym, const std::string& text) {
    if (!text.empty()) row.TrySetField(table, acronym, CVarType(text.c_str()));
}

}  // namespace

void SetSignedDocumentAdder(SignedDocumentAdder adder) { DocumentAdder() = std::move(adder); }

const SignedDocumentAdder& GetSignedDocumentAdder() { return DocumentAdder(); }

bool COrderBase::SetParams(const SOrderParams* params) {
    if (!params) return false;
    m_params = params;
    return true;
}

bool COrderBase::Validate(std::string& error) {
    if (Extended()) return true;
    error = "Логическая ошибка приложения.";
    return false;
}

std::string COrderBase::TransactionOfType(int type) {
    const SOrderEQRPParams* params = Extended();
    return params ? m_controller.GetCatalogTransactionName(type, params->board) : std::string();
}

QvDb2::CRow COrderBase::BuildRow(const QvDb2::CTable*& table) {
    const std::string name = GetTransactionName();
    auto* source = m_controller.GetServerDataSource();
    table = source && !name.empty() ? source->FindTable(name.c_str()) : nullptr;
    if (!table)
        throw Win32::CException("COrderBase::BuildRow",
                                ("Failed to find table " + name + " in schema").c_str());
    QvDb2::CRow row(*table);
    m_controller.ApplyFieldDefaults(name, row);
    const SOrderParams& p = *m_params;
    SetText(*table, row, "I_ACCOUNT", p.account);
    SetText(*table, row, "I_BUYSELL", p.buy ? "B" : "S");
    SetText(*table, row, "I_SECBOARD", p.board);
    SetText(*table, row, "I_SECCODE", p.securityCode);
    SetText(*table, row, "I_BROKERREF", p.brokerRef);
    row.TrySetField(*table, "I_USE_MARGIN", CVarType(p.useMargin ? 118 : 119));
    row.TrySetField(*table, "I_SYSTEM", CVarType(p.toTradingSystem ? 24 : 25));
    return row;
}

bool COrderBase::Send(bool sendNow, std::unique_ptr<QvDb2::CRow>* rowCopy) {
    const SOrderEQRPParams* params = Extended();
    if (!params) return false;
    if (m_sent) {
        m_controller.GetHost().AddEvent(kEventError, "Заявка уже отправлена: повторная отправка отклонена.",
                                        "");
        return false;
    }
    try {
        const QvDb2::CTable* table = nullptr;
        QvDb2::CRow row = BuildRow(table);
        SetOwnFields(*table, row, *params);
        // The REPO transactions read the side from the other party's view.
        SetText(*table, row, "I_BUYSELL", params->buy ? "S" : "B");
        if (!sendNow && rowCopy) *rowCopy = std::make_unique<QvDb2::CRow>(row);

        const std::string name = table->GetName();
        if (m_controller.IsSignedOrderName(name)) {
            std::string error = "Подпись поручений недоступна.";
            const SignedDocumentAdder& adder = DocumentAdder();
            const std::int64_t client = m_controller.GetModel().GetCurrentClient().id;
            if (!adder || !adder(m_controller, client, name, row, GetAssignmentTemplatePath(), error)) {
                ReportFailure("Заявка не отправлена: поручение не подписано. " + error);
                return false;
            }
        }
        CRequestText request(256);
        m_controller.CreateZentiMsg(request, "2", name, -1, &row);
        if (!sendNow) return true;
        if (m_controller.SendText(request.GetText(), true) != 0) {
            ReportFailure("Заявка не отправлена: нет связи с сервером.");
            return false;
        }
        m_sent = true;
        return true;
    } catch (const Win32::CException& e) {
        ReportFailure(e.GetMessage());
        return false;
    }
}

void COrderEQRP::SetOwnFields(const QvDb2::CTable& table, QvDb2::CRow& row, const SOrderEQRPParams& p) {
    SetText(table, row, "I_MKTLIMIT", p.marketOrder ? "M" : "L");
    SetText(table, row, "I_SPLITFLAG", p.split ? "S" : "O");
    SetText(table, row, "I_IMMCANCEL", p.immediateCancel);
    SetText(table, row, "I_PRICE", p.price);
    SetText(table, row, "I_QUANTITY", p.quantity);
    SetText(table, row, "I_VALUE", p.value);
}

void COrderEQRP::ReportFailure(const std::string& text) {
    // Shown as well as logged: the user has to know the order did not go.
    m_controller.GetHost().ShowError("", text, kEventError, true, true);
}

void COrderPSRP::SetOwnFields(const QvDb2::CTable& table, QvDb2::CRow& row, const SOrderEQRPParams& p) {
    SetText(table, row, "I_PRICE", p.price);
    SetText(table, row, "I_QUANTITY", p.quantity);
    SetText(table, row, "I_FIRMID", p.firmId);
    SetText(table, row, "I_NOTICE", p.notice);
    SetText(table, row, "I_SETTLECODE", p.settleCode);
    SetText(table, row, "I_REPORATE", p.repoRate);
    SetText(table, row, "I_REPOTERM", p.repoTerm);
    SetText(table, row, "I_REPOVALUE", p.repoValue);
    SetText(table, row, "I_DISCOUNT", p.discount);
}

void COrderPSRP::ReportFailure(const std::string& text) {
    m_controller.GetHost().ShowError("COrderPSRP::Send", text, kEventError, true, true);
}

std::unique_ptr<IOrder> CreateRepoOrder(const std::string& board, CServerController& controller) {
    if (QvModel::CModel::IsEqRepoMarket(board)) return std::make_unique<COrderEQRP>(controller);
    if (QvModel::CModel::IsPsRepoMarket(board)) return std::make_unique<COrderPSRP>(controller);
    return nullptr;
}

}  // namespace QvOrder

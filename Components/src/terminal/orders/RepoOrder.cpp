/*
 * Builds one REPO order row from a parameter record and either sends it or prepares and signs it
 * without sending. COrderBase::Send drives the work: BuildRow finds the table and fills the common
 * fields, the derived class adds its own, and the result goes on as an SGateOrder. Texts are
 * written into the row directly, while typed numbers travel beside it as figures. SetParams has to
 * come before Send, since the record is only pointed to.
 */
#include "terminal/orders/RepoOrder.h"

#include <utility>

#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/foundation/Exception.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerHost.h"

namespace QvOrder {

namespace {

// An empty text leaves the field to the catalog's default.
void SetText(const QvDb2::CTable& table, QvDb2::CRow& row, const char* acronym, const std::string& text) {
    if (!text.empty()) row.TrySetField(table, acronym, CVarType(text.c_str()));
}

// A typed number of the order, when there is one.
void AddFigure(std::vector<SFigure>& figures, const char* field, EFigure kind, const char* label,
               const std::string& text) {
    if (!text.empty()) figures.push_back(TypedFigure(field, kind, label, text));
}

}  // namespace

bool COrderBase::SetParams(const SOrderParams* params) {
    if (!params) return false;
    m_params = params;
    return true;
}

bool COrderBase::Validate(std::string& error) {
    // The cast gives null for a missing record as well as for a plain one, so calling this before
    // SetParams also fails.
    if (Extended()) return true;
    error = "Логическая ошибка приложения.";
    return false;
}

std::string COrderBase::TransactionOfType(int type) {
    const SOrderEQRPParams* params = Extended();
    // The board is a field of the extended record, so without one there is no name to look up.
    return params ? m_controller.GetCatalogTransactionName(type, params->board) : std::string();
}

QvDb2::CRow COrderBase::BuildRow(const QvDb2::CTable*& table) {
    const std::string name = GetTransactionName();
    auto* source = m_controller.GetServerDataSource();
    table = source && !name.empty() ? source->FindTable(name.c_str()) : nullptr;
    // An empty transaction name and a missing data source end here too, not just an unknown table.
    // Send catches the exception and shows it as a refusal.
    if (!table)
        throw Win32::CException("COrderBase::BuildRow",
                                ("Failed to find table " + name + " in schema").c_str());
    QvDb2::CRow row(*table);
    // The defaults go in first so that the order's values overwrite them; after the assignments
    // below, a default would wipe out what the user chose.
    m_controller.ApplyFieldDefaults(name, row);
    const SOrderParams& p = *m_params;
    SetText(*table, row, "I_ACCOUNT", p.account);
    SetText(*table, row, "I_BUYSELL", p.buy ? "B" : "S");
    SetText(*table, row, "I_SECBOARD", p.board);
    SetText(*table, row, "I_SECCODE", p.securityCode);
    SetText(*table, row, "I_BROKERREF", p.brokerRef);
    // Unlike the empty texts, a false flag here is not left to the catalog: it has a code of its
    // own.
    row.TrySetField(*table, "I_USE_MARGIN", CVarType(p.useMargin ? 118 : 119));
    row.TrySetField(*table, "I_SYSTEM", CVarType(p.toTradingSystem ? 24 : 25));
    return row;
}

bool COrderBase::Send(bool sendNow, std::unique_ptr<QvDb2::CRow>* rowCopy) {
    // The record is checked again, so Send does not depend on Validate having been called.
    const SOrderEQRPParams* params = Extended();
    if (!params) return false;
    if (m_sent) {
        m_controller.GetHost().AddEvent(kEventError, "Заявка уже отправлена: повторная отправка отклонена.",
                                        "");
        return false;
    }
    SOrderAction action;
    action.server = &m_controller;
    action.caption = FailureCaption();
    action.ask = m_question;
    // With no question set, the warning is emptied so that the order is not asked about.
    if (!m_question) action.warning.clear();
    try {
        SGateOrder order;
        const QvDb2::CTable* table = nullptr;
        order.row = BuildRow(table);
        order.transaction = table->GetName();
        order.board = params->board;
        order.secCode = params->securityCode;
        // Runs after BuildRow because it needs the table found there. The side is then written a
        // second time over the one BuildRow set, so a buy leaves as "S" and a sell as "B"; the
        // order of these steps matters.
        SetOwnFields(*table, order.row, *params, order.figures);
        // The REPO transactions read the side from the other party's view.
        SetText(*table, order.row, "I_BUYSELL", params->buy ? "S" : "B");
        action.orders.push_back(std::move(order));
    } catch (const Win32::CException& e) {
        m_controller.GetHost().ShowError(action.caption, e.GetMessage(), kEventError, true, true);
        return false;
    }
    // The mark follows the result of SendOrders: a failed attempt leaves it false and the object
    // may try again, while a successful one blocks every later Send.
    if (sendNow) return m_sent = SendOrders(action);
    // Kept back: the row before its document, though a listed transaction is still signed.
    if (!PrepareOrders(action)) return false;
    SGateOrder& order = action.orders.front();
    // The copy is taken ahead of SignOrderRow, which works on the row itself. This path leaves
    // m_sent false, so preparing a row does not use up the object's one send.
    if (rowCopy) *rowCopy = std::make_unique<QvDb2::CRow>(order.row);
    std::string failure;
    if (SignOrderRow(m_controller, order.transaction, order.row, order.client, false, failure)) return true;
    m_controller.GetHost().ShowError(action.caption, "Заявка не отправлена: " + failure, kEventError, true,
                                     true);
    return false;
}

// The equity family. Both choices of the market and split flags have a letter, so a limit order
// that is not split gives "L" and "O"; the immediate-cancel code is passed on as the record holds
// it.
void COrderEQRP::SetOwnFields(const QvDb2::CTable& table, QvDb2::CRow& row, const SOrderEQRPParams& p,
                              std::vector<SFigure>& figures) {
    SetText(table, row, "I_MKTLIMIT", p.marketOrder ? "M" : "L");
    SetText(table, row, "I_SPLITFLAG", p.split ? "S" : "O");
    SetText(table, row, "I_IMMCANCEL", p.immediateCancel);
    // The price of a REPO order is its rate, hence kRate and the caption "Ставка".
    AddFigure(figures, "I_PRICE", EFigure::kRate, "Ставка", p.price);
    AddFigure(figures, "I_QUANTITY", EFigure::kQuantity, "Количество", p.quantity);
    AddFigure(figures, "I_VALUE", EFigure::kRate, "Сумма", p.value);
}

std::string COrderEQRP::FailureCaption() const { return {}; }

// The negotiated family: the counterparty firm, notice and settlement code go in as texts, and the
// REPO rate, term, value and discount as figures. Figures left empty are not added, so they are
// not checked as numbers.
void COrderPSRP::SetOwnFields(const QvDb2::CTable& table, QvDb2::CRow& row, const SOrderEQRPParams& p,
                              std::vector<SFigure>& figures) {
    AddFigure(figures, "I_PRICE", EFigure::kRate, "Ставка", p.price);
    AddFigure(figures, "I_QUANTITY", EFigure::kQuantity, "Количество", p.quantity);
    SetText(table, row, "I_FIRMID", p.firmId);
    SetText(table, row, "I_NOTICE", p.notice);
    SetText(table, row, "I_SETTLECODE", p.settleCode);
    AddFigure(figures, "I_REPORATE", EFigure::kRate, "Ставка РЕПО", p.repoRate);
    AddFigure(figures, "I_REPOTERM", EFigure::kRate, "Срок РЕПО", p.repoTerm);
    AddFigure(figures, "I_REPOVALUE", EFigure::kRate, "Сумма РЕПО", p.repoValue);
    AddFigure(figures, "I_DISCOUNT", EFigure::kRate, "Дисконт", p.discount);
}

std::string COrderPSRP::FailureCaption() const { return "COrderPSRP::Send"; }

std::unique_ptr<IOrder> CreateRepoOrder(const std::string& board, CServerController& controller) {
    // The equity test comes first and would decide for a board that passed both.
    if (QvModel::CModel::IsEqRepoMarket(board)) return std::make_unique<COrderEQRP>(controller);
    if (QvModel::CModel::IsPsRepoMarket(board)) return std::make_unique<COrderPSRP>(controller);
    return nullptr;
}

}  // namespace QvOrder

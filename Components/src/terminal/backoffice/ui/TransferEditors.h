#pragma once
// The transfer editors of the back office. "Перевод средств" (399) asks the broker to move money of
// the client current when it opened: between markets, from or to the client's bank card, for an
// instrument, or by the client's agreement (type 185); a new row of RUR_TRANSACTIONS. "Запрос на
// перевод средств" (289) and "Запрос на перевод ценных бумаг" (488) answer a pending request: the
// row's key and I_ORDER_CONDITION alone, 14 confirmed or 27 rejected. "Ввод заявки на перевод" (692)
// moves lots of an instrument between two of the logged-in client's accounts through the transaction
// COMPLEX_TRANSFER. "Запросить перевод ценных бумаг…" (401) files a depository order. Each sends once and
// waits for the server's answer; a refusal keeps the input.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/dialogs/Dialog.h"
#include "terminal/backoffice/ui/ReferenceEditorBase.h"

// The answer to one pending request of the edited table: OK confirms, control 3 rejects.
class CRequestAnswerEditor : public CReferenceEditorBase {
public:
    void OnRowAnswer(int server, const std::string& table, std::int64_t key, const QvDb2::CRow* row,
                     const std::string& refusal) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;
    void OnAnswerTimeout() override;
    // The request's fields into the dialog's labels.
    void ShowFields(const QvDb2::CRow& row, const QvDb2::CTable& table,
                    std::initializer_list<std::pair<int, const char*>> fields);
    // The market's name of the board field, for the label.
    void ShowMarket(int label, const QvDb2::CRow& row, const QvDb2::CTable& table, const char* field);

private:
    void Answer(int condition);
};

class CTabEdit_RurTransactions : public CRequestAnswerEditor {
public:
    const char* GetEditorClass() const override { return "CTabEdit_RurTransactions"; }
    UINT GetDialogId() const override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;
};

class CTab_Edit_Ex_Security_Transaction_Inquiry : public CRequestAnswerEditor {
public:
    const char* GetEditorClass() const override { return "CTab_Edit_Ex_Security_Transaction_Inquiry"; }
    UINT GetDialogId() const override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;
};

class CTabEdit_RemittanceBig : public CReferenceEditorBase {
public:
    const char* GetEditorClass() const override { return "CTabEdit_RemittanceBig"; }
    UINT GetDialogId() const override;
    // The client stays the one the request was opened for, whatever another window chooses.
    void SyncClientSelection() override;
    void OnRowAnswer(int server, const std::string& table, std::int64_t key, const QvDb2::CRow* row,
                     const std::string& refusal) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;

private:
    // The board code of a market combo's text; empty for none.
    std::string MarketCode(int combo) const;
    // The client's accounts on the side's market, or the note that there are none (OK disabled).
    void FillSideAccounts(int market, int accounts);
    // The client's bank card accounts (EXTERNAL_ACCOUNTS) into the account combo.
    void FillExternalAccounts(int accounts);
    void OnSourceMarketChange();
    void OnDestinationMarketChange();
    void OnTypeChange();
    // The agreement details of a transfer by agreement from the client's card.
    void FillAgreement();
    void ShowRubles(bool select);
    // The limit of a column of RUR_TRANSACTIONS; -1 when the table or column is missing.
    int ColumnLimit(const char* field) const;
    // The checks of a transfer by agreement; false (a message shown) when one fails.
    bool CheckAgreement();

    LONG m_client = -1;
    std::map<std::string, std::string> m_marketCodes;  // display name -> board code
};

class CEntryOrderForTransfer : public CReferenceEditorBase {
public:
    const char* GetEditorClass() const override { return "CEntryOrderForTransfer"; }
    UINT GetDialogId() const override;
    void OnRowAnswer(int server, const std::string& table, std::int64_t key, const QvDb2::CRow* row,
                     const std::string& refusal) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override;

private:
    void FillInstruments();

    std::map<std::string, std::string> m_codes;  // I_NAME -> I_SHORTNAME, the first row of a name
};

// A box of a securities transfer order's page and the column it holds.
struct SPageBox {
    enum EKind { Text, Number, DocType, Date, Check, Shown };
    int id;
    const char* field;
    EKind kind;
    int limit = 0;  // of a text box; 0 none
};

// A page of the securities transfer order: a child window of the order showing one kind's fields.
class CRemittancePage : public platform::ui::Dialog {
public:
    // The dictionary's key of a document type's text (empty when unknown) and back.
    using DocKey = std::function<CVarType(const std::string&)>;
    using DocText = std::function<std::string(const CVarType&)>;

    CRemittancePage(UINT templateId, std::vector<SPageBox> boxes);
    // The order code, the page's type for it and then its boxes into the row; what is wrong with a
    // box (a number or document type left empty or not known), empty when all is well.
    std::string BuildRow(int code, unsigned type, const QvDb2::CTable& table, const DocKey& docKey,
                         QvDb2::CRow& row) const;
    void FillFromRow(const QvDb2::CRow& row, const QvDb2::CTable& table, const DocText& docText);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    // The page lives as long as its order, which owns it.
    void OnFinalMessage(HWND) override {}

private:
    std::vector<SPageBox> m_boxes;
};

// Codes 10 and 16: the depository accounts.
class CTabEdit_RemittanceAdd : public CRemittancePage {
public:
    CTabEdit_RemittanceAdd();
};

// Code 35: the sender and receiver with BIC/BEI.
class CTabEdit_RemittancePor : public CRemittancePage {
public:
    CTabEdit_RemittancePor();
};

// Code 38: the sender, the receiver with its document and the receiver's client.
class CTabEdit_RemittanceDel : public CRemittancePage {
public:
    CTabEdit_RemittanceDel();
};

// "Запросить перевод ценных бумаг…" (401): a depository order of EXT_SECURITY_TRANSACTIONS, its code
// choosing the page of its kind. A shown order keeps its code; only a new one or a copy is sent.
class CTabEdit_RemittanceVB : public CReferenceEditorBase {
public:
    const char* GetEditorClass() const override { return "CTabEdit_RemittanceVB"; }
    UINT GetDialogId() const override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;
    void OnRowAnswer(int server, const std::string& table, std::int64_t key, const QvDb2::CRow* row,
                     const std::string& refusal) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;

private:
    void OnCodeChange();
    void OnMarketChange();
    // The position of the code list, -1 for none.
    int Position() const;
    CRemittancePage& PageOf(int position);

    CTabEdit_RemittanceDel m_del;
    CTabEdit_RemittanceAdd m_add;
    CTabEdit_RemittancePor m_por;
    std::map<std::string, std::string> m_marketCodes;  // display name -> board code
};

// Whether the text reads as a number above 0 (the terminal's one reading); whole: with no fraction.
bool IsPositiveNumber(const std::string& text, bool whole);

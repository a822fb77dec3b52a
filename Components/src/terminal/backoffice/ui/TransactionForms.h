#pragma once
// The windows of the HTML transaction forms: the host of a new request's form (dialog 552) with the
// ruble transfer form and the transfer form on it, and the viewer of a row's filled form (dialog
// 108). Each runs modally on the request's server, where what they send goes, and ends when the
// server's answer to it has come back.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/DialogResize.h"
#include "terminal/app/TransactionForms.h"
#include "terminal/backoffice/TransferForms.h"
#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/tables/RowEditRequest.h"
#include "terminal/tables/values/Row.h"

class CServerController;
namespace QvController {
class CBaseController;
}
namespace QvDb2 {
class CTable;
}

namespace backoffice {

// The caption of the forms' and the signing dialogs' error messages.
inline constexpr char kErrorCaption[] = "Ошибка";

// The wait of a form for the server's answer to the one row it sent, heard through the server's row
// answer (the answer to a request, not a row that happens to hold what was typed): the row coming back
// or the refusal, or after kAnswerTimeout the time-out, is handed over once, and the form keeps what was
// typed unless the row came.
class CFormAnswerWait {
public:
    // The row as it came back, or null with why not.
    using Answered = std::function<void(const QvDb2::CRow* row, const std::string& refusal)>;
    ~CFormAnswerWait() { Cancel(); }

    // Waits on that server for the answer to the row about to be sent to the table (key -1 an insert of
    // `awaited`'s fields, else the change of the row of the key); the window's timer ends the wait. False
    // when no wait could start.
    bool Start(HWND window, int server, const std::string& table, std::int64_t key,
               const QvDb2::CRow& awaited, Answered answered);
    void Cancel() { Stop(true); }
    bool IsPending() const { return static_cast<bool>(m_answered); }
    // The window's timer: true when it was the wait's, whose time is out.
    bool OnTimer(WPARAM id);

private:
    void Stop(bool cancelWait);

    HWND m_window = nullptr;
    int m_server = 0;
    std::string m_table;
    Answered m_answered;
};

// The skeleton both forms share: the page in the browser, filled once it has loaded and after
// "Очистить", read into a new row of the table on "Добавить", which greys until the server has
// answered the request (its row stored: the dialog ends with IDOK; refused or unanswered: said, the form
// kept) or the user cancels.
class CTransactionFormHost : public platform::ui::Dialog, public QvController::CDataConsumer {
public:
    CTransactionFormHost(const SEditRowRequest& request, LONG clientId, LONG keyClientId, std::string page,
                         std::string table);
    ~CTransactionFormHost() override;

    // What is missing when the form could not start; empty while it could.
    const std::string& GetStartFault() const { return m_startFault; }
    // The row sent, while its answer is awaited.
    const std::optional<QvDb2::CRow>& GetSentRow() const { return m_sentRow; }

protected:
    // The caption, or null for the template's.
    virtual const char* GetCaption() const { return nullptr; }
    // The form's own data beside the table and its columns; false with what is missing.
    virtual bool LoadFormData(std::string& missing) = 0;
    virtual std::vector<std::string> GetElementIds() const = 0;
    virtual std::vector<SElementWrite> MakeFillWrites(const std::vector<SHtmlElement>& page) = 0;
    virtual bool ReadForm(const std::vector<SHtmlElement>& page, QvDb2::CRow& row) = 0;
    // The text "Очистить" writes.
    virtual const std::string& GetClearText() const { return m_page; }
    virtual void OnClear() {}
    virtual void OnSave() {}
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // The server stored the row sent.
    virtual void OnEcho() {}

    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

    // The source row of a copy, read again from the table; false when it is not there.
    bool ReadSourceRow(QvDb2::CRow& row);
    // The page's elements, given to `done` once the page answers.
    void ReadPage(std::function<void(std::vector<SHtmlElement>)> done);
    void FillForm();
    void WritePage(const std::string& text);
    ClientNameText ClientNames() const;

    SEditRowRequest m_request;
    ULONG m_clientId;
    ULONG m_keyClientId;
    std::string m_page;
    std::string m_tableName;
    CServerController* m_server = nullptr;
    QvDb2::CTable* m_table = nullptr;
    std::vector<std::string> m_columns;

private:
    void OnAdd();
    void OnAnswer(const QvDb2::CRow* echo, const std::string& refusal);

    platform::ui::DialogResize m_resize;
    CFormAnswerWait m_answer;
    std::string m_startFault;
    std::optional<QvDb2::CRow> m_sentRow;
    bool m_reading = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// "Перечисление денежных средств": a new RUR_TRANSACTIONS request of the client.
class CTabEdit_RurTransactionsHtml : public CTransactionFormHost {
public:
    CTabEdit_RurTransactionsHtml(const SEditRowRequest& request, LONG clientId, LONG keyClientId,
                                 const std::string& page);

    const std::vector<SFillEntry>& GetFillList() const { return m_fillList; }

protected:
    const char* GetCaption() const override { return "Перечисление денежных средств"; }
    bool LoadFormData(std::string& missing) override;
    std::vector<std::string> GetElementIds() const override { return RubleFormElementIds(m_columns); }
    std::vector<SElementWrite> MakeFillWrites(const std::vector<SHtmlElement>& page) override;
    bool ReadForm(const std::vector<SHtmlElement>& page, QvDb2::CRow& row) override;

private:
    std::vector<SFillEntry> m_fillList;
};

// "Вывод средств": a new TRANSACTIONS request of the client, from the template or from the working
// copy of the last form cancelled.
class CTabEdit_Transactions2 : public CTransactionFormHost {
public:
    CTabEdit_Transactions2(const SEditRowRequest& request, LONG clientId, LONG keyClientId,
                           const std::string& page, const std::string& templateText, bool fresh);

    int GetVariant() const { return m_variant; }
    static const std::vector<SFillEntry>& GetFillList() { return s_fillList; }
    // The template with what the page holds now, written to the path (mode 0600); false when it could
    // not be written.
    void SaveFilledForm(const std::string& path, std::function<void(bool written)> done);

protected:
    bool LoadFormData(std::string& missing) override;
    std::vector<std::string> GetElementIds() const override { return TransferFormElementIds(m_columns); }
    std::vector<SElementWrite> MakeFillWrites(const std::vector<SHtmlElement>& page) override;
    bool ReadForm(const std::vector<SHtmlElement>& page, QvDb2::CRow& row) override;
    const std::string& GetClearText() const override { return m_template; }
    void OnClear() override { m_cleared = true; }
    void OnSave() override;
    void OnCancel() override;
    void OnEcho() override;

private:
    std::string m_template;
    int m_variant;
    bool m_fresh;
    bool m_cleared = false;
    STransferPresets m_presets;
    // Shared by every form of the run: a form on the working copy keeps the list of the last fresh one.
    static std::vector<SFillEntry> s_fillList;
};

// "Просмотр формы": a row's filled form. "Подтвердить" and "Отклонить" ask the server to change the
// row's condition to 14 and 27 and end when the server answers with the row (1 and 3); "На печать"
// prints it and ends when the job has (1); "Сохранить" writes the form's bytes into a file; "Отмена"
// ends (2). A failure, a refusal or no answer in time is told and the window stays.
class CPrintSink : public platform::ui::Dialog, public QvController::CDataConsumer {
public:
    CPrintSink(const SEditRowRequest& request, std::string formHtml);
    ~CPrintSink() override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void SetCondition(LONG condition, INT_PTR closeCode);
    void OnAnswer(const QvDb2::CRow* echo, const std::string& refusal, INT_PTR closeCode);
    void OnPrint();
    void OnSave();
    void Tell(const std::string& text);

    SEditRowRequest m_request;
    std::string m_formHtml;
    QvController::CBaseController* m_controller;
    platform::ui::DialogResize m_resize;
    INT_PTR m_endCode = 2;
    CFormAnswerWait m_answer;
};

// The controller's windows of the forms, as these classes make them.
class CTransactionFormDialogs : public app::ITransactionFormDialogs {
public:
    void ShowFormViewer(const SEditRowRequest& request, const std::string& html) override;
    void ShowTransferEditor(const SEditRowRequest& request, LONG clientId, LONG keyClientId,
                            const std::string& page, const std::string& templateText, bool fresh) override;
    void ShowRubleTransferEditor(const SEditRowRequest& request, LONG clientId, LONG keyClientId,
                                 const std::string& page) override;
};

// The first server's controller of the program; null while there is none.
CServerController* GetFirstServer();
// The server controller of that index; null without it.
CServerController* GetServerOf(int index);

}  // namespace backoffice

#pragma once
// The base of the modeless dialogs that show or edit one row of a server table (the row editors):
// the edit context (server, table, row, operation), creation from the class's template, binding of
// controls to the table's fields, moving values between fields and controls (through a server
// dictionary, dates and times), the client selector (control 10001) and the market selector
// (control 10000) that follow the application's current client and market, view-only mode, the
// once-only close and the keyboard filter (F11 opens the client selector).
//
// An editor is made on the heap by the row editor factory, which gives it its request and creates
// its window; once the window exists the editor owns itself and is deleted after its window's last
// message. Everything uses the dialog's own server controller (the context's server index). GUI
// thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/ui/Window.h"
#include "platform/ui/dialogs/Dialog.h"
#include "terminal/app/OpenDialogs.h"
#include "terminal/app/RowEditRequest.h"
#include "terminal/app/model/AccountRecords.h"
#include "terminal/app/model/Records.h"
#include "terminal/dialogs/ui/MarketsTreeCombo.h"
#include "terminal/foundation/ui/ToolTipControls.h"

namespace QvDb2 {
class CRow;
class CTable;
}  // namespace QvDb2
namespace QvController {
class CBaseController;
}
namespace QvModel {
class CModel;
}
namespace app {
class IServerController;
}

// Control numbers every editor template shares.
constexpr int IDC_EDITOR_MARKET = 10000;
constexpr int IDC_EDITOR_CLIENT = 10001;
constexpr int IDC_EDITOR_INSTRUMENT = 1053;
constexpr int IDC_EDITOR_MARKET_COMBO = 1389;
constexpr int IDC_EDITOR_INSTRUMENT_COMBO = 1399;
// The line under an editor's controls that tells of the server's answer to its row.
constexpr int IDC_EDITOR_ANSWER = 10090;
// The wait for that answer: 30 s, then the editor says none came.
constexpr UINT_PTR kAnswerTimer = 10090;
constexpr UINT kAnswerTimeout = 30000;
// After a new catalog arrived: the controls are bound again.
constexpr UINT kRebindControlsMessage = 1101;
// To the main window: F11 in a dialog without a client selector (wParam 122).
constexpr UINT kEditorKeyMessage = 0x0400 + 68;  // 1092

class CQvDlgBase : public platform::ui::Dialog, public platform::ui::MessageFilter, public app::IRowEditor {
public:
    CQvDlgBase();
    ~CQvDlgBase() override;

    // ---- the row editor ----
    const SEditRowRequest& GetEditContext() const override { return m_context; }
    // With the window up, a request that reads a row shows that row at once (the controls never hold
    // one row's values under another row's key), and OnEditContextSet follows.
    void SetEditContext(const SEditRowRequest& request) override;
    // The template GetDialogId names, modeless over the parent; centred and shown when
    // ShowAfterCreate. Null when the template is missing or the window could not be made.
    HWND Create(HWND parent) override;
    HWND GetEditorWindow() const override { return m_hWnd; }
    // Destroys the window once and asks the main window to re-activate its active child.
    void CloseDialog() override;
    void RemoveMessageFilter() override;
    void SyncClientSelection() override;
    void SyncMarketSelection() override;
    void OnRequestedRow(const std::string&, DWORD, DWORD, const QvDb2::CRow*) override {}
    // The row of SaveRow came back: the editor closes; refused: the refusal is shown under the
    // controls, which keep their input, and OK can be pressed again.
    void OnRowAnswer(int server, const std::string& table, std::int64_t key, const QvDb2::CRow* row,
                     const std::string& refusal) override;
    bool IsClosing() const { return m_closing; }
    bool IsAwaitingAnswer() const { return m_awaitingAnswer; }

    // ---- what the classes change ----
    virtual bool ShowAfterCreate() { return true; }
    // The client selector lists the clients' logins (a client without one by its full name), not
    // their full names.
    virtual bool ClientSelectorShowsLogins() const { return false; }
    virtual UINT GetDialogId() const = 0;
    virtual void OnEditContextSet() {}
    // The market's instruments (codes, ascending) into the combo; false when there is no such control.
    virtual bool FillInstrumentCombo(const std::string& market, int controlId);
    // The client's accounts on the board; false (the combo untouched) when there are none.
    virtual bool FillAccountCombo(const std::string& board, LONG clientId, int controlId);
    virtual bool OnClientChanged(const QvModel::SClientInfo& client) {
        (void)client;
        return false;
    }
    virtual bool OnMarketChanged(const QvModel::CMarket& market) {
        (void)market;
        return false;
    }
    virtual void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) { (void)row, (void)table; }
    virtual bool DateTimeToField(HWND picker, bool isDate, QvDb2::CRow& row, const QvDb2::CTable& table,
                                 const char* field);
    // The control's text into the field; through a dictionary, the code of that text, and a text the
    // dictionary does not know throws (it is never sent as the dictionary's fallback). False when the
    // table lacks the field, or for an empty text with skipEmpty.
    virtual bool ControlToField(HWND control, QvDb2::CRow& row, const QvDb2::CTable& table, const char* field,
                                const char* dictionary, bool skipEmpty);
    // "dd.mm.yyyy" and "hh.mm.ss"; an empty picker writes an empty text.
    virtual bool DateToField(HWND picker, QvDb2::CRow& row, const QvDb2::CTable& table, const char* field);
    virtual bool TimeToField(HWND picker, QvDb2::CRow& row, const QvDb2::CTable& table, const char* field);
    virtual bool FieldToControl(HWND control, const QvDb2::CRow& row, const QvDb2::CTable& table,
                                const char* field, const char* dictionary);
    // By the control's class: a combo selects the item equal to the text; a picker takes a date
    // (a text with two dots: day, month, year) or a time (colons, or dots in a time picker) on top of
    // the current local time, or no value for an empty text; any other control takes the text.
    virtual bool FieldIndexToControl(HWND control, const QvDb2::CRow& row, int column,
                                     const char* dictionary);
    // Each class binds its field controls (BindControlToField ..., ApplyControlStates).
    virtual void BindControls() {}

    // ---- for the classes ----
    // How a row awaited by SendAwaited goes.
    enum class EAwaited { Insert, Change, Delete };
    // How a row goes instead of the table's own insert, change or delete (a transaction's row goes
    // through the order gate); false when it did not, the failure told.
    using RowSender = std::function<bool(QvDb2::CTable& table, const QvDb2::CRow& row)>;
    // The common start-up of the controls; the classes call it last in their OnInitDialog.
    void InitDialogControls();
    // Whether the dialog's server's table has the field; a control bound again takes the new state.
    void BindControlToField(int controlId, const std::string& table, const char* field);
    void ApplyControlStates();
    void ClearControlStates() { m_controlStates.clear(); }
    const std::map<int, bool>& GetControlStates() const { return m_controlStates; }
    // The dictionary's texts (codes read as integers other than 0, or all), ascending by code, appended;
    // the first item selected. 0 when the dictionary does not exist.
    int FillDictionaryCombo(HWND combo, const char* dictionary, bool includeAll);
    bool QueueTableRequest(const std::string& table, std::int64_t key);

    BOOL PreTranslateMessage(MSG* message) override;
    BOOL ForwardDialogMessage(MSG* message);

    // The dialog's server: its controller as the application holds it, its connection, its model.
    app::IServerController* GetServer() const;
    QvController::CBaseController* GetController() const;
    QvModel::CModel* GetModel() const;
    CMarketsTreeCombo& GetMarketSelector() { return m_marketSelector; }

protected:
    // The edited table of the dialog's server; throws Win32::CException ("Failed to find table ...").
    QvDb2::CTable& FindEditedTable() const;
    // The save every table editor makes on OK: a row of the edited table filled by `fill`, added for
    // new and copy, else changed under the context's key. Sent, the dialog closes; with AwaitsAnswer,
    // OK is greyed instead and the editor waits for the server's answer (OnRowAnswer), which closes it
    // or shows the refusal; nothing is sent again meanwhile, and after kAnswerTimeout without one it
    // says so. Any failure before the send (no
    // table, a refused send, no connection) is logged and shown and the dialog stays open. Whether
    // it was sent.
    bool SaveRow(const std::function<void(QvDb2::CRow&, QvDb2::CTable&)>& fill);
    // Whether SaveRow waits for the server's answer; without the wait a sent row closes the dialog.
    virtual bool AwaitsAnswer() const { return false; }
    // SaveRow as an insert, or as a change under the context's key, whatever the context's operation.
    enum class ESave { ByOperation, Insert, Change };
    bool SaveRowAs(ESave kind, const std::function<void(QvDb2::CRow&, QvDb2::CTable&)>& fill);
    // SaveRow for an editor of a transaction: a row of the catalog transaction of that operation type
    // linked to the context's market, sent as a new request; the answer awaited is the row of the
    // edited table, added or changed, that carries the fields the two share. No such transaction is
    // a failure before the send.
    bool SaveTransaction(int type, const std::function<void(QvDb2::CRow&, QvDb2::CTable&)>& fill);
    // The send alone, without the wait or closing: for an editor that sends several rows.
    bool SendRow(const std::function<void(QvDb2::CRow&, QvDb2::CTable&)>& fill);
    // A row of one of the server's tables sent as an insert, a change or a delete (these two with the
    // key in field 0) and awaited as SaveRow awaits its row (OK greyed, the answer to OnRowAnswer
    // under that table's name, the same time limit); nothing else is done with the answer. False
    // when it was not sent or no answer can be awaited. `send`, where given, sends the row.
    bool SendAwaited(QvDb2::CTable& table, const QvDb2::CRow& row, EAwaited kind, const RowSender& send = {});
    // A transaction's row sent as a new request, awaited as SendAwaited awaits its row: the answer is
    // the row of `answerTable`, added or changed, that carries `echo`'s fields, or the refusal.
    bool SendTransactionAwaited(QvDb2::CTable& transaction, const QvDb2::CRow& row,
                                const std::string& answerTable, const QvDb2::CRow& echo);
    void EndAnswerWait();
    // No answer came within kAnswerTimeout (the wait is over already): the editor says so and OK can
    // be pressed again.
    virtual void OnAnswerTimeout();
    // The text of the answer line, made under the controls when first needed.
    void ShowAnswer(const std::string& text);
    void ReportError(const std::string& text, bool show);
    // The editor's 16-pixel icon resource as the dialog's big icon; the dialog destroys it with its window.
    void SetEditorIcon(UINT iconId);

    // A click on OK; Cancel closes the editor.
    virtual void OnOK() {}
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    void OnFinalMessage(HWND window) override;

    void OnClientSelChange();
    void OnMarketSelChange();

private:
    // The row of the context into the controls (operations that read one); failures are logged.
    void ShowContextRow();
    void ApplyViewMode();
    bool SendFilledRow(const std::function<void(QvDb2::CRow&, QvDb2::CTable&)>& fill, bool awaitAnswer,
                       ESave kind, int transactionType = 0);
    // The transaction of that type of the context's market; throws when there is none.
    QvDb2::CTable& FindTransactionTable(int type) const;
    void StartAnswerWait();
    // The row sent with its answer awaited already; a failed send ends that wait.
    bool SendUnderWait(app::IServerController& server, QvDb2::CTable& table, const QvDb2::CRow& row,
                       EAwaited kind, const RowSender& send = {});
    // What the client selector shows of a client.
    std::string ClientSelectorText(const QvModel::SClientInfo& client) const;

    SEditRowRequest m_context;
    CToolTipComboBox m_clientSelector;
    CMarketsTreeCombo m_marketSelector;
    bool m_hasClientSelector = false;
    bool m_hasMarketSelector = false;
    bool m_closing = false;
    bool m_filterInstalled = false;
    bool m_ownsItself = false;
    bool m_awaitingAnswer = false;
    HWND m_answerLine = nullptr;
    std::map<int, bool> m_controlStates;
    HICON m_icon = nullptr;
};

// F1 (WM_HELP) or the caption's help button asks the manual for the dialog's topic; whether the
// message was such a request.
bool OpenHelpOnRequest(UINT message, WPARAM wParam, int topic);
// "code  -  name" into its parts; a text without the separator is all code. False for an empty text.
bool SplitCodeAndName(const std::string& text, std::string& code, std::string& name);
// Semi-transparent top-level windows: alpha 0 transparent, 255 opaque.
void SetWindowTransparency(HWND window, BYTE alpha);

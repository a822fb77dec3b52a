// The row editor factory of the application controller: deleting a row after the user's yes, or
// opening the editor of a table in one of the controller's two editor slots.
#include <cstdio>
#include <memory>

#include "platform/kernel/MessageBox.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/MainFrame.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/app/Resource.h"
#include "terminal/tables/Table.h"

namespace {

constexpr UINT kConfirmationCaption = 40036;  // "Подтверждение"

QvDb2::CTable* FindServerTable(app::IServerController* server, const std::string& name) {
    QvController::CBaseController* base = server ? server->GetBaseController() : nullptr;
    QvDb2::CDataSource* source = base ? base->GetDataSource() : nullptr;
    return source ? source->GetTable(name.c_str()) : nullptr;
}

}  // namespace

void CQvAdminController::ShowExternalConnectorStopsWarning() {
    // The helper's buffer: the message in its first 255 characters, the caption in the next 255.
    const std::string text = LoadString(IDS_EXTERNAL_CONNECTOR_STOPS).substr(0, 255);
    const std::string caption = LoadString(IDS_ATTENTION_USER).substr(0, 255);
    std::snprintf(m_buffer, 256, "%s", text.c_str());
    std::snprintf(m_buffer + 256, 256, "%s", caption.c_str());
    ShowError(m_buffer + 256, m_buffer, kEventError, 0, true, true);
}

void CQvAdminController::RegisterRowEditor(const std::string& editorClass, app::RowEditorCreator creator) {
    m_editorCreators[editorClass] = std::move(creator);
}

// An editor the program has not got yet opens nothing: the user is told which, once a run.
void CQvAdminController::ReportMissingEditor(const std::string& editorClass, const std::string& table) {
    if (!m_missingEditorsReported.insert(editorClass).second) return;
    const std::string text =
        "Редактор записей \"" + editorClass + "\" (таблица " + table + ") в этой версии ещё не доступен";
    m_eventLog.AddEvent(kEventWarning, text, "Tessamar");
    if (m_mainFrame) m_mainFrame->ShowStatusText(text);
}

bool CQvAdminController::DeleteRequestedRow(const SEditRowRequest& request) {
    QvDb2::CTable* table = FindServerTable(GetServerController(request.m_nServer), request.m_strTable);
    if (!table) return false;
    const HWND main = GetMainWindow();
    std::string caption = LoadString(kConfirmationCaption);
    if (caption.empty()) caption = "Подтверждение";
    const int answer = m_windows.MessageBox(main, "Вы уверены, что хотите удалить запись?", caption,
                                            MB_ICONQUESTION | MB_YESNO);
    PostToMainWindow(kReactivateChildMessage, 0, 0);
    if (answer != IDYES) return true;
    try {
        QvDb2::CRow row(*table);
        row.SetField(0, CVarType(static_cast<long long>(request.m_nRowKey)));
        return table->DeleteRow(row);
    } catch (const Win32::CException& e) {
        m_windows.MessageBox(main, e.GetMessage(), "Ошибка удаления", MB_ICONERROR | MB_OK);
    } catch (...) {
        m_windows.MessageBox(main, "Описание ошибки не определено.", "Ошибка удаления", MB_ICONERROR | MB_OK);
    }
    return false;
}

void CQvAdminController::FocusEditor(app::IRowEditor* editor) {
    if (const HWND window = editor->GetEditorWindow()) m_windows.BringToFront(window);
}

bool CQvAdminController::RunCancelEditor(const SEditRowRequest& request, const std::string& editorClass,
                                         bool& sent) {
    sent = false;
    auto creator = m_editorCreators.find(editorClass);
    if (creator == m_editorCreators.end()) {
        ReportMissingEditor(editorClass, request.m_strTable);
        return false;
    }
    std::unique_ptr<app::IRowEditor> cancel = creator->second(request);
    if (!cancel) return false;
    cancel->SetEditContext(request);
    if (!cancel->Create(GetMainWindow())) {
        sent = cancel->IsSentInCreation();
        return cancel->IsDoneInCreation();
    }
    // A window that stayed has not cancelled yet.
    cancel.release();
    return true;
}

bool CQvAdminController::SendCancelRow(const SEditRowRequest& request) {
    if (!m_mainFrame || !GetMainWindow() || request.m_nKind != 1) return false;
    SEditRowRequest copy(request);
    app::IServerController* server = GetServerController(copy.m_nServer);
    const std::string market = server ? server->GetCurrentMarketCode() : std::string();
    const std::string editorClass = app::ChooseRowEditor(copy, market, false);
    if (editorClass != "CTabEdit_Order2") return false;
    bool sent = false;
    RunCancelEditor(copy, editorClass, sent);
    return sent;
}

bool CQvAdminController::ShowRowEditor(const SEditRowRequest& request, bool secondary) {
    const HWND main = GetMainWindow();
    if (!m_mainFrame || !main) return false;
    if (request.m_nOperation == SEditRowRequest::kDelete) return DeleteRequestedRow(request);
    // A transfer request has no row editor: its HTML form is its editor and its view.
    if (request.m_strTable == "TRANSACTIONS") return ShowTransactionForm(request);

    SEditRowRequest copy(request);
    app::IServerController* server = GetServerController(copy.m_nServer);
    const std::string market = server ? server->GetCurrentMarketCode() : std::string();
    const bool hasStrategies =
        copy.m_strTable == "S_STRATEGIES" && FindServerTable(GetTradingServerController(), "S_STRATEGIES");
    const std::string editorClass = app::ChooseRowEditor(copy, market, hasStrategies);

    // A cancel shows no window and is over once it started: it never takes the open editor's place,
    // so an open ticket keeps its row, side and client, and the cancel is not lost to it.
    if (copy.m_nKind == 1 && editorClass == "CTabEdit_Order2") {
        bool sent = false;
        return RunCancelEditor(copy, editorClass, sent);
    }

    if (secondary) {
        if (m_secondEditor) {
            FocusEditor(m_secondEditor);
            return false;
        }
        if (!m_openEditor) return false;
    } else if (app::IRowEditor* open = m_openEditor) {
        // Only an editor of the same table and class, and in the same view-only mode (the mode sets
        // what its controls allow), takes the new row; it shows it at once, so that nothing of the
        // earlier row is saved under the new key.
        const SEditRowRequest& shown = open->GetEditContext();
        const bool viewing = shown.m_nOperation == SEditRowRequest::kView;
        if (shown.m_strTable == copy.m_strTable && editorClass == open->GetEditorClass() &&
            viewing == (copy.m_nOperation == SEditRowRequest::kView)) {
            open->SetEditContext(copy);
            FocusEditor(open);
            return false;
        }
        open->CloseDialog();
        if (m_openEditor == open) m_openEditor = nullptr;
    }

    auto creator = m_editorCreators.find(editorClass);
    if (editorClass.empty()) return false;
    if (creator == m_editorCreators.end()) {
        ReportMissingEditor(editorClass, copy.m_strTable);
        return false;
    }
    std::unique_ptr<app::IRowEditor> editor = creator->second(copy);
    if (!editor) return false;
    app::IRowEditor*& slot = secondary ? m_secondEditor : m_openEditor;
    slot = editor.get();
    editor->SetEditContext(copy);
    if (!editor->Create(main)) {
        // Its destructor empties the slot.
        editor.reset();
        slot = nullptr;
        return false;
    }
    editor.release();
    return slot != nullptr;
}

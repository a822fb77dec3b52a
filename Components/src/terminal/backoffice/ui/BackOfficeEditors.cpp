/*
 * Fills two dialogs from server tables and turns their controls back into rows to save. The black
 * list editor reads board names and codes into a map when it opens, shows the names, and on OK
 * looks each chosen name up again to build a batch of insert rows. The limit type editor works on
 * one row: the board decides which sections show and which meaning the parameter fields have, so
 * filling and saving branch on the same board test. Both collect the row's values on OK and leave
 * the sending to their base classes.
 */
#include "terminal/backoffice/ui/BackOfficeEditors.h"

#include <vector>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/ListBox.h"
#include "terminal/app/Model.h"
#include "terminal/backoffice/ui/ReferenceEditors.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/backoffice/ReferenceResource.h"
#include "terminal/res/backoffice/Resource.h"
#include "terminal/tables/Table.h"

// ---- the black list ----

UINT CTabEdit_Blacklist::GetDialogId() const { return IDD_BLACKLIST; }

// The map is filled first and the list from it, so a name in the list normally has its code at
// hand when OnOK looks it up.
BOOL CTabEdit_Blacklist::OnInitDialog(HWND, LPARAM) {
    InitDialogControls();
    // The boards by name, an information board replacing a trading board of its name.
    try {
        QvController::CBaseController* controller = GetController();
        QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
        if (!source) throw Win32::CException("CTabEdit_Blacklist", "No server data source");
        // The order of the two names matters: the assignment through operator[] overwrites, so the
        // table read last wins for a board name found in both.
        for (const char* name : {"EDIT_MARKETS", "EDIT_INFO_MARKETS"}) {
            const QvDb2::CTable& table = *source->FindTable(name);
            const int board = table.GetColumnIndex("BOARDNAME", -1);
            const int code = table.GetColumnIndex("TRADEBOARD", -1);
            // A missing column gives -1, which must be caught before the casts to unsigned below
            // would turn it into a huge index.
            if (board < 0 || code < 0)
                throw Win32::CException("CTabEdit_Blacklist",
                                        (std::string(name) + ": нет BOARDNAME и TRADEBOARD").c_str());
            std::vector<QvDb2::CRow> rows;
            table.GetAllRows(rows);
            for (const QvDb2::CRow& row : rows)
                m_boardCodes[ReferenceText(row.GetField(static_cast<unsigned>(board)))] =
                    ReferenceText(row.GetField(static_cast<unsigned>(code)));
        }
    } catch (const Win32::CException& e) {
        // After an error the dialog goes on with what was read so far: if the second table fails,
        // the boards of the first are still listed.
        ReportError(e.GetMessage(), false);
    }
    m_boardList = GetDlgItem(IDC_BLACKLIST_BOARDS);
    std::vector<std::string> names;
    for (const auto& [name, code] : m_boardCodes) names.push_back(name);
    AddMissingTexts(m_boardList, names);
    return TRUE;
}

// Nothing is sent while a batch runs or an answer is awaited, so a second press of OK cannot start
// the same rows again. When both the login and the boards are missing, the message names the
// login.
void CTabEdit_Blacklist::OnOK() {
    if (IsBatchRunning() || IsAwaitingAnswer()) return;
    const std::string login = platform::ui::WindowText(GetDlgItem(IDC_EDITOR_CLIENT));
    const std::vector<std::string> boards = ListTexts(m_boardList, true);
    if (login.empty() || boards.empty()) {
        ShowAnswer(login.empty() ? "Не выбран клиент: ничего не отправлено."
                                 : "Не выбраны площадки: ничего не отправлено.");
        return;
    }
    // All rows are built before StartBatch, so an exception while building one sends none of them.
    std::vector<SBatchRow> rows;
    try {
        QvDb2::CTable& table = FindEditedTable();
        for (const std::string& name : boards) {
            const auto board = m_boardCodes.find(name);
            // A listed text without a code in the map is passed over, as there would be nothing to
            // put into I_TABLE_NAME.
            if (board == m_boardCodes.end()) continue;
            SBatchRow access{table.GetName(), EAwaited::Insert, QvDb2::CRow(table), name};
            access.row.TrySetField(table, "I_LOGIN", CVarType(login.c_str()));
            access.row.TrySetField(table, "I_TABLE_NAME", CVarType(board->second.c_str()));
            rows.push_back(std::move(access));
        }
    } catch (const Win32::CException& e) {
        ReportError(e.GetMessage(), true);
        return;
    }
    StartBatch(std::move(rows));
}

// ---- the limit types ----

UINT CTabEdit_LimitTypes::GetDialogId() const { return IDD_LIMIT_TYPES; }

// The sections must be added in the order of the constants kRowSection (0) to kButtonsSection (4),
// because ApplyMarketLayout addresses them by those numbers.
void CTabEdit_LimitTypes::DefineGroups() {
    AddSection(IDC_ROW_MARKET, IDC_ROW_CLIENT);
    for (int id : {IDC_ROW_MARKET, IDC_ROW_CLIENT}) AddControl(id, true);
    AddSection(IDC_LIMIT_TYPE_200, IDC_LIMIT_TYPE_201);
    for (int id : {IDC_LIMIT_TYPE_200, IDC_LIMIT_TYPE_201}) AddControl(id, true);
    AddSection(IDC_LIMIT_T0_POSITION, IDC_LIMIT_REPO);
    for (int id : {IDC_LIMIT_T0_POSITION, IDC_LIMIT_REPO, IDC_LIMIT_CHECK_T0}) AddControl(id, true);
    AddSection(IDC_LIMIT_DISCOUNT, IDC_LIMIT_NO_T0_UNCOVERED);
    for (int id : {IDC_LIMIT_DISCOUNT, IDC_LIMIT_NO_T0_UNCOVERED, IDC_LIMIT_NO_UNCOVERED})
        AddControl(id, true);
    AddSection(IDOK, IDCANCEL);
    for (int id : {IDOK, IDCANCEL}) AddControl(id, true);
}

// Does nothing until OnInitDialog has set up the groups, so a market change that comes earlier is
// ignored here. The CETS section and the kind and checks sections exclude each other; the row and
// the buttons show on every board.
void CTabEdit_LimitTypes::ApplyMarketLayout(const std::string& market) {
    if (!m_groupsReady) return;
    const bool cets = market == "CETS";
    SetSectionHidden(kRowSection, false);
    SetSectionHidden(kKindSection, cets);
    SetSectionHidden(kChecksSection, cets);
    SetSectionHidden(kCetsSection, !cets);
    SetSectionHidden(kButtonsSection, false);
}

BOOL CTabEdit_LimitTypes::OnInitDialog(HWND, LPARAM) {
    Init();
    m_groupsReady = true;
    InitDialogControls();
    // The kind of a CETS limit is the row's; a new one is a discount limit.
    ::EnableWindow(GetDlgItem(IDC_LIMIT_DISCOUNT), FALSE);
    if (!m_rowShown && MarketToSave() == "CETS") Check(m_hWnd, IDC_LIMIT_DISCOUNT, true);
    ApplyMarketLayout(MarketToSave());
    return TRUE;
}

// This only greys the boxes: FillControlsFromRow still ticks them from the row, and OnOK still
// reads and saves their state.
void CTabEdit_LimitTypes::ApplyCetsServerRule(const std::string& market) {
    if (ServerAnnounces(*this, "QV_CETS") && (market == "CETS" || market == "CNGD" || market == "FUTS")) {
        ::EnableWindow(GetDlgItem(IDC_LIMIT_NO_T0_UNCOVERED), FALSE);
        ::EnableWindow(GetDlgItem(IDC_LIMIT_NO_UNCOVERED), FALSE);
    }
}

// The board is read from MarketToSave after the base has handled the change, not from the
// argument, so the layout agrees with the board that OnOK will save.
bool CTabEdit_LimitTypes::OnMarketChanged(const QvModel::CMarket& market) {
    CMarketRowEditor::OnMarketChanged(market);
    const std::string board = MarketToSave();
    ApplyMarketLayout(board);
    if (!m_rowShown && board == "CETS") Check(m_hWnd, IDC_LIMIT_DISCOUNT, true);
    ApplyCetsServerRule(board);
    return true;
}

namespace {

// 118 checks the box, 119 clears it, anything else leaves it.
void CheckByFlag(HWND dialog, int id, const QvDb2::CRow& row, const QvDb2::CTable& table, const char* field) {
    // A field that is absent, empty or not convertible to a number leaves the box as it was, the
    // same as an unknown value.
    CVarType value = row.GetFieldOrDefault(table, field, CVarType());
    if (!value.HasValue() || !value.ChangeType(VT_I4)) return;
    if (value.GetLong() == kFlagYes || value.GetLong() == kFlagNo)
        Check(dialog, id, value.GetLong() == kFlagYes);
}

// The reverse of CheckByFlag, but without a third state: a clear box is saved as kFlagNo even if
// the row held neither flag before.
CVarType Flag(HWND dialog, int id) { return CVarType(Checked(dialog, id) ? kFlagYes : kFlagNo); }

}  // namespace

// The row is marked as shown first, which keeps later market changes from ticking the discount box
// over the row's own kind. Its market must be shown before MarketToSave is asked for the layout.
void CTabEdit_LimitTypes::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    m_rowShown = true;
    ShowRowMarket(row, table);
    ShowRowClient(row, table);
    const std::string board = MarketToSave();
    ApplyMarketLayout(board);
    ApplyCetsServerRule(board);
    CVarType type = row.GetFieldOrDefault(table, "I_TYPE", CVarType());
    // An unreadable type becomes -1, which matches neither kind: on CETS the discount box is
    // cleared, elsewhere the two kind buttons stay untouched.
    const long kind = type.HasValue() && type.ChangeType(VT_I4) ? type.GetLong() : -1;
    if (board == "CETS") {
        Check(m_hWnd, IDC_LIMIT_DISCOUNT, kind == 201);
        // I_PARAM2 and I_PARAM3 mean different switches on CETS and on the other boards, so this
        // mapping and the one in OnOK have to change together.
        CheckByFlag(m_hWnd, IDC_LIMIT_NO_T0_UNCOVERED, row, table, "I_PARAM3");
        CheckByFlag(m_hWnd, IDC_LIMIT_NO_UNCOVERED, row, table, "I_PARAM2");
        return;
    }
    CheckByFlag(m_hWnd, IDC_LIMIT_T0_POSITION, row, table, "I_PARAM1");
    CheckByFlag(m_hWnd, IDC_LIMIT_REPO, row, table, "I_PARAM2");
    CheckByFlag(m_hWnd, IDC_LIMIT_CHECK_T0, row, table, "I_PARAM3");
    if (kind == 200 || kind == 201) {
        Check(m_hWnd, IDC_LIMIT_TYPE_200, kind == 200);
        Check(m_hWnd, IDC_LIMIT_TYPE_201, kind == 201);
    }
}

void CTabEdit_LimitTypes::OnOK() {
    const std::string market = MarketToSave();
    const unsigned client = ClientToSave();
    SaveRow([&](QvDb2::CRow& row, QvDb2::CTable& table) {
        row.TrySetField(table, "I_CLIENT_NAME", CVarType(client));
        row.TrySetField(table, "TRADEBOARD", CVarType(market.c_str()));
        if (market == "CETS") {
            // The discount box is disabled but still read: a new CETS row is saved as 201, and a
            // shown row of type 200 stays 200.
            row.TrySetField(table, "I_TYPE", CVarType(Checked(m_hWnd, IDC_LIMIT_DISCOUNT) ? 201 : 200));
            row.TrySetField(table, "I_PARAM3", Flag(m_hWnd, IDC_LIMIT_NO_T0_UNCOVERED));
            row.TrySetField(table, "I_PARAM2", Flag(m_hWnd, IDC_LIMIT_NO_UNCOVERED));
            return;
        }
        // With neither button chosen I_TYPE is not written at all, so an edited row of some other
        // type is not turned into 200.
        if (Checked(m_hWnd, IDC_LIMIT_TYPE_200) || Checked(m_hWnd, IDC_LIMIT_TYPE_201))
            row.TrySetField(table, "I_TYPE", CVarType(Checked(m_hWnd, IDC_LIMIT_TYPE_201) ? 201 : 200));
        row.TrySetField(table, "I_PARAM1", Flag(m_hWnd, IDC_LIMIT_T0_POSITION));
        row.TrySetField(table, "I_PARAM2", Flag(m_hWnd, IDC_LIMIT_REPO));
        row.TrySetField(table, "I_PARAM3", Flag(m_hWnd, IDC_LIMIT_CHECK_T0));
    });
}

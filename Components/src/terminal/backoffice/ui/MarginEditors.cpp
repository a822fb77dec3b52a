/*
 * Fills the dialogs of the margin editors from a table row and writes the edited values back. Each
 * dialog takes the same path: OnInitDialog prepares the controls, BindControls ties them to fields
 * and applies their states, FillControlsFromRow shows a row, and OnOK hands SaveRow a function
 * that sets the row's fields. The two editors of margin instruments share CMarginInstrumentEditor,
 * which writes the common fields and then calls SaveOwnFields for the list or the client. Where a
 * market is involved it is read through MarketToSave(), because a shown row can belong to another
 * market than the current one.
 */
#include "terminal/backoffice/ui/MarginEditors.h"

#include <string>

#include "platform/ui/controls/Button.h"
#include "terminal/app/Model.h"
#include "terminal/protocol/catalog/Table.h"
#include "terminal/res/backoffice/ReferenceResource.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/Table.h"

namespace {

// Each name has to be the same when a list combo is filled, when a row's list is shown in it and
// when the choice is saved, or the three steps would refer to different dictionaries.
constexpr const char* kMarginLists = "margin_dict";
constexpr const char* kLeverageLists = "margin_values_dict";
// Separate bits let the one integer field I_MARGIN_TRADES carry both check boxes: 0 is neither
// direction, 3 is both.
constexpr int kBuyBit = 1;
constexpr int kSellBit = 2;

// CTabEdit_MainMargin binds, shows and saves by walking this table, so a parameter added here
// takes part in all three steps; its control must exist in the dialog IDD_MAIN_MARGIN.
constexpr SEditedField kMainMarginFields[] = {{IDC_MAIN_MARGIN_VALUE, "I_MARGIN_VALUE"},
                                              {IDC_MAIN_MARGIN_LIMIT, "I_MARGIN_LIMIT"},
                                              {IDC_MAIN_MARGIN_DISCOUNT, "I_DISCOUNT"},
                                              {IDC_MAIN_MARGIN_LIMIT_PSFU, "I_MARGIN_LIMIT_PSFU"}};

}  // namespace

void CaptionByCatalogTable(CQvDlgBase& editor) {
    // The cast gives null for a missing controller as well as for one of another kind. In both
    // cases, and when the table has no display name, the dialog keeps the caption it has.
    const auto* server = dynamic_cast<const CServerController*>(editor.GetController());
    const QvMeta::CTable* table =
        server ? server->FindCatalogTable(editor.GetEditContext().m_strTable) : nullptr;
    if (table && !table->GetDisplayName().empty())
        ::SetWindowText(editor.GetEditorWindow(), table->GetDisplayName().c_str());
}

// ---- the instruments of margin lists ----

BOOL CMarginInstrumentEditor::OnInitDialog(HWND, LPARAM) {
    InitDialogControls();
    return TRUE;
}

bool CMarginInstrumentEditor::OnMarketChanged(const QvModel::CMarket& market) {
    CMarketRowEditor::OnMarketChanged(market);
    // A shown row is still saved under its own market when the current one changes. If the two
    // differ, the instruments are listed again for the row's market, so the combo does not offer
    // those of a market the row does not belong to.
    if (MarketToSave() != market.code) ListRowMarketInstruments();
    return true;
}

// The order matters: the row's market is shown first because MarketToSave() then decides which
// instruments are listed, and the combo is filled before the row's instrument is shown in it.
void CMarginInstrumentEditor::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    ShowRowMarket(row, table);
    FillInstrumentCombo(MarketToSave(), IDC_EDITOR_INSTRUMENT);
    ShowRowInstrument(row, table);
    FieldToControl(GetDlgItem(IDC_MARGIN_MAXSIZE), row, table, "I_MAXSIZE", nullptr);
    CVarType trades = row.GetFieldOrDefault(table, "I_MARGIN_TRADES", CVarType());
    // An empty field, or one that cannot become an integer, counts as 0 and clears both boxes. A
    // value of 2 gives 2 & 1 = 0 and 2 & 2 = 2, so only the selling box is checked.
    const long bits = trades.HasValue() && trades.ChangeType(VT_I4) ? trades.GetLong() : 0;
    ::CheckDlgButton(m_hWnd, IDC_MARGIN_BUY, bits & kBuyBit ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IDC_MARGIN_SELL, bits & kSellBit ? BST_CHECKED : BST_UNCHECKED);
}

void CMarginInstrumentEditor::OnOK() {
    // The name is looked up for the very market that is saved, which keeps TRADEBOARD and I_NAME
    // of one row in step.
    const std::string market = MarketToSave();
    const std::string name = ChosenInstrumentName(market);
    // Puts together the mask that FillControlsFromRow takes apart: both boxes give 2 \| 1 = 3,
    // buying alone gives 1, and none gives 0.
    const int trades =
        (Checked(m_hWnd, IDC_MARGIN_SELL) ? kSellBit : 0) | (Checked(m_hWnd, IDC_MARGIN_BUY) ? kBuyBit : 0);
    SaveRow([&](QvDb2::CRow& row, QvDb2::CTable& table) {
        row.TrySetField(table, "TRADEBOARD", CVarType(market.c_str()));
        row.TrySetField(table, "I_NAME", CVarType(name.c_str()));
        row.TrySetField(table, "I_MARGIN_TRADES", CVarType(trades));
        ControlToField(GetDlgItem(IDC_EDITOR_INSTRUMENT), row, table, "I_SHORTNAME", nullptr, false);
        ControlToField(GetDlgItem(IDC_MARGIN_MAXSIZE), row, table, "I_MAXSIZE", nullptr, false);
        // Called last, on a row that already holds the common fields, so a derived class adds its
        // own without having to repeat them.
        SaveOwnFields(row, table);
    });
}

UINT CTabEdit_MarginListContent::GetDialogId() const { return IDD_MARGIN_LIST_CONTENT; }

BOOL CTabEdit_MarginListContent::OnInitDialog(HWND focus, LPARAM param) {
    // The combo gets its entries before the base runs InitDialogControls, so they are in place
    // when a row's list is to be shown.
    FillDictionaryCombo(GetDlgItem(IDC_MARGIN_LIST), kMarginLists, false);
    return CMarginInstrumentEditor::OnInitDialog(focus, param);
}

void CTabEdit_MarginListContent::BindControls() {
    const std::string& table = GetEditContext().m_strTable;
    BindControlToField(IDC_MARGIN_LIST, table, "I_MARGIN_LIST");
    BindControlToField(IDC_EDITOR_INSTRUMENT, table, "I_NAME");
    BindControlToField(IDC_MARGIN_MAXSIZE, table, "I_MAXSIZE");
    // Both boxes are bound to the same field, as each of them shows one bit of it.
    BindControlToField(IDC_MARGIN_BUY, table, "I_MARGIN_TRADES");
    BindControlToField(IDC_MARGIN_SELL, table, "I_MARGIN_TRADES");
    // Comes after the last binding, so that the states are applied to every control bound above.
    ApplyControlStates();
}

void CTabEdit_MarginListContent::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    CMarginInstrumentEditor::FillControlsFromRow(row, table);
    FieldToControl(GetDlgItem(IDC_MARGIN_LIST), row, table, "I_MARGIN_LIST", kMarginLists);
}

void CTabEdit_MarginListContent::SaveOwnFields(QvDb2::CRow& row, QvDb2::CTable& table) {
    ControlToField(GetDlgItem(IDC_MARGIN_LIST), row, table, "I_MARGIN_LIST", kMarginLists, false);
}

UINT CTabEdit_MarginWhiteList::GetDialogId() const { return IDD_MARGIN_WHITE_LIST; }

void CTabEdit_MarginWhiteList::BindControls() {
    const std::string& table = GetEditContext().m_strTable;
    BindControlToField(IDC_EDITOR_INSTRUMENT, table, "I_SHORTNAME");
    BindControlToField(IDC_MARGIN_MAXSIZE, table, "I_MAXSIZE");
    BindControlToField(IDC_MARGIN_BUY, table, "I_MARGIN_TRADES");
    BindControlToField(IDC_MARGIN_SELL, table, "I_MARGIN_TRADES");
    ApplyControlStates();
}

void CTabEdit_MarginWhiteList::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    ShowRowClient(row, table);
    CMarginInstrumentEditor::FillControlsFromRow(row, table);
}

void CTabEdit_MarginWhiteList::SaveOwnFields(QvDb2::CRow& row, QvDb2::CTable& table) {
    row.TrySetField(table, "I_CLIENT_NAME", CVarType(ClientToSave()));
}

// ---- barred instruments ----

UINT CTabEdit_RejectBlackList::GetDialogId() const { return IDD_REJECT_BLACK_LIST; }

BOOL CTabEdit_RejectBlackList::OnInitDialog(HWND, LPARAM) {
    InitDialogControls();
    return TRUE;
}

void CTabEdit_RejectBlackList::BindControls() {
    BindControlToField(IDC_EDITOR_INSTRUMENT, GetEditContext().m_strTable, "I_SHORTNAME");
    ApplyControlStates();
}

bool CTabEdit_RejectBlackList::OnMarketChanged(const QvModel::CMarket& market) {
    CMarketRowEditor::OnMarketChanged(market);
    // The same rule as in CMarginInstrumentEditor: the combo follows the market the row is saved
    // under, not the one just chosen.
    if (MarketToSave() != market.code) ListRowMarketInstruments();
    return true;
}

void CTabEdit_RejectBlackList::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    // Lets OnOK go on without a current client, since the row brings its own. The flag is not set
    // back, so it holds for as long as the editor object lives.
    m_rowShown = true;
    ShowRowMarket(row, table);
    ShowRowClient(row, table);
    FillInstrumentCombo(MarketToSave(), IDC_EDITOR_INSTRUMENT);
    FieldToControl(GetDlgItem(IDC_EDITOR_INSTRUMENT), row, table, "I_SHORTNAME", nullptr);
}

void CTabEdit_RejectBlackList::OnOK() {
    QvModel::CModel* model = GetModel();
    // A new row needs the model's current client, so without a model, or with the id -1, the user
    // gets a message and SaveRow is not reached. A shown row passes this test even without a
    // model, which is why the model is tested again below.
    if (!m_rowShown && (!model || model->GetCurrentClientId() == -1)) {
        ShowAnswer("Не выбран клиент: запись не отправлена.");
        return;
    }
    const std::string market = MarketToSave();
    const unsigned client = ClientToSave();
    // The combo's text is used twice: as the code that finds the model's record, whose short name
    // goes to I_NAME, and as the value of I_SHORTNAME. Without a text or a model I_NAME is written
    // as an empty string.
    const std::string code = platform::ui::WindowText(GetDlgItem(IDC_EDITOR_INSTRUMENT));
    // The list names an instrument by the short name of the model's record.
    const std::string name =
        model && !code.empty() ? model->GetInstrumentBySecCode(market, code).shortName : "";
    SaveRow([&](QvDb2::CRow& row, QvDb2::CTable& table) {
        row.TrySetField(table, "I_CLIENT_NAME", CVarType(client));
        row.TrySetField(table, "TRADEBOARD", CVarType(market.c_str()));
        row.TrySetField(table, "I_NAME", CVarType(name.c_str()));
        ControlToField(GetDlgItem(IDC_EDITOR_INSTRUMENT), row, table, "I_SHORTNAME", nullptr, false);
    });
}

// ---- leverage steps ----

UINT CTabEdit_MarginValuesContent::GetDialogId() const { return IDD_MARGIN_VALUES_CONTENT; }

BOOL CTabEdit_MarginValuesContent::OnInitDialog(HWND, LPARAM) {
    // As with the margin lists, the entries come before the common set-up, which may need them to
    // show a row.
    FillDictionaryCombo(GetDlgItem(IDC_MARGIN_VALUES_LIST), kLeverageLists, true);
    InitDialogControls();
    return TRUE;
}

void CTabEdit_MarginValuesContent::BindControls() {
    const std::string& table = GetEditContext().m_strTable;
    BindControlToField(IDC_MARGIN_VALUES_LIST, table, "I_MARGIN_VALUES_LIST");
    BindControlToField(IDC_MARGIN_DAYS_FROM, table, "I_DAYS_FROM");
    BindControlToField(IDC_MARGIN_DAYS_TO, table, "I_DAYS_TO");
    BindControlToField(IDC_MARGIN_VALUE, table, "I_MARGIN_VALUE");
    ApplyControlStates();
}

void CTabEdit_MarginValuesContent::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    FieldToControl(GetDlgItem(IDC_MARGIN_VALUES_LIST), row, table, "I_MARGIN_VALUES_LIST", kLeverageLists);
    FieldToControl(GetDlgItem(IDC_MARGIN_DAYS_FROM), row, table, "I_DAYS_FROM", nullptr);
    FieldToControl(GetDlgItem(IDC_MARGIN_DAYS_TO), row, table, "I_DAYS_TO", nullptr);
    FieldToControl(GetDlgItem(IDC_MARGIN_VALUE), row, table, "I_MARGIN_VALUE", nullptr);
}

void CTabEdit_MarginValuesContent::OnOK() {
    SaveRow([this](QvDb2::CRow& row, QvDb2::CTable& table) {
        ControlToField(GetDlgItem(IDC_MARGIN_VALUES_LIST), row, table, "I_MARGIN_VALUES_LIST", kLeverageLists,
                       false);
        // The bounds pass true as the last argument where the list and the leverage pass false: a
        // bound left blank is not written, so a span may stay open at either end.
        ControlToField(GetDlgItem(IDC_MARGIN_DAYS_FROM), row, table, "I_DAYS_FROM", nullptr, true);
        ControlToField(GetDlgItem(IDC_MARGIN_DAYS_TO), row, table, "I_DAYS_TO", nullptr, true);
        ControlToField(GetDlgItem(IDC_MARGIN_VALUE), row, table, "I_MARGIN_VALUE", nullptr, false);
    });
}

// ---- the current margin ----

UINT CTabEdit_MainMargin::GetDialogId() const { return IDD_MAIN_MARGIN; }

BOOL CTabEdit_MainMargin::OnInitDialog(HWND, LPARAM) {
    SetEditorIcon(IDI_MAIN_MARGIN);
    InitDialogControls();
    // Set after InitDialogControls, so that the common set-up cannot replace the catalog's name.
    CaptionByCatalogTable(*this);
    return TRUE;
}

void CTabEdit_MainMargin::BindControls() {
    // The table name comes from the edit context, not from a constant, because one dialog serves
    // several tables with the same fields.
    for (const SEditedField& plain : kMainMarginFields)
        BindControlToField(plain.id, GetEditContext().m_strTable, plain.field);
    ApplyControlStates();
}

void CTabEdit_MainMargin::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    for (const SEditedField& plain : kMainMarginFields)
        FieldToControl(GetDlgItem(plain.id), row, table, plain.field, nullptr);
}

void CTabEdit_MainMargin::OnOK() {
    SaveRow([this](QvDb2::CRow& row, QvDb2::CTable& table) {
        for (const SEditedField& plain : kMainMarginFields)
            ControlToField(GetDlgItem(plain.id), row, table, plain.field, nullptr, false);
    });
}

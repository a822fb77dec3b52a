/*
 * Fills the dialog's lists as a chain and turns the user's choices into a scanner's values. The
 * market determines m_marketCode, from which FillInstruments and FillFields look up the
 * instruments and the table's columns; m_fields maps a field's displayed name to its column index.
 * ShowScanner replays a given scanner through the same chain, market first. OnOK copies the
 * controls into members and ends with IDOK only when its checks pass. GetScanner reads those
 * members, not the controls, so its values are complete only after such an OK.
 */
#include "terminal/clients/ui/ScannerPropertyDlg.h"

#include <cstdio>
#include <cstdlib>
#include <set>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "terminal/app/Model.h"
#include "terminal/foundation/TypedNumber.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/Resource.h"
#include "terminal/res/clients/Resource.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/Table.h"

namespace clients {
namespace {

using namespace res::clients;

constexpr const char* kNoInstruments = "Инструменты отсутствуют";
// OnOK refuses periods above this. Its message and the text it puts in the box spell out 1440, so
// a change of the limit has to be made there too.
constexpr int kMaxPeriod = CMarketScanner::kMaxPeriod;

// The column types a scanner can measure: 32-bit, double, unsigned 32-bit and the 64-bit integers.
bool IsNumeric(LONG type) { return type == 3 || type == 5 || type == 19 || type == 20 || type == 21; }

}  // namespace

CTabEdit_ScanerProperty::CTabEdit_ScanerProperty(SScannerPropertyServices services)
    : Dialog(IDD_SCANNER_PROPERTY), m_services(std::move(services)) {
    res::RegisterAll();
}

// Overwrites just these fields; whatever else the scanner holds stays as the caller had it.
void CTabEdit_ScanerProperty::GetScanner(CMarketScanner& scanner) const {
    scanner.m_MarketCode = m_marketCode;
    scanner.m_MarketName = m_marketName;
    scanner.m_Instrument = m_instrument;
    scanner.m_Field = m_field;
    scanner.m_FieldName = m_fieldName;
    scanner.m_Delta = m_change;
    scanner.m_Period = m_period;
    scanner.m_TableType = m_tableType;
}

// For a combo box the window text is the selected item. Text beyond 259 bytes is cut.
std::string CTabEdit_ScanerProperty::ComboText(int id) const {
    char text[260] = {};
    GetDlgItemText(m_hWnd, id, text, sizeof text);
    return text;
}

BOOL CTabEdit_ScanerProperty::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    // Set before the lists are filled, because FillFields reads this button to choose the table.
    CheckDlgButton(m_hWnd, IDC_SCANNER_QUOTES, BST_CHECKED);
    FillMarkets();
    FillInstruments();
    FillFields();
    // Comes last, since it selects among items the calls above have put in the lists.
    if (m_scanner) ShowScanner();
    return FALSE;
}

void CTabEdit_ScanerProperty::FillMarkets() {
    const HWND list = GetDlgItem(IDC_SCANNER_MARKET);
    SendMessage(list, CB_RESETCONTENT, 0, 0);
    QvModel::CModel* model = m_services.model ? m_services.model() : nullptr;
    QvModel::CMarketMap markets;
    if (model) {
        if (model->IsMarketFilterOn())
            model->GetChosenMarkets(markets);
        else
            model->GetAvailableMarkets(markets);
    }
    for (const auto& [code, market] : markets)
        SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(market.name.c_str()));
    SendMessage(list, CB_SETCURSEL, 0, 0);
    // The code is found through the text the box shows, not through the item's index: a sorting
    // combo box need not keep the map's order. If two markets share a name, the first in the map
    // is taken.
    m_marketName = ComboText(IDC_SCANNER_MARKET);
    for (const auto& [code, market] : markets)
        if (market.name == m_marketName) {
            m_marketCode = market.code;
            break;
        }
}

void CTabEdit_ScanerProperty::MarketChanged() {
    m_marketName = ComboText(IDC_SCANNER_MARKET);
    QvModel::CModel* model = m_services.model ? m_services.model() : nullptr;
    QvModel::CMarketMap markets;
    if (model) {
        if (model->IsMarketFilterOn())
            model->GetChosenMarkets(markets);
        else
            model->GetAvailableMarkets(markets);
    }
    for (const auto& [code, market] : markets)
        if (market.name == m_marketName) {
            m_marketCode = market.code;
            break;
        }
    // Both lists depend on m_marketCode, so they are refilled only after it has been updated.
    FillInstruments();
    FillFields();
}

void CTabEdit_ScanerProperty::FillInstruments() {
    const HWND list = GetDlgItem(IDC_SCANNER_INSTRUMENT);
    // A previous market without instruments may have left these disabled.
    for (const int id : {IDC_SCANNER_INSTRUMENT, IDC_SCANNER_FIELD, IDOK}) EnableWindow(GetDlgItem(id), TRUE);
    QvModel::CModel* model = m_services.model ? m_services.model() : nullptr;
    QvModel::CInstrumentMap instruments;
    if (model) model->GetInstrumentMap(m_marketCode, instruments);
    SendMessage(list, CB_RESETCONTENT, 0, 0);
    // The placeholder is an ordinary list item, so OK is disabled to keep it from being taken as
    // an instrument's name.
    if (instruments.empty()) {
        SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kNoInstruments));
        SendMessage(list, CB_SETCURSEL, 0, 0);
        SendMessage(GetDlgItem(IDC_SCANNER_FIELD), CB_RESETCONTENT, 0, 0);
        m_fields.clear();
        for (const int id : {IDC_SCANNER_INSTRUMENT, IDC_SCANNER_FIELD, IDOK})
            EnableWindow(GetDlgItem(id), FALSE);
        return;
    }
    // Several map entries may carry the same name; the set offers it once, in sorted order.
    std::set<std::string> names;
    for (const auto& [key, instrument] : instruments) names.insert(instrument.name);
    for (const std::string& name : names)
        SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SendMessage(list, CB_SETCURSEL, 0, 0);
}

void CTabEdit_ScanerProperty::FillFields() {
    // The table the scanner reads (12 for trades), so that the column index fits the rows it reads.
    const int kind = IsDlgButtonChecked(m_hWnd, IDC_SCANNER_QUOTES) == BST_CHECKED ? 1 : 12;
    CServerController* server = m_services.server ? m_services.server() : nullptr;
    const std::string name = server ? server->GetMarketTableName(m_marketCode, kind) : std::string();
    QvDb2::CDataSource* source = server ? server->GetDataSource() : nullptr;
    if (name.empty() || !source) return;
    // The data source keeps market tables under their name followed by "*".
    QvDb2::CTable* table = source->GetTable((name + "*").c_str());
    if (!table) table = source->GetTable(name.c_str());
    if (!table) return;
    const HWND list = GetDlgItem(IDC_SCANNER_FIELD);
    SendMessage(list, CB_RESETCONTENT, 0, 0);
    // Cleared together with the list, as OnOK looks up the displayed text in this map.
    m_fields.clear();
    for (int column = 0; column < table->GetColumnCount(); ++column) {
        const QvDb2::CColumn& info = table->GetColumnRef(static_cast<unsigned>(column));
        // Skipped columns still count in the index. If only columns 1 and 3 are numeric, the list
        // has two items, and m_fields holds 1 and 3, not 0 and 1.
        if (!IsNumeric(info.GetProperty(1001).GetLong())) continue;
        const std::string display = info.GetProperty(1002).GetString();
        SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(display.c_str()));
        // emplace keeps the first column when a display name repeats.
        m_fields.emplace(display, column);
    }
    SendMessage(list, CB_SETCURSEL, 0, 0);
}

bool CTabEdit_ScanerProperty::ShowScanner() {
    const bool quotes = m_scanner->m_TableType == 1;
    // Both buttons are set because CheckDlgButton does not clear the other one. This has to
    // precede MarketChanged, whose FillFields picks the table by the quotes button.
    CheckDlgButton(m_hWnd, IDC_SCANNER_QUOTES, quotes ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, IDC_SCANNER_TRADES, quotes ? BST_UNCHECKED : BST_CHECKED);
    const auto select = [this](int id, const std::string& text, const char* missing) {
        // The start index -1 searches the list from its beginning.
        if (SendDlgItemMessage(m_hWnd, id, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                               reinterpret_cast<LPARAM>(text.c_str())) != CB_ERR)
            return true;
        if (m_services.messageBox)
            m_services.messageBox(missing, "Ошибка", MB_OK | MB_ICONERROR);
        else
            ::MessageBox(m_hWnd, missing, "Ошибка", MB_OK | MB_ICONERROR);
        // Ends the dialog as cancelled, so the caller does not take it for an accepted scanner;
        // the false return stops the remaining steps.
        EndDialog(IDCANCEL);
        return false;
    };
    if (!select(IDC_SCANNER_MARKET, m_scanner->m_MarketName, "Рынок не найден!")) return false;
    // Called by hand, because a selection made by a message sends no CBN_SELCHANGE. Without it the
    // instrument and field would be sought in the lists of the first market.
    MarketChanged();
    if (!select(IDC_SCANNER_INSTRUMENT, m_scanner->m_Instrument, "Инструмент не найден!")) return false;
    if (!select(IDC_SCANNER_FIELD, m_scanner->m_FieldName, "Поле не найдено!")) return false;
    char text[64];
    // "%f" writes six decimals: 0.5 appears as 0.500000.
    std::snprintf(text, sizeof text, "%f", m_scanner->m_Delta);
    SetDlgItemText(m_hWnd, IDC_SCANNER_CHANGE, text);
    SetDlgItemText(m_hWnd, IDC_SCANNER_PERIOD, std::to_string(m_scanner->m_Period).c_str());
    return true;
}

BOOL CTabEdit_ScanerProperty::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDOK && code == BN_CLICKED) {
        OnOK();
        return TRUE;
    }
    if (id == IDCANCEL && code == BN_CLICKED) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    if ((id == IDC_SCANNER_QUOTES || id == IDC_SCANNER_TRADES) && code == BN_CLICKED) {
        // Quotes and trades come from different tables, so the columns are read anew; market and
        // instrument stay as chosen.
        FillFields();
        return TRUE;
    }
    if (id == IDC_SCANNER_MARKET && code == CBN_SELCHANGE) {
        MarketChanged();
        return TRUE;
    }
    return Dialog::OnCommand(id, code, control);
}

// Leaves the dialog open with the focus on the rejected control, so the user can correct it and
// press OK again.
void CTabEdit_ScanerProperty::Error(const std::string& text, int focusId) {
    const std::string caption = platform::ui::LoadStringText(40001);
    if (m_services.messageBox)
        m_services.messageBox(text, caption, MB_OK | MB_ICONERROR);
    else
        ::MessageBox(m_hWnd, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
    SetFocus(GetDlgItem(focusId));
}

void CTabEdit_ScanerProperty::OnOK() {
    m_tableType = IsDlgButtonChecked(m_hWnd, IDC_SCANNER_QUOTES) == BST_CHECKED ? 1 : 12;
    m_instrument = ComboText(IDC_SCANNER_INSTRUMENT);
    m_fieldName = ComboText(IDC_SCANNER_FIELD);
    const auto field = m_fields.find(m_fieldName);
    // Without a known column there is nothing to measure, for instance when the field list is
    // empty. The dialog then ends as cancelled, without a message.
    if (field == m_fields.end()) {
        EndDialog(IDCANCEL);
        return;
    }
    m_field = field->second;
    char text[260] = {};
    GetDlgItemText(m_hWnd, IDC_SCANNER_CHANGE, text, sizeof text);
    if (!*text) {
        Error(platform::ui::LoadStringText(IDS_SCANNER_NO_CHANGE), IDC_SCANNER_CHANGE);
        return;
    }
    double change = 0;
    // An empty result means the number was accepted; otherwise it is the text to show. m_change is
    // assigned only after acceptance.
    if (const std::string refusal = ReadTypedField("Изменение", text, change); !refusal.empty()) {
        Error(refusal, IDC_SCANNER_CHANGE);
        return;
    }
    m_change = change;
    GetDlgItemText(m_hWnd, IDC_SCANNER_PERIOD, text, sizeof text);
    if (!*text) {
        Error(platform::ui::LoadStringText(IDS_SCANNER_NO_PERIOD), IDC_SCANNER_PERIOD);
        return;
    }
    // atoi stops at the first character that is not a digit: "15.5" becomes 15, while "abc"
    // becomes 0 and is refused below along with zero and negative numbers.
    m_period = std::atoi(text);
    if (m_period < 1) {
        Error("В поле \"Период\" должно быть целое число.", IDC_SCANNER_PERIOD);
        return;
    }
    if (m_period > kMaxPeriod) {
        // Puts the largest allowed value in the box but does not accept it yet: after typing 2000
        // the user sees 1440 and has to press OK again, which reads the box afresh.
        SetDlgItemText(m_hWnd, IDC_SCANNER_PERIOD, "1440");
        Error("Максимальный период 1440 минут", IDC_SCANNER_PERIOD);
        return;
    }
    EndDialog(IDOK);
}

}  // namespace clients

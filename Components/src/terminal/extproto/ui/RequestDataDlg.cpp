#include "terminal/extproto/ui/RequestDataDlg.h"

#include <cstdio>

#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Time.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/app/Model.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/res/Resource.h"
#include "terminal/res/extproto/Resource.h"
#include "terminal/res/server/Resource.h"
#include "terminal/server/ServerController.h"

namespace {

constexpr char kErrorCaption[] = "Ошибка";
constexpr WPARAM kContextHelpCommand = 0xF180;  // SC_CONTEXTHELP
constexpr UINT kMarketColumn = 40142;
constexpr UINT kInstrumentColumn = 40145;
constexpr UINT kPeriodColumn = 40370;

std::string KindText(int tableType) {
    return platform::ui::LoadStringText(tableType == 1 ? IDS_CATEGORY_QUOTES : IDS_CATEGORY_DEALS);
}

std::string ControlText(HWND control) { return platform::ui::WindowText(control); }

}  // namespace

// ---- the list ----

CRequestDataDlg::CRequestDataDlg(SRequestDataServices services)
    : CFormDialog(IDD_REQUEST_DATA), m_services(std::move(services)) {
    res::RegisterAll();
}

BOOL CRequestDataDlg::OnInitDialog(HWND, LPARAM) {
    m_list = GetDlgItem(IDC_REQUEST_LIST);
    SendMessage(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    const struct {
        UINT text;
        int width;
    } columns[] = {
        {kMarketColumn, 120}, {kInstrumentColumn, 80}, {kPeriodColumn, 180}, {IDS_REQUEST_KIND_COLUMN, 80}};
    for (int c = 0; c < 4; ++c) {
        std::string title = platform::ui::LoadStringText(columns[c].text);
        LVCOLUMN column{
            LVCF_TEXT | LVCF_WIDTH | LVCF_FMT, LVCFMT_LEFT, columns[c].width, title.data(), 0, 0, 0, 0};
        SendMessage(m_list, LVM_INSERTCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    }
    FillList();
    platform::ui::CenterWindow(m_hWnd);
    return TRUE;
}

// One row per stored request in key order, its key as the row's data; a market or an instrument the
// model does not know leaves its cell empty and the row in its place.
void CRequestDataDlg::FillList() {
    SendMessage(m_list, LVM_DELETEALLITEMS, 0, 0);
    if (!m_services.settings) return;
    int row = 0;
    for (const auto& [key, request] : m_services.settings->m_requestData) {
        std::string cells[4];
        if (m_services.model) {
            cells[0] = m_services.model->GetMarket(request.marketcode).name;
            cells[1] =
                m_services.model->GetInstrumentBySecCode(request.marketcode, request.seccode).shortName;
        }
        cells[2] = PeriodText(request);
        cells[3] = KindText(request.tabtype);
        LVITEM item{LVIF_TEXT | LVIF_PARAM, row, 0, 0, 0, cells[0].data(), 0, 0, key, 0};
        SendMessage(m_list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        for (int c = 1; c < 4; ++c) {
            LVITEM cell{LVIF_TEXT, row, c, 0, 0, cells[c].data(), 0, 0, 0, 0};
            SendMessage(m_list, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&cell));
        }
        ++row;
    }
}

int CRequestDataDlg::SelectedKey() const {
    const auto row = SendMessage(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
    if (row < 0) return -1;
    LVITEM item{};
    item.mask = LVIF_PARAM;
    item.iItem = static_cast<int>(row);
    SendMessage(m_list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
    return static_cast<int>(item.lParam);
}

void CRequestDataDlg::Edit(int key) {
    CRequestDataAddDlg dialog(m_services, key);
    dialog.DoModal(m_hWnd);
    FillList();
}

BOOL CRequestDataDlg::OnCommand(WORD id, WORD code, HWND control) {
    switch (id) {
        case IDC_REQUEST_NEW:
            if (code == BN_CLICKED) Edit(-1);
            return TRUE;
        case IDC_REQUEST_CHANGE:
            if (code == BN_CLICKED && SelectedKey() >= 0) Edit(SelectedKey());
            return TRUE;
        case IDC_REQUEST_DELETE:
            if (code == BN_CLICKED && SelectedKey() >= 0 && m_services.settings) {
                m_services.settings->m_requestData.erase(SelectedKey());
                FillList();
            }
            return TRUE;
        case IDC_REQUEST_EXPORT:
            if (code == BN_CLICKED) {
                HMENU menu = ::CreatePopupMenu();
                ::AppendMenu(menu, MF_STRING, IDC_REQUEST_EXPORT_FILE, "в файл...");
                POINT at{};
                ::GetCursorPos(&at);
                ::TrackPopupMenu(menu, TPM_LEFTALIGN, at.x, at.y, 0, m_hWnd, nullptr);
                ::DestroyMenu(menu);
            }
            return TRUE;
        case IDC_REQUEST_EXPORT_FILE:
            OnExportToFile();
            return TRUE;
        case IDC_REQUEST_CHART:
            if (code == BN_CLICKED && SelectedKey() >= 0 && m_services.openChart)
                m_services.openChart(SelectedKey());
            return TRUE;
        case IDC_REQUEST_CLOSE:
            if (code == BN_CLICKED) EndDialog(IDC_REQUEST_CLOSE);
            return TRUE;
        default:
            return CFormDialog::OnCommand(id, code, control);
    }
}

BOOL CRequestDataDlg::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           LRESULT& result) {
    if (message == WM_HELP || (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == kContextHelpCommand)) {
        if (m_services.openManual) m_services.openManual(kHelpTopic);
        result = TRUE;
        return TRUE;
    }
    return CFormDialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

void CRequestDataDlg::OnExportToFile() {
    std::string path;
    const bool chosen = m_services.chooseFile ? m_services.chooseFile(m_hWnd, path)
                                              : ChooseSaveFile(m_hWnd, {{"Текстовый файл (*.csv)", "*.csv"}},
                                                               path, "csv", "Экспорт");
    const int key = SelectedKey();
    if (!chosen || key < 0 || !m_services.exportToFile) return;
    m_services.exportToFile(path, key);
}

// ---- one request ----

CRequestDataAddDlg::CRequestDataAddDlg(SRequestDataServices services, int key)
    : CFormDialog(IDD_REQUEST_DATA_ADD), m_services(std::move(services)), m_key(key) {
    res::RegisterAll();
}

bool CRequestDataAddDlg::Checked(int id) const { return IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }

void CRequestDataAddDlg::Enable(int id, bool on) { ::EnableWindow(GetDlgItem(id), on ? TRUE : FALSE); }

std::string CRequestDataAddDlg::MarketCode() const {
    const std::string text = m_markets.GetSelectedText();
    return m_services.server && !text.empty() ? m_services.server->GetMarketCodeByText(text) : std::string();
}

BOOL CRequestDataAddDlg::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    m_markets.SubclassWindow(GetDlgItem(IDC_REQUEST_MARKET));
    m_markets.CreateTree();
    m_markets.FillMarkets();
    // The time of day is kept for stored requests that have one; the dialog does not show it.
    for (int id :
         {IDC_REQUEST_TIME_GROUP, IDC_REQUEST_SPECIFY_TIME, IDC_REQUEST_TIME_FROM, IDC_REQUEST_TIME_TO})
        ::ShowWindow(GetDlgItem(id), SW_HIDE);
    OnMarketChanged();
    OnOpenDate();
    OnSpecifyTime();
    const HWND kind = GetDlgItem(IDC_REQUEST_KIND);
    for (int type : {1, 2})
        SendMessage(kind, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(KindText(type).c_str()));
    SendMessage(kind, CB_SETCURSEL, 0, 0);
    const auto stored = m_services.settings ? m_services.settings->m_requestData.find(m_key)
                                            : std::map<int, SRequestDataItem>::iterator();
    if (!m_services.settings || stored == m_services.settings->m_requestData.end()) {
        m_key = -1;
        CheckDlgButton(m_hWnd, IDC_REQUEST_OPEN_DATE, BST_CHECKED);
        OnOpenDate();
        return TRUE;
    }
    const SRequestDataItem& request = stored->second;
    if (m_services.model)
        m_markets.SelectMarket(m_services.model->GetMarket(request.marketcode).name.c_str());
    OnMarketChanged();
    SendMessage(kind, CB_SETCURSEL, request.tabtype == 1 ? 0 : 1, 0);
    const bool withTime = request.datefrom.size() > 10;
    CheckDlgButton(m_hWnd, IDC_REQUEST_SPECIFY_TIME, withTime ? BST_CHECKED : BST_UNCHECKED);
    OnSpecifyTime();
    SetPickers(request.datefrom, IDC_REQUEST_DATE_FROM, withTime ? IDC_REQUEST_TIME_FROM : 0);
    if (!request.dateto.empty())
        SetPickers(request.dateto, IDC_REQUEST_DATE_TO, withTime ? IDC_REQUEST_TIME_TO : 0);
    CheckDlgButton(m_hWnd, IDC_REQUEST_OPEN_DATE, request.dateto.empty() ? BST_CHECKED : BST_UNCHECKED);
    OnOpenDate();
    return TRUE;
}

BOOL CRequestDataAddDlg::OnCommand(WORD id, WORD code, HWND control) {
    switch (id) {
        case IDC_REQUEST_OPEN_DATE:
            if (code == BN_CLICKED) OnOpenDate();
            return TRUE;
        case IDC_REQUEST_SPECIFY_TIME:
            if (code == BN_CLICKED) OnSpecifyTime();
            return TRUE;
        case IDC_REQUEST_MARKET:
            if (code == CBN_SELCHANGE) OnMarketChanged();
            return TRUE;
        default:
            return CFormDialog::OnCommand(id, code, control);
    }
}

void CRequestDataAddDlg::OnOpenDate() {
    const bool open = Checked(IDC_REQUEST_OPEN_DATE);
    Enable(IDC_REQUEST_DATE_TO, !open);
    Enable(IDC_REQUEST_TIME_TO, !open && Checked(IDC_REQUEST_SPECIFY_TIME));
}

void CRequestDataAddDlg::OnSpecifyTime() {
    const bool time = Checked(IDC_REQUEST_SPECIFY_TIME);
    Enable(IDC_REQUEST_TIME_FROM, time);
    Enable(IDC_REQUEST_TIME_TO, time && !Checked(IDC_REQUEST_OPEN_DATE));
}

void CRequestDataAddDlg::OnMarketChanged() {
    const HWND instruments = GetDlgItem(IDC_REQUEST_INSTRUMENT);
    SendMessage(instruments, WM_SETREDRAW, FALSE, 0);
    SendMessage(instruments, CB_RESETCONTENT, 0, 0);
    const std::string market = MarketCode();
    QvModel::CInstrumentMap map;
    if (m_services.model && !market.empty()) m_services.model->LoadInstruments(market, map);
    for (const auto& [name, instrument] : map)
        SendMessage(instruments, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SendMessage(instruments, WM_SETREDRAW, TRUE, 0);
    SendMessage(instruments, CB_SETCURSEL, 0, 0);
    if (m_key >= 0 && m_services.settings && m_services.model) {
        const auto stored = m_services.settings->m_requestData.find(m_key);
        if (stored != m_services.settings->m_requestData.end()) {
            const std::string name =
                m_services.model->GetInstrumentBySecCode(market, stored->second.seccode).shortName;
            SendMessage(instruments, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(name.c_str()));
        }
    }
    ::InvalidateRect(instruments, nullptr, TRUE);
}

std::string CRequestDataAddDlg::PickerText(int date, int time) const {
    SYSTEMTIME day{}, clock{};
    SendMessage(GetDlgItem(date), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&day));
    char text[64];
    if (!time) {
        std::snprintf(text, sizeof text, "%02d.%02d.%04d", day.wDay, day.wMonth, day.wYear);
        return text;
    }
    SendMessage(GetDlgItem(time), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&clock));
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", day.wDay, day.wMonth, day.wYear,
                  clock.wHour, clock.wMinute, clock.wSecond);
    return text;
}

void CRequestDataAddDlg::SetPickers(const std::string& text, int date, int time) {
    int d = 0, m = 0, y = 0, hh = 0, mm = 0, ss = 0;
    const int read = std::sscanf(text.c_str(), "%d.%d.%d %d:%d:%d", &d, &m, &y, &hh, &mm, &ss);
    if (read < 3) return;
    SYSTEMTIME value{};
    ::GetLocalTime(&value);
    value.wDay = static_cast<WORD>(d);
    value.wMonth = static_cast<WORD>(m);
    value.wYear = static_cast<WORD>(y);
    SendMessage(GetDlgItem(date), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
    if (!time) return;
    value.wHour = static_cast<WORD>(hh);
    value.wMinute = static_cast<WORD>(mm);
    value.wSecond = static_cast<WORD>(ss);
    SendMessage(GetDlgItem(time), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
}

void CRequestDataAddDlg::OnOK() {
    if (!m_services.settings) return;
    const std::string market = MarketCode();
    const std::string instrument = ControlText(GetDlgItem(IDC_REQUEST_INSTRUMENT));
    SRequestDataItem request;
    request.marketcode = market;
    if (m_services.model && !market.empty())
        request.seccode = m_services.model->GetInstrument(market, instrument).name;
    request.tabtype = ControlText(GetDlgItem(IDC_REQUEST_KIND)) == KindText(1) ? 1 : 2;
    const bool time = Checked(IDC_REQUEST_SPECIFY_TIME);
    request.datefrom = PickerText(IDC_REQUEST_DATE_FROM, time ? IDC_REQUEST_TIME_FROM : 0);
    if (!Checked(IDC_REQUEST_OPEN_DATE))
        request.dateto = PickerText(IDC_REQUEST_DATE_TO, time ? IDC_REQUEST_TIME_TO : 0);
    // dd.mm.yyyy[ hh:mm:ss] as yyyymmdd[hhmmss], which compares in time order.
    const auto order = [](const std::string& text) {
        return text.substr(6, 4) + text.substr(3, 2) + text.substr(0, 2) +
               (text.size() > 10 ? text.substr(11) : "");
    };
    const char* refusal = nullptr;
    if (market.empty())
        refusal = "Не выбран рынок.";
    else if (request.seccode.empty())
        refusal = "Не выбран инструмент.";
    else if (!request.dateto.empty() && order(request.dateto) < order(request.datefrom))
        refusal = "Конец периода раньше его начала.";
    if (refusal) {
        ::MessageBox(m_hWnd, refusal, kErrorCaption, MB_OK | MB_ICONERROR);
        return;
    }
    std::map<int, SRequestDataItem> requests = m_services.settings->m_requestData;
    int key = m_key;
    if (key < 0) {
        key = 0;
        while (requests.count(key)) ++key;
    }
    requests[key] = request;
    m_services.settings->m_requestData = std::move(requests);
    if (m_services.saveSettings)
        m_services.saveSettings();
    else
        m_services.settings->Save();
    EndDialog(IDOK);
}

/*
 * Shows a spreadsheet export record in a dialog and copies the controls back into it on OK. The
 * constructor keeps a reference to the caller's record, which must therefore outlive the dialog.
 * OnInitDialog fills the controls; OnOK runs the texts through CheckInput, converts the numbers
 * with ReadNumber and closes only when both pass. The static helpers take a window handle, so
 * another dialog with the same control ids can use them without an instance of this class.
 */
#include "terminal/export/ui/ComExcelExportSettingsDlg.h"

#include <cstdlib>

#include "platform/kernel/File.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "terminal/res/Resource.h"
#include "terminal/res/export/Resource.h"

namespace {

constexpr char kErrorCaption[] = "Ошибка";
constexpr char kNoWorkbook[] = "Не выбрана книга для экспорта данных";
constexpr char kZeroStart[] = "Номер начальной строки и столбца не могут быть равны нулю";
constexpr char kNoSheet[] = "Не введено имя листа";
constexpr char kBrowseTitle[] = "Выбор файла для Online - экспорта";
constexpr char kNoSuchFile[] = "Заданного Вами файла не существует.";
constexpr char kAttention[] = "Внимание";
constexpr WPARAM kContextHelpCommand = 0xF180;  // SC_CONTEXTHELP

// The leading decimal number of the text, as the C library reads one; 0 when it does not start with one.
long LeadingNumber(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

}  // namespace

CComExcelExportSettingsDlg::CComExcelExportSettingsDlg(SExcelExportSettings& settings)
    : CFormDialog(IDD_EXCEL_EXPORT_SETTINGS), m_settings(settings) {
    res::RegisterAll();
}

std::string CComExcelExportSettingsDlg::CheckInput(const std::string& workbook, const std::string& row,
                                                   const std::string& column, const std::string& sheet) {
    if (workbook.empty()) return kNoWorkbook;
    // Only the leading digits count here: "abc" and an empty field read as 0 and are refused,
    // while "12x" reads as 12 and passes, to be refused later by ReadNumber for the trailing x.
    if (LeadingNumber(column) == 0 || LeadingNumber(row) == 0) return kZeroStart;
    if (sheet.empty()) return kNoSheet;
    return {};
}

BOOL CComExcelExportSettingsDlg::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    // The button states are 0 unchecked, 1 checked and 2 indeterminate; a stored value outside
    // them, such as 7, is shown as unchecked.
    const auto check = [](int state) { return static_cast<UINT>(state >= 0 && state <= 2 ? state : 0); };
    CheckDlgButton(m_hWnd, IDC_EXPORT_ON, check(m_settings.exportOn));
    SetDlgItemText(m_hWnd, IDC_EXPORT_WORKBOOK, m_settings.workbook.c_str());
    SetDlgItemText(m_hWnd, IDC_EXPORT_SHEET, m_settings.sheet.c_str());
    SetDlgItemText(m_hWnd, IDC_EXPORT_ROW, std::to_string(m_settings.startRow).c_str());
    SetDlgItemText(m_hWnd, IDC_EXPORT_COLUMN, std::to_string(m_settings.startColumn).c_str());
    CheckDlgButton(m_hWnd, IDC_EXPORT_TITLES, check(m_settings.columnTitles));
    return TRUE;
}

BOOL CComExcelExportSettingsDlg::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                      LRESULT& result) {
    // The system uses the low four bits of a WM_SYSCOMMAND code itself, so they are masked off:
    // 0xF182 matches 0xF180. The request counts as handled even when no manual callback is set.
    if (message == WM_HELP || (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == kContextHelpCommand)) {
        if (m_openManual) m_openManual(kHelpTopic);
        result = TRUE;
        return TRUE;
    }
    return CFormDialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

BOOL CComExcelExportSettingsDlg::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDC_EXPORT_BROWSE && code == BN_CLICKED) {
        OnBrowse();
        return TRUE;
    }
    return CFormDialog::OnCommand(id, code, control);
}

void CComExcelExportSettingsDlg::OnBrowse() { BrowseWorkbook(m_hWnd); }

void CComExcelExportSettingsDlg::BrowseWorkbook(HWND dialog) {
    std::string path;
    // A cancelled choice leaves the workbook field as it was.
    if (!ChooseOpenFile(GetActiveWindow(), {{"Книги MS Excel (*.xls, *.xlsx)", "*.xls;*.xlsx"}}, path,
                        kBrowseTitle))
        return;
    TakeChosenWorkbook(dialog, path);
}

void CComExcelExportSettingsDlg::TakeChosenWorkbook(const std::string& path) {
    TakeChosenWorkbook(m_hWnd, path);
}

void CComExcelExportSettingsDlg::TakeChosenWorkbook(HWND dialog, const std::string& path) {
    const DWORD attributes = GetFileAttributes(path.c_str());
    // A folder has valid attributes, so it needs its own test to be refused like a missing file.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ::MessageBox(dialog, kNoSuchFile, kAttention, MB_OK | MB_ICONINFORMATION);
        SetDlgItemText(dialog, IDC_EXPORT_WORKBOOK, "");
        return;
    }
    // Either slash may end the folder part: "data/book.xlsx" gives "book.xlsx", and a path without
    // a slash is taken whole.
    const std::size_t slash = path.find_last_of("/\\");
    SetDlgItemText(dialog, IDC_EXPORT_WORKBOOK,
                   (slash == std::string::npos ? path : path.substr(slash + 1)).c_str());
}

bool CComExcelExportSettingsDlg::ReadNumber(int id, int& value) { return ReadNumber(m_hWnd, id, value); }

bool CComExcelExportSettingsDlg::ReadNumber(HWND dialog, int id, int& value) {
    const std::string text = platform::ui::WindowText(::GetDlgItem(dialog, id));
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    // A character left at end means the field is not a pure number, as in "12x". Empty text needs
    // its own test, because end then points at the terminator and looks like a full conversion. On
    // refusal value is not touched.
    if (text.empty() || *end) {
        MessageBeep(0);
        SetFocus(::GetDlgItem(dialog, id));
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

void CComExcelExportSettingsDlg::OnOK() {
    const std::string refusal = CheckInput(ItemText(IDC_EXPORT_WORKBOOK), ItemText(IDC_EXPORT_ROW),
                                           ItemText(IDC_EXPORT_COLUMN), ItemText(IDC_EXPORT_SHEET));
    // The check runs before the first write, so a refusal here leaves the record unchanged and the
    // dialog open.
    if (!refusal.empty()) {
        ::MessageBox(m_hWnd, refusal.c_str(), kErrorCaption, MB_OK | MB_ICONERROR);
        return;
    }
    m_settings.exportOn = static_cast<int>(IsDlgButtonChecked(m_hWnd, IDC_EXPORT_ON));
    m_settings.workbook = ItemText(IDC_EXPORT_WORKBOOK);
    m_settings.sheet = ItemText(IDC_EXPORT_SHEET);
    // The || stops at the first bad field, so when both are bad there is one beep and the focus
    // stays on the row.
    if (!ReadNumber(IDC_EXPORT_ROW, m_settings.startRow) ||
        !ReadNumber(IDC_EXPORT_COLUMN, m_settings.startColumn))
        return;
    m_settings.columnTitles = static_cast<int>(IsDlgButtonChecked(m_hWnd, IDC_EXPORT_TITLES));
    EndDialog(IDOK);
}

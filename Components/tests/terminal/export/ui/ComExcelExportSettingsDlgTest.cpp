// Dialog 343 offscreen: what OK refuses, in the order it checks, and what it stores.
#include "terminal/export/ui/ComExcelExportSettingsDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <fstream>

#include "common/TempDir.h"
#include "platform/ui/Messages.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/dialogs/Dialog.h"
#include "terminal/res/export/Resource.h"

namespace {

// Tests the export settings dialog from two sides. The input check is called directly with a table
// of field texts. The dialog itself runs modally while a timer plays the user. DoModal blocks, so
// each script is queued before it and runs inside its message loop, copying what it sees into
// locals that are compared after the dialog has closed. The settings object given at construction
// is where OK writes its result and what Cancel must leave alone.
TEST(ComExcelExportSettingsDlg, OkChecksTheWorkbookFirstTheStartThenTheSheet) {
    const struct {
        const char* workbook;
        const char* row;
        const char* column;
        const char* sheet;
        const char* refusal;
    } cases[] = {
        {"", "0", "0", "", "Не выбрана книга для экспорта данных"},
        {"quotes", "0", "1", "", "Номер начальной строки и столбца не могут быть равны нулю"},
        {"quotes", "1", "x", "TQBR", "Номер начальной строки и столбца не могут быть равны нулю"},
        {"quotes", "1", "2", "", "Не введено имя листа"},
        {"quotes", "3", "2", "TQBR", ""},
        {"quotes", "-1", "2", "TQBR", ""},
    };
    // Rows break several rules at once to prove the order: the first also has a zero row and no
    // sheet, yet only the workbook is reported. The text "x" is refused like a zero, while "-1"
    // passes, because only zero is refused. An empty refusal means the input is accepted.
    for (const auto& c : cases)
        EXPECT_EQ(CComExcelExportSettingsDlg::CheckInput(c.workbook, c.row, c.column, c.sheet), c.refusal)
            << c.workbook << "|" << c.row << "|" << c.column << "|" << c.sheet;
}

TEST(ComExcelExportSettingsDlg, OkStoresTheSixFieldsAndTheChosenFileGivesItsNameOnly) {
    testing_support::TempDir folder;
    const std::filesystem::path file = folder.path() / "quotes.xlsx";
    std::ofstream(file) << "x";
    SExcelExportSettings settings;
    CComExcelExportSettingsDlg dialog(settings);
    int manual = 0;
    dialog.SetManual([&](int topic) { manual = topic; });
    std::string shownRow, chosen;
    QTimer::singleShot(100, [&] {
        const HWND window = dialog.m_hWnd;
        char text[64];
        GetDlgItemText(window, IDC_EXPORT_ROW, text, sizeof text);
        shownRow = text;
        // The full path goes in here, and the field is read back at once to catch the bare file
        // name.
        dialog.TakeChosenWorkbook(file.string());
        GetDlgItemText(window, IDC_EXPORT_WORKBOOK, text, sizeof text);
        chosen = text;
        SendMessage(window, WM_HELP, 0, 0);
        CheckDlgButton(window, IDC_EXPORT_ON, 1);
        SetDlgItemText(window, IDC_EXPORT_SHEET, "TQBR");
        SetDlgItemText(window, IDC_EXPORT_ROW, "4");
        SetDlgItemText(window, IDC_EXPORT_COLUMN, "2");
        CheckDlgButton(window, IDC_EXPORT_TITLES, 1);
        // OK comes last, since it ends the dialog and takes whatever the fields hold at that
        // moment.
        SendMessage(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    EXPECT_EQ(shownRow, "1") << "a new export starts at row 1";
    EXPECT_EQ(manual, 10009) << "the help opens the export's topic";
    EXPECT_EQ(chosen, "quotes.xlsx");
    EXPECT_EQ(settings.exportOn, 1);
    EXPECT_EQ(settings.workbook, "quotes.xlsx");
    EXPECT_EQ(settings.sheet, "TQBR");
    EXPECT_EQ(settings.startRow, 4);
    EXPECT_EQ(settings.startColumn, 2);
    EXPECT_EQ(settings.columnTitles, 1);

    // A copy of the stored result, so the second dialog opens on "TQBR" and the edit to "Other"
    // has something to lose.
    SExcelExportSettings kept = settings;
    CComExcelExportSettingsDlg again(kept);
    QTimer::singleShot(100, [&] {
        SetDlgItemText(again.m_hWnd, IDC_EXPORT_SHEET, "Other");
        SendMessage(again.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(again.DoModal(nullptr), IDCANCEL);
    EXPECT_EQ(kept.sheet, "TQBR") << "Cancel keeps the fields";
}

}  // namespace

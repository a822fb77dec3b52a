// Dialog 601 offscreen over a manager of the test's own: what it shows, how ">>" and "<<" change the
// exported instruments, and what OK hands the manager.
#include "terminal/export/ui/ComKVPExcelExportSettingsDlg.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <filesystem>

#include "common/TempDir.h"
#include "platform/ui/Messages.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/dialogs/Dialog.h"
#include "terminal/res/export/Resource.h"

namespace {

using Markets = std::map<std::string, std::vector<std::string>>;

// One modal run covers the whole life of a choice. The manager is given settings, the dialog takes
// its start from them, the timer's script edits the choice, and OK hands the result back to the
// manager. Snapshots of the markets are taken between the steps because the dialog is gone once
// DoModal returns.
TEST(ComKVPExcelExportSettingsDlg, AddsEachInstrumentOnceAMarketDropsEmptiedMarketsAndRestartsTheManager) {
    testing_support::TempDir folder;
    COrderBookExcelExportManager manager(nullptr, SKvpExportServices(), (folder.path() / "kvp.xml").string());
    SKvpExportSettings settings;
    settings.workbook = "books";
    settings.sheet = "TQBR";
    settings.rowLineSpacing = 2;
    // "GONE" is not among the available markets, and the name lookup returns an empty string for
    // it. It must still be kept and be selectable on the exported side.
    settings.markets = {{"TQBR", {"SBER"}}, {"GONE", {"X"}}};
    manager.SetSettings(settings);
    const std::vector<SKvpMarketItem> available = {{"SMAL", "Малые", {"SBER"}},
                                                   {"TQBR", "Т+ Акции", {"GAZP", "SBER"}}};
    CComKVPExcelExportSettingsDlg dialog(&manager, available, [](const std::string& code) {
        return code == "TQBR" ? std::string("Т+ Акции") : std::string();
    });
    std::string spacing;
    Markets afterAdd, afterRemove;
    QTimer::singleShot(100, [&] {
        const HWND window = dialog.m_hWnd;
        char text[64];
        GetDlgItemText(window, IDC_KVP_SPACING, text, sizeof text);
        spacing = text;
        dialog.OnAdd();  // nothing selected
        dialog.SelectAvailable("TQBR", "SBER");
        dialog.OnAdd();  // already there
        dialog.SelectAvailable("SMAL", "SBER");
        dialog.OnAdd();  // the same name on another market is another instrument
        // An empty instrument selects the market itself. SBER is exported already, so this adds
        // just GAZP and "TQBR" ends as GAZP, SBER.
        dialog.SelectAvailable("TQBR", "");
        dialog.OnAdd();  // the rest of the market
        SKvpExportSettings shown;
        // Store writes the current choice into a local settings object, so the steps can be looked
        // at before OK passes anything to the manager.
        dialog.GetChoice().Store(shown);
        afterAdd = shown.markets;
        // The only instrument of a market takes its market with it.
        dialog.SelectExported("GONE", "X");
        SendMessage(window, WM_COMMAND, MAKEWPARAM(IDC_KVP_REMOVE, BN_CLICKED), 0);
        dialog.GetChoice().Store(shown);
        afterRemove = shown.markets;
        CheckDlgButton(window, IDC_KVP_EXPORT_ON, 1);
        SetDlgItemText(window, IDC_EXPORT_ROW, "3");
        SendMessage(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    EXPECT_EQ(spacing, "2");
    EXPECT_EQ(afterAdd, (Markets{{"GONE", {"X"}}, {"SMAL", {"SBER"}}, {"TQBR", {"GAZP", "SBER"}}}));
    EXPECT_EQ(afterRemove, (Markets{{"SMAL", {"SBER"}}, {"TQBR", {"GAZP", "SBER"}}}));
    const SKvpExportSettings stored = manager.GetSettings();
    EXPECT_EQ(stored.markets, afterRemove);
    EXPECT_EQ(stored.exportOn, 1);
    EXPECT_EQ(stored.startRow, 3);
    EXPECT_EQ(stored.workbook, "books");
    EXPECT_TRUE(manager.IsRunning()) << "OK starts the export that is switched on";
    // OK left the export running, so it is stopped before the manager and the temporary folder go
    // out of scope.
    manager.Stop();
}

}  // namespace

// Dialog 351 offscreen over settings of the test: what "Добавить", "Удалить" and a double click do
// to the exported instruments and the symbols asked for them, what OK stores, and the instruments
// file it writes (compared with cmp against the bytes printf writes).
#include "terminal/export/ui/SettingsExportTADlg.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/ui/Messages.h"
#include "platform/ui/controls/Button.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/res/export/Resource.h"

namespace {

using Exported = std::vector<std::string>;  // "market symbol name items", in tree order

// Flattens the tree into one line per instrument, keeping the order of markets and instruments, so
// a comparison checks the order as well as the contents.
Exported Describe(const CExportTAChoice& choice) {
    Exported out;
    for (const SExportTAMarket& market : choice.GetExported())
        for (const SExportTAInstrument& i : market.instruments)
            out.push_back(market.code + " " + i.symbol + " " + i.secName + " " + std::to_string(i.items));
    return out;
}

// One question put to the user: the symbol offered, the items value at that moment, and the
// symbols already taken. The list is copied, since the dialog's own changes as the test goes on.
struct SAsked {
    std::string initial;
    int items;
    std::vector<std::string> used;
};

// Holds all the dialog works with: settings holding two exported instruments, a catalogue of two
// markets, and callbacks that record instead of asking, saving or logging. The callbacks capture
// this and the services point at the settings, so the bench must not be moved and has to outlive
// the dialog.
struct SDialogBench {
    SDialogBench() {
        // This pair of pauses is what the dialog shows as the fast export; the first test relies
        // on the box being ticked at the start.
        settings.m_exportTA.Delay = 1000;
        settings.m_exportTA.Packet = 2000;
        settings.m_exportTA.BidAsk = 1;
        settings.m_exportTA.ExportHistory = 0;
        // The key is the exported symbol, and the value repeats it after the market and the
        // instrument. "OLD" therefore stands for LKOH on TQBR.
        settings.m_exportTA.symbols["OLD"] = {"TQBR", "LKOH", "OLD", 0};
        settings.m_exportTA.symbols["ONLY"] = {"PSFU", "RIZ5", "ONLY", 1};
        services.settings = &settings;
        services.available = {{"TQBR", "Акции", {{"SBER", "", 0}, {"GAZP", "", 0}, {"LKOH", "", 0}}},
                              {"PSFU", "Фьючерсы", {{"RIZ5", "", 0}}}};
        services.marketName = [](const std::string& code) {
            return code == "TQBR" ? std::string("Акции") : std::string("Фьючерсы");
        };
        services.askSymbol = [this](const std::string& initial, int& items,
                                    const std::vector<std::string>& used, std::string& symbol) {
            // Recorded before the answer is looked up, so cancelled questions count too. With no
            // answers left the question is cancelled, which keeps an unexpected one from blocking
            // the test.
            asked.push_back({initial, items, used});
            if (answers.empty()) return false;
            symbol = answers.front().first;
            items = answers.front().second;
            answers.erase(answers.begin());
            return !symbol.empty();
        };
        services.saveSettings = [this] { ++saves; };
        services.log = [this](int kind, const std::string& text) {
            events.push_back(std::to_string(kind) + " " + text);
        };
        services.programFolder = folder.folder();
    }
    testing_support::TempDir folder;
    CSettings settings;
    SExportTADialogServices services;
    std::vector<SAsked> asked;
    std::vector<std::pair<std::string, int>> answers;  // an empty symbol cancels
    int saves = 0;
    std::vector<std::string> events;
};

TEST(SettingsExportTADlg, ChoosesInstrumentsWithTheirSymbolsAndStoresThemWithTheInstrumentsFile) {
    SDialogBench bench;
    CSettingsExportTADlg dialog(bench.services);
    Exported afterAdd, afterSecondAdd, afterRemove, afterEdit;
    bool fastShown = false, historyShown = true;
    QTimer::singleShot(100, [&] {
        const HWND window = dialog.m_hWnd;
        fastShown = IsDlgButtonChecked(window, IDC_TA_FAST) == BST_CHECKED;
        historyShown = IsDlgButtonChecked(window, IDC_TA_HISTORY) == BST_CHECKED;
        // A market item adds nothing; the two instruments are asked for in the order of the selection
        // (the tree's), and a cancel ends the adding.
        bench.answers = {{"GAZ", 1}, {"", 0}};
        dialog.SelectAvailable({"TQBR", ""});
        dialog.SelectAvailable({"TQBR", "SBER"});
        dialog.SelectAvailable({"TQBR", "GAZP"});
        // GAZP is asked for before SBER although SBER was selected first. GAZP takes the answer
        // "GAZ" and SBER gets the empty one, which cancels. RIZ5 is exported already as "ONLY".
        dialog.SelectAvailable({"PSFU", "RIZ5"});
        SendMessage(window, WM_COMMAND, MAKEWPARAM(IDC_TA_ADD, BN_CLICKED), 0);
        afterAdd = Describe(dialog.GetChoice());
        // An instrument exported under its market already is skipped without a question.
        bench.answers = {{"SBERX", 0}};
        dialog.SelectAvailable({"TQBR", "LKOH"});
        dialog.SelectAvailable({"TQBR", "SBER"});
        // LKOH is exported as "OLD", so the single answer goes to SBER.
        dialog.OnAdd();
        afterSecondAdd = Describe(dialog.GetChoice());
        // The only instrument of a market takes it with it.
        dialog.SelectExported({"PSFU", "ONLY"});
        SendMessage(window, WM_COMMAND, MAKEWPARAM(IDC_TA_REMOVE, BN_CLICKED), 0);
        afterRemove = Describe(dialog.GetChoice());
        bench.answers = {{"LUK", 1}};
        dialog.SelectExported({"TQBR", "OLD"});
        // Replaces the symbol and the items value of LKOH while the instrument stays where it is:
        // "OLD" with 0 becomes "LUK" with 1.
        dialog.OnEditSymbol();
        afterEdit = Describe(dialog.GetChoice());
        // Clicked twice, the fast export is clicked: unticked, its pauses are the normal ones.
        SendMessage(window, WM_COMMAND, MAKEWPARAM(IDC_TA_FAST, BN_CLICKED), 0);
        SendMessage(window, WM_COMMAND, MAKEWPARAM(IDC_TA_FAST, BN_CLICKED), 0);
        // Sets the state that OK will read. The notifications above tell the dialog the box was
        // used, and this decides which pauses that gives.
        CheckDlgButton(window, IDC_TA_FAST, BST_UNCHECKED);
        CheckDlgButton(window, IDC_TA_HISTORY, BST_CHECKED);
        SendMessage(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    EXPECT_TRUE(fastShown);
    EXPECT_FALSE(historyShown);
    // TQBR comes ahead of PSFU, so the markets are not in the order of their codes.
    EXPECT_EQ(afterAdd, (Exported{"TQBR GAZ GAZP 1", "TQBR OLD LKOH 0", "PSFU ONLY RIZ5 1"}));
    // Two questions from the first adding, one from the second, one from the edit. A further one
    // would mean that an exported instrument or a market item was asked about.
    ASSERT_EQ(bench.asked.size(), 4u);
    EXPECT_EQ(bench.asked[0].initial, "GAZP");
    EXPECT_EQ(bench.asked[0].items, 0);
    // The list holds the symbols of both markets, as a symbol must be unique over the whole export
    // and not just within its market.
    EXPECT_EQ(bench.asked[0].used, (std::vector<std::string>{"OLD", "ONLY"}));
    EXPECT_EQ(bench.asked[1].initial, "SBER");
    EXPECT_EQ(afterSecondAdd,
              (Exported{"TQBR GAZ GAZP 1", "TQBR OLD LKOH 0", "TQBR SBERX SBER 0", "PSFU ONLY RIZ5 1"}));
    EXPECT_EQ(bench.asked[2].initial, "SBER");
    EXPECT_EQ(afterRemove, (Exported{"TQBR GAZ GAZP 1", "TQBR OLD LKOH 0", "TQBR SBERX SBER 0"}));
    EXPECT_EQ(bench.asked[3].initial, "OLD");
    // The symbol being edited is left out of the taken ones, so the user may keep it. "ONLY" is
    // missing because its instrument was removed.
    EXPECT_EQ(bench.asked[3].used, (std::vector<std::string>{"GAZ", "SBERX"}));
    EXPECT_EQ(afterEdit, (Exported{"TQBR GAZ GAZP 1", "TQBR LUK LKOH 1", "TQBR SBERX SBER 0"}));

    const SExportTASettings& stored = bench.settings.m_exportTA;
    EXPECT_EQ(bench.saves, 1);
    EXPECT_EQ(stored.BidAsk, 1);
    EXPECT_EQ(stored.ExportHistory, 1);
    // The normal pauses, in place of the 1000 and 2000 the dialog opened with.
    EXPECT_EQ(stored.Delay, 1);
    EXPECT_EQ(stored.Packet, 15);
    // The map is keyed by symbol: GAZ, LUK and SBERX remain, the removed "ONLY" and the replaced
    // "OLD" are gone.
    ASSERT_EQ(stored.symbols.size(), 3u);
    EXPECT_EQ(stored.symbols.at("LUK").secname, "LKOH");
    EXPECT_EQ(stored.symbols.at("LUK").marketcode, "TQBR");
    const std::string written = bench.folder.file("zenti.sym");
    const std::string expected = bench.folder.file("expected.sym");
    // cmp ends with 0 only if both files are the same to the last byte, which fixes one symbol per
    // line, in order, with a line feed after the last one too.
    EXPECT_EQ(testing_support::Shell("printf 'GAZ\\nLUK\\nSBERX\\n' > " + expected + " && cmp " + expected +
                                     " " + written)
                  .status,
              0);
    EXPECT_EQ(bench.events,
              (std::vector<std::string>{std::to_string(kEventInfo) + " Создан файл " + written}));
}

TEST(SettingsExportTADlg, AnUnchangedVisitKeepsOtherPausesAndAFolderThatCannotTakeTheFileIsTold) {
    SDialogBench bench;
    // Neither the fast pair nor the normal one. The box is never clicked here, so OK must not
    // replace these values with either.
    bench.settings.m_exportTA.Delay = 7;
    bench.settings.m_exportTA.Packet = 70;
    // The first test leaves DataFolder alone and finds the file in the program folder. Here the
    // folder named does not exist, so creating the file fails.
    bench.settings.m_exportTA.DataFolder = bench.folder.file("missing/folder");
    CSettingsExportTADlg dialog(bench.services);
    QTimer::singleShot(100, [&] { SendMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); });
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    EXPECT_EQ(bench.settings.m_exportTA.Delay, 7);
    EXPECT_EQ(bench.settings.m_exportTA.Packet, 70);
    // The failed file does not undo the settings: both symbols are still stored and the dialog
    // still closes with IDOK.
    EXPECT_EQ(bench.settings.m_exportTA.symbols.size(), 2u);
    EXPECT_EQ(bench.events,
              (std::vector<std::string>{std::to_string(kEventError) + " cannot create instruments file\n"}));

    // Cancel leaves the settings as they were.
    bench.settings.m_exportTA.symbols.clear();
    CSettingsExportTADlg cancelled(bench.services);
    QTimer::singleShot(100, [&] {
        cancelled.SelectExported({"TQBR", "OLD"});
        cancelled.OnRemove();
        SendMessage(cancelled.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(cancelled.DoModal(nullptr), IDCANCEL);
    // The one save belongs to the earlier OK, made even though the file failed. Cancel must not
    // add a second.
    EXPECT_EQ(bench.saves, 1);
}

}  // namespace

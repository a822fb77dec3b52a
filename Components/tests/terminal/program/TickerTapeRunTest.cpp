// The ticker tape in the running program: "Бегущая строка" shows the stand-in tape with the tickers
// of "qvtickertape.xml" and their moving prices, "Выбрать инструменты" changes them, the tape's own
// events hide it and ask for the chooser, and the choice and the look go back to the file.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/DragDrop.h"
#include "platform/ui/controls/TreeView.h"
#include "platform/ui/frame/Frame.h"
#include "qvtickertape/QvTickerTape.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/controls/ui/ChoiceTrees.h"
#include "terminal/messaging/TickerTape.h"
#include "terminal/messaging/ui/TickerTapeChooseTickersDlg.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/messaging/Resource.h"
#include "platform/gdi/QtBridge.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/tableview/ui/TableView.h"

namespace {

using namespace program_test;

constexpr UINT kTickerTapeCommand = 33478;

QWidget* Tape() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "QvTickerTape") return widget;
    return nullptr;
}

bool TapeShown() {
    const QWidget* tape = Tape();
    return tape && tape->isVisible();
}

int MenuCheck(program::CProgram& program) {
    bool enabled = false;
    int check = 0;
    program.GetFrame()->UIGetState(kTickerTapeCommand, enabled, check);
    return check;
}

size_t Count(const std::vector<std::string>& lines, const std::string& start) {
    size_t count = 0;
    for (const std::string& line : lines) count += line.rfind(start, 0) == 0;
    return count;
}

// What Python's XML reader finds at the path of the file (each match on its own line).
std::string XmlQuery(const std::string& file, const std::string& expression) {
    const std::string command =
        "python3 -c \"import sys, xml.etree.ElementTree as T; r = T.parse(sys.argv[1]).getroot(); "
        "print('\\n'.join(" +
        expression + "))\" '" + file + "'";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
        pclose(pipe);
    }
    return output;
}

// A click on the market's instrument in the tree, which selects it alone.
void SelectChild(CMultiSelectTreeCtrl& tree, const std::string& root, const std::string& child) {
    const HTREEITEM market = FindTreeChild(tree.m_hWnd, TVI_ROOT, root);
    ASSERT_NE(market, nullptr) << root;
    const HTREEITEM item = FindTreeChild(tree.m_hWnd, market, child);
    ASSERT_NE(item, nullptr) << child;
    const std::optional<POINT> at = program_test::TreeItemPoint(tree.m_hWnd, item);
    ASSERT_TRUE(at) << child << " is not in sight";
    ui_input::Click(tree.m_hWnd, *at);
}

// A right click on the tape and the item of that text chosen in the menu it opens.
bool ChooseOnTape(const std::string& item) {
    QWidget* tape = Tape();
    if (!tape) return false;
    ui_input::CMenuChoice choice({item});
    ui_input::RightClick(ui_input::Spot(tape, QPoint(4, tape->height() / 2)));
    ui_input::WaitUntil([&] { return choice.Done(); }, 2000);
    EXPECT_TRUE(choice.Chosen()) << item << ": " << (choice.Opened() ? choice.Failure() : "no menu opened");
    return choice.Chosen();
}

TEST(TickerTapeRun, TheTapeShowsTheChosenTickersMovingAndKeepsTheChoiceAndLook) {
    CDemoRun run;
    const std::string record = run.Homes().Dir().file("tape-calls.txt");
    setenv(QvTickerTape::kRecordVariable, record.c_str(), 1);
    const std::string file = GetQvTickerTapeFilePath();
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    {
        // No "LayerValue": the tape keeps its opaque default.
        std::ofstream xml(file);
        xml << "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
               "<QvTickerTape TopMost=\"1\" LineSpeed=\"75\" BgColor=\"7687970\">"
               "<Market MarketCode=\"TQBR\"><Element SecCode=\"WRYI\"/><Element SecCode=\"CCIT\"/></Market>"
               "</QvTickerTape>\n";
    }
    std::string third, dropped;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CQvTickerTapeManager* tape = CQvTickerTapeManager::Current();
        ASSERT_NE(tape, nullptr);
        ASSERT_TRUE(tape->IsInited());
        EXPECT_EQ(tape->GetSettings().layerValue, 255u);
        EXPECT_EQ(tape->GetSettings().lineSpeed, 75u);
        EXPECT_FALSE(TapeShown());
        ASSERT_TRUE(ChooseCommand(program, kTickerTapeCommand));
        ASSERT_TRUE(program.PumpUntil([&] { return TapeShown() && MenuCheck(program) == 1; }, 10s));
        EXPECT_EQ(Tape()->windowTitle(), platform::gdi::ToQString("Бегущая строка"));
        // Both tickers are pushed at once, then again as their quotes move.
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                const std::vector<std::string> lines = program_test::FileLines(record);
                return Count(lines, "Update TQBR WRYI ") >= 2 || Count(lines, "Update TQBR CCIT ") >= 2;
            },
            90s));
        EXPECT_GE(Count(program_test::FileLines(record), "Update TQBR WRYI "), 1u);
        EXPECT_GE(Count(program_test::FileLines(record), "Update TQBR CCIT "), 1u);
        Grab(Tape(), "ticker-tape");

        // The tape asks for the chooser; asked again, the one chooser comes to the front.
        ASSERT_TRUE(ChooseOnTape("Выбрать инструменты…"));
        ASSERT_TRUE(
            program.PumpUntil([] { return CQvTickerTapeChooseTickersDlg::Current() != nullptr; }, 10s));
        CQvTickerTapeChooseTickersDlg* chooser = CQvTickerTapeChooseTickersDlg::Current();
        ASSERT_TRUE(ChooseOnTape("Выбрать инструменты…"));
        PumpToShowNothingComes(program);
        EXPECT_EQ(CQvTickerTapeChooseTickersDlg::Current(), chooser);

        const std::string tqbr = program.GetBinding(0)->GetModel().GetMarket("TQBR").name;
        CMultiSelectTreeCtrl& available = chooser->GetAvailableTree();
        CMultiSelectTreeCtrl& chosen = chooser->GetChosenTree();
        ASSERT_NE(chooser->FindRoot("TQBR"), nullptr);
        EXPECT_NE(FindTreeChild(chosen.m_hWnd, chooser->FindRoot("TQBR"), "WRYI"), nullptr);
        // One instrument of a market already chosen is added alone, and twice adds it once.
        SelectChild(available, tqbr, "NFHH");
        ClickButton(chooser->m_hWnd, IDC_CHOOSE_TICKERS_ADD);
        ClickButton(chooser->m_hWnd, IDC_CHOOSE_TICKERS_ADD);
        SelectChild(chosen, tqbr, "CCIT");
        ClickButton(chooser->m_hWnd, IDC_CHOOSE_TICKERS_REMOVE);
        const CQvTickerTapeManager::Tickers expected{{"TQBR", {"NFHH", "WRYI"}}};
        EXPECT_EQ(chooser->GetChosen(), expected);
        Grab(platform::ui::FindWindow(chooser->m_hWnd)->Client()->window(), "ticker-chooser");
        const size_t before = program_test::FileLines(record).size();
        program_test::ClickButton(chooser->m_hWnd, IDOK);
        ASSERT_TRUE(
            program.PumpUntil([] { return CQvTickerTapeChooseTickersDlg::Current() == nullptr; }, 10s));
        EXPECT_EQ(tape->GetChosenTickers(), expected);
        const std::vector<std::string> lines = program_test::FileLines(record);
        const std::vector<std::string> after(lines.begin() + static_cast<long>(before), lines.end());
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(after.front(), "Delete TQBR:CCIT");
        EXPECT_EQ(Count(after, "Update TQBR NFHH "), 1u);

        // A quote row's menu puts its instrument on the shown tape.
        CTableView* quotes = OpenBoardQuotes(program, "TQBR");
        ASSERT_NE(quotes, nullptr);
        ASSERT_TRUE(program.PumpUntil([&] { return RowOfKey(*quotes, 4) >= 0; }, 10s));
        std::string why;
        ASSERT_TRUE(ChooseOnRow(*quotes, 4, {"В бегущую строку"}, &why)) << why;
        ASSERT_TRUE(program.PumpUntil([&] { return tape->GetChosenTickers().at("TQBR").size() == 3; }, 5s));
        std::set<std::string> added = tape->GetChosenTickers().at("TQBR");
        ASSERT_EQ(added.size(), 3u);
        added.erase("NFHH");
        added.erase("WRYI");
        ASSERT_EQ(added.size(), 1u);
        third = *added.begin();
        EXPECT_GE(Count(program_test::FileLines(record), "Update TQBR " + third + " "), 1u);

        // A quote row of an instrument not on the tape, dragged onto it, joins it.
        EXPECT_EQ(platform::ui::DragMimeType(kDragDropDataFormat), QvTickerTape::kRowDragMime);
        SDragDropData row;
        ASSERT_TRUE(quotes->GetRowDragData(0, 1, row));
        const QvDb2::CTable* table =
            program.GetBinding(0)->GetController().GetDataSource()->GetTable(row.name.c_str());
        ASSERT_NE(table, nullptr) << row.name;
        const int secCode = table->GetColumnIndex("I_SECCODE", -1);
        const int codeColumn = secCode >= 0 ? secCode : table->GetColumnIndex("I_NAME", -1);
        ASSERT_GE(codeColumn, 0);
        for (int r = 0; dropped.empty() && r < SendMessage(quotes->GetList(), LVM_GETITEMCOUNT, 0, 0); ++r) {
            if (!quotes->GetRowDragData(r, 1, row)) continue;
            const std::string code = row.values.GetField(static_cast<unsigned>(codeColumn)).GetString();
            if (!tape->GetChosenTickers().at("TQBR").count(code)) dropped = code;
        }
        ASSERT_FALSE(dropped.empty());
        Tape()->raise();
        const QPoint onTape = Tape()->mapToGlobal(Tape()->rect().center());
        // The hand cannot hold Ctrl, which starts a row's drag, through the moves: the drag loop is
        // entered with the row's data.
        PlayDrag({POINT{onTape.x(), onTape.y()}, POINT{onTape.x() + 2, onTape.y()}});
        EXPECT_EQ(platform::ui::DoDragDrop(quotes->m_hWnd, kDragDropDataFormat, &row, DROPEFFECT_COPY),
                  DROPEFFECT_COPY);
        EXPECT_EQ(tape->GetChosenTickers().at("TQBR").count(dropped), 1u) << dropped;
        EXPECT_GE(Count(program_test::FileLines(record), "Update TQBR " + dropped + " "), 1u);

        // Closed on the tape, it is hidden and the menu follows.
        ASSERT_TRUE(ChooseOnTape("Закрыть"));
        ASSERT_TRUE(program.PumpUntil([&] { return !TapeShown() && MenuCheck(program) == 0; }, 10s));
        const std::vector<std::string> hidden = RowMenuOf(*quotes, 4);
        EXPECT_FALSE(hidden.empty()) << "the row's menu";
        EXPECT_EQ(std::find(hidden.begin(), hidden.end(), "В бегущую строку"), hidden.end());
        ASSERT_TRUE(ChooseCommand(program, kTickerTapeCommand));
        ASSERT_TRUE(program.PumpUntil([&] { return TapeShown() && MenuCheck(program) == 1; }, 10s));
        ASSERT_TRUE(ChooseCommand(program, kTickerTapeCommand));
        ASSERT_TRUE(program.PumpUntil([&] { return !TapeShown() && MenuCheck(program) == 0; }, 10s));
    });
    unsetenv(QvTickerTape::kRecordVariable);
    // The choice and the look went back to the file at the end of the run.
    std::set<std::string> kept{"NFHH", "WRYI", third, dropped};
    std::string listed;
    for (const std::string& code : kept) listed += code + "\n";
    EXPECT_EQ(XmlQuery(file, "[e.get('SecCode') for e in r.iter('Element')]"), listed);
    EXPECT_EQ(XmlQuery(file, "[r.get('LayerValue'), r.get('LineSpeed'), r.get('TopMost')]"), "255\n75\n1\n");
    EXPECT_EQ(XmlQuery(file, "[m.get('MarketCode') for m in r.iter('Market')]"), "TQBR\n");
}

}  // namespace

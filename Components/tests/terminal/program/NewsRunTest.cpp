// The demo market's news in the running program: the news list asked for after the load fills the
// news log, newest first, a headline's continuation joined to it, the texts in the OEM code page as
// the server sends them (iconv turns them into what the user reads).
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QWindow>

#include <chrono>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/gdi/QtBridge.h"
#include "platform/print/PrintSupport.h"
#include "platform/text/Text.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/messaging/NewsLog.h"
#include "terminal/messaging/ui/NewsView.h"
#include "terminal/messaging/ui/NewsWindow.h"
#include "terminal/program/ProgramNews.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/server/ServerBinding.h"

namespace {

using namespace std::chrono_literals;

std::string Iconv866(const std::string& bytes) {
    testing_support::TempDir dir;
    testing_support::WriteAll(dir.file("in"), bytes);
    return testing_support::Shell("iconv -f cp866 -t cp1251 '" + dir.file("in") + "'").output;
}

TEST(NewsRun, TheNewsListFillsTheNewsLogNewestFirst) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CNewsLogController& log = program.GetBinding(0)->GetController().GetNewsLog();
        ASSERT_TRUE(program.PumpUntil([&] { return log.GetCount() == 3; }, 30s)) << log.GetCount();
        std::vector<SLogNews> items;
        log.CopyAll(items);
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(std::vector<LONG>({items[0].id, items[1].id, items[2].id}),
                  std::vector<LONG>({1003, 1001, 1004}));
        EXPECT_EQ(items[1].datetime, "15.12.2026 09:30:00");
        EXPECT_EQ(items[0].msgimportant, 1);
        EXPECT_EQ(Iconv866(items[1].msgtext), "Открылись торги на бирже Т+");
        for (const SLogNews& item : items)
            EXPECT_EQ(platform::text::Cp866ToCp1251(item.msgtext), Iconv866(item.msgtext)) << item.id;

        // The full text of the first news goes to the main window, which takes it over.
        CServerController& server = program.GetBinding(0)->GetController();
        ASSERT_GT(server.RequestNewsText(program.GetFrame()->m_hWnd, items[1]), 0);
        EXPECT_EQ(server.GetPendingNewsTextCount(), 1u);
        EXPECT_TRUE(program.PumpUntil([&] { return server.GetPendingNewsTextCount() == 0; }, 30s));
        EXPECT_EQ(log.GetCount(), 3) << "the full text's parts are no headlines";
    });
}

std::string NewsXPath(const std::string& file, const std::string& path) {
    std::string value = testing_support::Shell("xmllint --xpath '" + path + "' '" + file + "'").output;
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

// "Котировки и новости" > "Новости": the headlines newest first, a continuation redrawing its row;
// a double click opens the news window with the full text the server sends, its line breaks as
// they came; the window prints its text, and its desktop record brings the same item back.
TEST(NewsRun, TheNewsViewOpensAHeadlinesWindowWithItsFullTextWhichPrints) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CNewsLogController& log = program.GetBinding(0)->GetController().GetNewsLog();
        ASSERT_TRUE(program.PumpUntil([&] { return log.GetCount() == 3; }, 30s)) << log.GetCount();
        program_test::ChooseCommand(program, program::CProgramNews::kNewsCommand);
        program::CProgramNews& news = *program.GetNews();
        CNewsView* view = news.FindNewsView();
        ASSERT_NE(view, nullptr);
        const HWND list = view->GetList();
        ASSERT_TRUE(program.PumpUntil([&] { return SendMessage(list, LVM_GETITEMCOUNT, 0, 0) == 3; }, 10s));
        EXPECT_EQ(platform::ui::WindowText(view->m_hWnd), "Заголовки новостей (3 записей)");
        EXPECT_EQ(program_test::ListCellText(list, 0, 0), "15.12.2026 11:15:00");
        EXPECT_EQ(program_test::ListCellText(list, 0, 1), "Индекс вырос на 1,2%");
        EXPECT_EQ(program_test::ListCellText(list, 1, 1), "Открылись торги на бирже Т+");
        // The important item's page carries the red mark, the ordinary one's not; a row's tip is its
        // time and whole headline.
        const QRgb mark = qRgb(0xD0, 0x20, 0x20);
        EXPECT_GT(program_test::CountPixels(program_test::ListRowImage(list, 0), mark), 20);
        EXPECT_EQ(program_test::CountPixels(program_test::ListRowImage(list, 1), mark), 0);
        EXPECT_GT(program_test::CountPixels(program_test::ListRowImage(list, 1), qRgb(0xA0, 0xA0, 0xA0)), 10);
        EXPECT_EQ(program_test::ListRowTip(list, 1), "15.12.2026 09:30:00 :  Открылись торги на бирже Т+");

        // The session's continuation of the third headline: the count stays, the row shows it.
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                platform::ui::FindWindow(list)->Client()->grab();
                return program_test::ListCellText(list, 2, 1) ==
                       "Мануфактура Волга объявила дивиденды: 12 рублей на акцию";
            },
            30s))
            << program_test::ListCellText(list, 2, 1);
        EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 3);
        program_test::Grab(platform::ui::WidgetOf(program.GetMainWindow()), "news-view");

        // A right click on a row opens the view's menu: the list's font and the desks to move to.
        {
            ui_input::CMenuChoice look({});
            ui_input::RightClick(list, program_test::ListCellPoint(list, 1, 1));
            ASSERT_TRUE(program.PumpUntil([&] { return look.Opened(); }, 5s));
            EXPECT_EQ(look.Shown().front().size(), 2u) << "the font and the desks";
        }

        RECT row{LVIR_BOUNDS, 0, 0, 0};
        SendMessage(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
        QTest::mouseDClick(platform::ui::FindWindow(list)->Client(), Qt::LeftButton, {},
                           QPoint((row.left + row.right) / 2, (row.top + row.bottom) / 2));
        ASSERT_TRUE(program.PumpUntil([&] { return news.NewsWindows().size() == 1; }, 10s));
        CNewsWindow& window = *news.NewsWindows()[0];
        EXPECT_EQ(window.GetItem().id, 1003);
        EXPECT_EQ(platform::ui::WindowText(GetParent(window.m_hWnd)),
                  "15.12.2026 11:15:00 Индекс вырос на 1,2%");
        // The important item's frame shows the marked page.
        const auto frameIcon =
            reinterpret_cast<HICON>(SendMessage(GetParent(window.m_hWnd), WM_GETICON, ICON_BIG, 0));
        ASSERT_NE(frameIcon, nullptr);
        EXPECT_GT(program_test::CountPixels(platform::gdi::IconImage(frameIcon), qRgb(0xD0, 0x20, 0x20)), 20);
        const std::string expected =
            "Индекс вырос на 1,2% к закрытию основной сессии.\r\nЛидерами роста стали бумаги металлургов и "
            "банков: Мануфактура Волга прибавила 3,4%, Промышленная Волга 2,8%, Артель Волга 2,1%.\r\n"
            "Обороты торгов превысили средние за месяц на 15%.\r\nАналитики связывают рост с ожиданием "
            "решения по ключевой ставке, которое объявят в пятницу.\r\nПодробности в следующем выпуске.";
        ASSERT_TRUE(program.PumpUntil([&] { return !window.GetDialog().GetEditText().empty(); }, 30s));
        EXPECT_EQ(window.GetDialog().GetEditText(), expected);
        program_test::Grab(platform::ui::WidgetOf(program.GetMainWindow()), "news-window");

        // The window's own edit keys: Ctrl+Insert, which the frame leaves alone, copies the selection.
        const HWND edit = window.GetDialog().GetEdit().m_hWnd;
        ui_input::Click(edit, POINT{20, 10});
        SendMessage(edit, EM_SETSEL, 0, -1);
        const auto copied = [] {
            return platform::text::Utf8ToCp1251(QApplication::clipboard()->text().toStdString())
                       .find("Подробности в следующем выпуске.") != std::string::npos;
        };
        QApplication::clipboard()->clear();
        ui_input::Key(Qt::Key_Insert);  // Insert alone is no edit key
        program.Pump(200ms);
        EXPECT_FALSE(copied());
        ui_input::Key(Qt::Key_Insert, Qt::ControlModifier);
        EXPECT_TRUE(program.PumpUntil(copied, 10s));

        // "Печать" of the edit's menu prints the active window through the print dialog.
        testing_support::TempDir dir;
        const std::string pdf = dir.file("news.pdf");
        print_test::AnswerPrintDialog(pdf);
        std::string why;
        EXPECT_TRUE(ui_input::RightClickAndChoose(edit, POINT{20, 10}, {"Печать"}, &why)) << why;
        ASSERT_TRUE(program.PumpUntil([&] { return print_test::PdfPageCount(pdf) > 0; }, 20s));
        const std::string printed = print_test::PdfPageText(pdf, 1);
        EXPECT_NE(printed.find("Индекс вырос на 1,2% к закрытию основной сессии."), std::string::npos)
            << printed;
        EXPECT_NE(printed.find("15.12.2026 11:15:00 Индекс вырос на 1,2%"), std::string::npos) << printed;

        // The desktop's record of the window, written and read back, opens the same item.
        CViewConfig record;
        ASSERT_TRUE(window.GetWindowDescription(record, 0));
        EXPECT_EQ(record.atype, CNewsWindow::kViewKind);
        ASSERT_NE(record.privateNode, nullptr);
        const std::string file = dir.file("news.xml");
        record.privateNode->Save(file.c_str());
        EXPECT_EQ(NewsXPath(file, "string(/news/@id)"), "1003");
        EXPECT_EQ(NewsXPath(file, "string(/news/@msgnum)"), "2");
        EXPECT_EQ(NewsXPath(file, "string(/news/@msgimportant)"), "1");
        EXPECT_EQ(NewsXPath(file, "count(/news/view_settings/newsfont)"), "1");
        const std::unique_ptr<Win32::CConfigNode> loaded = Win32::CConfigNode::Load(file.c_str());
        ASSERT_NE(loaded, nullptr);
        ASSERT_TRUE(news.OpenNewsWindow(*loaded));
        ASSERT_EQ(news.NewsWindows().size(), 2u);
        CNewsWindow& again = *news.NewsWindows()[1];
        EXPECT_EQ(again.GetItem().msgtext, window.GetItem().msgtext);
        ASSERT_TRUE(program.PumpUntil([&] { return again.GetDialog().GetEditText() == expected; }, 30s));
    });
}

}  // namespace

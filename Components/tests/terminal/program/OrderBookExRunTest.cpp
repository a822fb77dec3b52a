// The extended order book in the running program: "Стакан" on a quotes row opens it for that
// instrument, its levels come from the simulator's book and follow it, the current client's order is
// counted on its level, a linked change switches it, a board it cannot bind closes it with the reason,
// and its configuration comes back in another book.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "common/UiDialog.h"
#include "platform/text/Text.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Header.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/OpenDialogs.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/orderbook/OrderBookMonitor.h"
#include "terminal/orderbook/OrderPlacement.h"
#include "terminal/orderbook/ui/OrderBookPanels.h"
#include "terminal/orderbook/ui/OrderBookViewEx.h"
#include "terminal/orderbook/ui/TableCustom.h"
#include "terminal/program/BookTestSupport.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/orderbook/BookSettingsResource.h"
#include "terminal/res/orderbook/Resource.h"
#include "terminal/res/orders/Resource.h"
#include "terminal/res/tableview/Resource.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/templates/TemplateApply.h"
#include "terminal/templates/TemplateStore.h"

namespace {

using testing_support::WindowText;

using namespace program_test;

using book_test::ApplyToAllWindows;
using book_test::FindBook;
using book_test::Paint;
using book_test::WryiOrderPrices;

int BookCount(mainframe::CMainFrame& frame) {
    int count = 0;
    for (IChildWindowConfiguration* child : frame.GetChildWindows()) {
        const auto* childFrame = dynamic_cast<mainframe::CChildFrame*>(child);
        if (childFrame && dynamic_cast<COrderBookViewEx*>(childFrame->GetView())) ++count;
    }
    return count;
}

// The book's rows once a paint rebuilt them to `count` levels.
// A double click as the window system delivers it: press, release, the second press as a double
// click, release.
void DoubleClick(QWidget* widget, QPoint at) {
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
    const QPointF global = widget->mapToGlobal(QPointF(at));
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(at), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &twice);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

bool WaitForLevels(program::CProgram& program, COrderBookViewEx& book, size_t count) {
    return program.PumpUntil(
        [&] {
            Paint(book.m_hWnd);
            return book.GetRows().size() == count;
        },
        30s);
}

// The spreadsheet export as the book drives it: what it was asked and the snapshots it was handed.
struct SRecordingExport : IOrderBookExcelExport {
    bool on = false;
    bool switchOnInSettings = true;
    int settings = 0, starts = 0, stops = 0, queued = 0;
    int fullAtStart = -1;
    SOrderBookExportData* snapshot = nullptr;
    bool IsExportOn() const override { return on; }
    void ShowSettings() override {
        ++settings;
        on = switchOnInSettings;
    }
    void Start(SOrderBookExportData& data) override {
        ++starts;
        snapshot = &data;
        fullAtStart = data.full;
    }
    void Stop() override { ++stops; }
    void QueueBook() override { ++queued; }
    void ApplySettings(const SOrderBookExExportSettings& applied) override { record = applied; }
    SOrderBookExExportSettings GetSettings() const override {
        SOrderBookExExportSettings settings = record;
        settings.exportOn = on ? 1 : 0;
        return settings;
    }
    SOrderBookExExportSettings record;
};

// The book of that TQBR instrument opened in the frame once its `levels` levels came; null, with the
// failure told, else.
COrderBookViewEx* OpenTqbrBook(program::CProgram& program, const std::string& code, size_t levels,
                               const std::string& board = "TQBR") {
    // A deep book's load under the sanitizer on a loaded machine takes its time.
    if (!program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 150s)) {
        std::string events;
        for (const std::string& event : Events(program)) events += "\n" + event;
        ADD_FAILURE() << "the load did not end:" << events;
        return nullptr;
    }
    mainframe::CMainFrame& frame = *program.GetFrame();
    COrderBookViewEx* book = frame.OpenOrderBookEx(0, board, code) ? FindBook(frame, code) : nullptr;
    if (!book || !WaitForLevels(program, *book, levels)) {
        ADD_FAILURE() << (book ? book->GetBindFailure() : std::string("no book"));
        return nullptr;
    }
    return book;
}

COrderBookViewEx* OpenWryiBook(program::CProgram& program, size_t levels) {
    return OpenTqbrBook(program, "WRYI", levels);
}

// The same with ten levels, once the book holds its instrument's quote; null when it does not.
COrderBookViewEx* OpenQuotedWryiBook(program::CProgram& program) {
    COrderBookViewEx* book = OpenWryiBook(program, 10);
    if (!book || !program.PumpUntil([&] { return book->GetQuoteRow().GetFieldCount() > 0; }, 60s))
        return nullptr;
    return book;
}

// On the equity REPO board the sides are the REPO legs and the title names the board.
TEST(OrderBookExRun, ARepoBookCaptionsItsSidesByTheLegsAndTitlesItselfByItsBoard) {
    CDemoRun run(DemoMarket({"--book-depth", "5"}));
    run.Run([&](program::CProgram& program) {
        COrderBookViewEx* book = OpenTqbrBook(program, "RWRY", 10, "EQRP");
        ASSERT_NE(book, nullptr);
        EXPECT_EQ(COrderBookViewEx::HeaderText(book->GetBookList(), 1), "К/П");
        EXPECT_EQ(COrderBookViewEx::HeaderText(book->GetBookList(), 3), "П/К");
        EXPECT_EQ(book->GetTitle(), "RWRY РЕПО с акциями");
        EXPECT_EQ(WindowText(GetParent(book->m_hWnd)).rfind("RWRY ", 0), 0u) << "the frame took the title";
        Paint(book->m_hWnd);
        // Its quote has not moved since the load: the side totals are the levels' all the same.
        EXPECT_NE(COrderBookViewEx::HeaderText(book->GetBottomList(), 1), "");
        EXPECT_NE(COrderBookViewEx::HeaderText(book->GetBottomList(), 3), "");
        Grab(platform::ui::WidgetOf(GetParent(book->m_hWnd)), "orderbookex-repo");
    });
}

// The quotes table keeps no rows of its own: a book opened on a market whose quotes stand still
// takes its instrument's quote from the rows kept for it, not from the next move.
TEST(OrderBookExRun, ABookOpenedOnAStillMarketHoldsItsInstrumentsQuoteAtOnce) {
    CDemoRun run(DemoMarketAtRate("0", {"--book-depth", "5"}));
    run.Run([&](program::CProgram& program) {
        COrderBookViewEx* book = OpenWryiBook(program, 10);
        ASSERT_NE(book, nullptr);
        EXPECT_DOUBLE_EQ(book->GetLastPrice(), 3828);
        QvDb2::CTable* quotes =
            program.GetBinding(0)->GetController().GetServerDataSource()->GetTable("QUOTES_TQ");
        ASSERT_NE(quotes, nullptr);
        ASSERT_GT(book->GetQuoteRow().GetFieldCount(), 0u);
        EXPECT_DOUBLE_EQ(book->GetQuoteRow().GetFieldOrDefault(*quotes, "I_MIN", CVarType()).GetDouble(), 3825)
            << "the day's low the levels are marked by";
    });
}

TEST(OrderBookExRun, StakanOnAQuotesRowOpensTheBookWhichCountsTheClientsOwnOrderOnItsLevel) {
    // Without --book-rate the levels stay as the history answer gave them.
    CDemoRun run(DemoMarket({"--book-depth", "5"}));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        // "Стакан" on the instrument's row of the board's quotes view.
        CTableView* quotes = OpenBoardQuotes(program, "TQBR");
        ASSERT_NE(quotes, nullptr);
        const HWND quotesList = quotes->GetList();
        int wryi = -1;
        int codeColumn = -1;
        const char* codeAcronym = "I_SECCODE";
        for (int i = 0; wryi < 0 && i < SendMessage(quotesList, LVM_GETITEMCOUNT, 0, 0); ++i) {
            QvDb2::CRow values;
            std::int64_t key = -1;
            QvDb2::CTable& table = quotes->GetRepresentation()->GetTableAndRow(i, &values, &key);
            // The family's view names its instruments by their codes in I_NAME.
            codeColumn = table.GetColumnIndex("I_SECCODE", -1);
            if (codeColumn < 0) {
                codeAcronym = "I_NAME";
                codeColumn = table.GetColumnIndex(codeAcronym, -1);
            }
            ASSERT_GE(codeColumn, 0);
            if (std::string(values.GetField(static_cast<unsigned>(codeColumn)).GetString()) == "WRYI")
                wryi = i;
        }
        ASSERT_GE(wryi, 0);
        std::string why;
        ASSERT_TRUE(
            ui_input::RightClickAndChoose(quotesList, ListCellPoint(quotesList, wryi, 1), {"Стакан"}, &why))
            << why;
        COrderBookViewEx* book = nullptr;
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                book = FindBook(frame, "WRYI");
                if (book) Paint(book->m_hWnd);
                return book && book->GetRows().size() == 10u;
            },
            30s))
            << (book ? book->GetBindFailure() : "no book");
        EXPECT_EQ(book->GetBoard(), "TQBR");
        EXPECT_EQ(book->GetFirstSideCount(), 5) << "five bids, prices rising down the list";
        const HWND childFrame = GetParent(book->m_hWnd);
        EXPECT_EQ(WindowText(childFrame).rfind("WRYI ", 0), 0u) << WindowText(childFrame);
        EXPECT_EQ(::SendMessage(book->GetBookList(), LVM_GETITEMCOUNT, 0, 0), 10);
        const std::set<ULONG> own = {static_cast<ULONG>(program.GetBinding(0)->GetCurrentClient().id)};
        EXPECT_EQ(book->GetClientIds(), own) << "the current client's orders only";

        // Asked again by a double click on the row's code, the same book comes forward.
        const int codeCell = ListColumnOf(*quotes, codeAcronym);
        ASSERT_GE(codeCell, 0) << "the quotes view shows the code";
        ClickWindowTab(::GetParent(quotes->m_hWnd));
        ASSERT_EQ(::GetParent(quotes->m_hWnd),
                  reinterpret_cast<HWND>(::SendMessage(frame.GetMdiClient(), WM_MDIGETACTIVE, 0, 0)));
        DoubleClick(platform::ui::FindWindow(quotesList)->Client(),
                    [&] {
                        const POINT at = ListCellPoint(quotesList, wryi, codeCell);
                        return QPoint(at.x, at.y);
                    }());
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                return ::GetParent(book->m_hWnd) ==
                       reinterpret_cast<HWND>(::SendMessage(frame.GetMdiClient(), WM_MDIGETACTIVE, 0, 0));
            },
            5s))
            << "the book is the active window again";
        EXPECT_EQ(BookCount(frame), 1);

        // A buy at the lowest bid rests (it is below the last price) and is counted there; another
        // client's order at the next bid is not.
        // The merge reads the instrument's quote row, which the book hears as it changes.
        ASSERT_TRUE(program.PumpUntil([&] { return book->GetQuoteRow().GetFieldCount() > 0; }, 60s));
        const double lowest = book->GetRows()[0].price;
        const double next = book->GetRows()[1].price;
        const int client = program.GetBinding(0)->GetCurrentClient().id;
        ASSERT_TRUE(orderbook::PlaceOrder(client, "TQBR", "WRYI", true, lowest, "%.2lf", 3, false, "", -1, 0,
                                          true, nullptr));
        ASSERT_TRUE(orderbook::PlaceOrder(client + 1, "TQBR", "WRYI", true, next, "%.2lf", 4, false, "", -1,
                                          0, true, nullptr));
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                Paint(book->m_hWnd);
                return book->GetRows()[0].ownVolume == 3;
            },
            // The order's round trip beside a busy test run.
            60s));
        Paint(book->m_hWnd);
        EXPECT_EQ(book->GetRows()[0].ownCount, 1);
        program_test::PumpToShowNothingComes(program);
        EXPECT_EQ(book->GetRows()[1].ownVolume, 0) << "another client's order";
        // The default template: "Купля", the price and "Продажа", the side totals under the volumes,
        // the own order's level in the own orders' colours.
        EXPECT_EQ(COrderBookViewEx::HeaderText(book->GetBookList(), 1), "Купля");
        EXPECT_EQ(COrderBookViewEx::HeaderText(book->GetBookList(), 2), "");
        EXPECT_EQ(COrderBookViewEx::HeaderText(book->GetBookList(), 3), "Продажа");
        // The price column's headers show their images: 10 over the levels, 9 over the totals.
        for (const auto& [list, image] :
             {std::pair{book->GetBookList(), 10}, std::pair{book->GetBottomList(), 9}}) {
            const HWND header = reinterpret_cast<HWND>(::SendMessage(list, LVM_GETHEADER, 0, 0));
            HDITEM item{};
            item.mask = HDI_FORMAT | HDI_IMAGE;
            ASSERT_TRUE(::SendMessage(header, HDM_GETITEM, 2, reinterpret_cast<LPARAM>(&item)));
            EXPECT_EQ(item.iImage, image);
            EXPECT_TRUE(item.fmt & HDF_IMAGE);
            EXPECT_NE(::SendMessage(header, HDM_GETIMAGELIST, 0, 0), 0);
        }
        EXPECT_GT(book->GetRows()[0].volume, 3) << "the resting order's lots are part of its level";
        EXPECT_NE(book->CellText(0, 1), "");
        EXPECT_EQ(book->CellText(0, 3), "");
        EXPECT_NE(book->CellText(9, 3), "");
        EXPECT_EQ(book->CellText(9, 1), "");
        SOrderBookExCellStyle style;
        ASSERT_TRUE(book->CellStyle(0, 1, style));
        EXPECT_EQ(style.font, 8) << "the own order's level";
        EXPECT_EQ(style.background, book->GetTemplate().GetColors().ownOrdersColor);
        Paint(book->m_hWnd);
        EXPECT_EQ(COrderBookViewEx::HeaderText(book->GetBottomList(), 1), book->GetTotals().firstText);
        EXPECT_EQ(COrderBookViewEx::HeaderText(book->GetBottomList(), 3), book->GetTotals().secondText);
        EXPECT_NE(book->GetTotals().firstText, "0");
        EXPECT_FALSE(book->IsTopListVisible());

        // As drawn: the own order's volume cell in the own orders' colour, the line between the sides
        // in the buy price's text colour.
        QWidget* list = platform::ui::WidgetOf(book->GetBookList());
        ASSERT_NE(list, nullptr);
        const QImage image = list->grab().toImage();
        const auto cell = [&](int row, int column) {
            RECT r{LVIR_BOUNDS, column, 0, 0};
            SendMessage(book->GetBookList(), LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(&r));
            return r;
        };
        const RECT ownCell = cell(0, 1);
        const COLORREF ownColour = book->GetTemplate().GetColors().ownOrdersColor;
        const QWidget* viewport = list->findChild<QWidget*>("qt_scrollarea_viewport");
        const QPoint offset = viewport ? viewport->mapTo(list, QPoint(0, 0)) : QPoint(0, 0);
        const QColor pixel =
            image.pixelColor(offset + QPoint(ownCell.left + 3, (ownCell.top + ownCell.bottom) / 2));
        EXPECT_EQ(pixel, QColor(GetRValue(ownColour), GetGValue(ownColour), GetBValue(ownColour)));
        const RECT spread = cell(4, 2);
        const QColor line =
            image.pixelColor(offset + QPoint((spread.left + spread.right) / 2, spread.bottom - 2));
        const COLORREF lineColour = book->GetTemplate().GetColors().buyPriceText;
        EXPECT_EQ(line, QColor(GetRValue(lineColour), GetGValue(lineColour), GetBValue(lineColour)));
        program.Pump(200ms);
        Grab(platform::ui::WidgetOf(program.GetMainWindow()), "orderbookex");
    });
}

TEST(OrderBookExRun, LevelsFollowTheMovingBookAndQuotesOfOtherInstrumentsAreNotKept) {
    CDemoRun run(DemoMarket({"--book-depth", "5", "--book-rate", "50"}));
    run.Run([&](program::CProgram& program) {
        COrderBookViewEx* book = OpenWryiBook(program, 10);
        ASSERT_NE(book, nullptr);

        // The export command: the settings, then a restart on a full snapshot of the shown columns;
        // each rebuild afterwards queues a snapshot that is not full.
        auto recording = std::make_unique<SRecordingExport>();
        SRecordingExport& exporter = *recording;
        book->SetExcelExport(std::move(recording));
        ASSERT_TRUE(ChooseCommand(program, COrderBookViewEx::kExportSettingsCommand));
        EXPECT_EQ(exporter.settings, 1);
        EXPECT_EQ(exporter.stops, 1);
        ASSERT_EQ(exporter.starts, 1);
        EXPECT_EQ(exporter.fullAtStart, 1);
        ASSERT_NE(exporter.snapshot, nullptr);
        ASSERT_EQ(exporter.snapshot->columns.size(), 3u);
        EXPECT_EQ(exporter.snapshot->columns[1].format, SOrderBookExportColumn::kPrice);
        EXPECT_EQ(exporter.snapshot->priceDecimals, 0) << "WRYI's step is 1";
        EXPECT_EQ(exporter.snapshot->rows.size(), book->GetRows().size());
        const int queued = exporter.queued;
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                Paint(book->m_hWnd);
                return exporter.queued > queued;
            },
            30s))
            << "queued " << exporter.queued << " rebuilds " << book->GetRebuildCount();
        EXPECT_EQ(exporter.snapshot->full, 0);
        const int rebuilt = book->GetRebuildCount();
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                Paint(book->m_hWnd);
                return book->GetRebuildCount() > rebuilt + 3;
            },
            30s))
            << "painting rebuilds the moving book: " << book->GetRebuildCount() << " from " << rebuilt;

        // Two notices between two rebuilds: one rebuild.
        book->Refresh();
        const int before = book->GetRebuildCount();
        book->OnOrderBookChanged(nullptr);
        book->OnOrderBookChanged(nullptr);
        book->Refresh();
        book->Refresh();
        EXPECT_EQ(book->GetRebuildCount(), before + 1);

        // A quote row of another instrument in the same table leaves the last price as it is.
        QvDb2::CTable* quotes =
            program.GetBinding(0)->GetController().GetServerDataSource()->GetTable("QUOTES_TQ");
        ASSERT_NE(quotes, nullptr);
        const int name = quotes->GetColumnIndex("I_NAME", -1);
        const int last = quotes->GetColumnIndex("I_LAST", -1);
        ASSERT_TRUE(program.PumpUntil([&] { return book->GetQuoteRow().GetFieldCount() > 0; }, 60s));
        const QvDb2::CRow wryi = book->GetQuoteRow();
        const QvDb2::CRow* other = &wryi;
        QvDb2::CRow changed = *other;
        changed.GetField(static_cast<unsigned>(name)) = CVarType("ZZZZ");
        changed.GetField(static_cast<unsigned>(last)) = CVarType(123456.0);
        const double kept = book->GetLastPrice();
        const int rebuilds = book->GetRebuildCount();
        book->DoUpdate(*quotes, changed, *other, true);
        EXPECT_DOUBLE_EQ(book->GetLastPrice(), kept);
        EXPECT_EQ(book->GetRebuildCount(), rebuilds);
        QvDb2::CRow own = changed;
        own.GetField(static_cast<unsigned>(name)) = CVarType("WRYI");
        book->DoUpdate(*quotes, own, *other, true);
        EXPECT_DOUBLE_EQ(book->GetLastPrice(), 123456.0) << "the own instrument's last price is kept";
    });
}

TEST(OrderBookExRun, ALinkedChangeSwitchesTheBookAndAnUnbindableBoardClosesItWithTheReason) {
    CDemoRun run(DemoMarket({"--book-depth", "3"}));
    run.Run([&](program::CProgram& program) {
        COrderBookViewEx* book = OpenWryiBook(program, 6);
        ASSERT_NE(book, nullptr);
        mainframe::CMainFrame& frame = *program.GetFrame();
        const HWND childFrame = GetParent(book->m_hWnd);

        SLinkedSelection same{"TQBR", "WRYI"};
        EXPECT_EQ(book->OnFrameMessage(COrderBookViewEx::kInstrumentChangeMessage,
                                       reinterpret_cast<WPARAM>(&same), 0),
                  0);
        SLinkedSelection empty{"TQBR", ""};
        EXPECT_EQ(book->OnFrameMessage(COrderBookViewEx::kInstrumentChangeMessage,
                                       reinterpret_cast<WPARAM>(&empty), 0),
                  1);
        EXPECT_EQ(book->GetCode(), "WRYI");

        // The linked windows hand over a quotes row's instrument by its short name.
        const SSecurityInfo second = program.GetBinding(0)->GetModel().GetInstrumentBySecCode("TQBR", "CCIT");
        ASSERT_FALSE(second.shortName.empty());
        auto* linked = dynamic_cast<mainframe::CChildFrame*>(frame.GetChildWindows().back());
        ASSERT_NE(linked, nullptr);
        SendMessage(childFrame, WM_USER + 407, 1, 0);
        SetConditionalOrdersAvailability(false, false);
        linked->ApplySelection(SLinkedSelection{"TQBR", second.shortName});
        ASSERT_TRUE(program.PumpUntil([&] { return book->GetCode() == "CCIT"; }, 10s)) << book->GetCode();
        ASSERT_TRUE(WaitForLevels(program, *book, 6));
        EXPECT_EQ(WindowText(childFrame).rfind("CCIT ", 0), 0u) << WindowText(childFrame);
        int group = -1;
        SendMessage(childFrame, WM_USER + 406, reinterpret_cast<WPARAM>(&group), 0);
        EXPECT_EQ(group, 1);

        EXPECT_FALSE(IsStopLossUnavailable()) << "the binding found TQBR's stop-loss table";
        EXPECT_FALSE(IsTakeProfitUnavailable());

        SLinkedSelection unbindable{"NOPE", "WRYI"};
        EXPECT_EQ(book->OnFrameMessage(COrderBookViewEx::kInstrumentChangeMessage,
                                       reinterpret_cast<WPARAM>(&unbindable), 0),
                  1);
        ASSERT_TRUE(program.PumpUntil([&] { return !IsWindow(childFrame); }, 10s)) << "the frame closes";
        const std::vector<std::string> events = Events(program);
        EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const std::string& e) {
            return e.find("NOPE") != std::string::npos;
        })) << "the reason is told";
    });
}

TEST(OrderBookExRun, TheConfigurationComesBackInAnotherBookAndANewBookSizesItsFrame) {
    CDemoRun run(DemoMarket({"--book-depth", "3"}));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        COrderBookViewEx::ResetLastFrameSize();
        const HWND first = frame.OpenOrderBookEx(0, "TQBR", "WRYI");
        ASSERT_NE(first, nullptr);
        COrderBookViewEx* book = FindBook(frame, "WRYI");
        ASSERT_NE(book, nullptr);
        int width = 0, height = 0;
        COrderBookViewEx::GetLastFrameSize(width, height);
        RECT placed{};
        GetWindowRect(first, &placed);
        EXPECT_GT(height, 0) << "a new book sizes its frame";
        // On the desk, which shows its windows maximised, the frame stays whole.
        RECT desk{};
        GetClientRect(frame.GetMdiClient(), &desk);
        EXPECT_TRUE(IsZoomed(first));
        EXPECT_EQ(placed.bottom - placed.top, desk.bottom);

        SendMessage(first, WM_USER + 407, 2, 0);
        book->GetTemplate().GetView().rowsCount = 33;
        book->GetTemplate().GetView().layout = 1;
        book->SetLocalSettings(true);
        std::unique_ptr<Win32::CConfigNode> saved = book->SaveConfiguration(false);
        EXPECT_STREQ(saved->GetName(), "orderbook");
        EXPECT_STREQ(saved->GetAttribute("TemplateName", "x"), "") << "local settings name no template";
        EXPECT_EQ(saved->GetAttributeInt("linkedw_colorgroup", -1), 2);
        EXPECT_EQ(saved->GetAttributeUInt64("clientwnd", 0), reinterpret_cast<std::uintptr_t>(book->m_hWnd));
        const std::unique_ptr<Win32::CConfigNode> shortForm = book->SaveConfiguration(true);
        Win32::CConfigNode::AttributeMap attributes;
        shortForm->GetAttributes(attributes);
        EXPECT_EQ(attributes.size(), 2u) << "the short form: the window and its colour group";
        saved->SetAttributeUInt("exporton", 2);
        saved->SetAttribute("workbook", "book.xls");

        // Another instrument's book restored from the element (as a desktop does) takes its look and
        // export settings, keeps its frame's size and does not start the export.
        const HWND second = frame.OpenOrderBookEx(0, "TQBR", "CCIT", saved.get());
        ASSERT_NE(second, nullptr);
        COrderBookViewEx* restored = FindBook(frame, "CCIT");
        ASSERT_NE(restored, nullptr);
        EXPECT_EQ(restored->GetTemplate().GetView().rowsCount, 33);
        EXPECT_EQ(restored->GetTemplate().GetView().layout, 1);
        EXPECT_EQ(restored->GetExportSettings().exportOn, 2u);
        EXPECT_EQ(restored->GetExportSettings().workbook, "book.xls");
        int group = -1;
        SendMessage(second, WM_USER + 406, reinterpret_cast<WPARAM>(&group), 0);
        EXPECT_EQ(group, 2);

        CViewConfig config;
        ASSERT_TRUE(dynamic_cast<mainframe::CChildFrame*>(frame.GetChildWindows().back())
                        ->GetConfiguration(config, FALSE));
        EXPECT_EQ(config.atype, COrderBookViewEx::kWindowKind);
        EXPECT_EQ(config.sec, "CCIT");
        EXPECT_EQ(config.market, "TQBR");
        EXPECT_EQ(config.exportOn, 2u);
        ASSERT_NE(config.privateNode, nullptr);
    });
}

TEST(OrderBookExRun, ABookTallerThanItsWindowShowsTheSpreadInTheMiddle) {
    CDemoRun run(DemoMarket({"--book-depth", "40"}));
    run.Run([&](program::CProgram& program) {
        COrderBookViewEx* book = OpenWryiBook(program, 80);
        ASSERT_NE(book, nullptr);
        Paint(book->m_hWnd);
        const HWND list = book->GetBookList();
        RECT client{};
        GetClientRect(list, &client);
        RECT item{LVIR_BOUNDS, 0, 0, 0};
        ASSERT_TRUE(SendMessage(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item)));
        const int visible = static_cast<int>(client.bottom / (item.bottom - item.top)) - 1;
        ASSERT_LT(visible, 80);
        const int top = static_cast<int>(SendMessage(list, LVM_GETTOPINDEX, 0, 0));
        EXPECT_GT(top, 0);
        EXPECT_LE(top, book->GetFirstSideCount());
        EXPECT_GE(top + visible, book->GetFirstSideCount()) << "the boundary is in sight";
    });
}

// The item of `path` chosen in the menu of a right click on the book's lowest level and, once a window
// of that caption shows (the modal the item opens), `act` run on it. False when none showed.
bool OnBookModal(COrderBookViewEx& book, const std::vector<std::string>& path, const std::string& caption,
                 const std::function<void(HWND window)>& act) {
    ui_input::CWhenShown modal(caption, act);
    std::string why;
    EXPECT_TRUE(ui_input::RightClickAndChoose(book.GetBookList(), ListCellPoint(book.GetBookList(), 0, 2),
                                              path, &why))
        << why;
    return modal.Seen();
}

// The page of the sheet now shown.
HWND ShownPage(HWND sheet) {
    return reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

int HeaderCount(HWND list) {
    const HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
    return header ? static_cast<int>(SendMessage(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

TEST(OrderBookExRun, TheSettingsSheetRestylesTheBookAtOnceAndItsLookIsTheBooksOwn) {
    CDemoRun run(DemoMarket({"--book-depth", "5"}));
    run.Run([&](program::CProgram& program) {
        COrderBookViewEx* book = OpenWryiBook(program, 10);
        ASSERT_NE(book, nullptr);
        const SOrderBookExView before = book->GetTemplate().GetView();
        const bool gradient = book->GetTemplate().GetColors().useGradient;
        const int columns = HeaderCount(book->GetBookList());
        // The first shown column of the book's layout.
        const std::span<const SOrderBookExColumn> shown = OrderBookExColumns(before);
        const auto first = std::find_if(shown.begin(), shown.end(), [](const auto& c) { return c.show; });
        ASSERT_NE(first, shown.end());
        const int hidden = static_cast<int>(first - shown.begin());

        ASSERT_TRUE(OnBookModal(*book, {"Настройки..."}, "Настройки окна", [&](HWND sheet) {
            ClickSheetTab(sheet, 0);
            ClickButton(ShownPage(sheet), IDC_OBEX_GRADIENT);
            Grab(platform::ui::FindWindow(sheet)->widget, "book-settings-colors");
            ClickSheetTab(sheet, 3);
            Grab(platform::ui::FindWindow(sheet)->widget, "book-settings-trade");
            ClickSheetTab(sheet, 1);
            // A click on the check box at the start of the column's row.
            const HWND columnList = GetDlgItem(ShownPage(sheet), IDC_OBEX_COLUMNS);
            RECT row{LVIR_BOUNDS, 0, 0, 0};
            SendMessage(columnList, LVM_GETITEMRECT, static_cast<WPARAM>(hidden),
                        reinterpret_cast<LPARAM>(&row));
            ui_input::Click(columnList, POINT{row.left + 10, (row.top + row.bottom) / 2});
            Grab(platform::ui::FindWindow(sheet)->widget, "book-settings");
            ClickButton(sheet, IDOK);
        }));
        EXPECT_EQ(book->GetTemplate().GetColors().useGradient, !gradient);
        EXPECT_FALSE(OrderBookExColumns(book->GetTemplate().GetView())[static_cast<size_t>(hidden)].show);
        // The book shows one column fewer at once, and saves its look as its own.
        EXPECT_EQ(HeaderCount(book->GetBookList()), columns - 1);
        EXPECT_EQ(std::string(book->SaveConfiguration(false)->GetAttribute("TemplateName", "?")), "");

        // The main window's "Настройки окна" reaches the active book; Cancel changes nothing.
        ASSERT_TRUE(OnModal(program, 33102, "Настройки окна", [&](HWND sheet) {
            ClickButton(ShownPage(sheet), IDC_OBEX_GRADIENT);
            ClickButton(sheet, IDCANCEL);
        }));
        EXPECT_EQ(book->GetTemplate().GetColors().useGradient, !gradient);
    });
}

TEST(OrderBookExRun, ATemplateAppliedToAllWindowsReachesTheOpenBooksOfItsKindOnly) {
    CDemoRun run(DemoMarket({"--book-depth", "5"}));
    run.Run([&](program::CProgram& program) {
        COrderBookViewEx* book = OpenWryiBook(program, 10);
        ASSERT_NE(book, nullptr);
        mainframe::CMainFrame& frame = *program.GetFrame();
        ASSERT_NE(frame.OpenOrderBook(0, "TQBR", "WRYI"), nullptr);
        COrderBookView* classic = FindBook<COrderBookView>(frame);
        ASSERT_NE(classic, nullptr);
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                Paint(classic->m_hWnd);
                return !classic->GetRows().empty();
            },
            60s));
        CTemplateData_OrderBookEx wide;
        wide.GetView().layout = 2;
        ASSERT_TRUE(wide.SaveTemplate(kTemplateOrderBookEx, "Широкий"));
        ASSERT_TRUE(COrderBookViewSettings().SaveTemplate(kTemplateOrderBook, "Широкий"));
        RECT client{};
        GetClientRect(classic->GetList(), &client);
        // The classic books' kind goes by.
        ASSERT_TRUE(ApplyToAllWindows(classic->GetList(), POINT{10, client.bottom - 3}, "Широкий"));
        program_test::PumpToShowNothingComes(program);
        EXPECT_NE(book->GetTemplate().GetView().layout, 2);
        EXPECT_NE(book->GetTemplate().GetName(), "Широкий");
        ClickWindowTab(GetParent(book->m_hWnd));
        ASSERT_TRUE(
            ApplyToAllWindows(book->GetBookList(), ListCellPoint(book->GetBookList(), 2, 1), "Широкий"));
        EXPECT_TRUE(program.PumpUntil([&] { return book->GetTemplate().GetView().layout == 2; }, 10s));
        EXPECT_EQ(book->GetTemplate().GetName(), "Широкий");
        EXPECT_EQ(std::string(book->SaveConfiguration(false)->GetAttribute("TemplateName", "")), "Широкий");
    });
}

TEST(OrderBookExRun, TheTemplateManagerMakesANewBookTemplateInTheSheetAndTheBookTakesIt) {
    CDemoRun run(DemoMarket({"--book-depth", "5"}));
    run.Run([&](program::CProgram& program) {
        COrderBookViewEx* book = OpenWryiBook(program, 10);
        ASSERT_NE(book, nullptr);
        const bool gradient = book->GetTemplate().GetColors().useGradient;
        // The manager, then the sheet it opens over itself, then the manager again.
        std::string proposed;
        ui_input::CWhenShown sheet("Новый шаблон", [&](HWND window) {
            proposed = testing_support::WindowText(GetDlgItem(ShownPage(window), IDC_OBEX_NAME));
            ClickButton(ShownPage(window), IDC_OBEX_GRADIENT);
            ClickButton(window, IDOK);
        });
        ASSERT_TRUE(OnBookModal(*book, {"Применить шаблон", "Управление шаблонами..."},
                                "Управление шаблонами", [&](HWND window) {
                                    ClickButton(window, IDC_TM_NEW);
                                    EXPECT_TRUE(sheet.Seen());
                                    ClickButton(window, IDOK);
                                }));
        EXPECT_TRUE(program.PumpUntil([&] { return book->GetTemplate().GetName() == "Новый шаблон"; }, 5s));
        EXPECT_EQ(proposed, "Новый шаблон");
        EXPECT_EQ(book->GetTemplate().GetColors().useGradient, !gradient);
        // The store wrote it as a file that XML tools read.
        CTemplateStore* store = GetTemplateStore();
        ASSERT_NE(store, nullptr);
        ASSERT_NE(store->Find(kTemplateOrderBookEx, "Новый шаблон"), nullptr);
        const std::string file =
            platform::text::Cp1251ToUtf8(store->GetFilePath(kTemplateOrderBookEx, "Новый шаблон"));
        EXPECT_EQ(testing_support::Shell("xmllint --noout '" + file + "' 2>&1").output, "");
    });
}

// ---- trading from the book ----

// The centre of a cell of the book's list, in the coordinates its mouse events take.
QPoint CellCentre(COrderBookViewEx& book, int row, int column) {
    RECT r{LVIR_BOUNDS, column, 0, 0};
    SendMessage(book.GetBookList(), LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                reinterpret_cast<LPARAM>(&r));
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

QWidget* BookClient(COrderBookViewEx& book) { return platform::ui::FindWindow(book.GetBookList())->Client(); }

// The book in one-click mode: a click sends, a right click cancels.
void OneClickMode(COrderBookViewEx& book) {
    book.GetTemplate().GetView().showOrderDialog = false;
    book.GetTemplate().GetView().oppositePrice = false;
}

// A popup menu that shows while `work` runs is closed and counted.
int PopupsDuring(const std::function<void()>& work) {
    int popups = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            ++popups;
            menu->close();
        }
    });
    timer.start(20);
    work();
    return popups;
}

// The ticket a level opens is for the level's price and the user's own quantity: the remembered one,
// else one lot, never the level's volume (a double click on a deep bid once prefilled a sale of 433
// lots, some 58 million roubles). Both roads: the double click and the level menu's "Купить...".
TEST(OrderBookExRun, ALevelOpensTheTicketAtItsPriceForTheUsersQuantityNeverItsVolume) {
    CDemoRun run(DemoMarket({"--book-depth", "5"}));
    run.Run([&](program::CProgram& program) {
        COrderBookViewEx* book = OpenTqbrBook(program, "CCIT", 10);
        ASSERT_NE(book, nullptr);
        ASSERT_TRUE(program.PumpUntil([&] { return book->GetQuoteRow().GetFieldCount() > 0; }, 60s));
        ASSERT_TRUE(book->GetTemplate().GetView().showOrderDialog) << "a level opens the ticket by default";
        CQvAdminController* admin = program.GetController();
        const auto ticketQuantity = [&] {
            app::IRowEditor* ticket = admin->GetOpenEditor();
            if (!ticket) return std::string("(no ticket)");
            const std::string text = WindowText(GetDlgItem(ticket->GetEditorWindow(), IDC_TICKET_QUANTITY));
            ticket->CloseDialog();
            program.Pump(200ms);
            return text;
        };
        const auto buyFromMenu = [&](int row) {
            PickFromPopup("Купить...", [&] {
                QTest::mouseClick(BookClient(*book), Qt::RightButton, {}, CellCentre(*book, row, 1));
                program.PumpUntil([&] { return admin->GetOpenEditor() != nullptr; }, 5s);
            });
        };
        for (const int sticky : {0, 7}) {
            SCOPED_TRACE(sticky);
            if (sticky) admin->SetStickyOrderValue(sticky);
            const std::string expected = sticky ? std::to_string(sticky) : "1";
            Paint(book->m_hWnd);
            ASSERT_GT(book->GetRows()[0].volume, 1) << "a level deeper than one lot";
            DoubleClick(BookClient(*book), CellCentre(*book, 0, 1));
            ASSERT_TRUE(program.PumpUntil([&] { return admin->GetOpenEditor() != nullptr; }, 5s));
            EXPECT_EQ(ticketQuantity(), expected) << "the double click";
            buyFromMenu(1);
            EXPECT_EQ(ticketQuantity(), expected) << "\"Купить...\"";
        }
    });
}

TEST(OrderBookExRun, AClickOnALevelSendsTheOrderOnceAndARightClickCancelsIt) {
    CDemoRun run(DemoMarket({"--book-depth", "5"}));
    run.Run([&](program::CProgram& program) {
        // CCIT's price stays where the demo puts it: the orders rest on their levels.
        COrderBookViewEx* book = OpenTqbrBook(program, "CCIT", 10);
        ASSERT_NE(book, nullptr);
        ASSERT_TRUE(program.PumpUntil([&] { return book->GetQuoteRow().GetFieldCount() > 0; }, 60s));
        OneClickMode(*book);
        const auto own = [&](int row) -> const SOrderBookRow& {
            Paint(book->m_hWnd);
            return book->GetRows()[static_cast<size_t>(row)];
        };
        const auto ownVolume = [&](int row) { return own(row).ownVolume; };

        // "Купля" on the lowest bid: a buy of the command's quantity at that price, which rests.
        const double lowest = book->GetRows()[0].price;
        const int popups = PopupsDuring([&] {
            AnsweringConfirmation(program, IDOK, [&] {
                QTest::mouseClick(BookClient(*book), Qt::LeftButton, {}, CellCentre(*book, 0, 1));
                return true;
            });
            ASSERT_TRUE(program.PumpUntil([&] { return ownVolume(0) == 1; }, 20s)) << "the order came back";
            EXPECT_DOUBLE_EQ(own(0).price, lowest);
            ASSERT_EQ(own(0).ownOrders.size(), 1u);

            // A double click in one-click mode is one click: one order.
            AnsweringConfirmation(program, IDOK, [&] {
                DoubleClick(BookClient(*book), CellCentre(*book, 1, 1));
                return true;
            });
            ASSERT_TRUE(program.PumpUntil([&] { return ownVolume(1) >= 1; }, 20s));
            program_test::PumpToShowNothingComes(program);
            EXPECT_EQ(own(1).ownCount, 1) << "one press, one order";

            // The right click on the own order cancels it by its number; no menu follows.
            QTest::mouseClick(BookClient(*book), Qt::RightButton, {}, CellCentre(*book, 0, 1));
            ASSERT_TRUE(program.PumpUntil([&] { return ownVolume(0) == 0; }, 20s)) << "the cancel came back";
        });
        EXPECT_EQ(popups, 0) << "a right click that cancelled shows no menu";

        // On a level without own orders the right click falls through to the menu.
        const int menus = PopupsDuring([&] {
            QTest::mouseClick(BookClient(*book), Qt::RightButton, {}, CellCentre(*book, 2, 1));
            program.Pump(300ms);
        });
        EXPECT_EQ(menus, 1);
    });
}

TEST(OrderBookExRun, TwoOwnOrdersOnALevelGoToTheGroupCancelAndTheDumpListsTheRows) {
    CDemoRun run(DemoMarket({"--book-depth", "5"}));
    run.Run([&](program::CProgram& program) {
        // CCIT's price stays where the demo puts it: the orders rest on their levels.
        COrderBookViewEx* book = OpenTqbrBook(program, "CCIT", 10);
        ASSERT_NE(book, nullptr);
        ASSERT_TRUE(program.PumpUntil([&] { return book->GetQuoteRow().GetFieldCount() > 0; }, 60s));
        OneClickMode(*book);
        const double lowest = book->GetRows()[0].price;
        const int client = program.GetBinding(0)->GetCurrentClient().id;
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(orderbook::PlaceOrder(client, "TQBR", "CCIT", true, lowest, "%.2lf", 2, false, "", -1,
                                              0, true, nullptr));
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                Paint(book->m_hWnd);
                return book->GetRows()[0].ownOrders.size() == 2;
            },
            20s));
        CQvAdminController* admin = program.GetController();
        EXPECT_EQ(PopupsDuring([&] {
                      ui_input::RightClick(book->GetBookList(), ListCellPoint(book->GetBookList(), 0, 1));
                      program.PumpUntil([&] { return admin->GetOpenEditor() != nullptr; }, 5s);
                  }),
                  0)
            << "the click that acted shows no menu";
        ASSERT_NE(admin->GetOpenEditor(), nullptr) << "the group cancel opens its editor";
        const SEditRowRequest& request = admin->GetOpenEditor()->GetEditContext();
        EXPECT_EQ(request.m_strTable, "DEL_ORDERS");
        ASSERT_EQ(request.m_values.size(), 4u);
        EXPECT_EQ(request.m_values[0].GetInt64(), 3) << "the buy side";
        EXPECT_EQ(request.m_values[1].GetInt64(), client);
        EXPECT_EQ(std::string(request.m_values[2].GetString()), "CCIT");
        EXPECT_DOUBLE_EQ(request.m_values[3].GetDouble(), lowest);
        admin->GetOpenEditor()->CloseDialog();
        program.PumpUntil([&] { return admin->GetOpenEditor() == nullptr; }, 10s);

        // Shift and Control: the dump of the rows as they are; a second dump replaces the first.
        const auto dump = [&] {
            ui_input::RightClick(book->GetBookList(), ListCellPoint(book->GetBookList(), 0, 1),
                                 Qt::ShiftModifier | Qt::ControlModifier);
        };
        EXPECT_EQ(PopupsDuring(dump), 0) << "the dump takes the menu's place";
        CTableCustom* first = book->GetCustomTable();
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(IsWindow(first->m_hWnd));
        const HWND firstWindow = first->m_hWnd;
        EXPECT_EQ(SendMessage(first->GetList(), LVM_GETITEMCOUNT, 0, 0),
                  static_cast<LRESULT>(book->GetRows().size()));
        EXPECT_EQ(COrderBookViewEx::HeaderText(first->GetList(), 0), "RID");
        EXPECT_EQ(COrderBookViewEx::HeaderText(first->GetList(), 3), "Direction");
        dump();
        EXPECT_FALSE(IsWindow(firstWindow)) << "the previous dump went";
        ASSERT_NE(book->GetCustomTable(), nullptr);
        EXPECT_TRUE(IsWindow(book->GetCustomTable()->m_hWnd));
        Grab(platform::ui::WidgetOf(book->GetCustomTable()->m_hWnd), "orderbook-dump");
    });
}

TEST(OrderBookExRun, TheMenuShowsItsItemsByStateBuysAtTheLevelAndCancelsTheLevelsOrder) {
    CDemoRun run(DemoMarket({"--book-depth", "5"}));
    run.Run([&](program::CProgram& program) {
        // CCIT's price stays where the demo puts it: the orders rest on their levels.
        COrderBookViewEx* book = OpenTqbrBook(program, "CCIT", 10);
        ASSERT_NE(book, nullptr);
        ASSERT_TRUE(program.PumpUntil([&] { return book->GetQuoteRow().GetFieldCount() > 0; }, 60s));
        const double lowest = book->GetRows()[0].price;
        const int client = program.GetBinding(0)->GetCurrentClient().id;
        ASSERT_TRUE(orderbook::PlaceOrder(client, "TQBR", "CCIT", true, lowest, "%.2lf", 2, false, "", -1, 0,
                                          true, nullptr));
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                Paint(book->m_hWnd);
                return book->GetRows()[0].ownOrders.size() == 1;
            },
            20s));
        // The level's price cell: a right click there brings the menu in both modes (on the volume
        // it would cancel the own order in one-click mode).
        const POINT onLevel = ListCellPoint(book->GetBookList(), 0, 2);
        const auto items = [&](bool editorMode) {
            book->GetTemplate().GetView().showOrderDialog = editorMode;
            return RowMenuAt(book->GetBookList(), 0, true, onLevel);
        };
        const auto has = [](const std::vector<std::string>& shown, const std::string& item) {
            return std::find(shown.begin(), shown.end(), item) != shown.end();
        };
        const std::vector<std::string> trade = {"Купить...", "Продать...", "Выставить стоп-лосс...",
                                                "Выставить тейк-профит...", "Выставить алерт..."};
        const std::vector<std::string> oneClick = items(false);
        ASSERT_FALSE(oneClick.empty());
        EXPECT_EQ(oneClick.front(), "Снять заявку") << "the level has an own order: its cancel comes first";
        for (const std::string& item : trade)
            EXPECT_TRUE(has(oneClick, item + " (серый)")) << item << " is greyed in one-click mode";
        EXPECT_TRUE(has(oneClick, "Снять по условию"));
        EXPECT_FALSE(has(oneClick, "Операции ДУ")) << "no trust operations before trust management starts";
        const std::vector<std::string> editor = items(true);
        for (const std::string& item : trade) EXPECT_TRUE(has(editor, item)) << item;

        // A greyed command sent anyway does nothing; no user path gives it.
        book->GetTemplate().GetView().showOrderDialog = false;
        CQvAdminController* admin = program.GetController();
        SendMessage(book->m_hWnd, WM_COMMAND, 41110, 0);
        EXPECT_EQ(admin->GetOpenEditor(), nullptr);

        // "Купить..." opens the ticket on the level, whatever the command panel holds: its price and, for
        // the record, its volume, which the ticket does not take for the quantity.
        book->GetTemplate().GetView().showOrderDialog = true;
        COrderBookPanels::Flag(book->GetTemplate().GetPanels(), kPanelCommand) = true;
        book->ApplySettings();
        ASSERT_NE(book->GetPanels().Window(kPanelCommand), nullptr);
        Retype(GetDlgItem(book->GetPanels().Window(kPanelCommand), IDC_PANEL_QUANTITY), "7");
        Paint(book->m_hWnd);
        const int levelVolume = book->GetRows()[0].volume;
        std::string why;
        ASSERT_TRUE(ui_input::RightClickAndChoose(book->GetBookList(), onLevel, {"Купить..."}, &why)) << why;
        ASSERT_TRUE(program.PumpUntil([&] { return admin->GetOpenEditor() != nullptr; }, 5s));
        {
            const SEditRowRequest& buy = admin->GetOpenEditor()->GetEditContext();
            ASSERT_EQ(buy.m_values.size(), 5u);
            EXPECT_EQ(buy.m_values[1].GetInt64(), 1) << "a buy";
            EXPECT_DOUBLE_EQ(buy.m_values[2].GetDouble(), lowest);
            EXPECT_EQ(buy.m_values[3].GetInt64(), levelVolume);
        }
        admin->GetOpenEditor()->CloseDialog();
        program.PumpUntil([&] { return admin->GetOpenEditor() == nullptr; }, 10s);
        book->GetTemplate().GetView().showOrderDialog = false;

        // "Снять заявку" with the level's one order cancels it, and no ticket opens.
        ASSERT_TRUE(ui_input::RightClickAndChoose(book->GetBookList(), onLevel, {"Снять заявку"}, &why))
            << why;
        EXPECT_EQ(admin->GetOpenEditor(), nullptr);
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                Paint(book->m_hWnd);
                return book->GetRows()[0].ownOrders.empty();
            },
            20s))
            << "the cancel came back";

        // In editor mode a double click on "Купля" opens the ticket filled in from the level.
        book->GetTemplate().GetView().showOrderDialog = true;
        book->GetTemplate().GetView().oppositePrice = false;
        DoubleClick(BookClient(*book), CellCentre(*book, 0, 1));
        ASSERT_TRUE(program.PumpUntil([&] { return admin->GetOpenEditor() != nullptr; }, 5s));
        const SEditRowRequest& ticket = admin->GetOpenEditor()->GetEditContext();
        EXPECT_EQ(ticket.m_nKind, 9);
        ASSERT_EQ(ticket.m_values.size(), 5u);
        EXPECT_EQ(std::string(ticket.m_values[0].GetString()), "CCIT");
        EXPECT_EQ(ticket.m_values[1].GetInt64(), 1) << "a buy";
        EXPECT_DOUBLE_EQ(ticket.m_values[2].GetDouble(), lowest);
        EXPECT_EQ(ticket.m_values[3].GetInt64(), book->GetRows()[0].volume);
        admin->GetOpenEditor()->CloseDialog();
        program.PumpUntil([&] { return admin->GetOpenEditor() == nullptr; }, 10s);

        // The "ECN" header opens the name filter over the names the book shows; OK with none checked
        // leaves the filter empty.
        for (SOrderBookExColumn& column : book->GetTemplate().GetView().diagonal)
            if (column.type == 14) column.show = true;
        book->GetTemplate().GetView().layout = 0;
        book->RebuildColumns();
        int ecn = -1;
        for (int column = 1; OrderBookExShownKind(book->GetTemplate().GetView(), column) >= 0; ++column)
            if (OrderBookExShownKind(book->GetTemplate().GetView(), column) == 14) ecn = column;
        ASSERT_GT(ecn, 0);
        LRESULT names = -1;
        QTimer filter;
        QObject::connect(&filter, &QTimer::timeout, [&] {
            const HWND window = GetActiveWindow();
            char title[64] = {};
            if (window) GetWindowText(window, title, sizeof title);
            if (std::string(title) != "Фильтр") return;
            filter.stop();
            names = SendMessage(GetDlgItem(window, 1000), LVM_GETITEMCOUNT, 0, 0);
            program_test::ClickButton(window, IDOK);
        });
        filter.start(20);
        ClickColumnHeader(book->GetBookList(), ecn);
        EXPECT_EQ(names, static_cast<LRESULT>(book->GetMarketMakers().size())) << "the filter showed";
        EXPECT_TRUE(book->GetMonitorFilter().empty());

        // A column resized in the book is resized in the two strips, once each.
        const HWND bookHeader = reinterpret_cast<HWND>(SendMessage(book->GetBookList(), LVM_GETHEADER, 0, 0));
        // The divider at the column's right edge dragged until the column is 123 wide.
        RECT divided{};
        SendMessage(bookHeader, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&divided));
        const LONG middle = (divided.top + divided.bottom) / 2;
        ui_input::Drag(bookHeader, POINT{divided.right - 1, middle},
                       POINT{divided.right - 1 + 123 - (divided.right - divided.left), middle});
        EXPECT_EQ(SendMessage(book->GetBookList(), LVM_GETCOLUMNWIDTH, 1, 0), 123);
        EXPECT_EQ(SendMessage(book->GetTopList(), LVM_GETCOLUMNWIDTH, 1, 0), 123);
        EXPECT_EQ(SendMessage(book->GetBottomList(), LVM_GETCOLUMNWIDTH, 1, 0), 123);

        // The menu as the user sees it.
        book->GetTemplate().GetView().showOrderDialog = true;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                timer.stop();
                Grab(menu, "orderbook-menu");
                menu->close();
            }
        });
        timer.start(50);
        QTest::mouseClick(BookClient(*book), Qt::RightButton, {}, CellCentre(*book, 0, 1));
        EXPECT_EQ(book->GetSelectedRow(), 0);
    });
}

TEST(OrderBookExRun, PanelEventsAndHotKeysPlaceLaddersAndCancelTheClientsOrders) {
    CDemoRun run(DemoMarket({"--book-depth", "5"}));
    run.Run([&](program::CProgram& program) {
        COrderBookViewEx* book = OpenQuotedWryiBook(program);
        ASSERT_NE(book, nullptr);
        const int client = program.GetBinding(0)->GetCurrentClient().id;
        const auto active = [&] { return WryiOrderPrices(program, client, true); };
        // The highest bid among the quotes the server sent.
        const auto bestBid = [&] {
            std::vector<SOrderBookRow> quotes;
            book->GetSubscription()->GetRows(quotes);
            double best = 0;
            for (const SOrderBookRow& quote : quotes)
                if (quote.side == 0) best = std::max(best, quote.price);
            return best;
        };
        // The demo's WRYI jumps by some 4 % and back: the orders rest far enough below it.
        const double far = 200;
        ASSERT_TRUE(orderbook::PlaceOrder(client + 1, "TQBR", "WRYI", true, bestBid() - far, "%.2lf", 1,
                                          false, "", -1, 0, true, nullptr));

        // The ladder's and the cancel's panels under the book; the ladder's step field takes the
        // instrument's step once the panels bind.
        for (const int panel : {kPanelStairs, kPanelOrderCancel})
            COrderBookPanels::Flag(book->GetTemplate().GetPanels(), panel) = true;
        book->ApplySettings();
        COrderBookPanels& panels = book->GetPanels();
        const HWND stairs = panels.Window(kPanelStairs);
        const HWND cancel = panels.Window(kPanelOrderCancel);
        ASSERT_TRUE(stairs && cancel);
        ASSERT_TRUE(program.PumpUntil(
            [&] { return WindowText(GetDlgItem(stairs, IDC_PANEL_STAIR_STEP)) != "0"; }, 20s));

        // A buy ladder of three below the best bid; six is refused with its message.
        Retype(stairs, IDC_PANEL_STAIR_COUNT, "3");
        Retype(stairs, IDC_PANEL_STAIR_STEP, "200");
        double bid = bestBid();
        ClickButton(stairs, IDC_PANEL_BUY_STAIRS);
        ASSERT_TRUE(program.PumpUntil([&] { return active().size() == 3; }, 20s)) << active().size();
        EXPECT_EQ(active(), (std::vector<double>{bid - 3 * far, bid - 2 * far, bid - far}));
        Retype(stairs, IDC_PANEL_STAIR_COUNT, "6");
        ClickButton(stairs, IDC_PANEL_BUY_STAIRS);
        program_test::PumpToShowNothingComes(program);
        EXPECT_EQ(active().size(), 3u);
        EXPECT_EQ(program.GetController()->GetLastErrorRecord().text,
                  "Вы пытаетесь выставить лестницу более чем из 5 заявок.");

        // Cancel all: the client's orders of the instrument only.
        ClickButton(cancel, IDC_PANEL_ALL);
        ASSERT_TRUE(program.PumpUntil([&] { return active().empty(); }, 20s));
        EXPECT_EQ(WryiOrderPrices(program, client + 1, true).size(), 1u) << "another client's order stays";

        // The book group's hot key for a buy at the bid: one order per press, none for the repeats.
        const ACCEL key{FVIRTKEY, VK_F6, 33458};
        const HACCEL table = CreateAcceleratorTable(&key, 1);
        book->SetHotKeyTable(table);
        const size_t sent = WryiOrderPrices(program, client, false).size();
        bid = bestBid();
        MSG press{book->GetBookList(), WM_KEYDOWN, VK_F6, 1, 0, {}};
        EXPECT_TRUE(book->PreTranslateMessage(&press));
        MSG repeat{book->GetBookList(), WM_KEYDOWN, VK_F6, 1 | (1 << 30), 0, {}};
        EXPECT_TRUE(book->PreTranslateMessage(&repeat)) << "the repeat is eaten";
        ASSERT_TRUE(
            program.PumpUntil([&] { return WryiOrderPrices(program, client, false).size() > sent; }, 20s));
        program_test::PumpToShowNothingComes(program);
        const std::vector<double> all = WryiOrderPrices(program, client, false);
        EXPECT_EQ(all.size(), sent + 1) << "one press, one order";
        EXPECT_NE(std::find(all.begin(), all.end(), bid), all.end());
        book->SetHotKeyTable(nullptr);
        DestroyAcceleratorTable(table);
        ClickButton(cancel, IDC_PANEL_ALL);
        ASSERT_TRUE(program.PumpUntil([&] { return active().empty(); }, 20s));
    });
}

// A move down by 3 with the move panel's buy button: the order is cancelled first and replaced at its
// price less 3 once the server shows it cancelled. The server holds its answers so that the move is
// still going when the click returns.
TEST(OrderBookExRun, TheMovePanelsBuyButtonCancelsTheOrderAndReplacesItOnceTheCancelIsShown) {
    CDemoRun run(DemoMarket({"--book-depth", "5", "--answer-delay", "1500"}));
    run.Run([&](program::CProgram& program) {
        COrderBookViewEx* book = OpenQuotedWryiBook(program);
        ASSERT_NE(book, nullptr);
        const int client = program.GetBinding(0)->GetCurrentClient().id;
        const auto active = [&] { return WryiOrderPrices(program, client, true); };
        COrderBookPanels::Flag(book->GetTemplate().GetPanels(), kPanelMove) = true;
        book->ApplySettings();
        const HWND move = book->GetPanels().Window(kPanelMove);
        ASSERT_NE(move, nullptr);
        std::vector<SOrderBookRow> quotes;
        book->GetSubscription()->GetRows(quotes);
        double bid = 0;
        for (const SOrderBookRow& quote : quotes)
            if (quote.side == 0) bid = std::max(bid, quote.price);
        // The demo's WRYI jumps by some 4 % and back: the order rests far enough below it.
        const double low = bid - 200;
        ASSERT_TRUE(orderbook::PlaceOrder(client, "TQBR", "WRYI", true, low, "%.2lf", 2, false, "", -1, 0,
                                          true, nullptr));
        ASSERT_TRUE(program.PumpUntil([&] { return active().size() == 1; }, 20s));
        Retype(move, IDC_PANEL_MOVE_BUY_AMOUNT, "3");
        ClickButton(move, IDC_PANEL_MOVE_BUY);
        EXPECT_TRUE(book->IsMoveRunning(true));
        ASSERT_TRUE(program.PumpUntil([&] { return !book->IsMoveRunning(true); }, 20s));
        ASSERT_TRUE(program.PumpUntil([&] { return active() == std::vector<double>{low - 3}; }, 20s))
            << active().size();
    });
}
}  // namespace

// The extended order book in the running program: "Стакан" on a quotes row opens it for that
// instrument, its levels come from the simulator's book and follow it, the current client's order is
// counted on its level, a linked change switches it, a board it cannot bind closes it with the reason,
// and its configuration comes back in another book.

#include <gtest/gtest.h>

#include <QImage>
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
#include "platform/ui/controls/ListView.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/orderbook/OrderPlacement.h"
#include "terminal/orderbook/ui/OrderBookViewEx.h"
#include "terminal/program/BookTestSupport.h"
#include "terminal/res/orderbook/BookSettingsResource.h"
#include "terminal/res/tableview/Resource.h"
#include "terminal/templates/TemplateStore.h"
#include "terminal/templates/TemplateApply.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"

namespace {

using testing_support::WindowText;

using namespace program_test;

using book_test::FindBook;
using book_test::Paint;

int BookCount(mainframe::CMainFrame& frame) {
    int count = 0;
    for (IChildWindowConfiguration* child : frame.GetChildWindows()) {
        const auto* childFrame = dynamic_cast<mainframe::CChildFrame*>(child);
        if (childFrame && dynamic_cast<COrderBookViewEx*>(childFrame->GetView())) ++count;
    }
    return count;
}

// The book's rows once a paint rebuilt them to `count` levels.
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
};

// The WRYI book opened in the frame once its `levels` levels came; null, with the failure told, else.
COrderBookViewEx* OpenWryiBook(program::CProgram& program, size_t levels) {
    // A deep book's load under the sanitizer on a loaded machine takes its time.
    if (!program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 150s)) {
        std::string events;
        for (const std::string& event : Events(program)) events += "\n" + event;
        ADD_FAILURE() << "the load did not end:" << events;
        return nullptr;
    }
    mainframe::CMainFrame& frame = *program.GetFrame();
    COrderBookViewEx* book = frame.OpenOrderBookEx(0, "TQBR", "WRYI") ? FindBook(frame, "WRYI") : nullptr;
    if (!book || !WaitForLevels(program, *book, levels)) {
        ADD_FAILURE() << (book ? book->GetBindFailure() : std::string("no book"));
        return nullptr;
    }
    return book;
}

TEST(OrderBookExRun, StakanOnAQuotesRowOpensTheBookWhichCountsTheClientsOwnOrderOnItsLevel) {
    // Without --book-rate the levels stay as the history answer gave them.
    CDemoRun run(DemoMarket({"--book-depth", "5"}));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        // As a table menu's "Стакан" asks for it.
        program.GetController()->OpenOrderBookEx("TQBR", "WRYI", 0);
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

        // Asked again, the same book comes forward.
        program.GetController()->OpenOrderBookEx("TQBR", "WRYI", 0);
        program.Pump(300ms);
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
            20s));
        Paint(book->m_hWnd);
        EXPECT_EQ(book->GetRows()[0].ownCount, 1);
        program.Pump(500ms);
        EXPECT_EQ(book->GetRows()[1].ownVolume, 0) << "another client's order";
        // The default template: "Купля", the price and "Продажа", the side totals under the volumes,
        // the own order's level in the own orders' colours.
        EXPECT_EQ(COrderBookViewEx::HeaderText(book->GetBookList(), 1), "Купля");
        EXPECT_EQ(COrderBookViewEx::HeaderText(book->GetBookList(), 2), "");
        EXPECT_EQ(COrderBookViewEx::HeaderText(book->GetBookList(), 3), "Продажа");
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
        SendMessage(book->m_hWnd, WM_COMMAND, COrderBookViewEx::kExportSettingsCommand, 0);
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
        EXPECT_EQ(placed.bottom - placed.top, height);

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

// Sends the book `command` and, once a window of that caption is active (the modal it opens), runs
// `act` on it. False when none showed.
bool OnBookModal(program::CProgram& program, COrderBookViewEx& book, UINT command, const std::string& caption,
                 const std::function<void(HWND window)>& act) {
    bool done = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const HWND window = GetActiveWindow();
        if (done || !window || WindowText(window) != caption) return;
        done = true;
        act(window);
    });
    timer.start(20);
    ::PostMessage(book.m_hWnd, WM_COMMAND, command, 0);
    program.PumpUntil([&] { return done; }, 20s);
    program.Pump(200ms);
    return done;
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

        ASSERT_TRUE(OnBookModal(program, *book, 41102, "Настройки окна", [&](HWND sheet) {
            SendMessage(sheet, PSM_SETCURSEL, 0, 0);
            const HWND colors = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            SendDlgItemMessage(colors, IDC_OBEX_GRADIENT, BM_CLICK, 0, 0);
            SendMessage(sheet, PSM_SETCURSEL, 1, 0);
            const HWND view = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            LVITEM state{};
            state.stateMask = LVIS_STATEIMAGEMASK;
            state.state = INDEXTOSTATEIMAGEMASK(1);
            SendDlgItemMessage(view, IDC_OBEX_COLUMNS, LVM_SETITEMSTATE, static_cast<WPARAM>(hidden),
                               reinterpret_cast<LPARAM>(&state));
            Grab(platform::ui::FindWindow(sheet)->widget, "book-settings");
            SendMessage(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
        }));
        EXPECT_EQ(book->GetTemplate().GetColors().useGradient, !gradient);
        EXPECT_FALSE(OrderBookExColumns(book->GetTemplate().GetView())[static_cast<size_t>(hidden)].show);
        // The book shows one column fewer at once, and saves its look as its own.
        EXPECT_EQ(HeaderCount(book->GetBookList()), columns - 1);
        EXPECT_EQ(std::string(book->SaveConfiguration(false)->GetAttribute("TemplateName", "?")), "");

        // The main window's "Настройки окна" reaches the active book; Cancel changes nothing.
        ASSERT_TRUE(OnModal(program, 33102, "Настройки окна", [&](HWND sheet) {
            const HWND colors = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            SendDlgItemMessage(colors, IDC_OBEX_GRADIENT, BM_CLICK, 0, 0);
            SendMessage(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        }));
        EXPECT_EQ(book->GetTemplate().GetColors().useGradient, !gradient);
    });
}

TEST(OrderBookExRun, ATemplateAppliedToAllWindowsReachesTheOpenBooksOfItsKindOnly) {
    CDemoRun run(DemoMarket({"--book-depth", "5"}));
    run.Run([&](program::CProgram& program) {
        COrderBookViewEx* book = OpenWryiBook(program, 10);
        ASSERT_NE(book, nullptr);
        const HWND main = program.GetMainWindow();
        CTemplateData_OrderBookEx wide;
        wide.GetView().layout = 2;
        const auto post = [&](int kind) {
            auto record = std::make_unique<STemplateApply>();
            record->name = "Широкий";
            record->settings = wide.Save();
            ASSERT_TRUE(PostMessage(main, WM_USER + 76, reinterpret_cast<WPARAM>(record.release()), kind));
        };
        // The classic books' kind goes by.
        post(1);
        program.Pump(500ms);
        EXPECT_NE(book->GetTemplate().GetView().layout, 2);
        post(2);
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
        // The manager, then the sheet it opens over itself, then the manager again; a timer does not
        // fire again while its own handler waits in the nested modal, so the sheet has its own.
        std::string proposed;
        int stage = 0;
        QTimer timer, sheetTimer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            const HWND window = GetActiveWindow();
            if (stage != 0 || !window || WindowText(window) != "Управление шаблонами") return;
            stage = 1;
            SendMessage(window, WM_COMMAND, MAKEWPARAM(IDC_TM_NEW, BN_CLICKED), 0);
            stage = 3;
            SendMessage(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        QObject::connect(&sheetTimer, &QTimer::timeout, [&] {
            const HWND window = GetActiveWindow();
            if (stage != 1 || !window || WindowText(window) != "Новый шаблон") return;
            stage = 2;
            const HWND colors = reinterpret_cast<HWND>(SendMessage(window, PSM_GETCURRENTPAGEHWND, 0, 0));
            proposed = testing_support::WindowText(GetDlgItem(colors, IDC_OBEX_NAME));
            SendDlgItemMessage(colors, IDC_OBEX_GRADIENT, BM_CLICK, 0, 0);
            SendMessage(window, PSM_PRESSBUTTON, PSBTN_OK, 0);
        });
        sheetTimer.start(20);
        timer.start(20);
        ::PostMessage(book->m_hWnd, WM_COMMAND, 43201, 0);
        ASSERT_TRUE(program.PumpUntil([&] { return stage == 3; }, 20s));
        program.Pump(300ms);
        EXPECT_EQ(proposed, "Новый шаблон");
        EXPECT_EQ(book->GetTemplate().GetName(), "Новый шаблон");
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

}  // namespace

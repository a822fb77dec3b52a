// A table of 10^4 rows and 12 columns laid out into pages and printed into a PDF file through the
// frame's layout and the printer DC, beside a plain QPainter loop that draws the same cells, lines
// and page headers into a QPdfWriter at the same resolution.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "common/RatioReporter.h"
#include "platform/gdi/QtBridge.h"
#include "platform/print/Printer.h"
#include "terminal/mainframe/ui/PrintLayout.h"

namespace {

constexpr int kRows = 10000;
constexpr int kColumns = 12;

std::string OutputFile(const char* name) {
    // The process id keeps two runs at once from writing to one path, and `name` keeps ours apart
    // from the peer's.
    return "/tmp/tessamar-bench-" + std::to_string(getpid()) + "-" + name + ".pdf";
}

// Rows 0 to 2 describe the columns and row 2 holds their titles, so data row `r` stands at index
// `r + 3`. The peer relies on this when it skips the first two.
SPrintRequest Table() {
    SPrintRequest request;
    request.title = "Сделки";
    request.rows.resize(3);
    for (int c = 0; c < kColumns; ++c) {
        request.rows[0].emplace_back(80);
        request.rows[1].emplace_back(c % 2 ? 5 : 8);
        request.rows[2].emplace_back(("Столбец " + std::to_string(c)).c_str());
    }
    for (int r = 0; r < kRows; ++r) {
        auto& row = request.rows.emplace_back();
        for (int c = 0; c < kColumns; ++c) {
            // Odd columns hold numbers and even ones text: row 4 has 4 * 1.25 + 1 = 6 in column 1
            // and "R4C2" in column 2.
            if (c % 2)
                row.emplace_back(r * 1.25 + c);
            else
                row.emplace_back(("R" + std::to_string(r) + "C" + std::to_string(c)).c_str());
        }
    }
    return request;
}

mainframe::SPrintSetup Setup() {
    mainframe::SPrintSetup setup;
    setup.margins = {1000, 1000, 1000, 1000};
    setup.font.lfHeight = -11;
    std::strcpy(setup.font.lfFaceName, "DejaVu Sans");
    setup.screenHeight = 1080;
    return setup;
}

void PrintTable_Ours(benchmark::State& state) {
    const SPrintRequest table = Table();
    const mainframe::SPrintSetup setup = Setup();
    const std::string file = OutputFile("ours");
    SYSTEMTIME now{};
    GetSystemTime(&now);
    for (auto _ : state) {
        const HDC printer = CreateDC(nullptr, kPdfPrinter, nullptr, nullptr);
        mainframe::CPrintLayout layout;
        layout.SetRequest(table);
        // The page count comes from this pass, so it has to run after SetRequest and before the
        // first PrintPage.
        const int pages = layout.LayOutPages(printer, setup);
        const DOCINFO doc{sizeof(DOCINFO), "bench", file.c_str()};
        StartDoc(printer, &doc);
        std::string counter;
        for (int page = 0; page < pages; ++page) {
            StartPage(printer);
            // Whatever a page selects into the DC is undone before the next one, so each page
            // starts from the same state.
            const int saved = SaveDC(printer);
            layout.PrintPage(page, printer, setup, now, counter);
            RestoreDC(printer, saved);
            EndPage(printer);
        }
        EndDoc(printer);
        DeleteDC(printer);
        state.counters["pages"] = pages;
    }
    std::remove(file.c_str());
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The same cells at the widths and line height the layout gives them, drawn straight with a painter.
void PrintTable_Peer(benchmark::State& state) {
    const SPrintRequest table = Table();
    const std::string file = OutputFile("peer");
    std::vector<std::vector<QString>> texts;
    // Starting at 2 makes texts[0] the titles and texts[5] data row 4. The strings are made ahead
    // of the timed loop, so the peer's time holds no conversion.
    for (size_t r = 2; r < table.rows.size(); ++r) {
        auto& row = texts.emplace_back();
        for (const CVarType& value : table.rows[r])
            row.push_back(platform::gdi::ToQString(value.GetString()));
    }
    for (auto _ : state) {
        QPdfWriter writer(QString::fromStdString(file));
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // With no margins of its own, the writer's width spans the whole sheet, and the inset
        // below is the only margin.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        QFont normal("DejaVu Sans");
        normal.setPixelSize(71);
        QFont header = normal;
        header.setWeight(QFont::ExtraBold);
        header.setItalic(true);
        // 10 mm at 600 dots an inch is 10 / 25.4 * 600 = 236 pixels, taken off both sides as 472.
        // A4 is about 4960 wide, which leaves 4488, or 374 for each of the 12 columns.
        const QRect page(236, 236, writer.width() - 472, writer.height() - 472);
        // Passing the writer gives metrics at its resolution instead of the screen's.
        const int lineHeight = QFontMetrics(normal, &writer).height();
        const int width = page.width() / kColumns;
        int y = page.top() + lineHeight;
        int number = 1;
        // `number` is captured by reference, so it must be raised before the call. The header font
        // stays set afterwards, which is why every row sets its own.
        const auto pageHeader = [&] {
            painter.setFont(header);
            painter.drawText(QRect(page.left(), page.top(), page.width(), lineHeight), Qt::AlignLeft,
                             "16.12.2026");
            painter.drawText(QRect(page.left(), page.top(), page.width(), lineHeight), Qt::AlignRight,
                             QStringLiteral("Таблица \"Сделки\" страница %1 ").arg(number));
        };
        pageHeader();
        for (size_t r = 0; r < texts.size(); ++r) {
            // A row that would cross the bottom closes the grid here and moves to a new page,
            // below that page's header line.
            if (y + lineHeight > page.bottom()) {
                painter.drawLine(page.left(), y, page.right(), y);
                writer.newPage();
                ++number;
                pageHeader();
                y = page.top() + lineHeight;
            }
            painter.setFont(r == 0 ? header : normal);
            painter.drawLine(page.left(), y, page.right(), y);
            // Only the row's left edge is drawn here; each cell adds its right edge, so shared
            // borders are drawn once.
            painter.drawLine(page.left(), y, page.left(), y + lineHeight);
            for (int c = 0; c < kColumns; ++c) {
                const QRect cell(page.left() + c * width, y, width, lineHeight);
                painter.drawText(cell.adjusted(24, 0, -24, 0),
                                 (c % 2 && r ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextWordWrap,
                                 texts[r][static_cast<size_t>(c)]);
                painter.drawLine(cell.right(), y, cell.right(), y + lineHeight);
            }
            y += lineHeight;
        }
        painter.drawLine(page.left(), y, page.right(), y);
        // Ending the painter completes the PDF, which keeps that work inside the timed loop.
        painter.end();
    }
    std::remove(file.c_str());
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(PrintTable_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintTable_Peer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while the application is constructed, so the variable must be
    // set first; a value already given is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return bench_ratio::Main(argc, argv);
}

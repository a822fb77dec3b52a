// The chart settings sheet's previews offscreen: a change on the series page (the last price's style
// cell, with the 60-minute period's 1,440 sample points) and on the look page (the horizontal grid's
// style), each rebuilding its preview chart and painting the page (the page rendered into a picture,
// its preview with it). Beside them a plain QPainter
// drawing the same 1,440 points as a line with its grid into a picture of the preview's size. The
// benches run inside the sheet's own modal loop, as the user's changes do.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QTimer>
#include <vector>

#include "common/RatioReporter.h"
#include "platform/ui/Application.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "platform/ui/property/Property.h"
#include "terminal/chartwindow/GraphTemplate.h"
#include "terminal/chartwindow/ui/GraphSettingsGraph.h"
#include "terminal/chartwindow/ui/GraphSettingsLook.h"
#include "terminal/chartwindow/ui/GraphTemplateEditor.h"

namespace {

constexpr int kPoints = 1440;
// The preview area of the pages at the sheet's font, in pixels.
constexpr int kWidth = 560, kHeight = 145;

CGraphSettingsSheet* g_sheet = nullptr;

// The page painted as the screen would show it after the change.
void PaintPage(HWND page, QImage& picture) {
    QWidget* widget = platform::ui::WidgetOf(page);
    if (picture.size() != widget->size()) picture = QImage(widget->size(), QImage::Format_RGB32);
    widget->render(&picture);
}

void ChangeSeriesStyle(CGraphSettingsGraph& page, int row, int choice) {
    CPropertyGridCtrl& grid = page.GetGrid();
    grid.SelectItem(row, 2);
    VARIANT value{};
    value.vt = VT_I4;
    value.lVal = choice;
    SendMessage(grid.m_hWnd, WM_PROPERTY_CHANGED, reinterpret_cast<WPARAM>(&value),
                reinterpret_cast<LPARAM>(grid.GetProperty(row, 2)));
}

void SeriesPreview_Ours(benchmark::State& state) {
    g_sheet->SetActivePage(1);
    auto* page = g_sheet->FindPage<CGraphSettingsGraph>();
    const HWND window = g_sheet->GetActivePageWindow();
    // Minutes of 60: 24 sample points a minute of the period.
    SendDlgItemMessage(window, 1045, CB_SETCURSEL, 1, 0);
    SendMessage(window, WM_COMMAND, MAKEWPARAM(1045, CBN_SELCHANGE), 0);
    SendDlgItemMessage(window, 1052, CB_SETCURSEL, 6, 0);
    SendMessage(window, WM_COMMAND, MAKEWPARAM(1052, CBN_SELCHANGE), 0);
    if (page->GetPreviewPointCount() != kPoints) state.SkipWithError("the preview is not of 1,440 points");
    int choice = 0;
    QImage picture;
    for (auto _ : state) {
        ChangeSeriesStyle(*page, 0, choice ^= 2);
        PaintPage(window, picture);
    }
    state.SetItemsProcessed(state.iterations());
}

void LookPreview_Ours(benchmark::State& state) {
    g_sheet->SetActivePage(0);
    const HWND window = g_sheet->GetActivePageWindow();
    int style = 0;
    QImage picture;
    for (auto _ : state) {
        SendDlgItemMessage(window, 1442, CB_SETCURSEL, static_cast<WPARAM>(style ^= 1), 0);
        SendMessage(window, WM_COMMAND, MAKEWPARAM(1442, CBN_SELCHANGE), 0);
        PaintPage(window, picture);
    }
    state.SetItemsProcessed(state.iterations());
}

// The sample line with a grid of ten by five, drawn anew for each change.
void PlainPreview(benchmark::State& state) {
    static const float kSample[30] = {1.4f, 1.5f, 2.7f, 9.4f, 6.1f, 8.5f, 7.0f, 6.0f, 9.2f, 8.2f,
                                      8.4f, 7.4f, 9.2f, 6.7f, 6.6f, 9.5f, 8.0f, 8.0f, 8.1f, 9.6f,
                                      3.8f, 8.9f, 4.4f, 3.0f, 2.2f, 9.1f, 9.0f, 9.1f, 9.4f, 9.6f};
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        std::vector<double> values(kPoints);
        for (int k = 0; k < kPoints; ++k) values[static_cast<size_t>(k)] = kSample[k % 30];
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(QColor(192, 192, 192));
        for (int x = 0; x < 10; ++x) painter.drawLine(x * kWidth / 10, 0, x * kWidth / 10, kHeight);
        for (int y = 0; y < 5; ++y) painter.drawLine(0, y * kHeight / 5, kWidth, y * kHeight / 5);
        QPolygonF line;
        line.reserve(kPoints);
        for (int k = 0; k < kPoints; ++k)
            line << QPointF(k * static_cast<double>(kWidth) / kPoints,
                            kHeight - values[static_cast<size_t>(k)] * 14);
        painter.setPen(Qt::blue);
        painter.drawPolyline(line);
        benchmark::DoNotOptimize(image.bits());
    }
    state.SetItemsProcessed(state.iterations());
}

void SeriesPreview_Peer(benchmark::State& state) { PlainPreview(state); }
void LookPreview_Peer(benchmark::State& state) { PlainPreview(state); }

BENCHMARK(SeriesPreview_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(SeriesPreview_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(LookPreview_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(LookPreview_Peer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::Application app(argc, argv);
    CGraphTemplateData data(nullptr);
    CGraphSettingsSheet sheet(kTemplateSheetEdit, data, nullptr, "Шаблон", true,
                              MakeGraphTemplatePages(data, nullptr));
    g_sheet = &sheet;
    int result = 0;
    QTimer::singleShot(0, [&] {
        result = bench_ratio::Main(argc, argv);
        sheet.PressButton(PSBTN_CANCEL);
    });
    sheet.DoModal(nullptr);
    return result;
}

#pragma once
// The charts open in the running program, and where on a quotes row a double click opens one.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/charts/Graph.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/program/ProgramTestSupport.h"

namespace program_test {

// Every chart open in the program.
inline std::vector<CGraphWindow*> Charts(program::CProgram& program) {
    std::vector<CGraphWindow*> charts;
    for (IChildWindowConfiguration* child : program.GetFrame()->GetChildWindows())
        if (auto* frame = dynamic_cast<mainframe::CChildFrame*>(child))
            if (auto* chart = dynamic_cast<CGraphWindow*>(frame->GetView())) charts.push_back(chart);
    return charts;
}

// The last column of the quotes view names no instrument: a double click there opens the chart.
inline int LastColumn(CTableView& view) {
    const HWND header = reinterpret_cast<HWND>(SendMessage(view.GetList(), LVM_GETHEADER, 0, 0));
    return static_cast<int>(SendMessage(header, HDM_GETITEMCOUNT, 0, 0)) - 1;
}

// "Графики…" as the menu sends it once the server's data is in: the new chart once its frame shows it.
inline CGraphWindow* OpenNewChart(program::CProgram& program) {
    if (!program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s)) return nullptr;
    SendMessage(program.GetFrame()->m_hWnd, WM_COMMAND, 33107, 0);
    CGraphWindow* chart = nullptr;
    program.PumpUntil(
        [&] {
            chart = FindView<CGraphWindow>(program);
            return chart && chart->m_hWnd && IsWindowVisible(chart->m_hWnd);
        },
        10s);
    return chart;
}

// A double click on the board's first quotes row: the chart it opens once its configuration is in.
inline CGraphWindow* OpenRowChart(program::CProgram& program, const std::string& board = "TQBR") {
    CTableView* quotes = OpenBoardQuotes(program, board);
    if (!quotes) return nullptr;
    LVITEM item{};
    item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessage(quotes->GetList(), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
    quotes->OnItemDoubleClick(0, LastColumn(*quotes));
    CGraphWindow* chart = nullptr;
    program.PumpUntil(
        [&] {
            const auto charts = Charts(program);
            chart = charts.empty() ? nullptr : charts.back();
            return chart && chart->GetGraph() && !chart->GetGraphConfig().empty();
        },
        10s);
    return chart && !chart->GetGraphConfig().empty() ? chart : nullptr;
}

// A run of the program with a new, empty chart.
inline void WithChart(const std::function<void(program::CProgram&, CGraphWindow&)>& body) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        CGraphWindow* chart = OpenNewChart(program);
        ASSERT_NE(chart, nullptr);
        body(program, *chart);
    });
}

// The chart's time axis view: the point count, the visible width and the right position.
struct SView {
    std::int64_t total = 0, width = 0, right = 0;
};
inline SView ViewOf(const CGraphWindow& window) {
    SView view;
    window.GetGraph()->GetTimeAxisView(view.total, view.width, view.right);
    return view;
}

}  // namespace program_test

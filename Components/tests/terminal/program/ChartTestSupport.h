#pragma once
// The charts open in the running program, and where on a quotes row a double click opens one.

#include <vector>

#include "terminal/chartwindow/ui/GraphWindow.h"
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

}  // namespace program_test

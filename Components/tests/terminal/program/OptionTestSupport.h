#pragma once
// What the run tests of the option windows share: the option desk opened as the user opens it.

#include <functional>
#include <string>

#include "platform/ui/core/WindowObject.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/mainframe/ui/SplitChildFrame.h"
#include "terminal/program/Program.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/options/Resource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/representations/TableRepresentationBase.h"
#include "terminal/tableview/ui/OptionCalculatorView.h"

namespace option_test {

// "Менеджер опционов" chosen from the menu bar, the first issuer clicked in its list and OK pressed;
// `look`, when given, sees the dialog first. False when the dialog did not show.
inline bool OpenFirstIssuersDesk(program::CProgram& program,
                                 const std::function<void(HWND dialog)>& look = {}) {
    return program_test::OnModal(program, 33406, "Менеджер опционов", [&](HWND dialog) {
        if (look) look(dialog);
        program_test::ClickListBoxItem(GetDlgItem(dialog, IDC_EMITENT_LIST), 0);
        program_test::ClickButton(dialog, IDOK);
    });
}

// The option desk's split window among the frame's children; null while none is open.
inline mainframe::CSplitChildFrame* FindDesk(mainframe::CMainFrame& frame) {
    for (IChildWindowConfiguration* child : frame.GetChildWindows())
        if (auto* split = dynamic_cast<mainframe::CSplitChildFrame*>(child)) return split;
    return nullptr;
}

// The desk's pane of that kind (kOptionViewCalls, kOptionViewModulator, ...); null when it has none.
inline CTableView_OptionCalculator* Pane(mainframe::CSplitChildFrame& desk, int kind) {
    for (CTableView_OptionCalculator* view : desk.CollectPaneViews())
        if (view->GetViewKind() == kind) return view;
    return nullptr;
}

// The displayed row whose field holds the text, of the kind (I_COLUMN_TYPE_CALCOPTION; -1 any); -1 when
// none does.
inline int RowOf(CTableView_OptionCalculator& view, const char* acronym, const std::string& text,
                 long kind = -1) {
    QvDb2::CTableRepresentationBase& shown = *view.GetRepresentation();
    for (unsigned row = 0; row < shown.GetCachedRowCount(); ++row) {
        QvDb2::CRow values;
        const QvDb2::CTable& table = shown.GetTableAndRow(row, &values, nullptr);
        if (kind >= 0 && values.GetField(table, "I_COLUMN_TYPE_CALCOPTION").GetLong() != kind) continue;
        if (table.GetColumnIndex(acronym, -1) >= 0 && values.GetField(table, acronym).GetString() == text)
            return static_cast<int>(row);
    }
    return -1;
}

}  // namespace option_test

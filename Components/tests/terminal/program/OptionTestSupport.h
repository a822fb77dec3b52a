#pragma once
// What the run tests of the option windows share: the option desk opened as the user opens it.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <string>

#include "common/UiInput.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/mainframe/ui/SplitChildFrame.h"
#include "terminal/program/Program.h"
#include "terminal/options/BlackScholes.h"
#include "terminal/options/CalculationOption.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/options/Resource.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/representations/TableRepresentationBase.h"
#include "terminal/tableview/ui/OptionCalculatorView.h"
#include "terminal/tableview/ui/TableView.h"

namespace option_test {

using namespace std::chrono_literals;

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

inline CVarType ModelField(QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    return row.GetField(static_cast<unsigned>(table.GetColumnIndex(acronym, 0)));
}

// The modelled position "Мод-1": one call of the desk's first option row bought at 1000 and its
// futures sold, as the modulator keeps them.
inline bool ModelPosition(QvDb2::CDataSource& source) {
    QvDb2::CTable* positions = source.GetTable("DIDEDEZ_CALCOPTION");
    QvDb2::CTable* desk = source.GetTable("OPTION_CALCOPTION*");
    if (!positions || !desk) return false;
    std::optional<QvDb2::CRow> option;
    desk->ForEachRow([&](const QvDb2::CRow& row) {
        if (!option && ModelField(*desk, row, "I_CALLPUT").GetLong() == kOptionCall) option = row;
    });
    if (!option) return false;
    const std::string futures = ModelField(*desk, *option, "I_EMITENT").GetString();
    const std::string emitent = ModelField(*desk, *option, "I_ROOT").GetString();
    const std::string expiry = ModelField(*desk, *option, "I_PDATE").GetString();
    const double strike = ModelField(*desk, *option, "I_STRIKE").GetDouble();
    const auto store = [&](int key, std::initializer_list<std::pair<const char*, CVarType>> values) {
        QvDb2::CRow row(positions->GetColumnCount());
        for (int c = 0; c < positions->GetColumnCount(); ++c) {
            const QvDb2::CColumn& column = positions->GetColumnRef(c);
            row.SetField(c, column.type == VT_BSTR ? CVarType("", -1, true)
                            : column.type == VT_R8 ? CVarType(0.0)
                                                   : CVarType(0));
        }
        row.SetField(0, CVarType(key));
        for (const auto& [acronym, value] : values)
            row.SetField(static_cast<unsigned>(positions->GetColumnIndex(acronym, 0)), value);
        source.StoreRow(*positions, row, false, true);
    };
    const auto text = [](const std::string& s) { return CVarType(s.c_str(), -1, true); };
    store(1, {{"I_POSITION_NAME_CALCOPTION", text("Мод-1")},
              {"I_PDATE_CALCOPTION", text(expiry)},
              {"I_DATE_EX_CALCOPTION", CVarType(30)},
              {"I_COLUMN_TYPE_CALCOPTION", CVarType(0)},
              {"I_EMITENT_CALCOPTION", text(emitent)}});
    store(2, {{"I_POSITION_NAME_CALCOPTION", text("Мод-1")},
              {"I_SHORTNAME_CALCOPTION", text(ModelField(*desk, *option, "I_NAME").GetString())},
              {"I_QUANTITY_CALCOPTION", CVarType(1)},
              {"I_STRIKE_CALCOPTION", CVarType(strike)},
              {"I_CALLPUT_CALCOPTION", CVarType(kOptionCall)},
              {"I_OPEN_PRICE_CALCOPTION", CVarType(1000.0)},
              {"I_DATE_EX_CALCOPTION", CVarType(30)},
              {"I_COLUMN_TYPE_CALCOPTION", CVarType(1)},
              {"I_PDATE_CALCOPTION", text(expiry)},
              {"I_EMITENT_CALCOPTION", text(emitent)},
              {"I_ROOT_CALCOPTION", text(futures)}});
    store(3, {{"I_POSITION_NAME_CALCOPTION", text("Мод-1")},
              {"I_SHORTNAME_CALCOPTION", text(futures)},
              {"I_QUANTITY_CALCOPTION", CVarType(-1)},
              {"I_OPEN_PRICE_CALCOPTION", CVarType(strike)},
              {"I_LAST_CALCOPTION", CVarType(strike)},
              {"I_COLUMN_TYPE_CALCOPTION", CVarType(1)},
              {"I_NAME_CALCOPTION", text(futures)},
              {"I_EMITENT_CALCOPTION", text(emitent)}});
    return true;
}

// The position the view of the dynamic orders is opened from.
inline constexpr char kDynamicPosition[] = "Дин";

// A point of the list below its rows.
inline POINT BelowRows(HWND list) {
    RECT client{};
    ::GetClientRect(list, &client);
    return POINT{40, client.bottom - 8};
}

// The view of the dynamic orders as the user opens it: "Менеджер опционов" from the menu bar unless
// the desk is open, the position "Дин" made from the modulator's menu unless it is there, and
// "Динамические заявки" from that position's row menu. The view already open is taken as it is; null,
// with the failure told, when none opened.
inline CTableView* DynamicOrdersList(program::CProgram& program) {
    mainframe::CMainFrame& frame = *program.GetFrame();
    if (CTableView* open = program_test::FindTableView(frame, "DYNAMIC_ORDERS")) return open;
    mainframe::CSplitChildFrame* desk = FindDesk(frame);
    if (!desk) {
        CCalculationOption* options = program.GetBinding(0)->GetController().GetCalculationOption();
        EXPECT_TRUE(program.PumpUntil([&] { return options && options->IsReady(); }, 20s));
        EXPECT_TRUE(OpenFirstIssuersDesk(program));
        desk = FindDesk(frame);
        if (!desk) {
            ADD_FAILURE() << "no option desk";
            return nullptr;
        }
        ::ShowWindow(desk->m_hWnd, SW_MAXIMIZE);
    }
    CTableView_OptionCalculator* modulator = Pane(*desk, kOptionViewModulator);
    if (!modulator) {
        ADD_FAILURE() << "no modulator";
        return nullptr;
    }
    const HWND rows = modulator->GetList();
    int position = RowOf(*modulator, "I_POSITION_NAME_CALCOPTION", kDynamicPosition, 0);
    if (position < 0) {
        EXPECT_TRUE(program_test::ActOnModal(
            program, "Добавление позиции",
            [&] {
                std::string why;
                EXPECT_TRUE(ui_input::RightClickAndChoose(rows, BelowRows(rows),
                                                          {"Позиции", "Создать позицию"}, &why))
                    << why;
            },
            [&](HWND dialog) {
                program_test::Retype(::GetDlgItem(dialog, IDC_POSITION_NAME), kDynamicPosition);
                program_test::ClickButton(dialog, IDOK);
            }));
        program.PumpUntil(
            [&] {
                return (position = RowOf(*modulator, "I_POSITION_NAME_CALCOPTION", kDynamicPosition, 0)) >= 0;
            },
            10s);
        if (position < 0) {
            ADD_FAILURE() << "the position did not show";
            return nullptr;
        }
    }
    std::string why;
    EXPECT_TRUE(ui_input::RightClickAndChoose(rows, program_test::ListCellPoint(rows, position, 0),
                                              {"Динамические заявки"}, &why))
        << why;
    CTableView* list = nullptr;
    if (!program.PumpUntil(
            [&] { return (list = program_test::FindTableView(frame, "DYNAMIC_ORDERS")) != nullptr; }, 10s))
        ADD_FAILURE() << "no view of the dynamic orders";
    return list;
}

}  // namespace option_test

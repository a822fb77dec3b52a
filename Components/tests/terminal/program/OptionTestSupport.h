#pragma once
// What the run tests of the option windows share: the option desk opened as the user opens it, and the
// trader's path through its panes' menus by the user's hand.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/UiInput.h"

#include "platform/ui/core/WindowObject.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/mainframe/ui/SplitChildFrame.h"
#include "terminal/program/Program.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/options/BlackScholes.h"
#include "terminal/options/CalculationOption.h"
#include "terminal/options/ui/OptionGraphWindow.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/res/options/Resource.h"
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

// ---- the trader's path, by the user's hand ----

inline CCalculationOption* Desk(program::CProgram& program) {
    CServerControllerBinding* first = program.GetBinding(0);
    return first ? first->GetController().GetCalculationOption() : nullptr;
}

// "Инструменты" › "Менеджер опционов" on the main window's menu bar and the first issuer of its dialog,
// all with the mouse: the desk, maximised; null, with the failure told, when it did not open.
inline mainframe::CSplitChildFrame* OpenDeskByHand(program::CProgram& program) {
    using namespace std::chrono_literals;
    if (!program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 60s) ||
        !program.PumpUntil([&] { return Desk(program) && Desk(program)->IsReady(); }, 20s)) {
        ADD_FAILURE() << "the demo and its option desk are ready";
        return nullptr;
    }
    EXPECT_TRUE(OpenFirstIssuersDesk(program));
    if (mainframe::CSplitChildFrame* split = FindDesk(*program.GetFrame())) {
        ShowWindow(split->m_hWnd, SW_MAXIMIZE);
        program.Pump(200ms);
        return split;
    }
    ADD_FAILURE() << "no desk opened";
    return nullptr;
}

// A point on the row of a desk pane's list, in the list's client coordinates.
inline POINT RowPoint(CTableView_OptionCalculator& view, int row) {
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    SendMessage(view.GetList(), LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    return POINT{std::min<LONG>(r.left + 40, r.right - 2), (r.top + r.bottom) / 2};
}

// The modulator's rows of a position: "group" for its own, "code quantity" for each member, by key.
inline std::vector<std::string> Members(program::CProgram& program, const std::string& position) {
    std::vector<std::string> found;
    QvDb2::CTable* table =
        program.GetBinding(0)->GetController().GetDataSource()->FindTable("DIDEDEZ_CALCOPTION");
    if (!table) return found;
    table->ForEachRow([&](const QvDb2::CRow& row) {
        if (row.GetField(*table, "I_POSITION_NAME_CALCOPTION").GetString() != position) return;
        if (row.GetField(*table, "I_COLUMN_TYPE_CALCOPTION").GetLong() == 0)
            found.insert(found.begin(), "group");
        else
            found.push_back(std::string(row.GetField(*table, "I_NAME_CALCOPTION").GetString()) + " " +
                            std::to_string(row.GetField(*table, "I_QUANTITY_CALCOPTION").GetLong()));
    });
    return found;
}

// A right click at the point of a desk pane's list and the choice of `path` in the menu it opens, by
// the mouse or the keys; false, with what was wrong in `why`, unless the choice was made and no second
// menu came up after it (one used to, under the pointer on the item just chosen).
inline bool ChooseInPaneMenu(HWND list, POINT at, const std::vector<std::string>& path, std::string& why,
                             ui_input::EMenuHand hand = ui_input::EMenuHand::kMouse) {
    ui_input::CMenuChoice choice(path, {}, hand);
    bool second = false, chosen = false;
    QPointer<QWidget> first;  // the menu of the choice while it lives, sub-menus aside
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        if (popup && qobject_cast<QMenu*>(popup->parentWidget())) return;
        // The chooser marks its choice before it takes it: the menu may be there a moment longer.
        if (!chosen && popup && !first) first = popup;
        chosen = choice.Chosen();
        if (!chosen || !popup || popup == first) return;
        second = true;
        popup->close();
    });
    watch.start(20);
    ui_input::RightClick(list, at);
    testing_support::WaitUntil([&] { return choice.Done(); }, 500);
    why = !choice.Opened() ? "no menu opened" : second ? "a second menu opened" : choice.Failure();
    return choice.Chosen() && !second;
}

// The name typed into the new position's dialog and the record dialog's offer taken, both with the
// keys and the mouse, while `act` runs (the act that asks for them).
inline void NamingTheNewPosition(program::CProgram& program, const std::string& name,
                                 const std::function<void()>& act) {
    using namespace std::chrono_literals;
    ui_input::CWhenShown record("Добавление в позицию", [](HWND dialog) {
        ui_input::Click(GetDlgItem(dialog, IDOK), ui_input::CentreOf(GetDlgItem(dialog, IDOK)));
    });
    ui_input::CWhenShown naming("Добавление позиции", [&](HWND dialog) {
        const HWND edit = GetDlgItem(dialog, IDC_POSITION_NAME);
        ui_input::Click(edit, ui_input::CentreOf(edit));
        ui_input::Type(name);
        ui_input::Click(GetDlgItem(dialog, IDOK), ui_input::CentreOf(GetDlgItem(dialog, IDOK)));
    });
    act();
    program.PumpUntil([&] { return naming.Seen() && record.Seen(); }, 10s);
    EXPECT_TRUE(naming.Seen()) << name;
    EXPECT_TRUE(record.Seen()) << name;
}

// The held call WR390000C1 of the client's portfolio into a new position of that name, by its row's menu.
inline void ModelHeldCallByMenu(program::CProgram& program, CTableView_OptionCalculator& portfolio,
                                const std::string& name) {
    NamingTheNewPosition(program, name, [&] {
        std::string why;
        EXPECT_TRUE(ChooseInPaneMenu(portfolio.GetList(),
                                     RowPoint(portfolio, RowOf(portfolio, "I_NAME", "WR390000C1", 1)),
                                     {"Добавить в моделятор", "В новую позицию..."}, why))
            << why;
    });
}

// "Построение графиков" on the position's row of the modulator, chosen by the hand, and `sheet` run on
// the graph's sheet as it opens (its OK clicked unless given): the 2-D graph; null, with the failure
// told, when none opened.
inline COptionGraphWindow* OpenGraphByHand(program::CProgram& program, CTableView_OptionCalculator& modulator,
                                           const std::string& position,
                                           std::function<void(HWND sheet)> sheet = {},
                                           ui_input::EMenuHand hand = ui_input::EMenuHand::kMouse) {
    using namespace std::chrono_literals;
    const int group = RowOf(modulator, "I_POSITION_NAME_CALCOPTION", position, 0);
    if (group < 0) {
        ADD_FAILURE() << "no row of " << position;
        return nullptr;
    }
    if (!sheet)
        sheet = [](HWND window) {
            ui_input::Click(GetDlgItem(window, IDOK), ui_input::CentreOf(GetDlgItem(window, IDOK)));
        };
    ui_input::CWhenShown shown("Настройки", sheet);
    std::string why;
    if (!ChooseInPaneMenu(modulator.GetList(), RowPoint(modulator, group), {"Построение графиков"}, why,
                          hand)) {
        ADD_FAILURE() << why;
        return nullptr;
    }
    COptionGraphWindow* graph = nullptr;
    program.PumpUntil(
        [&] {
            graph = shown.Seen() ? program_test::FindView<COptionGraphWindow>(program) : nullptr;
            return graph != nullptr;
        },
        10s);
    if (!graph) ADD_FAILURE() << "no graph opened";
    return graph;
}

// The desk opened by hand, the held call modelled into a new position of that name and the position's
// graph opened from its row as OpenGraphByHand opens it: the graph; null, with the failure told, when
// any step failed.
inline COptionGraphWindow* GraphOfHeldCall(program::CProgram& program, const std::string& name,
                                           std::function<void(HWND sheet)> sheet = {},
                                           ui_input::EMenuHand hand = ui_input::EMenuHand::kMouse) {
    using namespace std::chrono_literals;
    mainframe::CSplitChildFrame* desk = OpenDeskByHand(program);
    if (!desk) return nullptr;
    CTableView_OptionCalculator& portfolio = *Pane(*desk, kOptionViewPortfolio);
    if (!program.PumpUntil([&] { return RowOf(portfolio, "I_NAME", "WR390000C1", 1) >= 0; }, 20s)) {
        ADD_FAILURE() << "the held call is in the portfolio";
        return nullptr;
    }
    ModelHeldCallByMenu(program, portfolio, name);
    if (!program.PumpUntil([&] { return Members(program, name).size() == 2; }, 5s)) {
        ADD_FAILURE() << "the position " << name << " holds the call";
        return nullptr;
    }
    return OpenGraphByHand(program, *Pane(*desk, kOptionViewModulator), name, std::move(sheet), hand);
}

// A click on the graph's tab of that chart, as the user switches to it.
inline void ClickGraphTab(COptionGraphWindow& graph, int chart) {
    program_test::ClickTab(graph.GetTabPanel().GetTab(), chart);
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

// The back office's reference tables in the running program against the demo market: each view
// opens its editor, the simple lists and the profile parameters send what they hold, and an
// operations report is asked for from the menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTimeEdit>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Window.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "terminal/dialogs/ui/QvDlgBase.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/backoffice/ReferenceResource.h"
#include "terminal/server/ServerBinding.h"

#include "terminal/program/BackOfficeTestSupport.h"

namespace backoffice_lists_run {

using namespace std::chrono_literals;
using namespace backoffice_test;

// Each table's view, from its command, opens its editor with "Добавить...".
TEST(BackOfficeRun, TheViewsOfTheTablesOpenTheirEditorsFromTheirRowMenus) {
    const struct {
        UINT command;
        const char* caption;
    } views[] = {{33677, "Риски клиентов"},
                 {32906, "Индивидуальная комиссия"},
                 {32861, "Сквозные лимиты"},
                 {32880, "Добавление банковской ставки"},
                 {33008, "Отклонение цены"},
                 {33147, "Разрешенные контрагенты"},
                 {32914, "Инструменты в маржинальных списках"},
                 {32908, "Индивидуальный марж.список"},
                 {33075, "Плечи"},
                 {32922, "Параметры маржи"},
                 {33607, "Маржинальные клиенты ФБ"},
                 {32869, "Коэффициенты ликвидности"},
                 {33002, "Списки коэффициентов ликвидности"},
                 {33601, "Списки дисконтов"},
                 {33064, "Рекомендации"},
                 {32866, "Коридоры цен"},
                 {33119, "Добавление банковской ставки"},
                 {33060, "Запрещенные контрагенты"},
                 {32910, "Индивидуальный запр.список"},
                 {33598, "Типы лимитов"},
                 {33604, "Дисконты"},
                 {32924, "Инструменты"},
                 {32917, "Инструменты в запрещенных списках"},
                 {219, "Закрепить трейдера/дов.лицо"},
                 {32913, "Параметры тарифных планов"},
                 {32907, "Комиссия биржи"},
                 {225, "Присвоение рынка/счета"},
                 {33041, "Присвоение рынка/счета"},
                 {32939, "Доступ к таблицам"}};
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        for (const auto& v : views) {
            SCOPED_TRACE(std::to_string(v.command) + " " + v.caption);
            const HWND before = frame.GetActiveChild();
            ASSERT_TRUE(program_test::ChooseCommand(program, v.command));
            ASSERT_TRUE(program.PumpUntil([&] { return frame.GetActiveChild() != before; }, 10s));
            const HWND list =
                ::GetDlgItem(::GetWindow(frame.GetActiveChild(), GW_CHILD), CTableView::kListId);
            ASSERT_NE(list, nullptr);
            if (v.command == 32907 || v.command == 33041) {
                // No user path: the row menu leaves out adding a commission for a server older than
                // 20120117, as the demo's is, and shows it greyed in the accounts' lists.
                ::SendMessage(::GetWindow(frame.GetActiveChild(), GW_CHILD), WM_COMMAND, kRowAdd, 0);
            } else {
                // On the first row, or in the empty list.
                program_test::Paint(list);
                const POINT at = ::SendMessage(list, LVM_GETITEMCOUNT, 0, 0) > 0
                                     ? program_test::ListCellPoint(list, 0, 0)
                                     : ui_input::CentreOf(list);
                std::string why;
                ASSERT_TRUE(ui_input::RightClickAndChoose(list, at, {"Добавить..."}, &why)) << why;
            }
            HWND dialog = nullptr;
            ASSERT_TRUE(
                program.PumpUntil([&] { return (dialog = CBackOfficeRun::Editor(program)) != nullptr; }, 5s));
            EXPECT_EQ(platform::ui::WindowText(dialog), v.caption);
            program_test::Grab(platform::ui::WidgetOf(dialog), "editor-" + std::to_string(v.command));
            program_test::ClickButton(dialog, IDCANCEL);
        }
    });
    EXPECT_TRUE(office.Requests().empty());
}

// The simple lists, one after another in one run: what each shows of its row and what its OK sends.
struct SListCase {
    const char* table;
    std::int64_t key;  // -1: added
    std::vector<std::pair<int, const char*>> shown;
    std::vector<std::pair<int, const char*>> typed;
    const char* caption;
};

TEST(BackOfficeRun, TheSimpleListsShowTheirRowsAndSendWhatTheyHold) {
    const SListCase cases[] = {
        {"CHANGE_PORTF_REASONS",
         1,
         {{1305, "Перевод между счетами"}},
         {{1305, "Перевод в другой банк"}},
         "Основания переводов"},
        {"COMMON_LIMITS_LIST", -1, {{1035, ""}}, {{1035, "Новый список"}}, "Списки сквозных лимитов"},
        {"QVMARKETS",
         1,
         {{IDC_QVMARKET_CODE, "OTCB"},
          {IDC_QVMARKET_NAME, "Внебиржевой рынок"},
          {IDC_QVMARKET_CURRENCY, "RUB"}},
         {{IDC_QVMARKET_NAME, "Внебиржевой рынок 2"}},
         "Внебиржевые рынки"},
        {"ACCEPT_PARTNERS_LISTS",
         1,
         {{1035, "Банки первого круга"}},
         {{1035, "Банки второго круга"}},
         "Списки разрешенных контрагентов"},
        // The parameter's name is shown and never sent.
        {"COMMON_PARAMETERS",
         1,
         {{IDC_COMMON_PARAMETER, "Максимальный объем заявки"}, {IDC_COMMON_VALUE, "1000000"}},
         {{IDC_COMMON_VALUE, "2000000"}},
         "Параметры и ограничения"},
        {"CURRENCY_RATE_TO_RUR",
         1,
         {{IDC_CURRENCY_CODE, "USD"}, {IDC_CURRENCY_RATE, "92.5"}},
         {{IDC_CURRENCY_RATE, "93.1"}},
         "Курсы валют"},
    };
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        for (const SListCase& c : cases) {
            SCOPED_TRACE(c.table);
            const HWND dialog = CBackOfficeRun::OpenOrShow(
                program, c.key, c.key < 0 ? SEditRowRequest::kNew : SEditRowRequest::kEdit, c.table);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(platform::ui::WindowText(dialog), c.caption);
            for (const auto& [id, text] : c.shown) EXPECT_EQ(CBackOfficeRun::Text(dialog, id), text);
            for (const auto& [id, text] : c.typed) CBackOfficeRun::Type(dialog, id, text);
            program_test::ClickButton(dialog, IDOK);
            EXPECT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
        }
    });
    EXPECT_EQ(
        office.Requests(),
        (std::vector<std::string>{
            "3 CHANGE_PORTF_REASONS 1 0=1 1=Перевод в другой банк", "2 COMMON_LIMITS_LIST - 1=Новый список",
            "3 QVMARKETS 1 0=1 1=OTCB 2=Внебиржевой рынок 2 3=RUB",
            "3 ACCEPT_PARTNERS_LISTS 1 0=1 1=Банки второго круга", "3 COMMON_PARAMETERS 1 0=1 2=2000000",
            "3 CURRENCY_RATE_TO_RUR 1 0=1 1=USD 2=93.1"}));
}

// A profile parameter's switch: only a real change goes, as the stored row with the new value.
TEST(BackOfficeRun, AProfileParameterGoesBackOnlyWhenItsValueChanged) {
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        const auto open = [&](std::int64_t key) {
            return CBackOfficeRun::Open(program, key, SEditRowRequest::kEdit, "PROFILE_PARAMETERS");
        };
        // Unchanged, and a value of neither kind with nothing chosen: nothing goes, the editor closes.
        for (const auto& [key, shown] :
             std::vector<std::pair<std::int64_t, const char*>>{{2, "Заблокирован"}, {3, ""}}) {
            const HWND dialog = open(key);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(platform::ui::WindowText(dialog), "Системные параметры");
            EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PARAMETER_VALUE), shown);
            program_test::ClickButton(dialog, IDOK);
            EXPECT_EQ(CBackOfficeRun::Editor(program), nullptr);
        }
        const HWND dialog = open(2);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(program_test::ChooseInCombo(::GetDlgItem(dialog, IDC_PARAMETER_VALUE), "Активен"));
        program_test::ClickButton(dialog, IDOK);
        EXPECT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
    });
    EXPECT_EQ(office.Requests(),
              (std::vector<std::string>{"3 PROFILE_PARAMETERS 2 0=2 1=Вход по сертификату 2=33"}));
}

// The report request from its menu command: one new REPORTS row of the user, the current client,
// the chosen report's template and the dates.
TEST(BackOfficeRun, AnOperationsReportIsAskedForFromTheMenu) {
    CBackOfficeRun office;
    std::string expected;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        ASSERT_TRUE(program_test::ChooseCommand(program, 33082));
        HWND dialog = nullptr;
        ASSERT_TRUE(
            program.PumpUntil([&] { return (dialog = CBackOfficeRun::Editor(program)) != nullptr; }, 5s));
        EXPECT_EQ(platform::ui::WindowText(dialog), "Запрос отчета по операциям");
        const HWND reports = ::GetDlgItem(dialog, IDC_REPORT_NAME);
        EXPECT_EQ(::SendMessage(reports, CB_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_REPORT_NAME), "Брокерский отчет");
        ASSERT_TRUE(program_test::ChooseInCombo(reports, "Отчет по сделкам"));
        // The clients by their logins; the one chosen becomes the terminal's current client.
        const HWND clients = ::GetDlgItem(dialog, IDC_EDITOR_CLIENT);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_EDITOR_CLIENT),
                  program.GetModel(0)->GetCurrentClient().login);
        EXPECT_NE(::SendMessage(clients, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>("sidorov")),
                  CB_ERR);
        ASSERT_TRUE(program_test::ChooseInCombo(clients, "petrova"));
        EXPECT_TRUE(program.PumpUntil([&] { return program.GetModel(0)->GetCurrentClientId() == 3; }, 5s));
        // The dates read day.month.year.
        for (int id : {IDC_REPORT_FROM, IDC_REPORT_TO}) {
            auto* picker = qobject_cast<QDateTimeEdit*>(platform::ui::WidgetOf(::GetDlgItem(dialog, id)));
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->displayFormat().toStdString(), "dd.MM.yyyy");
        }
        // Each date typed section by section from a click on the picker's day: Up and Down select the
        // section, a section typed whole moves on to the next.
        for (const auto& [id, typed] : std::vector<std::pair<int, const char*>>{
                 {IDC_REPORT_FROM, "01122026"}, {IDC_REPORT_TO, "15122026"}}) {
            const HWND picker = ::GetDlgItem(dialog, id);
            ui_input::Click(picker, POINT{4, ui_input::CentreOf(picker).y});
            ui_input::Key(Qt::Key_Up);
            ui_input::Key(Qt::Key_Down);
            ui_input::Type(typed);
        }
        expected =
            "2 REPORTS - 1=" + std::to_string(program.GetBinding(0)->GetController().GetCurrentClientId()) +
            " 2=" + std::to_string(program.GetModel(0)->GetCurrentClientId()) +
            " 3=deals.xml 4=01.12.2026 5=15.12.2026";
        program_test::ClickButton(dialog, IDOK);
        EXPECT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
    });
    EXPECT_EQ(office.Requests(), (std::vector<std::string>{expected}));
}

}  // namespace backoffice_lists_run

// The row editors in the running program against the demo market: the users' delete command of the
// main frame asks, and the current client's row goes once the simulator echoes the delete.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Window.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/tables/Table.h"

namespace {

using namespace std::chrono_literals;

QvDb2::CTable* ServerTable(program::CProgram& program, const char* name) {
    QvController::CBaseDataSrc* source = program.GetBinding(0)->GetController().GetDataSource();
    return source ? source->GetTable(name) : nullptr;
}

bool HasRow(QvDb2::CTable& table, std::int64_t key) {
    std::vector<QvDb2::CRow> rows;
    table.GetAllRows(rows);
    for (const QvDb2::CRow& row : rows)
        if (row.GetField(0).GetInt64() == key) return true;
    return false;
}

TEST(RowEditorsRun, TheUsersDeleteAsksAndTheCurrentClientsRowGoesWithTheEcho) {
    program_test::CDemoRun run;
    int answer = IDNO;
    run.Peers().messageBox = [&](const std::string& text, const std::string& caption, UINT) {
        run.boxes.push_back(caption + ": " + text);
        return answer;
    };
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        QvDb2::CTable* clients = ServerTable(program, "CLIENTS");
        ASSERT_NE(clients, nullptr);
        const int current = program.GetBinding(0)->GetCurrentClient().id;
        ASSERT_NE(current, -1);
        ASSERT_TRUE(HasRow(*clients, current));

        // No: nothing is sent, the row stays.
        ::SendMessage(program.GetMainWindow(), WM_COMMAND, mainframe::ID_CLIENT_DEL, 0);
        ASSERT_EQ(run.boxes.size(), 1u);
        EXPECT_EQ(run.boxes[0], "Подтверждение: Вы уверены, что хотите удалить запись?");
        program.Pump(300ms);
        EXPECT_TRUE(HasRow(*clients, current));

        answer = IDYES;
        ::SendMessage(program.GetMainWindow(), WM_COMMAND, mainframe::ID_CLIENT_DEL, 0);
        EXPECT_EQ(run.boxes.size(), 2u);
        // The local table does not change before the server's echo.
        EXPECT_TRUE(HasRow(*clients, current));
        EXPECT_TRUE(program.PumpUntil([&] { return !HasRow(*clients, current); }, 20s));
    });
}

}  // namespace

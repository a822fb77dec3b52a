// The client card in the running program against the demo market with its back-office tables: a
// new client from the users menu, the checks before anything is sent, what an edit sends of the
// password, and the new client made current by its own row.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Tab.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/backoffice/ui/ClientCardEditor.h"
#include "terminal/program/BackOfficeTestSupport.h"
#include "terminal/res/backoffice/ClientCardResource.h"

namespace {

using namespace std::chrono_literals;
using namespace backoffice_test;
using namespace res::backoffice;

CTabEdit_Clients3* Card(program::CProgram& program) {
    return dynamic_cast<CTabEdit_Clients3*>(program.GetController()->GetOpenEditor());
}

HWND CardPage(program::CProgram& program, int index) {
    return Card(program) ? Card(program)->GetPage(index) : nullptr;
}

// The client's card opened as the user opens it: `item` of the menu of a right click on the client in
// the clients pane.
HWND OpenCard(program::CProgram& program, LONG client, const char* item = "Редактировать…") {
    if (!program_test::ChooseOnClient(program, client, {item}) ||
        !program.PumpUntil([&] { return Card(program) != nullptr; }, 10s))
        return nullptr;
    return CBackOfficeRun::Editor(program);
}

std::string Field(const std::string& line, int number) {
    const std::string mark = " " + std::to_string(number) + "=";
    const size_t at = line.find(mark);
    if (at == std::string::npos) return "<none>";
    const size_t from = at + mark.size();
    size_t to = from;
    // The next field starts with " <digits>=".
    for (size_t next = line.find(' ', from); next != std::string::npos; next = line.find(' ', next + 1)) {
        size_t digits = next + 1;
        while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
        if (digits > next + 1 && digits < line.size() && line[digits] == '=') {
            to = next;
            break;
        }
        to = line.size();
    }
    if (to == from) to = line.size();
    return line.substr(from, to - from);
}

std::vector<std::string> ClientRequests(CBackOfficeRun& office) {
    std::vector<std::string> lines;
    for (const std::string& line : office.Requests())
        if (line.find(" CLIENTS ") != std::string::npos) lines.push_back(line);
    return lines;
}

// Demo CLIENTS columns the card writes.
constexpr int kFullName = 2, kLogin = 4, kBrokerCode = 7, kRurType = 13, kMarginTrades = 14, kPassword = 17,
              kLocked = 18, kEnterLocked = 19, kAutoForts = 38, kMode = 39, kSettleType = 40;

}  // namespace

// A new client from the users menu: the name, login and password checks (a name of the column's
// length in Cyrillic passes, one letter more fails) come before anything is sent; "Сбросить" gives
// the initial password; the switches go by their codes; the new client becomes current when its
// row arrives.
TEST(BackOfficeCardRun, ANewClientIsCheckedSentAndBecomesCurrentByItsOwnRow) {
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        CBoxes boxes;  // the run's own answers replaced
        const LONG before = program.GetModel(0)->GetCurrentClientId();
        ASSERT_TRUE(program_test::ChooseOnClient(program, before, {"Добавить…"}));
        ASSERT_TRUE(program.PumpUntil([&] { return Card(program) != nullptr; }, 10s));
        const HWND dialog = CBackOfficeRun::Editor(program);
        EXPECT_EQ(platform::ui::WindowText(dialog), "Учетные данные клиентов");
        const HWND basic = CardPage(program, 0), extra = CardPage(program, 1);
        EXPECT_TRUE(::IsWindowVisible(basic));
        EXPECT_FALSE(::IsWindowVisible(extra));
        EXPECT_FALSE(CBackOfficeRun::Enabled(basic, IDC_CARD_PASSWORD));
        EXPECT_EQ(CBackOfficeRun::Text(basic, IDC_CARD_PASSWORD), "");
        // The FORTS defaults of a new client.
        EXPECT_FALSE(Checked(basic, IDC_CARD_AUTOFORTS));
        EXPECT_EQ(CBackOfficeRun::Text(basic, IDC_CARD_FORTS_MODE), "Нет");
        EXPECT_EQ(CBackOfficeRun::Text(basic, IDC_CARD_FORTS_DAYS), "1");
        EXPECT_EQ(CBackOfficeRun::Text(basic, IDC_CARD_FORTS_DELIVERY), "Без поставки");

        // The checks, one at a time; nothing goes.
        const std::string forty(40, '\xC6');  // "Ж" forty times, the column's length
        CBackOfficeRun::Click(dialog, IDOK);
        CBackOfficeRun::Type(basic, IDC_CARD_FULLNAME, (forty + "\xC6").c_str());
        CBackOfficeRun::Click(dialog, IDOK);
        CBackOfficeRun::Type(basic, IDC_CARD_FULLNAME, forty.c_str());
        CBackOfficeRun::Click(dialog, IDOK);
        CBackOfficeRun::Type(basic, IDC_CARD_LOGIN, "novikov");
        CBackOfficeRun::Click(dialog, IDOK);
        EXPECT_EQ(boxes.texts, (std::vector<std::string>{"Неверное значение поля \"Название организации\"",
                                                         "Неверное значение поля \"Название организации\"",
                                                         "Неверное значение поля \"Логин\"",
                                                         "Неверное значение поля \"Пароль\""}));
        EXPECT_EQ(CBackOfficeRun::Editor(program), dialog) << "a failed check keeps the card open";

        CBackOfficeRun::Click(basic, IDC_CARD_RESET);
        EXPECT_TRUE(CBackOfficeRun::Enabled(basic, IDC_CARD_PASSWORD));
        EXPECT_EQ(CBackOfficeRun::Text(basic, IDC_CARD_PASSWORD), "ZVQ");
        for (const int id : {IDC_CARD_RUR_TYPE, IDC_CARD_LOCKED, IDC_CARD_MARGIN_SELL})
            program_test::CheckMark(basic, id);
        // Checking the FORTS transfer chooses the automatic mode.
        program_test::CheckMark(basic, IDC_CARD_AUTOFORTS);
        EXPECT_EQ(CBackOfficeRun::Text(basic, IDC_CARD_FORTS_MODE), "Автоматический");
        program_test::Grab(platform::ui::WidgetOf(dialog), "client-card");
        CBackOfficeRun::Click(dialog, IDOK);
        EXPECT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s))
            << CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER);
        EXPECT_TRUE(program.PumpUntil(
            [&] { return program.GetModel(0)->GetCurrentClient().login == "novikov"; }, 20s));
        EXPECT_NE(program.GetModel(0)->GetCurrentClientId(), before);
    });
    const std::vector<std::string> sent = ClientRequests(office);
    ASSERT_EQ(sent.size(), 1u);
    const std::string& insert = sent[0];
    EXPECT_EQ(insert.rfind("2 CLIENTS - ", 0), 0u) << insert.substr(0, 60);
    EXPECT_EQ(Field(insert, kFullName), std::string(40, '\xC6'));
    EXPECT_EQ(Field(insert, kLogin), "novikov");
    EXPECT_EQ(Field(insert, kPassword), "ZVQ");
    EXPECT_EQ(Field(insert, kBrokerCode), "0") << "an empty broker is 0";
    EXPECT_EQ(Field(insert, kRurType), "139");
    EXPECT_EQ(Field(insert, kLocked), "32");
    EXPECT_EQ(Field(insert, kEnterLocked), "33");
    EXPECT_EQ(Field(insert, kMarginTrades), "2");
    EXPECT_EQ(Field(insert, kAutoForts), "178");
    EXPECT_EQ(Field(insert, kMode), "1");
    EXPECT_EQ(Field(insert, kSettleType), "179");
}

// An edit without touching the password sends none, whatever the server stored; after "Сбросить"
// it sends the initial one. The tabs switch the pages; a copy starts with the initial
// password.
TEST(BackOfficeCardRun, AnEditSendsAPasswordOnlyAfterReset) {
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        HWND dialog = OpenCard(program, 11);
        ASSERT_NE(dialog, nullptr);
        HWND basic = CardPage(program, 0);
        EXPECT_EQ(CBackOfficeRun::Text(basic, IDC_CARD_LOGIN), "orlov");
        EXPECT_EQ(CBackOfficeRun::Text(basic, IDC_CARD_PASSWORD), "") << "the stored password stays out";
        const HWND tabs = ::GetDlgItem(dialog, IDC_CARD_TABS);
        ASSERT_TRUE(program_test::ClickSheetTab(tabs, 1));
        EXPECT_TRUE(::IsWindowVisible(CardPage(program, 1)));
        EXPECT_FALSE(::IsWindowVisible(basic));
        EXPECT_EQ(::SendMessage(tabs, TCM_GETCURSEL, 0, 0), 1);
        ASSERT_TRUE(program_test::ClickSheetTab(tabs, 0));
        EXPECT_TRUE(::IsWindowVisible(basic));
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));

        dialog = OpenCard(program, 11);
        ASSERT_NE(dialog, nullptr);
        basic = CardPage(program, 0);
        CBackOfficeRun::Click(basic, IDC_CARD_RESET);
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));

        dialog = OpenCard(program, 11, "Копировать…");
        ASSERT_NE(dialog, nullptr);
        basic = CardPage(program, 0);
        EXPECT_EQ(CBackOfficeRun::Text(basic, IDC_CARD_PASSWORD), "ZVQ");
        EXPECT_FALSE(CBackOfficeRun::Enabled(basic, IDC_CARD_PASSWORD));
        CBackOfficeRun::Click(dialog, IDCANCEL);
    });
    const std::vector<std::string> sent = ClientRequests(office);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].rfind("3 CLIENTS 11 ", 0), 0u) << sent[0];
    EXPECT_EQ(Field(sent[0], kPassword), "<none>");
    EXPECT_EQ(Field(sent[0], kLogin), "orlov");
    EXPECT_EQ(Field(sent[1], kPassword), "ZVQ");
}

// The password the server stores for a client (the demo's "Sekret-7341" of orlov) never reaches the
// terminal's own CLIENTS row, so neither the card, nor a view's copy or export, nor a file the
// program writes can carry it.
TEST(BackOfficeCardRun, TheStoredPasswordIsKeptNowhere) {
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        QvDb2::CTable* clients = program.GetBinding(0)->GetController().GetDataSource()->GetTable("CLIENTS");
        ASSERT_NE(clients, nullptr);
        const QvDb2::CRow row = clients->GetRow(CVarType(11LL));
        ASSERT_GT(row.GetFieldCount(), 0u);
        const char* login = row.GetField(*clients, "I_LOGIN").GetString();
        EXPECT_STREQ(login ? login : "", "orlov");
        EXPECT_TRUE(row.GetField(*clients, "I_PASSWORD").IsEmpty());
        const HWND dialog = OpenCard(program, 11);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(CBackOfficeRun::Text(CardPage(program, 0), IDC_CARD_PASSWORD), "");
        CBackOfficeRun::Click(dialog, IDCANCEL);
    });
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(office.run.Homes().Dir().folder())) {
        if (!entry.is_regular_file()) continue;
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find("Sekret-7341"), std::string::npos) << entry.path();
    }
}

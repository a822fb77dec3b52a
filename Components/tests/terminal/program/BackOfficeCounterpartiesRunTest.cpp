// The counterparty editors in the running program against the demo market: allowed and barred
// counterparties are firms of a REPO board with their codes, and a barred instrument keeps its
// client and board.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/ui/Window.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/TreeView.h"
#include "terminal/dialogs/ui/QvDlgBase.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/backoffice/ReferenceResource.h"
#include "terminal/res/backoffice/Resource.h"

#include "terminal/program/BackOfficeTestSupport.h"

namespace backoffice_counterparties_run {

using namespace std::chrono_literals;
using namespace backoffice_test;

// An allowed counterparty: the market selector holds the REPO groups alone, the counterparties are
// the chosen board's firms, sorted, each with its code; an edited row shows its own counterparty.
TEST(BackOfficeRun, ACounterpartyIsAFirmOfTheChosenRepoBoardWithItsCode) {
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        HWND dialog = CBackOfficeRun::Open(program, 1, SEditRowRequest::kEdit, "ACCEPT_PARTNERS");
        ASSERT_NE(dialog, nullptr);
        auto* editor = dynamic_cast<CQvDlgBase*>(program.GetController()->GetOpenEditor());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(platform::ui::WindowText(dialog), "Разрешенные контрагенты");
        // The group and its one board.
        EXPECT_EQ(::SendMessage(editor->GetMarketSelector().GetTree(), TVM_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(editor->GetMarketSelector().GetSelectedText(), "РЕПО с банками");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PARTNER_LIST), "Банки первого круга");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PARTNER_FIRM), "Камский банк");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PARTNER_CODE), "MC0000000006");
        const HWND firms = ::GetDlgItem(dialog, IDC_PARTNER_FIRM);
        EXPECT_EQ(::SendMessage(firms, CB_GETCOUNT, 0, 0), 3);
        Choose(dialog, IDC_PARTNER_FIRM, "Банк Урала");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PARTNER_CODE), "MC0000000005");
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));

        // A new one: choosing the board lists its firms, the first chosen with its code.
        dialog = CBackOfficeRun::Open(program, -1, SEditRowRequest::kNew, "ACCEPT_PARTNERS");
        ASSERT_NE(dialog, nullptr);
        ChooseBoard(program, dialog, "РЕПО с банками");
        program.Pump(300ms);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PARTNER_FIRM), "Банк Урала");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PARTNER_CODE), "MC0000000005");
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
    });
    EXPECT_EQ(office.Requests(),
              (std::vector<std::string>{"3 ACCEPT_PARTNERS 1 0=1 1=1 2=RPMX 3=Банк Урала 4=MC0000000005",
                                        "2 ACCEPT_PARTNERS - 1=1 2=RPMX 3=Банк Урала 4=MC0000000005"}));
}

// An instrument barred for a client keeps its client and board and is sent with the model's short
// name; a barred counterparty is one of the REPO board's firms with its code; a counterparty is its
// name and identifier.
TEST(BackOfficeRun, TheRejectAndPartnerEditorsShowTheirRowsAndSendWhatTheyHold) {
    const std::vector<SMarketRowCase> cases = {
        {"an instrument barred on PSFU, another chosen",
         "REJECT_BLACK_LIST",
         1,
         {{IDC_ROW_MARKET, "Рынок: PSFU"},
          {IDC_ROW_CLIENT, "Клиент: Иванов Иван Петрович"},
          {IDC_EDITOR_INSTRUMENT, "ZWREM7"}},
         {},
         {},
         {{IDC_EDITOR_INSTRUMENT, "VWRCU7"}},
         -1,
         "3 REJECT_BLACK_LIST 1 0=1 1=2 2=PSFU 3=ПрисВо-09.27 4=VWRCU7"},
        {"a new barred instrument of the current client and board",
         "REJECT_BLACK_LIST",
         -1,
         {{IDC_ROW_MARKET, "Рынок: TQBR"}},
         {},
         {},
         {{IDC_EDITOR_INSTRUMENT, "CCIT"}},
         -1,
         "2 REJECT_BLACK_LIST - 1={client} 2=TQBR 3=ПромВол 4=CCIT"},
        {"a barred counterparty of the REPO board, another firm chosen with its code",
         "REJECT_PARTNERS",
         1,
         {{IDC_PARTNER_LIST, "Ненадежные банки"},
          {IDC_PARTNER_FIRM, "Банк Урала"},
          {IDC_PARTNER_CODE, "MC0000000005"}},
         {},
         {},
         {{IDC_PARTNER_FIRM, "Камский банк"}},
         3,
         "3 REJECT_PARTNERS 1 0=1 1=1 2=RPMX 3=Камский банк 4=MC0000000006"},
        {"a counterparty's identifier changed",
         "PARTNERS",
         1,
         {{IDC_LIST_NAME, "Сбережения Волги"}, {IDC_PARTNER_NOTICE, "SV01"}},
         {},
         {{IDC_PARTNER_NOTICE, "SV02"}},
         {},
         -1,
         "3 PARTNERS 1 0=1 1=Сбережения Волги 2=SV02"},
        {"a new counterparty",
         "PARTNERS",
         -1,
         {},
         {},
         {{IDC_LIST_NAME, "Банк Камы"}, {IDC_PARTNER_NOTICE, "BK01"}},
         {},
         -1,
         "2 PARTNERS - 1=Банк Камы 2=BK01"},
    };
    EditEachOnTqbr(cases);
}

}  // namespace backoffice_counterparties_run

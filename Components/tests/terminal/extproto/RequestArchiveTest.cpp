// The operations archive request: its conditions from the logged-in client, the period and the
// optional texts, and a table the catalog lacks.
#include "terminal/extproto/RequestArchive.h"

#include <gtest/gtest.h>

#include "common/Thrown.h"
#include "terminal/protocol/catalog/Table.h"
#include "terminal/server/ServerTestSupport.h"

namespace {

// Field numbers: I_RID 0, I_CLIENT_NAME 1, I_DATE 2, I_SHORTNAME 3, I_ACCOUNT 4, I_BROKERREF 5.
QvMeta::CStructure ArchiveStructure(bool withDate = true) {
    QvMeta::CStructure structure;
    int number = 0;
    for (const char* acronym :
         {"I_RID", "I_CLIENT_NAME", "I_DATE", "I_SHORTNAME", "I_ACCOUNT", "I_BROKERREF"}) {
        // The number is used up before the skip, so a structure without I_DATE still has
        // I_SHORTNAME at 3 and the expected column numbers hold for both forms.
        const int num = number++;
        if (!withDate && std::string(acronym) == "I_DATE") continue;
        structure.AddField(std::make_unique<QvMeta::CField>(
            QvMeta::CAcronym(acronym, acronym, QvMeta::kFieldTypeText), num));
    }
    return structure;
}

// Runs column, operator and value together: "2]01.12.2025" bounds column 2 from below with
// dateFrom, and "2[05.12.2025" bounds it from above with dateTo.
std::vector<std::string> Shown(const std::vector<SHistoryCondition>& conditions) {
    std::vector<std::string> shown;
    for (const SHistoryCondition& c : conditions)
        shown.push_back(std::to_string(c.column) + c.op + c.value.GetString());
    return shown;
}

TEST(RequestArchive, TheConditionsNameTheClientThePeriodAndTheGivenTexts) {
    // Of these three only {7, 1, 7} gets no condition from the login: {7, 2, 7} differs from it in
    // the middle number and {7, 1, 8} in the last, and either difference brings "1=7" back.
    const CRequestArchive::SLoggedInClient trader{7, 2, 7}, selfServed{7, 1, 7}, other{7, 1, 8};
    SArchiveRequest all;
    all.dateFrom = "01.12.2025";
    all.dateTo = "05.12.2025";
    all.instrument = "SBER";
    all.client = "12";
    all.account = "L01";
    all.identifier = "TR01";
    all.number = "101";
    // dateTo stays empty here, which turns the period into the single condition "2=03.12.2025"
    // instead of a pair of bounds.
    SArchiveRequest oneDay;
    oneDay.dateFrom = "03.12.2025";
    const struct {
        const char* label;
        SArchiveRequest request;
        CRequestArchive::SLoggedInClient client;
        bool withDate;
        std::vector<std::string> conditions;
    } cases[] = {
        {"every text",
         all,
         trader,
         true,
         {"1=7", "2]01.12.2025", "2[05.12.2025", "3=SBER", "4=L01", "5=TR01", "1=12", "0=101"}},
        {"one day", oneDay, trader, true, {"1=7", "2=03.12.2025"}},
        {"a user the server keeps to his rows", oneDay, selfServed, true, {"2=03.12.2025"}},
        {"another login's client", oneDay, other, true, {"1=7", "2=03.12.2025"}},
        {"a table without dates", oneDay, trader, false, {"1=7"}},
    };
    // The vectors must match in order too. With every text given, the login's "1=7" and the typed
    // client's "1=12" both stay, as two conditions on one column.
    for (const auto& c : cases)
        EXPECT_EQ(Shown(CRequestArchive::BuildConditions(ArchiveStructure(c.withDate), c.request, c.client)),
                  c.conditions)
            << c.label;
}

TEST(RequestArchive, ATableTheCatalogLacksIsRefusedWithItsPlace) {
    server_test::SControllerBench bench;
    bench.controller->Start();
    SArchiveRequest request;
    request.serverTable = "NO_SUCH_TABLE";
    // The constructor itself throws, so the lambda only has to build the archive.
    EXPECT_EQ(testing_support::ThrownText([&] { CRequestArchive archive(*bench.controller, request); }),
              "CMainFrame::getStdHistOptions | NULL == pMetaTable. There is table in catalog.");
}

}  // namespace

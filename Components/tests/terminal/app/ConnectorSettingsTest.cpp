/*
 * Checks the values that connector settings records hold right after construction, and the order
 * in which NormalizeQuikAccounts leaves a list of accounts. The first test builds each record
 * through a wrapper that makes loading and saving do nothing, then compares the shared fields and
 * those peculiar to the record. The second hands over an unsorted list with a duplicate and
 * compares the whole result.
 */
#include "terminal/app/ConnectorSettings.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ConnectorsSettings;

namespace {

// The records with the connector layer's operations left out.
template <class TRecord>
class CBare : public TRecord {
public:
    void Load(const Win32::CConfigNode&) override {}
    bool Save(Win32::CConfigNode&) override { return false; }
};

// Takes the base by reference, so it serves every record type, temporaries included. The id is
// printed with a failing flag to show which record it belongs to.
void ExpectBaseAtStart(const BaseSettings& record, const char* id) {
    EXPECT_EQ(record.id, id);
    for (int flag : {record.send_all_deals, record.send_all_deals_f, record.send_all_deals_bex,
                     record.load_deals_on_connect, record.load_deals_on_connect_f,
                     record.load_deals_on_connect_bex, record.send_shortname_f})
        EXPECT_EQ(flag, 0) << id;
    EXPECT_TRUE(record.strategyid.empty() && record.strategyid_f.empty() && record.strategyid_bex.empty());
}

}  // namespace

TEST(ConnectorSettings, NewRecordsHaveTheirIdsAndStartingValues) {
    CBare<ConnectorSettings_Brevant> brevant;
    ExpectBaseAtStart(brevant, "Brevant");
    EXPECT_EQ(brevant.main_slot, 0);
    // The one slot that does not start at zero.
    EXPECT_EQ(brevant.main_slot_f, 1);
    EXPECT_EQ(brevant.price_slide_f, 0.0);
    EXPECT_TRUE(brevant.port.empty() && brevant.port_f.empty());
    CBare<ConnectorSettings_Quik> quik;
    ExpectBaseAtStart(quik, "Quik");
    EXPECT_EQ(quik.use_eqbr_emulation, 0);
    EXPECT_TRUE(quik.dir.empty() && quik.accounts.empty());
    CBare<ConnectorSettings_TXML> txml;
    ExpectBaseAtStart(txml, "TXML");
    EXPECT_TRUE(txml.clients.empty());
    EXPECT_EQ(txml.activeConnection, nullptr);
    ExpectBaseAtStart(CBare<ConnectorSettings_QV>(), "QV");
    ExpectBaseAtStart(CBare<ConnectorSettings_ZeredI>(), "ZeredI");
}

TEST(ConnectorSettings, QuikAccountsSortByTypeCodeAccountStrategyAndLoseDuplicates) {
    std::vector<SQuikAccount> accounts = {
        {1, "A", "X", "1"},
        {0, "B", "X", "1"},
        {0, "B", "X", "2"},
        {0, "B", "X", "1"},
        {0, "\xC0", "X", "1"},  // a Cyrillic code sorts after the Latin ones, byte by
                                // byte
        {0, "B", "W", "9"},
        {2, "A", "", ""},
    };
    // Seven records go in and six come out, because {0, "B", "X", "1"} is there twice. Type is
    // compared first, so {2, "A", "", ""} ends last despite its low code, and account comes before
    // strategy, so W with "9" precedes X with "1".
    NormalizeQuikAccounts(accounts);
    const std::vector<SQuikAccount> expected = {
        {0, "B", "W", "9"},    {0, "B", "X", "1"}, {0, "B", "X", "2"},
        {0, "\xC0", "X", "1"}, {1, "A", "X", "1"}, {2, "A", "", ""},
    };
    EXPECT_EQ(accounts, expected);
}

/*
 * Checks how a request to edit a table row is matched to an editor class, and how the controller
 * opens, retargets, replaces and drops the editors it makes. The choice is tested directly, over a
 * table of cases. The opening tests register factories for journalling editors and run their steps
 * inside the message loop, because the controller opens nothing without its main window. Editors
 * write context, creation, closing and deletion into one shared journal and report their own
 * destruction to the controller, so a test can compare the exact order of calls. Further tests
 * cover a warning's records and the conversions between numbers and text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestParts.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/NumberText.h"
#include "terminal/app/RowEditRequest.h"

namespace {

using app_testing::ControllerTest;
using app_testing::kTestMainWindow;

TEST(RowEditRequest, AFreshRequestHasNoRowOperationKindValuesOrRepresentation) {
    const SEditRowRequest request;
    EXPECT_EQ(request.m_nServer, 0);
    // The key starts at -1 and not at 0, so a request with no row set differs from a request for
    // key 0.
    EXPECT_EQ(request.m_nRowKey, -1);
    EXPECT_EQ(request.m_nOperation, SEditRowRequest::kNew);
    EXPECT_EQ(request.m_nKind, 0);
    EXPECT_TRUE(request.m_values.empty());
    EXPECT_EQ(request.m_pRepresentation, nullptr);
}

// Rows with the same table name differ in one input, which shows what decides: DEALS_RPEO gives
// three different editors for kinds 8, 1 and 13, and none for kind 0. SECURITIES_FEV has an editor
// of its own, while SECURITIES_TQBR gets the general one. An empty last column means that no
// editor is chosen, as for the lower-case "orders": names are matched with their case.
TEST(RowEditorChoice, ExactNamesComeBeforePrefixesAndConditionsChooseTheVariant) {
    const struct {
        const char* table;
        int server;
        int kind;
        int operation;
        const char* code;
        const char* market;
        const char* editor;
    } cases[] = {
        {"DEALS_RPEO", 0, 8, 2, "", "TQBR", "CTabEdit_REPO_Cancel_Deal"},
        {"DEALS_RPEO", 0, 1, 2, "", "TQBR", "CTabEdit_Deals"},
        {"DEALS_RPEO", 0, 13, 2, "", "TQBR", "CGroupReportDlg"},
        {"DEALS_RPEO", 0, 0, 2, "", "TQBR", ""},
        {"DEALS_TQ", 0, 0, 2, "FEV", "TQBR", "CTabEdit_Deals"},
        {"DEALS_BROK_RPEO", 0, 0, 2, "", "TQBR", "CTabEdit_DealsBrokRpeo"},
        {"SECURITIES_FEV", 0, 0, 2, "", "TQBR", "CTabEdit_SecuritiesFev"},
        {"SECURITIES_TQBR", 0, 0, 2, "", "TQBR", "CTabEdit_Securities"},
        {"PORTFOLIO_PSFU", 0, 0, 2, "", "TQBR", "CTabEdit_QvChangePortfolio"},
        {"ORDERS_CETS", 0, 0, 2, "", "TQBR", "CTabEdit_Order2"},
        {"orders", 0, 0, 2, "", "TQBR", ""},
        {"ORDERS_BEX", 0, 15, 0, "", "TQBR", "CTabEdit_OrderBEX"},
        {"ORDERS_BEX", 0, 0, 0, "", "TQBR", "CTabEdit_Order2"},
        {"STOPLOSS_TQ", 0, 6, 0, "", "TQBR", "CTabEdit_StoplossAlert"},
        {"STOPLOSS_TQ", 0, 3, 0, "", "TQBR", "CTabEdit_Order2"},
        {"TAKEPROFIT_TQ", 0, 0, 0, "", "TQBR", "CTabEdit_Takeprofit"},
        {"CLIENTS", 0, 0, 2, "", "TQBR", "CTabEdit_Clients3"},
        {"CLIENTS", 1, 0, 2, "", "TQBR", ""},
        {"USERS", 0, 0, 2, "", "ALLM", ""},
        {"USERS", 0, 0, 2, "", "TQBR", "CTabEdit_Users"},
        {"EXT_SECURITY_TRANSACTIONS", 0, 0, 2, "", "TQBR", "CTab_Edit_Ex_Security_Transaction_Inquiry"},
        {"EXT_SECURITY_TRANSACTIONS", 0, 0, 0, "", "TQBR", "CTabEdit_RemittanceVB"},
        {"LIMIT_TYPES", 0, 0, 0, "", "TQBR", "CTabEdit_LimitTypes"},
        {"BLACKLIST", 0, 0, 0, "", "TQBR", "CTabEdit_Blacklist"},
        {"TARIFF_PLANS", 0, 0, 0, "", "TQBR", "CTabEdit_TariffPlans"},
        {"DEL_ORDER_REASONS", 0, 0, 0, "", "TQBR", "CTabEdit_DelOrderReasons"},
        {"S_STRATEGIES", 0, 0, 2, "", "TQBR", ""},
        {"NO_SUCH_TABLE", 0, 0, 0, "", "TQBR", ""},
    };
    for (const auto& c : cases) {
        SEditRowRequest request;
        request.m_strTable = c.table;
        request.m_nServer = c.server;
        request.m_nKind = c.kind;
        request.m_nOperation = c.operation;
        // The code column goes into the request, while the market column is passed as a separate
        // argument. DEALS_TQ has FEV in the first and TQBR in the second and still gets an editor
        // at kind 0, where DEALS_RPEO with an empty code gets none.
        request.m_strMarket = c.code;
        EXPECT_EQ(app::ChooseRowEditor(request, c.market, false), c.editor) << c.table << " kind " << c.kind;
    }
    // The choice may also write to the request it is given: USERS_LIST takes the editor of USERS,
    // and the kind goes from 0 to 11. The request is therefore a named object that is looked at
    // again after the call.
    SEditRowRequest list;
    list.m_strTable = "USERS_LIST";
    EXPECT_EQ(app::ChooseRowEditor(list, "TQBR", false), "CTabEdit_Users");
    EXPECT_EQ(list.m_nKind, 11);
}

// An editor that writes what is done to it into the journal and goes as a real one does.
class CJournalEditor : public app::IRowEditor {
public:
    CJournalEditor(app_testing::Journal& journal, std::string editorClass, bool failCreate)
        : m_journal(journal), m_class(std::move(editorClass)), m_failCreate(failCreate) {}
    // The journal entry comes before the report, so it is there whatever the controller then does.
    // The controller is looked up anew and tested for null, because an editor may be deleted when
    // there is none. The report is what lets the controller clear the slot that held this pointer.
    ~CJournalEditor() override {
        m_journal.push_back("deleted " + m_class);
        if (CQvAdminController* controller = GetAdminController()) controller->OnRowEditorDestroyed(this);
    }
    const char* GetEditorClass() const override { return m_class.c_str(); }
    const SEditRowRequest& GetEditContext() const override { return m_request; }
    // Keeps a copy of the request. A retargeted editor shows in the journal as a second context
    // entry with no create entry between.
    void SetEditContext(const SEditRowRequest& request) override {
        m_request = request;
        m_journal.push_back("context " + m_class + " " + request.m_strTable + " " +
                            std::to_string(request.m_nRowKey));
    }
    // The entry is written before the result is decided, so a failed creation is journalled too.
    // Success is just a non-null handle; the main window's own handle serves for it.
    HWND Create(HWND parent) override {
        m_journal.push_back(std::string("create ") + m_class +
                            (parent == kTestMainWindow ? " over main" : ""));
        return m_failCreate ? nullptr : kTestMainWindow;
    }
    HWND GetEditorWindow() const override { return kTestMainWindow; }
    void CloseDialog() override {
        m_journal.push_back("close " + m_class);
        // The destructor runs inside this call, so "deleted" directly follows "close" in the
        // journal, and the caller's pointer is dangling once the call returns.
        delete this;
    }
    void RemoveMessageFilter() override {}
    void SyncClientSelection() override {}
    void SyncMarketSelection() override {}
    void OnRequestedRow(const std::string&, DWORD, DWORD, const QvDb2::CRow*) override {}

private:
    // Held by reference: the journal must outlive the editor, whose destructor still writes to it.
    app_testing::Journal& m_journal;
    std::string m_class;
    bool m_failCreate;
    SEditRowRequest m_request;
};

class RowEditorFactoryTest : public ControllerTest {
protected:
    // The base fixture is set up before the controller is made, and the controller must exist
    // before factories can be registered with it. Tables whose editors are not in this list have
    // no factory, which the test of the missing editor relies on.
    void SetUp() override {
        ControllerTest::SetUp();
        MakeController();
        for (const char* editor : {"CTabEdit_TariffPlans", "CTabEdit_RejectLists", "CTabEdit_DelOrders"})
            controller->RegisterRowEditor(editor, [this, editor](const SEditRowRequest&) {
                // failCreate is read when an editor is made, not when its factory is registered,
                // so a test can still set it after SetUp. The editor name is captured as a pointer
                // to a literal, which stays valid.
                return std::make_unique<CJournalEditor>(parts.journal, editor, failCreate);
            });
    }
    // Stores the steps as the body of the message loop and then runs the controller, so they
    // execute while the main window exists. Expectations placed after this call see the state once
    // the loop has ended.
    void WithMainWindow(const std::function<void()>& what) {
        windows.duringLoop = what;
        controller->Run();
    }
    static SEditRowRequest Request(const char* table, std::int64_t key,
                                   int operation = SEditRowRequest::kEdit) {
        SEditRowRequest request;
        request.m_strTable = table;
        request.m_nRowKey = key;
        request.m_nOperation = operation;
        return request;
    }
    // What was done to the editors from the loop's start on (Run brings the main window to the front).
    std::vector<std::string> Editors() const {
        std::vector<std::string> picked;
        bool running = false;
        for (const std::string& entry : parts.journal) {
            // The flag stays on once the loop's entry has been met; entries before it are dropped.
            running = running || entry == "RunMessageLoop";
            for (const char* prefix : {"context ", "create ", "close ", "deleted ", "BringToFront"})
                if (running && entry.rfind(prefix, 0) == 0) picked.push_back(entry);
        }
        return picked;
    }

    bool failCreate = false;
};

// The controller is made but not run, so there is no main window for an editor to open over.
TEST_F(RowEditorFactoryTest, NothingOpensWithoutTheMainWindow) {
    EXPECT_FALSE(controller->ShowRowEditor(Request("TARIFF_PLANS", 3)));
    EXPECT_TRUE(Editors().empty());
}

TEST_F(RowEditorFactoryTest, TheSameTableRetargetsTheOpenEditorAndAnotherReplacesIt) {
    WithMainWindow([&] {
        EXPECT_TRUE(controller->ShowRowEditor(Request("TARIFF_PLANS", 3)));
        // False means that no new editor was opened, not that the request was refused: the open
        // editor takes key 4 and is brought to the front.
        EXPECT_FALSE(controller->ShowRowEditor(Request("TARIFF_PLANS", 4)));
        EXPECT_STREQ(controller->GetOpenEditor()->GetEditorClass(), "CTabEdit_TariffPlans");
        EXPECT_EQ(controller->GetOpenEditor()->GetEditContext().m_nRowKey, 4);
        EXPECT_TRUE(controller->ShowRowEditor(Request("REJECT_LISTS", 5)));
        EXPECT_STREQ(controller->GetOpenEditor()->GetEditorClass(), "CTabEdit_RejectLists");
        // Viewing a row takes an editor of its own: the open one's controls allow editing.
        EXPECT_TRUE(controller->ShowRowEditor(Request("REJECT_LISTS", 6, SEditRowRequest::kView)));
        // A table without a registered editor opens nothing and leaves the open one.
        EXPECT_FALSE(controller->ShowRowEditor(Request("NO_SUCH_TABLE", 1)));
        // Closed inside the loop, so the last editor's closing and deletion also end up in the
        // journal.
        controller->CloseRowEditors();
    });
    // The old editor is closed and deleted before the new one gets its context, so the two never
    // overlap. The request for NO_SUCH_TABLE leaves no entry at all.
    EXPECT_EQ(Editors(),
              (std::vector<std::string>{
                  "context CTabEdit_TariffPlans TARIFF_PLANS 3", "create CTabEdit_TariffPlans over main",
                  "context CTabEdit_TariffPlans TARIFF_PLANS 4", "BringToFront", "close CTabEdit_TariffPlans",
                  "deleted CTabEdit_TariffPlans", "context CTabEdit_RejectLists REJECT_LISTS 5",
                  "create CTabEdit_RejectLists over main", "close CTabEdit_RejectLists",
                  "deleted CTabEdit_RejectLists", "context CTabEdit_RejectLists REJECT_LISTS 6",
                  "create CTabEdit_RejectLists over main", "close CTabEdit_RejectLists",
                  "deleted CTabEdit_RejectLists"}));
    EXPECT_EQ(controller->GetOpenEditor(), nullptr);
}

TEST_F(RowEditorFactoryTest, ASecondaryEditorNeedsAPrimaryAndEachSlotClearsAlone) {
    WithMainWindow([&] {
        // The second argument asks for the secondary slot, which is refused while the primary slot
        // is empty.
        EXPECT_FALSE(controller->ShowRowEditor(Request("DEL_ORDERS", 1), true));
        EXPECT_EQ(controller->GetSecondEditor(), nullptr);
        ASSERT_TRUE(controller->ShowRowEditor(Request("TARIFF_PLANS", 3)));
        ASSERT_TRUE(controller->ShowRowEditor(Request("DEL_ORDERS", 1), true));
        app::IRowEditor* primary = controller->GetOpenEditor();
        app::IRowEditor* second = controller->GetSecondEditor();
        EXPECT_STREQ(second->GetEditorClass(), "CTabEdit_DelOrders");
        // Asked again, the secondary editor is focused and nothing opens.
        EXPECT_FALSE(controller->ShowRowEditor(Request("DEL_ORDERS", 2), true));
        // Unlike the primary editor, an open secondary one is not retargeted: it keeps key 1
        // although key 2 was asked for.
        EXPECT_EQ(second->GetEditContext().m_nRowKey, 1);
        // Deletes the editor, so second must not be used below. The controller has to compare the
        // reported pointer with both slots and clear just the one that matches.
        second->CloseDialog();
        EXPECT_EQ(controller->GetOpenEditor(), primary);
        EXPECT_EQ(controller->GetSecondEditor(), nullptr);
        primary->CloseDialog();
        EXPECT_EQ(controller->GetOpenEditor(), nullptr);
    });
}

TEST_F(RowEditorFactoryTest, AnEditorWhoseWindowFailsIsDeletedAndItsSlotCleared) {
    failCreate = true;
    WithMainWindow([&] { EXPECT_FALSE(controller->ShowRowEditor(Request("TARIFF_PLANS", 3))); });
    EXPECT_EQ(controller->GetOpenEditor(), nullptr);
    // There is no close entry: the editor is deleted directly, since CloseDialog would delete it
    // as well.
    EXPECT_EQ(Editors(), (std::vector<std::string>{"context CTabEdit_TariffPlans TARIFF_PLANS 3",
                                                   "create CTabEdit_TariffPlans over main",
                                                   "deleted CTabEdit_TariffPlans"}));
}

TEST_F(RowEditorFactoryTest, AnEditorTheProgramHasNotGotIsNamedOnceInTheStatusLineAndTheLog) {
    const std::string text =
        "Редактор записей \"CTabEdit_Takeprofit\" (таблица TAKEPROFIT_TQ) в этой версии ещё не доступен";
    WithMainWindow([&] {
        // Two requests for the same missing editor must give a single notice, so the second one is
        // silent.
        for (std::int64_t key : {1, 2})
            EXPECT_FALSE(controller->ShowRowEditor(Request("TAKEPROFIT_TQ", key)));
        // A table with no editor at all is no editor missing.
        EXPECT_FALSE(controller->ShowRowEditor(Request("NO_SUCH_TABLE", 1)));
        // A failed ASSERT leaves only this lambda, so the checks after the loop still run.
        ASSERT_NE(parts.frame, nullptr);
        EXPECT_EQ(parts.frame->statusTexts, std::vector<std::string>{text});
    });
    EXPECT_TRUE(Editors().empty());
    std::vector<int> told;
    // Collecting the kinds of the matching events checks their number and their severity in one
    // comparison.
    for (const SLogEvent& event : Events())
        if (event.text == text) told.push_back(event.kind);
    EXPECT_EQ(told, std::vector<int>{kEventWarning});
}

// The delete request ends before any question is put to the user, so no message box is recorded.
TEST_F(RowEditorFactoryTest, DeletingARowOfATableTheServerDoesNotHoldAsksNothing) {
    WithMainWindow(
        [&] { EXPECT_FALSE(controller->ShowRowEditor(Request("CLIENTS", 7, SEditRowRequest::kDelete))); });
    EXPECT_TRUE(windows.boxes.empty());
}

TEST_F(RowEditorFactoryTest, TheStopOrdersWarningIsShownAndLoggedUnderTheUsersCaption) {
    controller->ShowExternalConnectorStopsWarning();
    const SLastError& last = controller->GetLastErrorRecord();
    EXPECT_EQ(last.caption, "Внимание, пользователь!");
    EXPECT_EQ(last.text,
              "Использован механизм внешних коннекторов, в котором функции работы со стоп-лоссами и "
              "тейк-профитами недоступны!");
    // One call leaves three traces: the last error record, one event and one pending report. The
    // size is asserted first because the next line indexes the list.
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].caption, "Внимание, пользователь!");
    EXPECT_EQ(controller->GetPendingReports().size(), 1u);
}

TEST(NumberText, TextsAreThoseOfPrintfAndNumbersThoseOfStrtol) {
    char expected[64];
    for (double value : {1.5, -0.125, 1e10, 0.0}) {
        // Precision -2 stands for %g, -1 for %f, and 0 or more for a fixed number of decimals.
        // 1e10 thus gives "1e+10", "10000000000.000000" and, with 3, "10000000000.000".
        for (int precision : {-2, -1, 0, 3}) {
            if (precision == -2)
                std::snprintf(expected, sizeof expected, "%g", value);
            else if (precision == -1)
                std::snprintf(expected, sizeof expected, "%f", value);
            else
                std::snprintf(expected, sizeof expected, "%.*f", precision, value);
            EXPECT_EQ(DoubleToString(value, precision), expected);
        }
    }
    EXPECT_EQ(DoubleToString(1.5, 3), "1.500");
    EXPECT_EQ(IntToString(-42), "-42");
    EXPECT_EQ(Int64ToString(-9000000000000000000LL), "-9000000000000000000");
    // Only the low 32 bits count, read as a signed number: 2^32 + 5 leaves 5, and 2^31 has just
    // the sign bit set, which gives -2147483648.
    EXPECT_EQ(Int64LowToString((1LL << 32) + 5), "5");
    EXPECT_EQ(Int64LowToString(1LL << 31), "-2147483648");
    // These values all fit an int, so the cast of strtol's result loses nothing. Larger ones are
    // checked apart: with a 64-bit long, casting 99999999999 would give 1215752191, while
    // StringToInt stops at 2147483647.
    for (const char* text : {"12abc", "  -7", "+3x", "abc", "2147483647"})
        EXPECT_EQ(StringToInt(text), static_cast<int>(std::strtol(text, nullptr, 10))) << text;
    EXPECT_EQ(StringToInt(""), 0);
    EXPECT_EQ(StringToInt("99999999999"), 2147483647);
    // The number ends at the first character that cannot belong to it, and the exponent is still
    // taken: 2.5e3 is 2500.
    EXPECT_EQ(StringToDouble("2.5e3z"), 2500.0);
    EXPECT_EQ(StringToDouble(""), 0.0);
    EXPECT_EQ(StringToInt64("-9000000000000000000"), -9000000000000000000LL);
}

}  // namespace

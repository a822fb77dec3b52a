#pragma once
// What the run tests of the back office's editors share: the demo market with the back office's
// tables over it, opening an editor, and the cases of editors of one market's rows (what each shows,
// what its OK sends) run one after another.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/MessageBox.h"
#include "common/TempDir.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/dialogs/ui/QvDlgBase.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/tableview/ui/TableView.h"
#include "terminal/tables/Table.h"

namespace backoffice_test {

using namespace std::chrono_literals;
using program_test::CDemoRun;

inline constexpr UINT kDiscountPlanView = 33613;
inline constexpr UINT kRowAdd = 32776;

// The demo session's own status comes once the load is over; an editor's row sent before it would
// take it for the server's refusal, as it takes any error status before the echo.
inline bool ReadyForEdits(program::CProgram& program) {
    if (!program_test::CDemoRun::LoggedInAndLoaded(program)) return false;
    for (const std::string& event : program_test::Events(program))
        if (event.find("Торговая сессия открыта") != std::string::npos) return true;
    return false;
}

// The demo market as scripts/run serves it, over `catalog` in place of the demo's own and
// `backOffice` in place of the back office's, the server naming `markets` its markets; `extra` the
// simulator's further arguments.
inline std::vector<std::string> BackOffice(const std::string& recording, const std::string& catalog,
                                           const std::string& backOffice, const std::string& markets,
                                           const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = program_test::DemoMarket(
        {"--catalog", backOffice, "--data", program_test::Scenario("backoffice-market.txt"), "--record",
         recording, "--server-param", "QV_MARKETS=" + markets, "--server-param", "RISK_CONTROL_PARAM=1"});
    args[1] = catalog;
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// The scenario's catalog, or a copy of it without `cut`.
inline std::string CutCatalog(const testing_support::TempDir& folder, const char* scenario, const char* cut) {
    const std::string original = program_test::Scenario(scenario);
    if (!cut) return original;
    std::ifstream in(original, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string catalog = text.str();
    const std::string removed = cut;
    EXPECT_NE(catalog.find(removed), std::string::npos) << removed;
    if (catalog.find(removed) != std::string::npos) catalog.erase(catalog.find(removed), removed.size());
    const std::string path = folder.file(scenario);
    std::ofstream(path, std::ios::binary) << catalog;
    return path;
}

inline constexpr const char* kBackOfficeMarkets = "TQBR,TQOB,PSFU,EQRP,PSRP,RPMX,FOB";

// What a run's server is other than the back office's demo market.
struct SBackOfficeSetup {
    const char* demoCut = nullptr;        // what the demo's catalog lacks
    const char* backOfficeCut = nullptr;  // what the back office's catalog lacks
    const char* markets = kBackOfficeMarkets;
    std::vector<std::string> extra = {};  // further simulator arguments
    const char* login = nullptr;          // the user's, where not the demo trader's
};

// The currency board CETS of the ticket's market beside the back office's, on a server that
// announces QV_CETS or not.
inline SBackOfficeSetup WithCurrencyBoard(bool announcesCets) {
    SBackOfficeSetup setup;
    setup.markets = "TQBR,TQOB,PSFU,EQRP,PSRP,RPMX,FOB,CETS";
    setup.extra = {"--catalog", program_test::Scenario("ticket-catalog.xml"), "--data",
                   program_test::Scenario("ticket-market.txt")};
    if (announcesCets) setup.extra.insert(setup.extra.end(), {"--server-param", "QV_CETS=1"});
    return setup;
}

// The message boxes the editors show, their texts kept: OK for a message, `yesNo` for a question.
class CBoxes {
public:
    explicit CBoxes(int yesNo = IDYES) {
        Current() = this;
        m_yesNo = yesNo;
        m_before = platform::SetMessageBoxHandler([](HWND, const char* text, const char*, UINT type) {
            if (!Current()) return IDOK;
            Current()->texts.emplace_back(text);
            return (type & 0xF) == MB_YESNO ? Current()->m_yesNo : IDOK;
        });
    }
    ~CBoxes() {
        platform::SetMessageBoxHandler(m_before);
        Current() = nullptr;
    }
    CBoxes(const CBoxes&) = delete;
    CBoxes& operator=(const CBoxes&) = delete;
    std::vector<std::string> texts;

private:
    static CBoxes*& Current() {
        static CBoxes* current = nullptr;
        return current;
    }
    platform::MessageBoxHandler m_before;
    int m_yesNo = IDYES;
};

class CBackOfficeRun {
public:
    // withMinimums: the demo's discount plans keep their minimum discounts; backOfficeCut: what the
    // back office's catalog lacks.
    explicit CBackOfficeRun(bool withMinimums = true, const char* backOfficeCut = nullptr,
                            const char* markets = kBackOfficeMarkets)
        : CBackOfficeRun(SBackOfficeSetup{
              withMinimums ? nullptr : "<I_MIN_DISCOUNT_BUY num=\"7\"/><I_MIN_DISCOUNT_SELL num=\"8\"/>",
              backOfficeCut, markets}) {}
    explicit CBackOfficeRun(const SBackOfficeSetup& setup)
        : run(BackOffice(m_folder.file("received.bin"),
                         CutCatalog(m_folder, "demo-catalog.xml", setup.demoCut),
                         CutCatalog(m_folder, "backoffice-catalog.xml", setup.backOfficeCut), setup.markets,
                         setup.extra)) {
        if (setup.login) run.Peers().demoUser = setup.login;
    }

    std::vector<std::string> Requests() const {
        return program_test::RowRequests(m_folder.file("received.bin"));
    }

    static QvDb2::CTable& Plans(program::CProgram& program) {
        QvDb2::CTable* table =
            program.GetBinding(0)->GetController().GetDataSource()->GetTable("DISCOUNT_PLAN");
        EXPECT_NE(table, nullptr);
        return *table;
    }
    static std::string Field(program::CProgram& program, std::int64_t key, const char* field) {
        const QvDb2::CRow row = Plans(program).GetRow(CVarType(static_cast<long long>(key)));
        const char* text = row.GetFieldCount() ? row.GetField(Plans(program), field).GetString() : nullptr;
        return text ? text : "";
    }
    static HWND Editor(program::CProgram& program) {
        app::IRowEditor* editor = program.GetController()->GetOpenEditor();
        return editor ? editor->GetEditorWindow() : nullptr;
    }
    // The editor opened from the right-click menu of the table's view (OpenFromView).
    static HWND Open(program::CProgram& program, std::int64_t key, int operation,
                     const char* table = "DISCOUNT_PLAN");
    // From the table's view where one lists it, else shown directly.
    static HWND OpenOrShow(program::CProgram& program, std::int64_t key, int operation, const char* table);
    // The editor shown by the controller, for a row that no view gives the user.
    static HWND Show(program::CProgram& program, std::int64_t key, int operation,
                     const char* table = "DISCOUNT_PLAN") {
        SEditRowRequest request;
        request.m_strTable = table;
        request.m_nRowKey = key;
        request.m_nOperation = operation;
        program.GetController()->ShowRowEditor(request);
        return Editor(program);
    }
    // A click on the dialog's button, check box or radio button; Esc for a Cancel that is not there.
    static void Click(HWND dialog, int id) {
        if (const HWND control = ::GetDlgItem(dialog, id))
            program_test::ClickControl(control);
        else
            program_test::ClickButton(dialog, id);
    }
    static void Type(HWND dialog, int id, const char* text) {
        program_test::Retype(::GetDlgItem(dialog, id), text);
    }
    // A click of the mouse on the button.
    static void Press(HWND dialog, int id) {
        if (QWidget* button = platform::ui::WidgetOf(::GetDlgItem(dialog, id)))
            QTest::mouseClick(button, Qt::LeftButton);
    }
    static std::string Text(HWND dialog, int id) {
        return platform::ui::WindowText(::GetDlgItem(dialog, id));
    }
    static bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }

private:
    testing_support::TempDir m_folder;

public:
    CDemoRun run;
};

// The editors of a client's or an instrument's rows on one market, one after another in one run:
// a shown row keeps its market and client and leaves the terminal's alone, a new one takes the
// current ones at OK; what each shows and what its OK sends ("{market}" and "{client}" the
// terminal's current ones).
struct SMarketRowCase {
    const char* name;
    const char* table;
    std::int64_t key;  // -1: added
    std::vector<std::pair<int, const char*>> shown;
    std::vector<std::pair<int, bool>> enabled;
    std::vector<std::pair<int, const char*>> typed;
    std::vector<std::pair<int, const char*>> chosen;  // combo box items selected
    int count;                                        // items of the first chosen combo; -1 unchecked
    const char* sent;
    std::vector<std::pair<int, bool>> checked = {};  // check boxes as they are shown, then as set
    std::vector<std::pair<int, bool>> set = {};
};

// The text with "{market}" and "{client}" replaced.
inline std::string WithCurrent(std::string text, const std::string& market, const std::string& client) {
    for (const auto& [mark, value] : {std::pair{std::string("{market}"), market}, {"{client}", client}})
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
            text.replace(at, mark.size(), value);
    return text;
}

inline UINT ViewCommand(const std::string& table);

// A control of the dialog shown; a button checked.
inline bool Visible(HWND dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE; }
inline bool Checked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Each case's row opened (or a new one), checked, changed and sent; the terminal's market stays.
inline void EditEach(program::CProgram& program, const std::vector<SMarketRowCase>& cases,
                     const std::string& market, const std::string& client) {
    const auto fill = [&](const char* text) { return WithCurrent(text, market, client); };
    for (const SMarketRowCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND dialog = CBackOfficeRun::OpenOrShow(
            program, c.key, c.key < 0 ? SEditRowRequest::kNew : SEditRowRequest::kEdit, c.table);
        ASSERT_NE(dialog, nullptr);
        for (const auto& [id, text] : c.shown) EXPECT_EQ(CBackOfficeRun::Text(dialog, id), fill(text)) << id;
        for (const auto& [id, on] : c.enabled) EXPECT_EQ(CBackOfficeRun::Enabled(dialog, id), on) << id;
        for (const auto& [id, on] : c.checked)
            EXPECT_EQ(::IsDlgButtonChecked(dialog, id) == BST_CHECKED, on) << id;
        EXPECT_EQ(program.GetModel(0)->GetCurrentMarketCode(), market);
        // A field shown and enabled is typed into before the choices (which may clear it), one that a
        // choice shows or enables after them.
        std::vector<std::pair<int, const char*>> later;
        for (const auto& [id, text] : c.typed) {
            if (Visible(dialog, id) && CBackOfficeRun::Enabled(dialog, id))
                CBackOfficeRun::Type(dialog, id, text);
            else
                later.emplace_back(id, text);
        }
        for (const auto& [id, text] : c.chosen) {
            const HWND combo = ::GetDlgItem(dialog, id);
            if (c.count >= 0 && id == c.chosen.front().first) {
                EXPECT_EQ(::SendMessage(combo, CB_GETCOUNT, 0, 0), c.count);
            }
            EXPECT_TRUE(program_test::ChooseInComboByPrefix(combo, text)) << text;
        }
        for (const auto& [id, text] : later) CBackOfficeRun::Type(dialog, id, text);
        for (const auto& [id, on] : c.set) program_test::CheckMark(dialog, id, on);
        CBackOfficeRun::Click(dialog, IDOK);
        EXPECT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
        program.GetController()->CloseRowEditors();
    }
}

// The requests the cases sent, in order, against those they say they send.
inline void ExpectSent(CBackOfficeRun& office, const std::vector<SMarketRowCase>& cases,
                       const std::string& market, const std::string& client) {
    std::vector<std::string> expected;
    for (const SMarketRowCase& c : cases) expected.push_back(WithCurrent(c.sent, market, client));
    EXPECT_EQ(office.Requests(), expected);
}

// The cases edited with the terminal's market set to TQBR, on the server of `setup`, and what they
// sent.
inline void EditEachOnTqbr(const std::vector<SMarketRowCase>& cases, const SBackOfficeSetup& setup = {}) {
    CBackOfficeRun office(setup);
    std::string client;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        client = std::to_string(static_cast<unsigned>(program.GetModel(0)->GetCurrentClientId()));
        EditEach(program, cases, "TQBR", client);
    });
    ExpectSent(office, cases, "TQBR", client);
}

// Field `field` of the row `key` of one of the server's tables as it stands.
inline std::string FieldOf(program::CProgram& program, const char* table, std::int64_t key,
                           const char* field) {
    QvDb2::CTable* found = program.GetBinding(0)->GetController().GetDataSource()->GetTable(table);
    if (!found) return "no " + std::string(table);
    const QvDb2::CRow row = found->GetRow(CVarType(static_cast<long long>(key)));
    const char* text = row.GetFieldCount() ? row.GetField(*found, field).GetString() : nullptr;
    return text ? text : "";
}

// A click on the radio button `on`, which clears `off`.
inline void ChooseRadio(HWND dialog, int on, int off) {
    CBackOfficeRun::Click(dialog, on);
    EXPECT_TRUE(Checked(dialog, on));
    EXPECT_FALSE(Checked(dialog, off));
}

// The texts of a list box's items.
inline std::vector<std::string> ListItems(HWND dialog, int id) {
    const HWND list = ::GetDlgItem(dialog, id);
    std::vector<std::string> items;
    const auto count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.emplace_back(text);
    }
    return items;
}

// Those items of the list selected, the others not.
inline void SelectItems(HWND dialog, int id, const std::vector<std::string>& texts) {
    const HWND list = ::GetDlgItem(dialog, id);
    const std::vector<std::string> items = ListItems(dialog, id);
    for (size_t i = 0; i < items.size(); ++i) {
        const bool chosen = std::find(texts.begin(), texts.end(), items[i]) != texts.end();
        ::SendMessage(list, LB_SETSEL, chosen ? TRUE : FALSE, static_cast<LPARAM>(i));
    }
}

// The first item of the combo box that starts with the text chosen from its dropped list.
inline void Choose(HWND dialog, int id, const char* text) {
    ASSERT_TRUE(program_test::ChooseInComboByPrefix(::GetDlgItem(dialog, id), text)) << text;
}

// The board of that name chosen in the editor's markets tree.
inline void ChooseBoard(program::CProgram& program, HWND dialog, const char* name) {
    auto* editor = dynamic_cast<CQvDlgBase*>(program.GetController()->GetOpenEditor());
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->GetEditorWindow(), dialog);
    ASSERT_TRUE(program_test::ChooseInTreeCombo(editor->GetMarketSelector(), name)) << name;
}

// The item of a view's row menu chosen by a right click on the list's row `row`, or in the list's
// middle when it shows fewer rows; false, with the failure told, unless it was chosen.
inline bool ChooseInRowMenu(HWND list, int row, const std::string& item) {
    program_test::Paint(list);
    const POINT at = ::SendMessage(list, LVM_GETITEMCOUNT, 0, 0) > row
                         ? program_test::ListCellPoint(list, row, 0)
                         : ui_input::CentreOf(list);
    std::string why;
    const bool chosen = ui_input::RightClickAndChoose(list, at, {item}, &why);
    EXPECT_TRUE(chosen) << item << ": " << why;
    return chosen;
}

// The editor of the table's row `key` (-1: a new row) opened as the user opens it: the table's view from
// the frame's `command` (or the one already open), then the item of the row's right-click menu that
// `operation` names (a new row's in the list's middle when it is empty); the editor, or null with the
// failure told.
inline HWND OpenFromView(program::CProgram& program, UINT command, const std::string& table, std::int64_t key,
                         int operation) {
    CTableView* view = program_test::FindTableView(*program.GetFrame(), table);
    if (!view && !(view = program_test::OpenTableView(program, command, table, 0))) return nullptr;
    const char* item = operation == SEditRowRequest::kNew    ? "Добавить..."
                       : operation == SEditRowRequest::kCopy ? "Копировать..."
                       : operation == SEditRowRequest::kView ? "Просмотреть..."
                                                             : "Редактировать...";
    int row = 0;
    if (key >= 0 &&
        !program.PumpUntil([&] { return (row = program_test::RowOfKey(*view, key)) >= 0; }, 10s)) {
        ADD_FAILURE() << "the view of " << table << " shows no row " << key;
        return nullptr;
    }
    if (!ChooseInRowMenu(view->GetList(), row, item)) return nullptr;
    HWND editor = nullptr;
    program.PumpUntil([&] { return (editor = CBackOfficeRun::Editor(program)) != nullptr; }, 10s);
    if (!editor) ADD_FAILURE() << item << " opened no editor of " << table;
    return editor;
}

// The frame's command that opens the view of the table's rows; 0 where none does (PORTFOLIO_TQ's only
// on TQBR).
inline UINT ViewCommand(const std::string& table) {
    static const std::map<std::string, UINT> commands = {
        {"ACCEPT_PARTNERS", 33147},
        {"COMMISSIONS", 32906},
        {"COMMON_LIMITS", 32861},
        {"DISCOUNT", 33604},
        {"DISCOUNT_LISTS", 33601},
        {"DISCOUNT_PLAN", 33613},
        {"EXCHANGE_COMMISSIONS_EQ", 32907},
        {"EXPIRE_TARIFFS", 33119},
        {"INTEREST_RATE", 32880},
        {"LIMIT_TYPES", 33598},
        {"LIQUIDITY", 32869},
        {"LIQUIDITY_LISTS", 33002},
        {"MAIN_MARGIN", 32922},
        {"MAIN_MARGIN_TQ", 33607},
        {"MARGIN_LISTS", 32915},
        {"MARGIN_LIST_CONTENT", 32914},
        {"MARGIN_VALUES_CONTENT", 33075},
        {"MARGIN_WHITE_LIST", 32908},
        {"MONEY_DEMAND", 32996},
        {"NON_TRADING_TIME", 32876},
        {"PORTFOLIO_TQ", 32903},
        {"PRICE_LIMIT", 32866},
        {"PROFILE_PARAMETERS", 33493},
        {"RECOMMENDS", 33064},
        {"REJECT_BLACK_LIST", 32910},
        {"REJECT_LIST_CONTENT", 32917},
        {"REJECT_PARTNERS", 33060},
        {"TARIFFS", 32913},
        {"TARIFF_PLANS", 32872},
        {"TRADERS", 219},
        {"TRADING_CALENDAR", 33620},
        {"USERS_LIST", 33041},
    };
    const auto found = commands.find(table);
    return found == commands.end() ? 0 : found->second;
}

inline HWND CBackOfficeRun::Open(program::CProgram& program, std::int64_t key, int operation,
                                 const char* table) {
    const UINT command = ViewCommand(table);
    if (!command) {
        ADD_FAILURE() << "no view lists " << table;
        return nullptr;
    }
    return OpenFromView(program, command, table, key, operation);
}

inline HWND CBackOfficeRun::OpenOrShow(program::CProgram& program, std::int64_t key, int operation,
                                       const char* table) {
    return ViewCommand(table) ? Open(program, key, operation, table) : Show(program, key, operation, table);
}

}  // namespace backoffice_test

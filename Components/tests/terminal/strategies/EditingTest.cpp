// What the strategy editor works out apart from its windows: the conditions made from the
// indicators' roles and reactions with earlier settings carried over, the conditions page's subjects
// and constants, the name check, and filing new and edited strategies, which their chart windows
// take again.

#include <gtest/gtest.h>

#include <filesystem>

#include "common/TempDir.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/strategies/Strategy.h"
#include "terminal/strategies/StrategyController.h"
#include "terminal/strategies/StrategyEditing.h"
#include "terminal/strategies/StrategyTestSupport.h"

using strategies_test::Library;
using strategies_test::Window;
using testing_support::TempDir;

namespace strategy_editing {

// flags holds the reactions an indicator takes part in and roles whether it acts as signal, filter
// or both; each is a set of bits, and RebuildConditions combines the two.
SIndicatorValuesEx Indicator(const char* function, int flags, int roles) {
    SIndicatorValuesEx record(function, {}, 0, 0.0, flags, roles, &Library());
    record.SetLineIndex(0);
    return record;
}

constexpr int kSignal = SIndicatorValuesEx::kSignalBit, kFilter = SIndicatorValuesEx::kFilterBit;

// What identifies a condition in the editor, namely indicator, role and reaction, together with
// the id it was given. The defaulted comparison lets whole vectors be checked at once.
struct SSlot {
    std::string indicator;
    bool signal;
    int reaction;
    int id;
    bool operator==(const SSlot&) const = default;
};

// Leaves out operator, subject and volume, so the comparison is about which conditions exist and
// in what order.
std::vector<SSlot> Slots(const std::vector<SStrategyCondition>& conditions) {
    std::vector<SSlot> slots;
    for (const SStrategyCondition& c : conditions)
        slots.push_back({c.indicatorName, c.isSignal, c.reaction, c.conditionId});
    return slots;
}

TEST(StrategyEditing, ConditionsComeByIndicatorReactionAndRoleFilterFirst) {
    // Each reaction is paired with each role: two reactions times two roles make four conditions
    // here, and two times one make two for the next indicator. An indicator with no role or no
    // reaction contributes none.
    const SIndicatorValuesEx rsi = Indicator("RSI", kEnterLong | kExitShort, kSignal | kFilter);
    const SIndicatorValuesEx cci = Indicator("CCI", kExitLong | kEnterShort, kSignal);
    const SIndicatorValuesEx mom = Indicator("MOM", kEnterLong, 0);  // no role
    const SIndicatorValuesEx adx = Indicator("ADX", 0, kSignal);     // no reaction
    const std::string r = rsi.GetDisplayName(), c = cci.GetDisplayName();
    // The indicators keep the order they are passed in and are not sorted by name, so RSI stays
    // ahead of CCI. With nothing to carry over, the ids simply count up from 0.
    EXPECT_EQ(Slots(RebuildConditions({rsi, cci, mom, adx}, {}, {})),
              (std::vector<SSlot>{{r, false, kEnterLong, 0},
                                  {r, true, kEnterLong, 1},
                                  {r, false, kExitShort, 2},
                                  {r, true, kExitShort, 3},
                                  {c, true, kExitLong, 4},
                                  {c, true, kEnterShort, 5}}));
}

// The stored conditions come back when their slot does, the working ones win over them, and the new
// ones take the ids no carried condition holds.
TEST(StrategyEditing, EarlierSettingsAreCarriedOverAndNewConditionsTakeFreeIds) {
    // One role and three reactions give three slots. Earlier settings exist for two of them, which
    // leaves kExitLong as the new one.
    const SIndicatorValuesEx rsi = Indicator("RSI", kEnterLong | kEnterShort | kExitLong, kSignal);
    const std::string r = rsi.GetDisplayName();
    auto condition = [&](int reaction, int op, double value, int volume, int id) {
        SStrategyCondition c;
        c.indicatorName = r;
        c.isSignal = true;
        c.reaction = reaction;
        c.SetOperator(CreateOperator(op));
        c.SetSubject(std::make_unique<CSubjectTypeValue>(value));
        c.SetVolume(volume);
        c.conditionId = id;
        return c;
    };
    const std::vector<SStrategyCondition> stored{condition(kEnterLong, kOperatorLarger, 70, 5, 0),
                                                 condition(kEnterShort, kOperatorLess, 30, 3, 2)};
    // Same slot and same id as the second stored condition but with other settings, so the result
    // shows which list it was taken from.
    const std::vector<SStrategyCondition> working{condition(kEnterShort, kOperatorCrossUp, 40, 7, 2)};
    const std::vector<SStrategyCondition> rebuilt = RebuildConditions({rsi}, stored, working);
    ASSERT_EQ(rebuilt.size(), 3u);
    // Order 1, 4, 2.
    EXPECT_EQ(rebuilt[0].GetOperator()->GetType(), kOperatorLarger);
    EXPECT_EQ(rebuilt[0].GetVolume(), 5);
    EXPECT_EQ(rebuilt[0].conditionId, 0);
    EXPECT_EQ(rebuilt[1].reaction, kExitLong);
    // A slot without earlier settings starts with no operator and with volume -1.
    EXPECT_EQ(rebuilt[1].GetOperator(), nullptr);
    EXPECT_EQ(rebuilt[1].GetVolume(), -1);
    // The carried conditions keep 0 and 2, so 1 is the first id left, although this slot stands
    // before the one that holds 2.
    EXPECT_EQ(rebuilt[1].conditionId, 1);
    // The working list wins as a whole: operator, volume 7 and constant 40 all come from it, and
    // none of the stored less, 3 and 30.
    EXPECT_EQ(rebuilt[2].GetOperator()->GetType(), kOperatorCrossUp);
    EXPECT_EQ(rebuilt[2].GetVolume(), 7);
    EXPECT_EQ(rebuilt[2].GetSubject()->GetText(), "40.00000");
    EXPECT_EQ(rebuilt[2].conditionId, 2);
}

TEST(StrategyEditing, TheConditionsPageListsSubjectsWithoutTheRowsOwnIndicator) {
    const SIndicatorValuesEx macd = Indicator("MACD", kEnterLong, kSignal);
    const SIndicatorValuesEx rsi = Indicator("RSI", kEnterLong, kSignal);
    const std::vector<std::string> subjects = BuildSubjectList({macd, rsi});
    // Five fixed entries come first, at 0 to 4, followed by one for each indicator. A row drops
    // its own indicator, so here six remain and RSI moves to index 5.
    ASSERT_EQ(subjects.size(), 7u);
    EXPECT_EQ(subjects[kConstantSubject], kNumberPlaceholder);
    std::vector<std::string> row = SubjectsExcept(subjects, macd.GetDisplayName());
    ASSERT_EQ(row.size(), 6u);
    EXPECT_EQ(row.back(), rsi.GetDisplayName());

    SStrategyCondition c;
    // Index 0 answers both for a condition without a subject and for one whose indicator is not in
    // the list, as with "EMA (30)" below.
    EXPECT_EQ(SubjectIndexOf(c, row), 0);  // no subject
    c.SetSubject(std::make_unique<CSubjectTypeCandleLow>());
    EXPECT_EQ(SubjectIndexOf(c, row), 3);
    c.SetSubject(std::make_unique<CSubjectTypeValue>(12.5));
    // The call also changes the list: the placeholder at the constant's place is overwritten with
    // the text of the number. This is why each row needs a copy of its own.
    EXPECT_EQ(SubjectIndexOf(c, row), kConstantSubject);
    EXPECT_EQ(row[kConstantSubject], "12.50000");
    c.SetSubject(std::make_unique<CSubjectTypeOther>(rsi.GetDisplayName()));
    EXPECT_EQ(SubjectIndexOf(c, row), 5);
    c.SetSubject(std::make_unique<CSubjectTypeOther>("EMA (30)"));  // no longer an indicator of it
    EXPECT_EQ(SubjectIndexOf(c, row), 0);

    EXPECT_EQ(OperatorKindFromIndex(3), kOperatorCrossUp);
    EXPECT_EQ(OperatorKindFromIndex(5), kOperatorDoNothing);
    // An index of -1, as a list without a selection reports it, is treated as the operator that is
    // not used.
    EXPECT_EQ(OperatorKindFromIndex(-1), kOperatorDoNothing);
    EXPECT_STREQ(ConditionReactionText(kExitShort), "Закрытие купля");
    // 3 has two bits set, yet it still gets a single text, that of opening a buy.
    EXPECT_STREQ(ConditionReactionText(3), "Открытие купля");
}

TEST(StrategyEditing, AConstantIsADecimalNumberWithAPoint) {
    // The editor is stricter than the constructor that parses text: digits, at most one point and
    // a sign only in front. A comma, an exponent or a leading space is refused. The last text is a
    // single byte above 0x7F, negative where char is signed, and must not pass for a digit.
    const struct {
        const char* text;
        bool number;
    } cases[] = {{"12", true},     {"-1.5", true}, {".5", true},  {"1,5", false},
                 {"abc", false},   {"", false},    {"-", false},  {"1-5", false},
                 {"1.2.3", false}, {"1e5", false}, {" 1", false}, {"\xB9", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsConstantText(c.text), c.number) << c.text;
        const std::unique_ptr<ISubjectType> subject = MakeSubject(kConstantSubject, c.text, 6);
        // Refused text gives no subject at all, rather than a constant of 0 that would look like a
        // deliberate choice.
        EXPECT_EQ(subject != nullptr, c.number) << c.text;
    }
    EXPECT_EQ(MakeSubject(kConstantSubject, "-1.5", 6)->GetText(), "-1.50000");
    // The text matters only for a constant and for an indicator; a fixed entry such as 2 ignores
    // it. The last argument is the length of the list, so with 6 the index 5 is the last valid one
    // and 6 gives null.
    EXPECT_EQ(MakeSubject(2, "", 6)->GetType(), kSubjectCandleHigh);
    EXPECT_EQ(MakeSubject(5, "RSI (14)", 6)->GetText(), "RSI (14)");
    EXPECT_EQ(MakeSubject(6, "RSI (14)", 6), nullptr);
}

constexpr const char* kModel = "TQBRSBER";
// The fixture registers its data under this model name and key, and Attach writes the same pair
// into the binding. They have to agree, because a window finds its data by them.
constexpr const char* kKey = "tabTradesMin.I_LAST";

// A chart window over a chart in memory that notes what the strategies tell it.
class CWindow : public IStrategyWindow {
public:
    explicit CWindow(QvGraph::CGraph& chart) : m_chart(chart) {}
    QvGraph::CCalcFunData* GetCalcData(const std::string& model, const std::string& key) override {
        QvGraph::CGraphModel* found = m_chart.FindGraphModel(model);
        return found ? found->FindCalcFunData(key) : nullptr;
    }
    QvGraph::CGraphModel* GetGraphModel(const std::string& model) override {
        return m_chart.FindGraphModel(model);
    }
    // Removals are noted as "-name", additions as "+name" and refreshes as "refresh", all in one
    // list, so that a test can check their order too.
    void RemoveStrategy(const std::string& name, const std::string&) override { notes.push_back("-" + name); }
    void AddStrategy(const std::string& name) override { notes.push_back("+" + name); }
    void RefreshStrategy() override { notes.push_back("refresh"); }
    QvGraph::CGraph* GetGraph() override { return &m_chart; }
    bool IsLogging() const override { return false; }
    void LogStrategyEvent(int, TimeValue, int, TimeValue, const std::string&) override {}
    std::vector<std::string> notes;

private:
    // Not owned: the chart has to outlive the window.
    QvGraph::CGraph& m_chart;
};

// Sets up a controller over a temporary folder and two windows on one chart with real data, so
// that an attached strategy can compute its indicators.
class FilingTest : public testing::Test {
protected:
    FilingTest()
        : chart(nullptr, &Library(), QvGraph::kTimeAxis, 0, 3, nullptr), first(chart), second(chart) {
        chart.AddGraphModel(kModel, "SBER");
        QvGraph::CGraphModel* model = chart.FindGraphModel(kModel);
        model->AddCalcFunData(std::make_unique<QvGraph::CCalcFunData>(&chart, model, kKey, kKey, true));
        // Thirty values one minute apart that run from 100 to 106 and start over: k = 8 gives 101
        // at 1700000480. The indicators need such a history to have values of their own.
        for (int k = 0; k < 30; ++k)
            model->FindCalcFunData(kKey)->AppendValue(100 + k % 7, 1700000000 + 60 * k);
        controller = std::make_unique<CStrategyController>(
            dir.folder(), &Library(),
            SStrategyStorageReports{[](const std::string&) {}, [](const std::string&, const std::string&) {}},
            [](const CStrategy&) { return true; });
    }
    // One indicator with one reaction and one role gives exactly one condition, which is why index
    // 0 can be used without a check. It still needs an operator and a subject, since nothing is
    // carried over.
    SStrategyDraft Draft(const std::string& name, const char* function) {
        SStrategyDraft draft;
        draft.name = name;
        draft.indicators = {Indicator(function, kEnterLong, kSignal)};
        draft.conditions = RebuildConditions(draft.indicators, {}, {});
        draft.conditions[0].SetOperator(CreateOperator(kOperatorLarger));
        draft.conditions[0].SetSubject(std::make_unique<CSubjectTypeValue>(50.0));
        return draft;
    }
    void Attach(const std::string& name, HWND window, CWindow& chartWindow) {
        SStrategyWindowInfo info;
        info.modelName = kModel;
        info.dataKey = kKey;
        info.securityCode = "SBER";
        info.marketCode = "TQBR";
        info.window = &chartWindow;
        // The strategy must already be filed under this name. The binding is stored before the
        // notification, which needs it to reach the window and its data.
        controller->FindStrategy(name)->GetBindings()[window] = info;
        controller->NotifyStrategy(window, name, true);
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(dir.file(name + ".xml")); }

    TempDir dir;
    QvGraph::CGraph chart;
    CWindow first, second;
    // Declared after the chart and the windows and so destroyed before them, as its strategies
    // hold pointers to the windows.
    std::unique_ptr<CStrategyController> controller;
};

TEST_F(FilingTest, ANewStrategyIsFiledAndSavedAndItsNameMustBeFree) {
    // Filing also saves: the file is expected right away, with no call of SaveStrategies in
    // between.
    CStrategy* strategy = FileNewStrategy(*controller, Draft("RSI 70", "RSI"));
    ASSERT_NE(strategy, nullptr);
    EXPECT_EQ(controller->FindStrategy("RSI 70"), strategy);
    EXPECT_TRUE(Exists("RSI 70"));
    ASSERT_EQ(strategy->GetConditions().size(), 1u);
    EXPECT_NE(strategy->GetConditions()[0].GetIndicator(), nullptr) << "bound to its indicator";
    EXPECT_EQ(FileNewStrategy(*controller, Draft("RSI 70", "CCI")), nullptr);
    // The refused draft used CCI, so finding RSI shows that the strategy already there was not
    // overwritten.
    EXPECT_EQ(controller->FindStrategy("RSI 70")->GetIndicators().begin()->second.functionName, "RSI");
    // The name becomes a file name, so a path separator in it is refused.
    EXPECT_EQ(FileNewStrategy(*controller, Draft("a/b", "CCI")), nullptr);

    // Returns null for a usable name and otherwise the message for the user. The last argument is
    // the name the strategy has now, empty for a new one. Wrapping the expected text in
    // std::string makes this compare characters and not pointers.
    EXPECT_EQ(CheckStrategyName(*controller, "RSI 70", ""),
              std::string("Стратегия с таким названием уже есть. Выберите другое название."));
    EXPECT_EQ(CheckStrategyName(*controller, "RSI 70", "RSI 70"), nullptr) << "its own name";
    EXPECT_NE(CheckStrategyName(*controller, "..", ""), nullptr);
    EXPECT_NE(CheckStrategyName(*controller, "a\\b", ""), nullptr);
    EXPECT_EQ(CheckStrategyName(*controller, "MA2", "MA"), nullptr);
}

// Renamed and rebuilt, the strategy runs again on both its windows with the bindings they had, and its
// old file goes once the new one is written.
TEST_F(FilingTest, AnEditedStrategyRunsAgainOnEveryWindowItRanOn) {
    ASSERT_TRUE(FileNewStrategy(*controller, Draft("A", "RSI")));
    Attach("A", Window(1), first);
    Attach("A", Window(2), second);
    // Cleared so that only what the edit causes is compared later.
    first.notes.clear();
    second.notes.clear();
    // Taken as a copy, since the edit removes the strategy filed as "A" together with its
    // bindings.
    const SStrategyWindowInfo before = controller->FindStrategy("A")->GetBindings().at(Window(1));

    CStrategy* edited = FileEditedStrategy(*controller, "A", Draft("B", "CCI"));
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(controller->FindStrategy("A"), nullptr);
    EXPECT_EQ(controller->FindStrategy("B"), edited);
    // Each window first lets go of the old name, then takes the new one, and is refreshed once at
    // the end.
    EXPECT_EQ(first.notes, (std::vector<std::string>{"-A", "+B", "refresh"}));
    EXPECT_EQ(second.notes, (std::vector<std::string>{"-A", "+B", "refresh"}));
    EXPECT_TRUE(edited->IsAttached(Window(1)));
    EXPECT_TRUE(edited->IsAttached(Window(2)));
    const SStrategyWindowInfo& after = edited->GetBindings().at(Window(1));
    EXPECT_EQ(after.modelName, before.modelName);
    EXPECT_EQ(after.securityCode, before.securityCode);
    EXPECT_EQ(after.window, before.window);
    const SIndicatorValuesEx& cci = edited->GetIndicators().begin()->second;
    EXPECT_EQ(cci.functionName, "CCI");
    // Copying the binding is not enough: the CCI did not exist before the edit, so its values must
    // have been calculated from the chart for this window.
    EXPECT_TRUE(cci.HasValues(Window(2))) << "computed on the window again";
    EXPECT_FALSE(Exists("A"));
    EXPECT_TRUE(Exists("B"));
}

// An edit has to be checked completely before the first change, because by then the strategy may
// be running on windows.
TEST_F(FilingTest, AnEditOntoAnotherStrategysNameChangesNothing) {
    ASSERT_TRUE(FileNewStrategy(*controller, Draft("A", "RSI")));
    ASSERT_TRUE(FileNewStrategy(*controller, Draft("B", "CCI")));
    Attach("A", Window(1), first);
    first.notes.clear();
    EXPECT_EQ(FileEditedStrategy(*controller, "A", Draft("B", "MOM")), nullptr);
    // There is no strategy "C" to edit, and the call must not file the draft as a new one instead.
    EXPECT_EQ(FileEditedStrategy(*controller, "C", Draft("C", "MOM")), nullptr);
    // No "-A" was noted, so the refusal came before the window was told to let the strategy go.
    EXPECT_TRUE(first.notes.empty());
    EXPECT_EQ(controller->FindStrategy("A")->GetIndicators().begin()->second.functionName, "RSI");
    EXPECT_EQ(controller->FindStrategy("B")->GetIndicators().begin()->second.functionName, "CCI");
    EXPECT_TRUE(controller->FindStrategy("A")->IsAttached(Window(1)));
}

}  // namespace strategy_editing

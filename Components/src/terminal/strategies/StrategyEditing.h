#pragma once
// What the strategy editor works out apart from its windows: the conditions that the indicators'
// roles and reactions make (with the settings of earlier ones carried over), the texts and lists of
// the conditions page, the name check, and filing a finished strategy in the controller (a new one,
// or an edited one, which every chart window it ran on takes again). GUI thread only.

#include <memory>
#include <string>
#include <vector>

#include "terminal/strategies/Conditions.h"
#include "terminal/strategies/IndicatorValues.h"
#include "terminal/strategies/TradeSettings.h"

class CStrategy;
class CStrategyController;

// The conditions page's entry for a constant before one is typed.
inline constexpr const char* kNumberPlaceholder = "Число <...>";
// The subjects before the indicators in the conditions page's list; entry 4 is the constant.
inline constexpr int kFirstIndicatorSubject = 5;
inline constexpr int kConstantSubject = 4;

// One condition per indicator, reaction (in the order 1, 4, 2, 8) and role (filter first), in the
// indicators' order; an indicator without a role or a reaction makes none. Each takes the settings
// of the first stored, then of the first working condition of its indicator, reaction and role;
// those still without an id get the smallest free ones.
std::vector<SStrategyCondition> RebuildConditions(const std::vector<SIndicatorValuesEx>& indicators,
                                                  const std::vector<SStrategyCondition>& stored,
                                                  const std::vector<SStrategyCondition>& working);

// The conditions page's texts: a reaction ("Открытие купля" for any unknown), the five operators
// (index = operator kind, then a null), and the kind a chosen index stands for (5 beyond 0 to 4).
const char* ConditionReactionText(int reaction);
const char* const* ConditionOperatorTexts();
int OperatorKindFromIndex(int index);

// The page's subjects: the four candle prices, the constant's entry, then the indicators' names.
std::vector<std::string> BuildSubjectList(const std::vector<SIndicatorValuesEx>& indicators);
// The list without the entries equal to the name: an indicator is never compared with itself.
std::vector<std::string> SubjectsExcept(const std::vector<std::string>& subjects, const std::string& name);
// The first entry equal to the text; 0 when none is.
int FindSubjectIndex(const std::vector<std::string>& subjects, const std::string& text);
// The entry a condition's subject shows in its row's list (none: 0); a constant's text goes into
// entry 4 of the row's list.
int SubjectIndexOf(const SStrategyCondition& condition, std::vector<std::string>& rowSubjects);
// The subject of a row's chosen entry: a candle price, the constant of the text (null when the text
// is no number), another indicator named by the text; null for an index beyond the row's list.
std::unique_ptr<ISubjectType> MakeSubject(int index, const std::string& text, size_t rowSubjects);
// The typed text of a constant: digits, the decimal point, and "-" only first, at least one digit.
bool IsConstantText(const std::string& text);

// Why a name cannot be the strategy's: it cannot name a file, or another strategy holds it (the
// edited one may keep its own); null when it can.
const char* CheckStrategyName(const CStrategyController& controller, const std::string& name,
                              const std::string& ownName);

// What the wizard hands over on Finish.
struct SStrategyDraft {
    std::string name;
    std::vector<SIndicatorValuesEx> indicators;
    std::vector<SStrategyCondition> conditions;
    SStrategyTradeSettings settings;
};

// A new strategy from the draft, filed and saved; null when the controller refuses its name.
CStrategy* FileNewStrategy(CStrategyController& controller, const SStrategyDraft& draft);
// The strategy of the name rebuilt from the draft and filed under the draft's name, then saved; the
// chart windows it ran on take it again with its new indicators and settings. Null, and nothing
// changed, when there is no such strategy or another one holds the new name.
CStrategy* FileEditedStrategy(CStrategyController& controller, const std::string& name,
                              const SStrategyDraft& draft);

// The strategy editor as the chart windows and the main window reach it; its windows install it.
class IStrategyEditor {
public:
    virtual ~IStrategyEditor() = default;
    // "Список стратегий" to manage the strategies, or, with `add`, to choose one: true with its name.
    virtual bool ShowStrategies(HWND owner, bool add, std::string& chosen) = 0;
    // The wizard for a new strategy, or for the named one; null when cancelled.
    virtual CStrategy* CreateStrategy() = 0;
    virtual CStrategy* EditStrategy(const std::string& name, HWND window) = 0;
};
// Null until the editor's windows install theirs.
IStrategyEditor* GetStrategyEditor();
void SetStrategyEditor(IStrategyEditor* editor);

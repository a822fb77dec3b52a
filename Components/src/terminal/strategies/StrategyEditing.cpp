/*
 * Turns what the strategy wizard collects into conditions, list entries and finally a filed
 * strategy. Conditions are generated afresh from the indicators and then overlaid with earlier
 * settings. The subject functions translate between a condition's subject and its index in a row's
 * list, and both directions rest on the same layout: four candle prices, the constant, then
 * indicators. Filing builds the strategy from the draft, hands it to the controller and saves; an
 * edited strategy is taken off its windows during the rebuild.
 */
#include "terminal/strategies/StrategyEditing.h"

#include <charconv>

#include "terminal/foundation/FileNames.h"
#include "terminal/strategies/Strategy.h"
#include "terminal/strategies/StrategyController.h"

namespace {

// The order in which an indicator's reactions make conditions.
constexpr int kRebuildOrder[] = {kEnterLong, kExitLong, kEnterShort, kExitShort};

// Indicator, reaction and role together identify a condition across rebuilds; its id, operator and
// subject play no part.
bool SameSlot(const SStrategyCondition& a, const SStrategyCondition& b) {
    return a.indicatorName == b.indicatorName && a.reaction == b.reaction && a.isSignal == b.isSignal;
}

void CarryOver(std::vector<SStrategyCondition>& rebuilt, const std::vector<SStrategyCondition>& from) {
    for (const SStrategyCondition& old : from)
        for (SStrategyCondition& condition : rebuilt)
            if (SameSlot(condition, old)) {
                // Copies the whole condition, id included, so an id given earlier survives the
                // rebuild. An old condition without a matching slot is dropped.
                condition = old;
                break;
            }
}

}  // namespace

std::vector<SStrategyCondition> RebuildConditions(const std::vector<SIndicatorValuesEx>& indicators,
                                                  const std::vector<SStrategyCondition>& stored,
                                                  const std::vector<SStrategyCondition>& working) {
    std::vector<SStrategyCondition> rebuilt;
    for (const SIndicatorValuesEx& indicator : indicators)
        for (const int reaction : kRebuildOrder) {
            // The reactions are bits of one mask. With flags 5, that is 1 and 4, and both roles
            // set, an indicator yields four conditions: enter long as filter and as signal, then
            // exit long as filter and as signal.
            if (!(indicator.GetSignalFlags() & reaction)) continue;
            for (const bool signal : {false, true}) {
                if (signal ? !indicator.IsSignal() : !indicator.IsFilter()) continue;
                SStrategyCondition& condition = rebuilt.emplace_back();
                condition.indicatorName = indicator.GetDisplayName();
                condition.isSignal = signal;
                condition.reaction = reaction;
            }
        }
    CarryOver(rebuilt, stored);
    // Laid over the stored ones, so where both have a slot the working settings win.
    CarryOver(rebuilt, working);
    // The ids given so far count: the new conditions take the smallest free ones in turn.
    for (SStrategyCondition& condition : rebuilt)
        if (condition.conditionId == -1) condition.conditionId = GetFreeConditionId(rebuilt);
    return rebuilt;
}

// The second word names the deal, not the position: a long position is closed by a sale and a
// short one by a purchase.
const char* ConditionReactionText(int reaction) {
    switch (reaction) {
        case kEnterShort:
            return "Открытие продажа";
        case kExitLong:
            return "Закрытие продажа";
        case kExitShort:
            return "Закрытие купля";
        default:
            return "Открытие купля";
    }
}

const char* const* ConditionOperatorTexts() {
    static const char* const texts[] = {"Меньше",           "Больше", "Равно", "Пересекает сверху",
                                        "Пересекает снизу", nullptr};
    return texts;
}

int OperatorKindFromIndex(int index) { return index >= 0 && index <= 4 ? index : kOperatorDoNothing; }

std::vector<std::string> BuildSubjectList(const std::vector<SIndicatorValuesEx>& indicators) {
    // The order is binding: MakeSubject adds an index from 0 to 3 to kSubjectLast, and the
    // placeholder has to sit at kConstantSubject.
    std::vector<std::string> subjects{"Цена закрытия свечи", "Цена открытия свечи", "Максимум цены свечи",
                                      "Минимум цены свечи", kNumberPlaceholder};
    for (const SIndicatorValuesEx& indicator : indicators) subjects.push_back(indicator.GetDisplayName());
    return subjects;
}

// Later entries move up, so an index holds only for its own row. With indicators A and B at 5 and
// 6, the row of A has B at 5.
std::vector<std::string> SubjectsExcept(const std::vector<std::string>& subjects, const std::string& name) {
    std::vector<std::string> row;
    for (const std::string& subject : subjects)
        if (subject != name) row.push_back(subject);
    return row;
}

int FindSubjectIndex(const std::vector<std::string>& subjects, const std::string& text) {
    for (size_t i = 0; i < subjects.size(); ++i)
        if (subjects[i] == text) return static_cast<int>(i);
    // An unknown text, such as the name of an indicator since removed, falls back to the closing
    // price.
    return 0;
}

int SubjectIndexOf(const SStrategyCondition& condition, std::vector<std::string>& rowSubjects) {
    const ISubjectType* subject = condition.GetSubject();
    if (!subject) return 0;
    switch (subject->GetType()) {
        case kSubjectLast:
        case kSubjectCandleOpen:
        case kSubjectCandleHigh:
        case kSubjectCandleLow:
            // Relies on the four candle kinds being consecutive from kSubjectLast, which gives 0
            // to 3.
            return subject->GetType() - kSubjectLast;
        case kSubjectValue:
            // The number replaces the placeholder in this row's list, so the row shows the value
            // itself.
            if (rowSubjects.size() > kConstantSubject) rowSubjects[kConstantSubject] = subject->GetText();
            return kConstantSubject;
        default:
            return FindSubjectIndex(rowSubjects, subject->GetText());
    }
}

bool IsConstantText(const std::string& text) {
    if (text.empty()) return false;
    bool digit = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // This filter also turns away forms that from_chars would accept, such as "1e5" or "inf".
        if (c >= '0' && c <= '9')
            digit = true;
        else if (!(c == '.' || (c == '-' && i == 0)))
            return false;
    }
    // "1.2.3" has only allowed characters and is still no number.
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be consumed: for "1.2.3" parsing stops after "1.2". A number too large
    // for a double fails through the error code.
    return digit && error == std::errc() && end == text.data() + text.size();
}

// The reverse of SubjectIndexOf. The text matters only from entry 4 on; in a row of 7 entries,
// index 6 is the last to give a subject and 7 gives null.
std::unique_ptr<ISubjectType> MakeSubject(int index, const std::string& text, size_t rowSubjects) {
    if (index >= 0 && index < kConstantSubject) return CreateSubject(kSubjectLast + index);
    if (index == kConstantSubject)
        return IsConstantText(text) ? std::make_unique<CSubjectTypeValue>(text) : nullptr;
    if (index > kConstantSubject && static_cast<size_t>(index) < rowSubjects)
        return std::make_unique<CSubjectTypeOther>(text);
    return nullptr;
}

const char* CheckStrategyName(const CStrategyController& controller, const std::string& name,
                              const std::string& ownName) {
    if (CheckFileName(name) != EFileNameFault::None)
        return "Название стратегии не годится для имени её файла: в нём не должно быть символов \"/\" и "
               "\"\\\", управляющих символов, и оно не может быть длиннее 200 байт.";
    // Keeping its own name is no clash, although the controller does find the edited strategy
    // under it.
    if (name != ownName && controller.FindStrategy(name))
        return "Стратегия с таким названием уже есть. Выберите другое название.";
    return nullptr;
}

namespace {

void Build(CStrategy& strategy, const SStrategyDraft& draft) {
    strategy.SetName(draft.name);
    CStrategyBuilder builder(strategy);
    // Has to precede SetConditions: it clears the conditions and supplies the indicators they bind
    // to.
    builder.SetIndicators(draft.indicators);
    builder.SetConditions(draft.conditions);
    builder.SetSettings(draft.settings);
}

}  // namespace

CStrategy* FileNewStrategy(CStrategyController& controller, const SStrategyDraft& draft) {
    auto strategy = std::make_unique<CStrategy>();
    Build(*strategy, draft);
    // Taken before the move empties the pointer. If the controller refuses, the strategy is
    // destroyed, so this address must not be returned.
    CStrategy* filed = strategy.get();
    if (!controller.AddStrategy(std::move(strategy))) return nullptr;
    controller.SaveStrategies();
    return filed;
}

CStrategy* FileEditedStrategy(CStrategyController& controller, const std::string& name,
                              const SStrategyDraft& draft) {
    CStrategy* strategy = controller.FindStrategy(name);
    // Both refusals come before the first change, so the strategy and its windows are still
    // untouched.
    if (!strategy || (draft.name != name && controller.FindStrategy(draft.name))) return nullptr;
    // Every window it runs on lets it go and takes it again rebuilt, with the binding it had.
    std::vector<std::pair<StrategySource, SStrategyWindowInfo>> windows;
    for (const StrategySource window :
         std::vector<StrategySource>(strategy->GetAttached().begin(), strategy->GetAttached().end()))
        windows.emplace_back(window, strategy->GetBindings()[window]);
    // Detached before Build, which destroys the indicators and conditions that the run on these
    // windows works with.
    for (const auto& [window, info] : windows) controller.NotifyStrategy(window, name, false);
    Build(*strategy, draft);
    // Build has already set the new name, so the old one is passed to find the entry. The object
    // stays the same, and the pointer remains good below.
    controller.RenameStrategy(name, *strategy);
    controller.SaveStrategies();
    for (const auto& [window, info] : windows) {
        // The binding has to be back in place before the attach that uses it. A strategy still
        // refused permission to trade asks again here.
        strategy->GetBindings()[window] = info;
        controller.NotifyStrategy(window, strategy->GetName(), true);
        if (info.window) info.window->RefreshStrategy();
    }
    return strategy;
}

namespace {
// Not owned: whoever installs an editor keeps it alive until another one or null is set.
IStrategyEditor* g_editor = nullptr;
}  // namespace

IStrategyEditor* GetStrategyEditor() { return g_editor; }
void SetStrategyEditor(IStrategyEditor* editor) { g_editor = editor; }

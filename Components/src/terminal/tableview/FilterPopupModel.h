#pragma once
// What the column filter pop-up holds, free of windows: the available values and the chosen entries
// (at most 500), condition entries, today's date of a date column, and the search over a column of
// more than 5000 distinct values, which runs on a worker of its own.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

constexpr std::size_t kFilterListedValues = 5000;
constexpr std::size_t kFilterChosenBound = 500;
constexpr char kFilterSearchHint[] = "Введите условия поиска ниже";
constexpr char kFilterBoundRefusal[] = "Ошибка! Нельзя добавить больше 500 элементов";
constexpr char kFilterConditionRefusal[] = "Слишком большое количество элементов. Уточните критерии поиска";

// Condition kinds 0-11: equal, not equal, >, >=, <, <=, starts with, does not start with, ends with,
// does not end with, contains, does not contain.
constexpr int kConditionKinds = 12;
// The entry of a condition; empty for an unknown kind.
std::string BuildConditionText(int kind, const std::string& value);

// Code page 1251 upper case of every byte (Cyrillic included), with no locale of the process.
std::string FoldCp1251(const std::string& text);
// Whether the folded needle occurs in the value, folding the value as it is read.
bool ContainsFolded(const std::string& value, const std::string& foldedNeedle);

class CFilterPopupModel {
public:
    enum EMove { kMoved, kSkipped, kHint, kRefused };

    CFilterPopupModel(const std::unordered_set<std::string>& values, const std::set<std::string>& current);

    bool IsSearchMode() const { return m_searchMode; }
    // The available list as shown: sorted byte-wise; in search mode the hint alone until a search
    // result replaces it.
    const std::vector<std::string>& GetAvailable() const { return m_available; }
    const std::vector<std::string>& GetChosenList() const { return m_chosenList; }
    const std::set<std::string>& GetChosen() const { return m_chosen; }
    bool IsHintShown() const { return m_available.size() == 1 && m_available[0] == kFilterSearchHint; }

    EMove MoveToChosen(std::size_t availableIndex);
    // Selected indexes of the available list, ascending; stops at the first refusal or at the hint.
    EMove MoveSelectedToChosen(const std::vector<std::size_t>& selected);
    EMove MoveAllToChosen();
    void MoveToAvailable(std::size_t chosenIndex);
    void MoveSelectedToAvailable(const std::vector<std::size_t>& selected);
    void MoveAllToAvailable();
    // False with the refusal when the chosen list is full; an empty value or entry adds nothing.
    bool AddCondition(int kind, const std::string& value, bool& refused);
    // Every chosen entry back, then the date alone (the bound is not tested).
    void ChooseToday(const std::string& today);
    // The search hint again (a text under 2 characters) or a search result.
    void ShowHint();
    void ShowMatches(std::vector<std::string> matches);

private:
    void InsertAvailable(const std::string& text);
    void Choose(const std::string& text);

    const std::unordered_set<std::string>& m_values;
    bool m_searchMode;
    std::vector<std::string> m_available;
    std::vector<std::string> m_chosenList;
    std::set<std::string> m_chosen;
};

// The search of the pop-up's values: each text starts a pass on the worker; a newer text cancels the
// pass under way (checked every 10 values) and starts again. A finished pass (at most 5000 matches)
// is handed to `ready` on the worker thread with its generation; the pop-up takes only the result of
// its latest text. No lock is held while a pass walks the values.
class CFilterSearch {
public:
    using Ready = std::function<void(unsigned generation)>;
    CFilterSearch(const std::unordered_set<std::string>& values, Ready ready);
    ~CFilterSearch();
    CFilterSearch(const CFilterSearch&) = delete;
    CFilterSearch& operator=(const CFilterSearch&) = delete;

    // The generation of this text.
    unsigned Search(const std::string& text);
    // The matches of that generation, once; false when it was overtaken or is not ready.
    bool TakeResult(unsigned generation, std::vector<std::string>& matches);
    // Runs a pass on the calling thread (the worker's loop and the benchmark).
    static bool RunPass(const std::unordered_set<std::string>& values, const std::string& foldedNeedle,
                        const std::function<bool()>& cancelled, std::vector<std::string>& matches);

private:
    void Work();

    const std::unordered_set<std::string>& m_values;
    Ready m_ready;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::string m_text;
    unsigned m_generation = 0;
    unsigned m_resultGeneration = 0;
    std::vector<std::string> m_result;
    bool m_stop = false;
    std::thread m_worker;
};

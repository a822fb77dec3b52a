#pragma once
// CFilterExPopupDlg: the header's filter pop-up of a table view. Two lists (the available values,
// sorted, and the chosen entries, in the order they were added), the moves between them, condition
// entries, the OR/AND link and "Сегодня" for date columns; a column of more than 5000 values is
// searched by typing at least two characters. The lists' state lives in CFilterPopupModel.

#include <memory>
#include <set>
#include <string>
#include <unordered_set>

#include "platform/ui/dialogs/Dialog.h"
#include "terminal/tableview/FilterPopupModel.h"

class CFilterExPopupDlg : public platform::ui::Dialog {
public:
    // The values and current entries stay the opener's and must outlive the pop-up.
    CFilterExPopupDlg(const std::unordered_set<std::string>& values, const std::set<std::string>& current,
                      bool dateColumn, bool isAnd);
    ~CFilterExPopupDlg() override;

    const std::set<std::string>& GetChosenEntries() const { return m_model.GetChosen(); }
    bool IsAndLink() const { return m_isAnd; }
    const CFilterPopupModel& GetModel() const { return m_model; }
    // Today as the table engine writes dates.
    static std::string TodayText();

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void FillLists();
    std::vector<std::size_t> SelectedOf(int list) const;
    void Refuse(const char* text);
    void OnSearchTextChanged();
    void UpdateDefaultButton();

    const std::unordered_set<std::string>& m_values;
    CFilterPopupModel m_model;
    bool m_dateColumn;
    bool m_isAnd;
    unsigned m_searchGeneration = 0;
    std::unique_ptr<CFilterSearch> m_search;
};

#pragma once
// CFilterPopupDlg: the "Фильтр" of a book's "ECN" column: the names the book shows, checked where
// they are chosen. OK rewrites the selection with the checked names; "Сбросить" clears the checks.
// The mode box (only the chosen names, or all but them) stays with the dialog.

#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/ui/dialogs/Dialog.h"

class CFilterPopupDlg : public platform::ui::Dialog {
public:
    // Neither set is owned; `selection` is rewritten on OK.
    CFilterPopupDlg(const std::unordered_set<std::string>* values, std::set<std::string>* selection,
                    int extra);

    bool IsExclude() const { return m_exclude; }
    HWND GetList() const { return m_list; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    HWND m_list = nullptr;
    HWND m_mode = nullptr;
    HWND m_extra = nullptr;
    const std::unordered_set<std::string>* m_values;
    std::set<std::string>* m_selection;
    int m_extraFlag;
    bool m_exclude = false;
    std::vector<std::string> m_names;
};

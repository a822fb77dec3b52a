#pragma once
// "Стратегии": the strategies of the window's server by name, to attach one to a chart; OK or a double
// click chooses. The strategy editor's list takes its place once it is built.

#include <string>
#include <vector>

#include "platform/ui/dialogs/Dialog.h"

class CStrategyChooser : public platform::ui::Dialog {
public:
    static constexpr int kList = 100;
    explicit CStrategyChooser(std::vector<std::string> names) : Dialog(0), m_names(std::move(names)) {}

    // IDOK with a name chosen, else IDCANCEL.
    INT_PTR Run(HWND owner);
    const std::string& GetSelectedName() const { return m_chosen; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    std::vector<std::string> m_names;
    std::string m_chosen;
};

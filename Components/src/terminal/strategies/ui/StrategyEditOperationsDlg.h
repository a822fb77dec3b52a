#pragma once
// "Список стратегий" (dialog 602): the strategies of the first server connection, created, edited
// and deleted through the wizard. In list mode it only manages them ("Закрыть"); in add mode its
// default button "Добавить" ends it with the chosen strategy, which the chart window attaches. A
// robot whose client the model does not know is not handed out. GUI thread only.

#include <string>

#include "platform/ui/dialogs/Dialog.h"
#include "terminal/strategies/StrategyEditing.h"
#include "terminal/strategies/ui/StrategyEditorSupport.h"

class CStrategy;
class CStrategyEditWizard;

class CStrategyEditOperationsDlg : public platform::ui::Dialog {
public:
    explicit CStrategyEditOperationsDlg(bool addMode,
                                        SStrategyEditorContext context = GetProgramStrategyEditorContext());

    // Meaningful after IDOK.
    const std::string& GetSelectedName() const { return m_chosenName; }

    // The wizard for a new strategy, filed and saved; null when cancelled.
    static CStrategy* CreateStrategy(const SStrategyEditorContext& context);
    // The wizard for the named strategy, rebuilt, filed under its (new) name and saved; every chart
    // window it ran on (`window` among them) takes it again. Null when cancelled or unknown.
    static CStrategy* EditStrategy(const SStrategyEditorContext& context, const std::string& name,
                                   HWND window);
    // The wizard's working copy of the strategy, with its conditions kept to carry their settings over.
    static void LoadStrategy(CStrategyEditWizard& wizard, const CStrategy& strategy);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void EnableActions(bool enable);
    void FillList();
    std::string SelectedName(int* position = nullptr) const;
    void OnOK();
    void OnCreate();
    void OnEdit();
    void OnDelete();

    SStrategyEditorContext m_context;
    HWND m_list = nullptr;
    std::string m_chosenName;
    bool m_addMode;
};

// The editor that the chart windows and the main window reach, over the program's context.
class CProgramStrategyEditor : public IStrategyEditor {
public:
    bool ShowStrategies(HWND owner, bool add, std::string& chosen) override;
    CStrategy* CreateStrategy() override;
    CStrategy* EditStrategy(const std::string& name, HWND window) override;
};

#pragma once
// "Настройки клавиш" (dialog 559): the command groups and their commands on the left, the chosen
// command's combinations on the right with a box that captures a new one. The dialog edits a copy of
// the manager's assignments; OK gives it back and writes hotkeys.xml, "По умолчанию" puts the
// defaults in force and writes them, Cancel forgets.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/DialogResize.h"
#include "terminal/mainframe/HotKeys.h"

namespace mainframe {

class CHotKeysManager;

// The capture box over the edit: keys make the combination's text, characters never reach the edit.
class CHotKeyCtrlEx : public platform::ui::WindowImpl {
public:
    WORD GetKey() const { return m_key; }
    bool HasShift() const { return m_shift; }
    bool HasControl() const { return m_control; }
    bool HasAlt() const { return m_alt; }

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void Clear();
    void OnKeyDown(WPARAM key);
    void OnKeyUp();

    WORD m_key = 0;
    bool m_shift = false;
    bool m_control = false;
    bool m_alt = false;
    bool m_complete = false;
};

class CTabEditHotKey : public platform::ui::Dialog {
public:
    // `ask` asks a Yes/No question (text, caption) and answers IDYES or IDNO; null: a message box.
    explicit CTabEditHotKey(CHotKeysManager& manager,
                            std::function<int(const std::string&, const std::string&, UINT)> ask = {});

    const HotKeyAssignments& GetWorkingCopy() const { return m_working; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    struct SGroup {
        std::string caption;
        std::vector<std::string> commands;
    };
    void FillTree();
    void OnSelectionChanged();
    // The current command's combinations, its empty entries left out.
    void FillList();
    void OnAdd();
    void OnDelete();
    void OnDefaults();
    void OnOk();
    // The current command's entries in the working copy; null group when it has none.
    HotKeyActions* CurrentActions(std::string& action);
    int Ask(const std::string& text, const std::string& caption, UINT flags) const;

    CHotKeysManager& m_manager;
    std::function<int(const std::string&, const std::string&, UINT)> m_ask;
    std::vector<SGroup> m_groups;
    HotKeyAssignments m_working;
    std::string m_group;
    std::string m_command;
    // Which entry of the command each list item shows: the list leaves the empty ones out.
    std::vector<size_t> m_listEntries;
    CHotKeyCtrlEx m_capture;
    platform::ui::DialogResize m_resize;
};

}  // namespace mainframe

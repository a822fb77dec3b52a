#pragma once
// The hot keys without windows: the table of commands that can carry a key (their names, groups,
// the window kind that handles each and its default key), the user's assignments laid over the
// defaults, hotkeys.xml, and the accelerator entries each kind of window gets. The window side
// (mainframe/ui/HotKeysManager.h) turns the entries into accelerator tables and hands them out.

#include <array>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/kernel/Types.h"

namespace mainframe {

// One assignment: the window kind whose table carries it (1 to 7), the virtual-key code (0: none),
// the command it sends, and the accelerator bits (1 virtual key, 4 Shift, 8 Ctrl, 16 Alt).
struct SHotKey {
    int group = 0;
    int key = 0;
    int command = 0;
    int modifiers = 0;
    bool operator==(const SHotKey&) const = default;
};

// Command group name -> command name -> its assignments, the command's own first.
using HotKeyActions = std::multimap<std::string, SHotKey>;
using HotKeyAssignments = std::map<std::string, HotKeyActions>;

// A command of the table. Its text is the main menu's item of the command when `menuText`, else the
// string `textId`.
struct SCommandEntry {
    const char* name;
    int id;
    bool menuText;
    UINT textId;
    int handlerGroup;
    int key;
    int modifiers;
};

struct SCommandGroup {
    const char* name;
    int id;  // also the string of its caption
    std::span<const SCommandEntry> commands;
};

// The ten groups in the order the settings dialog shows them.
std::span<const SCommandGroup> CommandGroups();

// The File group's commands: the only main-window keys the reduced program keeps.
bool IsFileGroupCommand(int command);

// What the accelerator table of one window kind holds.
struct SAccelEntry {
    BYTE flags;
    WORD key;
    WORD command;
};
// By window kind 1 to 7 (index 0 unused).
using AccelLists = std::array<std::vector<SAccelEntry>, 8>;

class CHotKeys {
public:
    // A command's main-menu text (with its key text after a tab), or a string; empty when none.
    using TextSource = std::function<std::string(bool menuText, UINT id)>;
    // Where the manager reports: a debugger line, an event-log error, a logged ShowError.
    struct SReports {
        std::function<void(const std::string&)> debug;
        std::function<void(const std::string&)> eventLogError;
        std::function<void(const std::string& caption, const std::string& text)> showError;
    };

    explicit CHotKeys(TextSource texts = {}, SReports reports = {});

    // The text map again, from the current texts.
    void FillCommandGroups();
    std::string GetCommandName(int id) const;
    std::string GetCommandNameByText(const std::string& text) const;
    std::string GetCommandText(const std::string& name) const;

    void SetDefaultHotKeys();
    void SetHotKey(const std::string& group, const std::string& action, int key, int modifiers);
    void AddHotKey(const std::string& group, const std::string& action, const SHotKey& hotKey);
    const HotKeyAssignments& GetAssignments() const { return m_assignments; }
    void SetAssignments(const HotKeyAssignments& assignments) { m_assignments = assignments; }

    // The defaults with the file laid over them, then the file written back. An entry of an unknown
    // group or action is skipped and reported; a file that cannot be read keeps what was read before
    // it failed and is not written back, so the user's file stays for repair.
    void Load(const std::string& path);
    // False (reported) when the file could not be written.
    bool Save(const std::string& path) const;

    // Each window kind's entries in build order; `reduced`: only the File group's main-window keys and
    // the table views' own. Kinds 3 and 4 end with the entries of kind 7.
    AccelLists BuildEntries(bool reduced) const;
    // Assignments of one window kind that share a key, as "group/action and group/action" lines.
    std::vector<std::string> FindClashes() const;

private:
    void Report(const std::function<void(const std::string&)>& to, const std::string& text) const;

    TextSource m_texts;
    SReports m_reports;
    std::map<int, std::string> m_names;
    std::map<std::string, std::string> m_textMap;
    HotKeyAssignments m_assignments;
};

// A virtual-key code's name as the keyboard layout names the key ("Ctrl", "F5", "Page Up", "Num +").
std::string VirtualKeyName(int key);

// The text a list shows for an assignment: "Ctrl+Shift+Alt" names, " + ", the key's name; empty for
// key 0 without modifiers. `keyName` names a virtual-key code as the keyboard layout does.
std::string HotKeyText(const SHotKey& hotKey, const std::function<std::string(int key)>& keyName);

}  // namespace mainframe

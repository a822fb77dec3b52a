#pragma once
// The program's one hot-key manager: the user's assignments (mainframe/HotKeys.h) as one accelerator
// table per kind of window, handed to every window that registered for its kind now and whenever the
// assignments change.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/frame/Frame.h"
#include "terminal/mainframe/HotKeys.h"
#include "terminal/tableview/ui/HotKeys.h"

namespace mainframe {

class CHotKeysManager : public IHotKeysManager {
public:
    // `reduced`: the reduced program (the broker's server sends QV_TESSAMAR "1" and the own-server
    // connector is not the active one), asked at every build; null: never.
    CHotKeysManager(CHotKeys::TextSource texts, CHotKeys::SReports reports, std::function<bool()> reduced,
                    std::string path);
    ~CHotKeysManager();
    CHotKeysManager(const CHotKeysManager&) = delete;
    CHotKeysManager& operator=(const CHotKeysManager&) = delete;

    void AddHandler(IKeyHookHandler* handler) override;
    void RemoveHandler(IKeyHookHandler* handler) override;

    // The texts of the current resources, then the file over the defaults; ends with a build.
    void ReloadCommandGroups() { m_keys.FillCommandGroups(); }
    void LoadHotKeys();
    bool SaveHotKeys() const { return m_keys.Save(m_path); }
    void SetDefaultHotKeys() { m_keys.SetDefaultHotKeys(); }
    void GetHotKeys(HotKeyAssignments& out) const;
    // Takes the assignments and builds the tables again; the file is not written.
    void SetHotKeys(const HotKeyAssignments& assignments);
    void BuildAcceleratorTables();
    void UpdateHandlers();

    std::string GetCommandName(int id) const { return m_keys.GetCommandName(id); }
    std::string TextToIdName(const std::string& text) const { return m_keys.GetCommandNameByText(text); }
    std::string IdNameToText(const std::string& name) const { return m_keys.GetCommandText(name); }
    bool IsReduced() const { return m_reduced && m_reduced(); }
    // The table of a kind of window (1 to 7); null when it has no entry.
    HACCEL GetTable(int group) const;
    const std::string& GetPath() const { return m_path; }

private:
    void DestroyTables();

    CHotKeys m_keys;
    std::function<bool()> m_reduced;
    std::string m_path;
    std::array<HACCEL, 8> m_tables{};
    bool m_built = false;
    std::vector<IKeyHookHandler*> m_handlers;
};

}  // namespace mainframe

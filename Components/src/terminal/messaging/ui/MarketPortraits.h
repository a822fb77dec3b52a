#pragma once
// "Портреты рынка": the patterns of market portraits with check boxes; "Открыть выбранные портреты"
// opens the ticked ones' pictures. One such dialog at a time: a portrait that comes while it is open
// adds its patterns to its list. Either button deletes the portrait files and closes the dialog, which
// frees itself.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/dialogs/Dialog.h"
#include "terminal/messaging/FileLog.h"

class CMarketPortraits : public platform::ui::Dialog {
public:
    static constexpr int kList = 1959;
    static constexpr int kColumnWidth = 500;

    // `open` shows one pattern's picture (the first server's file log's ShowPatternPicture).
    using OpenPattern = std::function<void(const SPatternEntry& entry, const std::string& portraitPath)>;
    CMarketPortraits(std::vector<SPatternEntry> entries, std::string portraitPath, OpenPattern open);
    ~CMarketPortraits() override;

    HWND GetList() const { return m_list; }
    // The modeless dialog over the owner, or the one open with the portrait's patterns added; the
    // object frees itself when its window goes. Null when the window could not be made (the object is
    // then freed).
    static HWND Show(std::vector<SPatternEntry> entries, std::string portraitPath, OpenPattern open,
                     HWND owner);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnFinalMessage(HWND window) override;

private:
    void Add(std::vector<SPatternEntry> entries, const std::string& portraitPath);
    void OnOpenSelected();
    void Close();

    // Each pattern with the portrait file it came in.
    std::vector<std::pair<SPatternEntry, std::string>> m_entries;
    std::vector<std::string> m_paths;
    OpenPattern m_open;
    HWND m_list = nullptr;
};

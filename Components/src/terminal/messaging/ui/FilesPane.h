#pragma once
// "Файлы": the frame's pane over the file log of the current server: a list that asks for its cells
// as it draws them, and the entry's menu to save, view or delete a file. Signing waits for the
// signing dialogs and is greyed meanwhile.

#include <functional>
#include <string>

#include "platform/ui/Window.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/messaging/ui/ReportList.h"
#include "terminal/res/messaging/Resource.h"
#include "terminal/server/ServerServices.h"

class CServerController;
class CFileLogController;

// The columns of a list of files: the files pane's and the talking system's Files tab.
inline constexpr SReportColumn kFileColumns[] = {
    {IDS_FILES_NAME, LVCFMT_LEFT, 100},   {IDS_FILES_SIZE, LVCFMT_LEFT, 60},
    {IDS_FILES_STATUS, LVCFMT_LEFT, 110}, {IDS_FILES_FROM, LVCFMT_LEFT, 80},
    {IDS_FILES_TIME, LVCFMT_LEFT, 60},    {IDS_FILES_DATE, LVCFMT_LEFT, 70}};

struct SFilesPaneServices {
    // The server whose file log the pane shows and acts on; null while there is none.
    std::function<CServerController*()> server;
    // The path to save a file at, starting from `path`; false when the user cancelled. Null: the
    // platform's save-file dialog over `owner`.
    std::function<bool(HWND owner, std::string& path)> chooseSaveFile;
};

class CFilesDockingWindow : public platform::ui::WindowImpl {
public:
    static constexpr int kList = 830;
    static constexpr UINT kMenu = 332;
    // Posted by the file log after each change of its list.
    static constexpr UINT kRefreshMessage = 0x0400 + 58;
    enum ECommand : UINT {
        kSave = 33087,
        kDelete = 33085,
        kSign = 33395,
        kView = 33428,
        kViewAndSign = 33429,
    };

    explicit CFilesDockingWindow(SFilesPaneServices services);
    ~CFilesDockingWindow() override;

    // A child filling the frame's pane window.
    HWND Create(HWND pane);
    HWND GetList() const { return m_list; }
    // The entry the commands act on: the one last right-clicked or double-clicked.
    const SLogFile& GetSelected() const { return m_selected; }
    // The list follows the log's count and jumps to the newest entry; a hidden pane waits.
    void RefreshList();
    // The tip of a row: the name, the size and the sender.
    std::string InfoTip(int item);

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    // The log of the pane's server, the pane made one of its listeners when the server changed.
    CFileLogController* FileLog();
    bool Select(int item);
    void OnGetDispInfo(NMLVDISPINFO& info);
    void ShowMenu(int item);
    void OnSave();
    void OnDelete();
    void OnView();
    // "Подписать", and with `openInProgram` "Просмотреть и подписать".
    void OnSign(bool openInProgram);

    SFilesPaneServices m_services;
    HWND m_list = nullptr;
    CFileLogController* m_listened = nullptr;
    SLogFile m_selected;
    SLogFile m_display;
};

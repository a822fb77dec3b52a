#pragma once
// "Новости": the child frame's view over the news log of the first server. This is its frame side:
// the list it shows the log in, the caption with the count, its desktop kind, the move to another desk
// and the notice to the main window when it goes. What the rows say, the font and the menu are the
// news window's.

#include <functional>
#include <string>

#include "platform/ui/Window.h"
#include "terminal/app/EventController.h"
#include "terminal/controls/ChildFrameView.h"
#include "terminal/server/ServerServices.h"

class CNewsView : public platform::ui::WindowImpl, public IChildFrameView {
public:
    static constexpr int kViewKind = 13;
    static constexpr int kViewType = 8;
    static constexpr int kList = 830;
    // Posted to the main window as the view's window goes (the frame forgets its news view).
    static constexpr UINT kClosedMessage = 0x0400 + 83;

    using NewsLog = Win32::CEventController<SLogNews>;
    CNewsView(NewsLog& log, std::function<void(UINT, WPARAM, LPARAM)> postToMainWindow);
    ~CNewsView() override;

    HWND GetList() const { return m_list; }
    // The count the caption last showed.
    int GetShownCount() const { return m_shownCount; }
    // The list follows the log's count, its top row kept; the caption follows a changed count.
    void Refresh();

    // ---- IChildFrameView ----
    std::string GetTitle() override { return m_title; }
    // Kind 13 and the widths of the two columns.
    bool GetWindowDescription(CViewConfig& config, DWORD flags) override;
    bool LoadState(const Win32::CConfigNode*) override { return true; }
    HWND CreateViewWindow(HWND parent, const RECT& rect, DWORD style) override;
    void Activate(bool active) override { m_active = active; }
    int GetViewType() const override { return kViewType; }
    // A key for the list reaches the view as well; the list still gets it.
    bool PreTranslateMessage(MSG* message) override;

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void OnCreate();
    void OnDestroy();

    NewsLog& m_log;
    std::function<void(UINT, WPARAM, LPARAM)> m_post;
    UINT m_updateMessage;
    std::string m_title;
    int m_shownCount = 0;
    bool m_active = false;
    HWND m_list = nullptr;
};

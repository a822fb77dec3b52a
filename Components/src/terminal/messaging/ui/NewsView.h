#pragma once
// "Новости": the child frame's view over the news log of the first server: the headlines newest first
// in a list that asks for the rows it draws, the important ones marked, the caption with the count,
// its own font and colour, the menu with the font and the move to another desk. Opening a headline
// hands a copy of it to the main window, which opens its news window.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Window.h"
#include "terminal/app/EventController.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/controls/ChildFrameView.h"
#include "terminal/messaging/NewsLog.h"
#include "terminal/server/ServerServices.h"

class CNewsView : public platform::ui::WindowImpl, public IChildFrameView {
public:
    static constexpr int kViewKind = 13;
    static constexpr int kViewType = 8;
    static constexpr int kList = 830;
    // Posted to the main window as the view's window goes (the frame forgets its news view).
    static constexpr UINT kClosedMessage = 0x0400 + 83;
    // Posted to the main window with a new SLogNews the window takes over: open its news window.
    static constexpr UINT kOpenMessage = 0x0400 + 64;
    static constexpr UINT kFontCommand = 29698;
    // The longest headline a row shows.
    static constexpr size_t kMaxHeadline = 259;

    using NewsLog = Win32::CEventController<SLogNews>;
    // `fonts`, the look the news views share, may be null: the view then keeps the list's own.
    CNewsView(NewsLog& log, std::function<void(UINT, WPARAM, LPARAM)> postToMainWindow,
              SNewsFonts* fonts = nullptr);
    ~CNewsView() override;

    HWND GetList() const { return m_list; }
    // The count the caption last showed.
    int GetShownCount() const { return m_shownCount; }
    // The list follows the log's count, its top row kept; the caption follows a changed count.
    void Refresh();
    // The text a row shows in the column: the time, or the headline in the ANSI code page on one line.
    std::string CellText(int item, int column);
    // The time, a colon, then the whole headline.
    std::string InfoTip(int item);
    // The item that the list's selection names, handed to the main window; false for none.
    bool OpenSelected();
    bool OpenItem(int item);
    // The list's font and colour, as the news views share them; applied at once.
    void SetListFont(const LOGFONT& font, COLORREF color);

    // ---- IChildFrameView ----
    std::string GetTitle() override { return m_title; }
    // Kind 13 and the widths of the two columns.
    bool GetWindowDescription(CViewConfig& config, DWORD flags) override;
    // The font and colour of its "view_settings"; a node without them changes nothing.
    bool LoadState(const Win32::CConfigNode* node) override;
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
    void ApplyFont();
    void OnCacheHint(int from, int to);
    const SLogNews& Item(int item);
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW& draw);
    void ShowMenu(LPARAM point);
    void ChooseListFont();

    NewsLog& m_log;
    std::function<void(UINT, WPARAM, LPARAM)> m_post;
    UINT m_updateMessage;
    std::string m_title;
    int m_shownCount = 0;
    bool m_active = false;
    HWND m_list = nullptr;
    SNewsFonts* m_fonts;
    LOGFONT m_listFont{};
    COLORREF m_listColor = 0;
    HFONT m_font = nullptr;
    SLogNews m_spare;
    std::vector<SLogNews> m_cache;
    int m_cacheFirst = 0;
    int m_cacheLast = 0;
    bool m_cacheStale = false;
};

#pragma once
// "Журнал": the frame's pane over the application's event log, the log's kept range one row an
// event, newest at the bottom. The list asks for the rows it draws; the pane follows the log's update
// notice, and a double click shows the event again in the error window.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Window.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/app/EventLog.h"

class CEventsDockingWindow : public platform::ui::WindowImpl {
public:
    static constexpr int kList = 830;

    // `showEvent` shows an event again with its index; null: nothing.
    CEventsDockingWindow(CEventLogController& log, std::function<void(const SLogEvent&, int)> showEvent);
    ~CEventsDockingWindow() override;

    // A child filling the frame's pane window; the pane becomes the log's notify target.
    HWND Create(HWND pane);
    HWND GetList() const { return m_list; }
    // The list's count follows the log's kept range and the newest row scrolls into view; true when
    // the count changed. A hidden pane waits.
    bool Refresh();
    // The event's index of a row, its cells and its tip ("index: kind\ntext").
    int IndexOf(int row) const;
    std::string CellText(int row, int column);
    std::string InfoTip(int row);
    // "dd.mm.yyyy hh:mm:ss.mmm"
    static std::string TimeText(const SYSTEMTIME& time);

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    const SLogEvent& EventAt(int row);
    void OnCacheHint(int from, int to);

    CEventLogController& m_log;
    std::function<void(const SLogEvent&, int)> m_showEvent;
    UINT m_updateMessage;
    HWND m_list = nullptr;
    // The log's first kept index when the rows were last counted: the rows' events move with it.
    int m_shownFirst = 0;
    std::vector<SLogEvent> m_cache;
    int m_cacheFirst = 0;  // the event index of m_cache[0]
    int m_cacheLast = -1;
    SLogEvent m_scratch;
};

#pragma once
// The hot keys as a window that translates them sees them: it registers with the program's one
// hot-key manager, which asks its handler group and hands it that group's accelerator table now and
// whenever the user's assignments change. The manager neither owns nor frees its handlers.

#include "platform/ui/frame/Frame.h"

class IKeyHookHandler {
public:
    // The window keeps the table (may be null) and translates its messages with it from now on.
    virtual void SetHotKeyTable(HACCEL table) = 0;
    // 1 the main window, 2 the order ticket, 3 portfolio views, 4 quotes and all-trades views, 5 order
    // books, 6 charts, 7 every other table view.
    virtual int GetHotKeyGroup() const = 0;

protected:
    ~IKeyHookHandler() = default;
};

class IHotKeysManager {
public:
    // Appends the handler and hands it its group's table at once when the group has one.
    virtual void AddHandler(IKeyHookHandler* handler) = 0;
    // Removes the first registration of the handler; one not registered changes nothing.
    virtual void RemoveHandler(IKeyHookHandler* handler) = 0;

protected:
    ~IHotKeysManager() = default;
};

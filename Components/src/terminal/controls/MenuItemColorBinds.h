#pragma once
// The text colours of a popup menu's items, bound by the items' texts for one show of the menu.

#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"

struct SMenuItemColorBind {
    char text[64];  // the whole item text, tab and key text included, cut to 63 characters
    unsigned command;
    COLORREF colour;
};

class CMenuItemColorBinds {
public:
    CMenuItemColorBinds() = default;
    virtual ~CMenuItemColorBinds() = default;

    void Add(const char* text, unsigned command, COLORREF colour);
    // Removes the first binding of that text and command; whether there was one.
    bool Remove(const char* text, unsigned command);
    // The colour of the first binding whose text equals this one, byte for byte; else the default.
    COLORREF GetColor(const char* text) const;
    void RemoveAll() { m_binds.clear(); }
    size_t GetCount() const { return m_binds.size(); }

    COLORREF m_defaultColor = 0;

private:
    std::vector<SMenuItemColorBind> m_binds;
};

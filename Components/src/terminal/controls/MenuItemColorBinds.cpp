/*
 * Keeps the bindings in the order they were added and searches them from the front, so with
 * duplicates the oldest one wins until it is removed. A null text counts as the empty one
 * throughout.
 */
#include "terminal/controls/MenuItemColorBinds.h"

#include <cstring>

void CMenuItemColorBinds::Add(const char* text, unsigned command, COLORREF colour) {
    // Zeroed first: strncpy writes at most 63 characters, and the last byte stays the terminator.
    SMenuItemColorBind bind{};
    std::strncpy(bind.text, text ? text : "", sizeof bind.text - 1);
    bind.command = command;
    bind.colour = colour;
    m_binds.push_back(bind);
}

bool CMenuItemColorBinds::Remove(const char* text, unsigned command) {
    for (auto it = m_binds.begin(); it != m_binds.end(); ++it)
        if (it->command == command && std::strcmp(it->text, text ? text : "") == 0) {
            m_binds.erase(it);
            return true;
        }
    return false;
}

COLORREF CMenuItemColorBinds::GetColor(const char* text) const {
    for (const SMenuItemColorBind& bind : m_binds)
        if (std::strcmp(bind.text, text ? text : "") == 0) return bind.colour;
    return m_defaultColor;
}

#pragma once
// The order ticket's small helpers, shared by its files: a text of the resources, whether a table has
// a field, a control's rectangle in its dialog.

#include <string>

#include "platform/ui/Resource.h"
#include "platform/ui/Window.h"
#include "terminal/tables/Table.h"

namespace order_ticket {

inline std::string Load(UINT id) { return platform::ui::LoadStringText(id); }

inline bool HasField(const QvDb2::CTable& table, const char* field) {
    return table.GetColumnIndex(field, -1) >= 0;
}

inline RECT ClientRect(HWND control, HWND parent) {
    RECT r{};
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

}  // namespace order_ticket

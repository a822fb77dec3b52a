/*
 * Copies the combo's texts in item order, so the index chosen from that list can go straight back
 * to the combo as its selection.
 */
#include "terminal/orders/ui/AccountChoice.h"

#include <algorithm>
#include <vector>

#include "platform/ui/controls/ComboBox.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/orders/StopOrders.h"

void SelectDefaultAccount(HWND accounts, const CSettings* settings, const std::string& marketName,
                          const std::string& clientName) {
    if (!settings) return;
    std::vector<std::string> items;
    const LRESULT count = ::SendMessage(accounts, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = ::SendMessage(accounts, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        // The extra character holds the terminator CB_GETLBTEXT writes; a CB_ERR length of -1
        // counts as 0.
        std::string text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, '\0');
        ::SendMessage(accounts, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        items.emplace_back(text.c_str());
    }
    const int item = QvOrder::DefaultAccountItem(settings->m_trade, marketName, clientName, items);
    // A negative index means no match and leaves the combo's current selection alone.
    if (item >= 0) ::SendMessage(accounts, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
}

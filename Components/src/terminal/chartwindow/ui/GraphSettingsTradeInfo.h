#pragma once
// "Торговая информация", the chart settings sheet's page of the eight trade-info switches: the
// previous close and average price lines, the user's orders, take-profits, stop-losses, alerts and
// deals, and trading from the chart. The sheet's OK writes the boxes into the flags; a page never
// shown leaves them alone.

#include <string>

#include "terminal/charts/Glyph.h"
#include "terminal/chartwindow/ui/GraphSettingsPage.h"

class CGraphSettingsTradeInfo : public CGraphSettingsPage {
public:
    // `templateName` is the sheet's; it is edited here only for a stored or new template (mode 1, 2).
    CGraphSettingsTradeInfo(std::string& templateName, int mode, QvGraph::STradeInfoSettings& flags);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    LRESULT OnApply() override;

private:
    QvGraph::STradeInfoSettings& m_flags;
};

#include "terminal/mainframe/settings/ui/SettingsSheet.h"

#include "platform/gdi/Draw.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/mainframe/settings/ui/SettingsAlarmPage.h"
#include "terminal/mainframe/settings/ui/SettingsGeneralPage.h"
#include "terminal/mainframe/settings/ui/SettingsServersPage.h"
#include "terminal/mainframe/settings/ui/SettingsWarningPage.h"
#include "terminal/res/settings/Resource.h"

namespace {

constexpr UINT kSystemCommandContextHelp = 0xF180;  // SC_CONTEXTHELP

std::pair<int, int> ScreenOfThisMachine() {
    const HDC dc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return {dpi, GetSystemMetrics(SM_CYSCREEN)};
}

}  // namespace

bool CSettingsSheet::UsesCompactPages(int logPixelsY, int screenHeight) {
    const unsigned limit = static_cast<unsigned>(logPixelsY) * 750u / 96u;
    return !(limit < static_cast<unsigned>(screenHeight));
}

CSettingsSheet::CSettingsSheet(SSettingsSheetServices services)
    : PropertySheet(platform::ui::LoadStringText(IDS_SETTINGS_SHEET).c_str()),
      m_services(std::move(services)) {
    const auto [dpi, height] = m_services.screen ? m_services.screen() : ScreenOfThisMachine();
    m_compact = UsesCompactPages(dpi, height);
    m_pages.push_back(std::make_unique<CSettingsServersPage>(*this, m_compact));
    m_pages.push_back(std::make_unique<CSettingsAlarmPage>(*this, m_compact));
    m_pages.push_back(std::make_unique<CSettingsGeneralPage>(*this, m_compact));
    m_pages.push_back(std::make_unique<CSettingsWarningPage>(*this, m_compact));
    for (const auto& make : m_services.pageMakers)
        if (auto page = make ? make(m_compact) : nullptr) m_pages.push_back(std::move(page));
    for (const auto& page : m_pages) AddPage(page.get());
}

CSettingsSheet::~CSettingsSheet() {
    // The pages go before the sheet that lists them.
    while (GetPageCount() > 0) RemovePage(GetPageCount() - 1);
}

void CSettingsSheet::SaveSettings() const {
    if (m_services.save)
        m_services.save();
    else if (m_services.settings)
        m_services.settings->Save();
}

// The pages apply first, so the file gets what they applied now.
void CSettingsSheet::OnOK() {
    if (!PropertySheet::OnApplyNow()) return;
    SaveSettings();
    EndDialog(IDOK);
}

bool CSettingsSheet::OnApplyNow() {
    if (!PropertySheet::OnApplyNow()) return false;
    SaveSettings();
    return true;
}

void CSettingsSheet::OnHelp() {
    if (m_services.openManual) m_services.openManual(kHelpTopic);
}

BOOL CSettingsSheet::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                          LRESULT& result) {
    if (message == WM_HELP || (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == kSystemCommandContextHelp)) {
        OnHelp();
        result = TRUE;
        return TRUE;
    }
    return PropertySheet::ProcessWindowMessage(window, message, wParam, lParam, result);
}

/*
 * Keeps a template's edited name beside the template and writes it there on OK. OnOK checks that
 * name against the others, asks BeforeApply, then stores it and hands over to the base sheet; the
 * result stays 2 until both checks pass. The chart's sheet builds its pages in its constructor
 * from the caller's makers and owns them, while the base sheet gets plain pointers.
 */
#include "terminal/templates/ui/TemplateSettingsSheet.h"

#include "platform/kernel/MessageBox.h"
#include "platform/ui/dialogs/FontDialog.h"
#include "terminal/foundation/FileNames.h"
#include "terminal/res/Resource.h"
#include "terminal/res/tableview/Resource.h"
#include "terminal/templates/TemplateStore.h"
#include "terminal/templates/ui/TemplateDialogs.h"

bool ChooseTemplateFont(HWND owner, LOGFONT& font, COLORREF& colour) {
    CHOOSEFONT choice{sizeof(CHOOSEFONT),
                      owner,
                      nullptr,
                      &font,
                      0,
                      CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT,
                      colour};
    if (!ChooseFont(&choice)) return false;
    // The dialog writes the font through its pointer, but the colour comes back in the structure
    // and has to be copied out. Cancel returns earlier and leaves the colour as it was.
    colour = choice.rgbColors;
    return true;
}

CTemplateSettingsSheet::CTemplateSettingsSheet(int mode, int kind, CTemplateData& data,
                                               const std::vector<std::string>* names, const char* caption)
    : PropertySheet(caption), m_mode(mode), m_kind(kind), m_template(data), m_editedName(data.GetName()) {
    res::RegisterAll();
    // Apply would write the pages into the template behind the window's back: OK alone does.
    SetFlags(PSH_NOAPPLYNOW);
    // A window's own settings (mode 0) without a list leave the names empty; the store is not
    // asked.
    if (names)
        m_names = *names;
    else if (mode != kTemplateSheetOwn)
        GetTemplateNames(m_names, kind);
}

CTemplateSettingsSheet::~CTemplateSettingsSheet() = default;

void CTemplateSettingsSheet::RemoveAllPages() {
    while (GetPageCount() > 0) RemovePage(GetPageCount() - 1);
}

void CTemplateSettingsSheet::NameNewTemplate() {
    // Needs m_names filled: with "Новый шаблон" taken, the proposal is "Новый шаблон 1".
    m_template.SetName(CTemplateSaverDlg::ProposeName(m_names));
    m_editedName = m_template.GetName();
}

bool CTemplateSettingsSheet::CheckStoredFileName() {
    if (m_mode != kTemplateSheetEdit && m_mode != kTemplateSheetNew) return true;
    EFileNameFault fault = CheckFileName(m_editedName);
    // The bare name's fault is reported first; the name with its extension is tried only when the
    // bare one passes.
    if (fault == EFileNameFault::None)
        fault = CheckFileName(m_editedName + "." + GetTemplateExtension(m_kind));
    if (fault == EFileNameFault::None) return true;
    ::MessageBox(m_hWnd, DescribeFileNameFault(fault), platform::ui::LoadStringText(IDS_TM_ERROR).c_str(),
                 MB_OK | MB_ICONERROR);
    return false;
}

void CTemplateSettingsSheet::OnOK() {
    if (const unsigned error = TemplateSheetNameError(m_mode, m_editedName, m_template.GetName(), m_names)) {
        ::MessageBox(nullptr, platform::ui::LoadStringText(error).c_str(),
                     platform::ui::LoadStringText(IDS_TM_ERROR).c_str(), MB_OK | MB_ICONERROR);
        return;
    }
    if (!BeforeApply()) return;
    // Set before the base sheet handles OK, because a Cancel that follows looks at this value.
    m_result = 1;
    m_template.SetName(m_editedName);
    PropertySheet::OnOK();
}

void CTemplateSettingsSheet::OnCancel() {
    // A Cancel after OK (the sheet closes once OK's message is over) undoes nothing OK wrote.
    if (m_result != 1) m_result = 2;
    PropertySheet::OnCancel();
}

CGraphSettingsSheet::CGraphSettingsSheet(int mode, CTemplateData& chart,
                                         const std::vector<std::string>* names, const char* caption,
                                         bool noTradeInfo, const SPages& pages)
    : CTemplateSettingsSheet(mode, kTemplateGraph, chart, names, caption) {
    // The reset comes before the naming, so it cannot overwrite the proposed name.
    if (mode == kTemplateSheetNew) {
        if (pages.reset) pages.reset(chart);
        NameNewTemplate();
    }
    const bool stored = mode == kTemplateSheetEdit || mode == kTemplateSheetNew;
    // Pages are added in array order. Null entries, empty makers and makers that return null are
    // skipped, so mode 0 with noTradeInfo asks for the window page alone.
    const PageMaker* makers[] = {&pages.window, stored ? &pages.graph : nullptr,
                                 stored ? &pages.indicators : nullptr,
                                 noTradeInfo ? nullptr : &pages.tradeInfo};
    for (const PageMaker* maker : makers)
        if (maker && *maker)
            if (std::unique_ptr<platform::ui::PropertyPage> page = (*maker)(*this, mode)) {
                AddPage(page.get());
                m_pages.push_back(std::move(page));
            }
}

// The member pages are destroyed before the base destructor runs, so the sheet has to drop its
// pointers to them here.
CGraphSettingsSheet::~CGraphSettingsSheet() { RemoveAllPages(); }

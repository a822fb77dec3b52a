#pragma once
// The property sheets that edit a template object in place: the extended order book's and the
// chart's. Opened for a window's own settings (mode 0), to edit a stored template (1) or to make a new
// one (2); in modes 1 and 2 OK refuses an empty name or one another template has. On OK the pages that
// were shown write into the template and the template takes the edited name. GUI thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/dialogs/PropertySheet.h"
#include "terminal/templates/TemplateData.h"
#include "terminal/templates/TemplateNameCheck.h"

// The system font dialog of the sheets' font buttons (screen fonts with their effects) on a font and its
// colour; false on Cancel.
bool ChooseTemplateFont(HWND owner, LOGFONT& font, COLORREF& colour);

class CTemplateSettingsSheet : public platform::ui::PropertySheet {
public:
    // `names` (may be null: the store's names of the kind) are those a new or renamed template must
    // not take.
    CTemplateSettingsSheet(int mode, int kind, CTemplateData& data, const std::vector<std::string>* names,
                           const char* caption);
    ~CTemplateSettingsSheet() override;

    // 1 after OK, 2 otherwise.
    int GetResult() const { return m_result; }
    int GetMode() const { return m_mode; }
    const std::string& GetEditedName() const { return m_editedName; }
    void SetEditedName(std::string name) { m_editedName = std::move(name); }
    // For the pages whose name field edits it.
    std::string& EditedName() { return m_editedName; }

protected:
    // Mode 2, once the derived sheet has reset the template to its defaults: the first free name.
    void NameNewTemplate();
    // For the derived sheet's destructor: its pages go before the base lets go of them.
    void RemoveAllPages();
    // After the name checks, before the pages write: false keeps the sheet open.
    virtual bool BeforeApply() { return true; }
    // A stored template's name is its file's: one a pasted text let through the name edit's filter is
    // refused with the reason (false). Modes 1 and 2 only.
    bool CheckStoredFileName();
    void OnOK() override;
    void OnCancel() override;

    int m_mode;
    int m_kind;
    CTemplateData& m_template;
    std::vector<std::string> m_names;

private:
    int m_result = 2;
    std::string m_editedName;
};

// The chart's sheet over the chart dialogs' pages, which the caller makes: the window page always,
// the graph and indicator pages for a template (modes 1 and 2), the trade-information page unless the
// caller leaves it out. Mode 2 resets the template with `reset` first.
class CGraphSettingsSheet : public CTemplateSettingsSheet {
public:
    using PageMaker =
        std::function<std::unique_ptr<platform::ui::PropertyPage>(CGraphSettingsSheet& sheet, int mode)>;
    struct SPages {
        PageMaker window, graph, indicators, tradeInfo;
        std::function<void(CTemplateData&)> reset;
    };

    CGraphSettingsSheet(int mode, CTemplateData& chart, const std::vector<std::string>* names,
                        const char* caption, bool noTradeInfo, const SPages& pages);
    ~CGraphSettingsSheet() override;

    // The sheet's page of that class, or null (the series page's preview takes the look page's look).
    template <class Page>
    Page* FindPage() const {
        for (const auto& page : m_pages)
            if (auto* found = dynamic_cast<Page*>(page.get())) return found;
        return nullptr;
    }

private:
    std::vector<std::unique_ptr<platform::ui::PropertyPage>> m_pages;
};

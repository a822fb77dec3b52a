/*
 * Connects chart templates to the common settings sheet. MakeGraphTemplatePages returns factories
 * that build each page over one CGraphTemplateData, EditGraphTemplate runs the sheet modally with
 * them, and RegisterGraphTemplateEditor offers creating and editing to the template managers. The
 * factories hold the data by reference, so it must outlive the sheet.
 */
#include "terminal/chartwindow/ui/GraphTemplateEditor.h"

#include <memory>

#include "platform/ui/Resource.h"
#include "terminal/chartwindow/ChartWindowServices.h"
#include "terminal/chartwindow/ui/GraphSettingsGraph.h"
#include "terminal/charts/ui/GraphSettingsIndicators.h"
#include "terminal/chartwindow/ui/GraphSettingsLook.h"
#include "terminal/chartwindow/ui/GraphSettingsTradeInfo.h"
#include "terminal/charts/ui/MathModelSettings.h"
#include "terminal/res/Resource.h"
#include "terminal/res/charts/Resource.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/templates/ui/TemplateDialogs.h"

CGraphSettingsSheet::SPages MakeGraphTemplatePages(CGraphTemplateData& data, CIndicatorLibrary* library) {
    CGraphSettingsSheet::SPages pages;
    // The sheet knows its data as CTemplateData. The static_cast relies on these pages being used
    // with a CGraphTemplateData, which EditGraphTemplate ensures by passing the same object to
    // both.
    pages.reset = [](CTemplateData& chart) { static_cast<CGraphTemplateData&>(chart).Reset(); };
    pages.window = [&data](CGraphSettingsSheet& sheet, int mode) {
        return std::make_unique<CGraphSettingsWindow>(sheet.EditedName(), mode, data.GetGraphSettings());
    };
    pages.graph = [&data](CGraphSettingsSheet& sheet, int mode) {
        app::IServerAccess* servers = ChartWindowServices().servers;
        // Field captions come from the server at index 0. Without server access, or with a
        // controller of another type, the page gets empty captions.
        auto* first =
            servers ? dynamic_cast<CServerControllerBinding*>(servers->GetServerController(0)) : nullptr;
        return std::make_unique<CGraphSettingsGraph>(
            sheet.EditedName(), mode, data.GetFieldSettings(),
            [&sheet]() -> const QvGraph::SGraphSettings* {
                // Looked up at each call, so the graph page sees the look page's unsaved edits.
                // The result is null when the sheet finds no look page.
                const auto* look = sheet.FindPage<CGraphSettingsWindow>();
                return look ? &look->GetWorkingLook() : nullptr;
            },
            first ? BuildFieldCaptions(first->GetController()) : FieldCaptions());
    };
    pages.tradeInfo = [&data](CGraphSettingsSheet& sheet, int mode) {
        return std::make_unique<CGraphSettingsTradeInfo>(sheet.EditedName(), mode, data.GetTradeInfoFlags());
    };
    // The indicator page dereferences the library, so its factory is set only when there is one.
    if (library)
        pages.indicators = [&data, library](CGraphSettingsSheet& sheet, int) {
            return std::make_unique<CGraphSettingsIndicators>(
                sheet.EditedName(), data.GetIndicators(), *library,
                [library](HWND owner, QvGraph::CMathModelConfig& config) {
                    return RunMathModelSettings(owner, config, *library);
                });
        };
    return pages;
}

bool EditGraphTemplate(CGraphTemplateData& data, int mode, const std::vector<std::string>* names,
                       HWND owner) {
    res::RegisterAll();
    app::IMainWindowServices* window = ChartWindowServices().window;
    const std::string caption = platform::ui::LoadStringText(
        mode == kTemplateSheetNew ? IDS_CHART_NEW_TEMPLATE : IDS_CHART_EDIT_TEMPLATE);
    CGraphSettingsSheet sheet(mode, data, names, caption.c_str(), false,
                              MakeGraphTemplatePages(data, window ? window->GetIndicatorLibrary() : nullptr));
    sheet.DoModal(owner);
    // Any result other than 1 counts as not accepted, so the caller gets false.
    return sheet.GetResult() == 1;
}

void RegisterGraphTemplateEditor() {
    STemplateKindEditor editor;
    editor.create = [] {
        app::IMainWindowServices* window = ChartWindowServices().window;
        return std::make_unique<CGraphTemplateData>(window ? window->GetIndicatorLibrary() : nullptr);
    };
    // The registry passes the base type. A template of another kind fails the cast and returns
    // false without opening a sheet. An empty name list is passed on as null.
    editor.edit = [](CTemplateData& data, int mode, const std::vector<std::string>& names, HWND owner) {
        auto* chart = dynamic_cast<CGraphTemplateData*>(&data);
        return chart && EditGraphTemplate(*chart, mode, names.empty() ? nullptr : &names, owner);
    };
    RegisterTemplateKindEditor(kTemplateGraph, std::move(editor));
}

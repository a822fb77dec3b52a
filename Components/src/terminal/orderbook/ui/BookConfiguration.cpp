/*
 * Moves a book window's state into a settings element and back, and runs the live Excel export
 * over the whole book. The link colour group is held by the parent frame, not here, so saving asks
 * for it by message and restoring sends it back by message. The export's settings live in a
 * structure of the caller that saving, restoring and the settings dialog all update. Every start,
 * first or repeated, takes the one path that fills the book, marks it full and queues it.
 */
#include "terminal/orderbook/ui/BookConfiguration.h"

#include <cstdint>
#include <utility>

#include "platform/ui/Messages.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/orderbook/OrderBookViewBase.h"

namespace {

// The child frame's link colour group: asked into the int the WPARAM points to, set from the WPARAM.
constexpr UINT kGetColorGroupMessage = WM_USER + 406;
constexpr UINT kSetColorGroupMessage = WM_USER + 407;

// Takes the immediate parent, so the book has to be a direct child of the frame that answers the
// colour messages. A null result makes both callers skip the message.
HWND FrameOf(HWND window) { return window ? GetParent(window) : nullptr; }

}  // namespace

std::unique_ptr<Win32::CConfigNode> SaveBookConfiguration(std::unique_ptr<Win32::CConfigNode> settings,
                                                          const std::string& templateName,
                                                          const IOrderBookExcelExport* excel,
                                                          SOrderBookExExportSettings& exported, HWND window) {
    // Tested before the move below, which leaves `settings` null in the long form too; a later
    // test would take every save for a short one.
    const bool shortForm = settings == nullptr;
    std::unique_ptr<Win32::CConfigNode> node =
        shortForm ? std::make_unique<Win32::CConfigNode>("orderbook") : std::move(settings);
    if (!shortForm) {
        // With an exporter its settings replace the caller's copy; without one the copy is written
        // as it stands, so restored settings survive the next save.
        if (excel) exported = excel->GetSettings();
        node->SetAttribute("TemplateName", templateName.c_str());
        node->SetAttributeUInt("columnnum", exported.columnNum);
        node->SetAttributeUInt("exporton", exported.exportOn);
        node->SetAttributeUInt("rownum", exported.rowNum);
        node->SetAttribute("sheet", exported.sheet.c_str());
        node->SetAttributeUInt("title", exported.title);
        node->SetAttribute("workbook", exported.workbook.c_str());
    }
    // The frame fills this through the pointer before SendMessage returns. Without a parent it
    // stays 0, and 0 is what gets written.
    int group = 0;
    if (const HWND frame = FrameOf(window))
        SendMessage(frame, kGetColorGroupMessage, reinterpret_cast<WPARAM>(&group), 0);
    node->SetAttributeUInt64("clientwnd", static_cast<ULONGLONG>(reinterpret_cast<std::uintptr_t>(window)));
    node->SetAttributeInt("linkedw_colorgroup", group);
    return node;
}

void RestoreBookConfiguration(const Win32::CConfigNode& element, HWND window,
                              SOrderBookExExportSettings& exported) {
    // An element without the attribute sends nothing, since sending the default 0 would change the
    // frame's present group.
    if (element.HasAttribute("linkedw_colorgroup"))
        if (const HWND frame = FrameOf(window))
            SendMessage(frame, kSetColorGroupMessage,
                        static_cast<WPARAM>(element.GetAttributeInt("linkedw_colorgroup", 0)), 0);
    // These names must match the ones SaveBookConfiguration writes, or a saved value is skipped
    // without notice.
    const std::pair<const char*, unsigned*> numbers[] = {{"columnnum", &exported.columnNum},
                                                         {"exporton", &exported.exportOn},
                                                         {"rownum", &exported.rowNum},
                                                         {"title", &exported.title}};
    for (const auto& [name, into] : numbers)
        if (element.HasAttribute(name)) *into = element.GetAttributeUInt(name, 0);
    if (element.HasAttribute("sheet")) exported.sheet = element.GetAttribute("sheet", "");
    if (element.HasAttribute("workbook")) exported.workbook = element.GetAttribute("workbook", "");
}

void StartBookExport(IOrderBookExcelExport& excel, SOrderBookExportData& book,
                     const std::function<void()>& fill) {
    fill();
    // Set after `fill`, so whatever the callback left in the mark is overruled before the exporter
    // gets the book.
    book.full = 1;
    excel.Start(book);
    excel.QueueBook();
}

void EditBookExport(IOrderBookExcelExport& excel, SOrderBookExExportSettings& exported,
                    SOrderBookExportData& book, const std::function<void()>& fill) {
    excel.ShowSettings();
    // Copied before the on/off test, so edits made in the dialog are kept even when the export is
    // off.
    exported = excel.GetSettings();
    if (!excel.IsExportOn()) return;
    // The running export ends before the new one starts and queues the whole book again.
    excel.Stop();
    StartBookExport(excel, book, fill);
}

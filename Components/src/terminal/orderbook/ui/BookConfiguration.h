#pragma once
// What both book windows keep in a desktop's element beside their settings, and the live export they
// restart over their whole book. GUI thread only.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Window.h"
#include "terminal/orderbook/OrderBookExcelExport.h"

namespace Win32 {
class CConfigNode;
}

// The element of the book `window`: its settings (null for the short form, which carries only the
// window and its frame's link colour group), else with the template's name (empty for settings of
// its own) and the export's settings as the exporter holds them, which `exported` then takes.
std::unique_ptr<Win32::CConfigNode> SaveBookConfiguration(std::unique_ptr<Win32::CConfigNode> settings,
                                                          const std::string& templateName,
                                                          const IOrderBookExcelExport* excel,
                                                          SOrderBookExExportSettings& exported, HWND window);
// The frame's link colour group and the export's settings from the element; what it lacks stays.
void RestoreBookConfiguration(const Win32::CConfigNode& element, HWND window,
                              SOrderBookExExportSettings& exported);

// The whole book, as `fill` makes it, to the exporter anew.
void StartBookExport(IOrderBookExcelExport& excel, SOrderBookExportData& book,
                     const std::function<void()>& fill);
// The export's settings dialog; an export that is on then starts again.
void EditBookExport(IOrderBookExcelExport& excel, SOrderBookExExportSettings& exported,
                    SOrderBookExportData& book, const std::function<void()>& fill);

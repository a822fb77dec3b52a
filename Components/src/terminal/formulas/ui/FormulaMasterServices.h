#pragma once
// What the formula master needs of the application controller and of the broker's server
// controller (controller 0): the formula store, texts, message boxes, the main window and the user
// manual; the catalog with the markets the user works with. The controllers implement it.

#include <string>
#include <vector>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resource.h"
#include "terminal/formulas/store/FormulaSettings.h"
#include "terminal/protocol/catalog/Catalog.h"

// Posted to the main window when the master closes with OK; it forwards the message to every child
// window's view, and the table views rebuild their formula columns.
constexpr UINT WM_FORMULAS_CHANGED = WM_USER + 402;

// The help topic of the formula master.
constexpr int kFormulaMasterHelpTopic = 10027;

class IFormulaMasterServices {
public:
    virtual ~IFormulaMasterServices() = default;

    // ---- the application controller ----
    virtual CFormulaSettings& GetFormulaSettings() = 0;
    // Posts the message to the main frame when there is one.
    virtual void PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual void OpenManual(int topic, bool show) = 0;
    // A resource text in the current language.
    virtual std::string LoadString(UINT id) { return platform::ui::LoadStringText(id); }
    // A box without owner; the button pressed.
    virtual int MessageBox(const std::string& text, const std::string& caption, UINT style) {
        return ::MessageBox(nullptr, text.c_str(), caption.c_str(), style);
    }
    int MessageBoxById(UINT style, UINT textId, UINT captionId) {
        return MessageBox(LoadString(textId), LoadString(captionId), style);
    }

    // ---- server controller 0 ----
    virtual const QvMeta::CCatalog& GetCatalog() = 0;
    virtual bool IsMarketFilterOn() = 0;
    // Market codes: the markets the user chose, and every market available to the user.
    virtual std::vector<std::string> GetChosenMarkets() = 0;
    virtual std::vector<std::string> GetAvailableMarkets() = 0;
    // The catalog table of that name (a table family's trailing "*" dropped first), or null.
    virtual const QvMeta::CTable* FindCatalogTable(const std::string& name) = 0;
};

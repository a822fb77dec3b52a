#pragma once
// What the strategy editor's tests share: a model with clients and accounts, a controller over a
// folder of the test's, the wizard and dialogs driven from inside their loops, message boxes answered
// and recorded, and the grids' cells read and set.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "terminal/chartwindow/ui/ChartDialogSupport.h"
#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Variant.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "platform/ui/property/PropertyGrid.h"
#include "terminal/app/Model.h"
#include "terminal/charts/Indicators.h"
#include "terminal/res/Resource.h"
#include "terminal/strategies/StrategyController.h"
#include "terminal/strategies/ui/StrategyEditorSupport.h"

namespace editor_test {

inline CIndicatorLibrary& Library() {
    static CIndicatorLibrary library;
    return library;
}

inline void Pump() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Answers every message box with `answer` and keeps what it showed.
class CBoxes {
public:
    struct SBox {
        std::string text, caption;
        UINT type;
    };
    explicit CBoxes(int answer = IDOK) : m_previous(platform::SetMessageBoxHandler(Record)) {
        All().clear();
        Answer() = answer;
    }
    ~CBoxes() { platform::SetMessageBoxHandler(m_previous); }
    static std::vector<SBox>& All() {
        static std::vector<SBox> boxes;
        return boxes;
    }
    static int& Answer() {
        static int answer = IDOK;
        return answer;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const SBox& box : All()) texts.push_back(box.text);
        return texts;
    }

private:
    static int Record(HWND, const char* text, const char* caption, UINT type) {
        All().push_back({text ? text : "", caption ? caption : "", type});
        return Answer();
    }
    platform::MessageBoxHandler m_previous;
};

using chartdlg_test::Click;
using chartdlg_test::OnNextDialog;

inline bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
inline bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

inline HWND CurrentPage(HWND sheet) {
    return reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// A wizard button pressed once the page's offered buttons have arrived.
inline void Press(HWND sheet, WPARAM button) {
    Pump();
    SendMessage(sheet, PSM_PRESSBUTTON, button, 0);
    Pump();
}

inline std::string CellText(CPropertyGridCtrl& grid, int row, int column) {
    char text[256] = {};
    if (IProperty* cell = grid.GetProperty(row, column)) cell->GetDisplayValue(text, sizeof text);
    return text;
}

// A cell's value as the grid sets it from an editor: a number is an index or a tick's state.
inline void SetCell(CPropertyGridCtrl& grid, int row, int column, const VARIANT& value) {
    grid.SetItemValue(grid.GetProperty(row, column), &value);
}
inline void SetIndex(CPropertyGridCtrl& grid, int row, int column, int index) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I4;
    value.lVal = index;
    SetCell(grid, row, column, value);
}
inline void SetTick(CPropertyGridCtrl& grid, int row, int column, bool ticked) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BOOL;
    value.boolVal = ticked ? VARIANT_TRUE : VARIANT_FALSE;
    SetCell(grid, row, column, value);
}
inline void SetText(CPropertyGridCtrl& grid, int row, int column, const std::string& text) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = platform::AllocBstrFromCp1251(text);
    SetCell(grid, row, column, value);
    VariantClear(&value);
}

// Clients 1 "IVANOV" (two accounts on TQBR) and 2 "IVAN" (none), the current one IVANOV, the
// market TQBR; a controller over a folder of the test's.
class CEditorFixture : public testing::Test {
protected:
    CEditorFixture() : model(nullptr) {
        res::RegisterAll();
        model.AddOrUpdateClient(QvModel::SClientInfo{1, 0, 0, "Иванов И.И.", "IVANOV", ""});
        model.AddOrUpdateClient(QvModel::SClientInfo{2, 0, 0, "Иван", "IVAN", ""});
        model.SetCurrentClientId(1);
        model.AddAccount(QvModel::CAccount(10, 1, "TQBR", "L01-00000F00", "R1"));
        model.AddAccount(QvModel::CAccount(11, 1, "TQBR", "L01-00000F01", "R2"));
        model.SetCurrentMarket("TQBR");
        SStrategyStorageReports reports{[](const std::string&) {},
                                        [](const std::string&, const std::string&) {}};
        controller = std::make_unique<CStrategyController>(dir.folder(), &Library(), reports,
                                                           [](const CStrategy&) { return true; });
        context.controller = controller.get();
        context.model = &model;
        context.library = &Library();
    }
    std::string File(const std::string& name) const { return dir.file(name + ".xml"); }

    testing_support::TempDir dir;
    QvModel::CModel model;
    std::unique_ptr<CStrategyController> controller;
    SStrategyEditorContext context;
};

}  // namespace editor_test

/*
 * Puts a dialog of assorted edits, combo boxes, a list and buttons on screen before each test and
 * destroys it afterwards. A test reaches a control by its template id through the dialog handle,
 * acts on it, and then counts the notifications recorded for that id.
 */
#pragma once
// The dialog the control tests drive: shown, and recording the notifications it gets.

#include <gtest/gtest.h>

#include "common/UiDialog.h"
#include "platform/ui/Resource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/core/WindowObject.h"

// Controls not in the crash dialogs, on a template of the tests' own.
inline const platform::ui::DialogTemplate kControls{
    9001,
    "Controls",
    200,
    160,
    "MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU,
    {
        {"Edit", 10, "", 5, 5, 80, 12, ES_NUMBER | WS_TABSTOP},
        {"Edit", 11, "", 5, 20, 80, 12, WS_TABSTOP},
        {"ComboBox", 12, "", 5, 35, 80, 60, CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP},
        {"ListBox", 13, "", 95, 5, 80, 60, LBS_NOTIFY | WS_TABSTOP},
        {"Button", 14, "Первая", 5, 100, 60, 10, BS_AUTORADIOBUTTON | WS_GROUP},
        {"Button", 15, "Вторая", 5, 112, 60, 10, BS_AUTORADIOBUTTON},
        {"Button", 16, "Другая группа", 5, 124, 60, 10, BS_AUTORADIOBUTTON | WS_GROUP},
        {"Button", 17, "Группа", 95, 90, 90, 40, BS_GROUPBOX},
        {"ComboBox", 18, "", 5, 140, 80, 14, CBS_DROPDOWN | WS_TABSTOP},
    }};

class Controls : public testing::Test {
protected:
    void SetUp() override {
        // The dialog object knows its template only by the number 9001, so the template has to be
        // registered before Create.
        platform::ui::RegisterDialogTemplate(kControls);
        h = impl.Create(nullptr);
        ASSERT_TRUE(h);
        ShowWindow(h, SW_SHOW);
    }
    void TearDown() override { DestroyWindow(h); }
    // Nothing in the fixture clears the record, so the counts are running totals for one test:
    // three changes and then a fourth read as 3 and 4.
    size_t Notified(WORD id, WORD code) const {
        size_t n = 0;
        for (const auto& c : impl.commands) n += c.id == id && c.code == code;
        return n;
    }
    testing_support::TestDialog impl{9001, {}};
    HWND h = nullptr;
};

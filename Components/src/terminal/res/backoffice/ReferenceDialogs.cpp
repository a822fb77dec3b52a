// The templates of the reference-table editors. The line under the buttons (10002) tells of the
// server's answer to the row sent.
#include <initializer_list>
#include <string>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/Areas.h"
#include "terminal/res/backoffice/ReferenceResource.h"

namespace res::backoffice {
namespace {

using platform::ui::DialogTemplate;

constexpr DWORD kReferenceEditorStyle = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kReferenceEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr int IDC_REFERENCE_ANSWER = 10002;

const DialogTemplate kDiscountPlan{
    IDD_DISCOUNT_PLAN,
    "Дисконты по диапазонам",
    250,
    150,
    "Tahoma",
    8,
    kReferenceEditorStyle,
    {
        {"Static", 2138, "Список дисконтов по диапазонам", 7, 9, 110, 8, SS_LEFT},
        {"ComboBox", IDC_PLAN_LIST, "", 120, 7, 123, 80,
         CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
        {"Static", 2139, "Нижняя граница", 7, 27, 110, 8, SS_LEFT},
        {"Edit", IDC_PLAN_VALUE_FROM, "", 120, 25, 123, 12, kReferenceEdit},
        {"Static", 2140, "Верхняя граница", 7, 43, 110, 8, SS_LEFT},
        {"Edit", IDC_PLAN_VALUE_TO, "", 120, 41, 123, 12, kReferenceEdit},
        {"Static", 2141, "Дисконт на покупку, %", 7, 59, 110, 8, SS_LEFT},
        {"Edit", IDC_PLAN_DISCOUNT_BUY, "", 120, 57, 123, 12, kReferenceEdit},
        {"Static", 2142, "Дисконт на продажу, %", 7, 75, 110, 8, SS_LEFT},
        {"Edit", IDC_PLAN_DISCOUNT_SELL, "", 120, 73, 123, 12, kReferenceEdit},
        {"Static", 2143, "Мин. дисконт (покупка)", 7, 91, 110, 8, SS_LEFT},
        {"Edit", IDC_PLAN_MIN_BUY, "", 120, 89, 123, 12, kReferenceEdit},
        {"Static", 2144, "Мин. дисконт (продажа)", 7, 107, 110, 8, SS_LEFT},
        {"Edit", IDC_PLAN_MIN_SELL, "", 120, 105, 123, 12, kReferenceEdit},
        {"Button", IDOK, "OK", 139, 123, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 193, 123, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Static", IDC_REFERENCE_ANSWER, "", 7, 140, 236, 8, SS_LEFT},
    }};

// One or two labelled fields above OK and Cancel; a field of class "Static" is shown only.
struct SField {
    const char* label;
    const char* kind;
    int id;
};

DialogTemplate Fields(int id, const char* caption, std::initializer_list<SField> fields) {
    DialogTemplate dialog{static_cast<UINT>(id), caption, 220, 0, "Tahoma", 8, kReferenceEditorStyle, {}};
    short y = 7;
    int label = 2138;
    for (const SField& field : fields) {
        dialog.items.push_back(
            {"Static", label++, field.label, 7, static_cast<short>(y + 2), 70, 8, SS_LEFT});
        dialog.items.push_back({field.kind, field.id, "", 80, y, 133, 12,
                                std::string(field.kind) == "Edit" ? kReferenceEdit : SS_LEFT});
        y = static_cast<short>(y + 16);
    }
    y = static_cast<short>(y + 8);
    dialog.items.push_back({"Button", IDOK, "OK", 109, y, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP});
    dialog.items.push_back({"Button", IDCANCEL, "Отмена", 163, y, 50, 14, BS_PUSHBUTTON | WS_TABSTOP});
    dialog.cy = static_cast<short>(y + 21);
    return dialog;
}

}  // namespace

void RegisterReferenceEditors() {
    platform::ui::RegisterDialogTemplate(kDiscountPlan);
    static const DialogTemplate lists[] = {
        Fields(IDD_CHANGE_PORTF_REASONS, "Основания переводов", {{"Основание", "Edit", 1305}}),
        Fields(IDD_COMMON_LIMITS_LIST, "Списки сквозных лимитов", {{"Название списка", "Edit", 1035}}),
        Fields(IDD_COMMON_PARAMETERS, "Параметры и ограничения",
               {{"Название параметра", "Static", IDC_COMMON_PARAMETER},
                {"Значение параметра", "Edit", IDC_COMMON_VALUE}}),
        Fields(IDD_CURRENCY_RATE_TO_RUR, "Курсы валют",
               {{"Валюта", "Edit", IDC_CURRENCY_CODE}, {"Курс", "Edit", IDC_CURRENCY_RATE}}),
    };
    for (const DialogTemplate& dialog : lists) platform::ui::RegisterDialogTemplate(dialog);
}

}  // namespace res::backoffice

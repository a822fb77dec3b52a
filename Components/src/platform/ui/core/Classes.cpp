// The registry of window classes, filled from one list of families on the first look-up. The list is
// called, not left to static initialisers, which a static library drops when nothing refers to them.
#include <map>
#include <string>

#include "platform/text/Text.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = platform::text::ToLowerCp1251(c);
    return s;
}

std::map<std::string, ControlClass>& Classes() {
    static std::map<std::string, ControlClass> classes;
    return classes;
}

void RegisterBuiltInClasses() {
    RegisterPlatformWindowClass();
    RegisterButtonClass();
    RegisterEditClass();
    RegisterStaticClass();
    RegisterListBoxClasses();
    RegisterListViewClasses();
    RegisterTreeViewClass();
    RegisterComboBoxClass();
    RegisterToolTipClass();
    RegisterUpDownClass();
    RegisterHeaderClass();
    RegisterToolBarClass();
    RegisterDialogClass();
    RegisterProgressClass();
    RegisterFrameClasses();
    RegisterStatusBarClass();
    RegisterReBarClass();
    RegisterDateTimePickerClass();
    RegisterTabClass();
    RegisterScrollBarClass();
    RegisterSplitterClass();
    RegisterRichEditClass();
}

}  // namespace

void RegisterControlClass(const ControlClass& control) { Classes()[Lower(control.name)] = control; }

const ControlClass* FindControlClass(const std::string& name) {
    static const bool builtIn = [] {
        RegisterBuiltInClasses();
        return true;
    }();
    (void)builtIn;
    auto it = Classes().find(Lower(name));
    return it == Classes().end() ? nullptr : &it->second;
}

}  // namespace platform::ui

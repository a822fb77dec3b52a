#include "terminal/res/Resource.h"

#include "terminal/res/Areas.h"
#include "terminal/res/tableview/Resource.h"

namespace res {

void RegisterAll() {
    static const bool done = [] {
        foundation::Register();
        dialogs::Register();
        formulas::Register();
        app::Register();
        server::Register();
        mainframe::Register();
        settings::Register();
        tableview::RegisterTableSettings();
        tableview::Register();
        tableview::RegisterMenus();
        backoffice::Register();
        messaging::Register();
        connectors::Register();
        return true;
    }();
    (void)done;
}

}  // namespace res

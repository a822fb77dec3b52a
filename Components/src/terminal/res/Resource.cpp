#include "terminal/res/Resource.h"

#include "terminal/res/Areas.h"

namespace res {

void RegisterAll() {
    static const bool done = [] {
        foundation::Register();
        dialogs::Register();
        formulas::Register();
        app::Register();
        server::Register();
        mainframe::Register();
        messaging::Register();
        return true;
    }();
    (void)done;
}

}  // namespace res

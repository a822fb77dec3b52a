#include "terminal/res/Resource.h"

#include "platform/ui/Resource.h"

namespace res {

extern const platform::ui::DialogTemplate kCrashReportDialog;
extern const platform::ui::DialogTemplate kMessageBodyDialog;

void RegisterAll() {
    static const bool done = [] {
        platform::ui::RegisterDialogTemplate(kCrashReportDialog);
        platform::ui::RegisterDialogTemplate(kMessageBodyDialog);
        return true;
    }();
    (void)done;
}

}  // namespace res

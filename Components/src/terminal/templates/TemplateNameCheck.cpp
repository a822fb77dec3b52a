#include "terminal/templates/TemplateNameCheck.h"

#include <algorithm>

unsigned TemplateSheetNameError(int mode, const std::string& edited, const std::string& current,
                                const std::vector<std::string>& names) {
    if (mode != kTemplateSheetEdit && mode != kTemplateSheetNew) return 0;
    if (edited.empty()) return 40016;
    const bool listed = std::find(names.begin(), names.end(), edited) != names.end();
    if (listed && (mode == kTemplateSheetNew || edited != current)) return 40017;
    return 0;
}

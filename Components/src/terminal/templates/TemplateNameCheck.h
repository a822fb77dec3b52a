#pragma once
// The modes of the sheets that edit a template in place, and the name check of their OK.

#include <string>
#include <vector>

// The window's own settings, a stored template edited, a new template.
constexpr int kTemplateSheetOwn = 0;
constexpr int kTemplateSheetEdit = 1;
constexpr int kTemplateSheetNew = 2;

// The text id of the message that refuses the name (40016 empty, 40017 taken), or 0 when it passes.
// Only modes 1 and 2 check; in mode 1 the template's own name passes. Names compare byte for byte.
unsigned TemplateSheetNameError(int mode, const std::string& edited, const std::string& current,
                                const std::vector<std::string>& names);

#pragma once
// Chart templates in the chart settings sheet: the sheet's pages over a `CGraphTemplateData`, and the
// editor the template managers run for chart templates. GUI thread only.

#include <string>
#include <vector>

#include "terminal/chartwindow/GraphTemplate.h"
#include "terminal/templates/ui/TemplateSettingsSheet.h"

class CIndicatorLibrary;

// The pages a chart template's sheet shows; without a library the indicator page is left out.
CGraphSettingsSheet::SPages MakeGraphTemplatePages(CGraphTemplateData& data, CIndicatorLibrary* library);
// The sheet over the template in a template mode (1 a stored one, 2 a new one, reset first); true after
// OK, with the template holding the edits and the edited name.
bool EditGraphTemplate(CGraphTemplateData& data, int mode, const std::vector<std::string>* names, HWND owner);
// The template managers' "Создать" and "Настроить" for chart templates.
void RegisterGraphTemplateEditor();

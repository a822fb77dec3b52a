#pragma once
// What the chart window takes from the program: the composition sets it as the controller comes.

#include <string>

#include "terminal/app/Services.h"
#include "terminal/foundation/Exception.h"

struct ChartWindowArea;

inline const app::ServiceSet& ChartWindowServices() { return app::AreaServices<ChartWindowArea>::set; }

// The language the terminal's texts are in (1 English, where instruments show their English codes);
// 0 without the program.
inline int ChartLanguage() {
    const app::IMessages* messages = ChartWindowServices().messages;
    return messages ? messages->GetLanguage() : 0;
}

// Resource text `id`, or `fallback` where there is none or no program.
inline std::string ChartText(UINT id, const char* fallback) {
    return app::LoadServiceText(ChartWindowServices(), id, fallback);
}

// A failure the user did not ask about goes to the event log and the last-error record only.
inline void LogChartError(const Win32::CException& error) {
    if (app::IMessages* messages = ChartWindowServices().messages)
        messages->ShowError(error.GetWhere(), error.GetMessage(), 0, 0, false, true);
}

#pragma once
// The option desk's wiring shared by the frame and the parts: the markets it offers, the margin
// library's account and the issuer chosen for "Менеджер опционов".

#include <string>
#include <vector>

#include "terminal/app/Services.h"
#include "terminal/app/settings/SettingsRecords.h"
#include "terminal/program/ProgramParts.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/tableview/OptionDesk.h"

namespace program {

// The markets of the first server, by code, with their instruments' codes (I_NAME); with `chosenOnly`
// those the user's market filter keeps while it is on.
std::vector<SQuoteMarket> OfferedMarkets(CServerControllerBinding* first, bool chosenOnly);

// The user's margin library account, its empty codes filled.
SGoLibrarySettings MarginAccount(app::IMainWindowServices* window);

// "Менеджер опционов": the issuer among those of the option securities, and the quotes its desk shows,
// those of its futures and the extra ones chosen.
bool ChooseOptionIssuer(CServerControllerParts& parts, mainframe::CMainFrame& frame, std::string& issuer,
                        std::vector<std::string>& instruments);

}  // namespace program

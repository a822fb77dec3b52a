#pragma once
// What the connectors take from the program beside their routes (RouteServices.h): the texts, the
// error and connector messages, the event log, the main window and the order editors. The
// composition sets it as the controller comes.

#include <string>

#include "terminal/app/Services.h"

struct ConnectorsArea;

inline const app::ServiceSet& ConnectorServices() { return app::AreaServices<ConnectorsArea>::set; }

// Resource text `id` in the language in use; empty without the program.
inline std::string ConnectorText(UINT id) { return app::LoadServiceText(ConnectorServices(), id); }

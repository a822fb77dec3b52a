#pragma once
// The program's resource tables. Each area keeps its identifiers and templates in a folder of its own
// (res/<area>/Resource.h and its sources); this registers them all with the window layer.

namespace res {

// Registers every dialog template and string table of the terminal (once; later calls do nothing).
void RegisterAll();

}  // namespace res

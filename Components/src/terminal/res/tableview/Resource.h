#pragma once
// Identifiers of the table views' resources.

// The header images of every table view: six 12-pixel images on magenta (none, sorted one way,
// sorted the other way, filtered, filtered and sorted either way).
constexpr int IDB_TABLEVIEW_HEADER = 253;
constexpr int kTableViewHeaderImageSize = 12;

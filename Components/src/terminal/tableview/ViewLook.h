#pragma once
// What a view's look decides beyond the colours of its cells: the font of its list and the image its
// header shows for a column.

#include "terminal/tableview/TableViewOptions.h"

// The tallest (largest absolute height) of the row, focused-row, even-row, rise, fall and static
// fonts; on equal heights the first of them in that order. The alert font takes no part.
const LOGFONT& ChooseListFont(const STableViewSettings& settings);

// Header images of the shared 12-pixel list: 0 none, 1 sorted in the direction of the ascending flag,
// 2 sorted the other way, 3 filtered, 4 and 5 filtered and sorted.
// sortState: 1 sorted ascending by the column, -1 descending, 0 not sorted by it.
int HeaderImageIndex(bool filtered, int sortState);

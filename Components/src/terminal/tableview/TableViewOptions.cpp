#include "terminal/tableview/TableViewOptions.h"

TableViewOptions::TableViewOptions() = default;

TableViewOptions::~TableViewOptions() = default;

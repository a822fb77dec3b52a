#pragma once
// Column descriptors kept in configuration trees: one node per column, its fields as attributes.

#include "terminal/foundation/ConfigNode.h"
#include "terminal/tables/values/Row.h"

// Replaces the descriptor with the node's attributes; missing numbers read 0, "name" and "displ" the
// empty text, "acronym" "I_NONE". The sort and filter flags are not kept and read 0.
bool ReadColumnDescriptor(const Win32::CConfigNode& node, QvDb2::CColumn& column);
// Writes every field but the sort and filter flags.
bool WriteColumnDescriptor(const QvDb2::CColumn& column, Win32::CConfigNode& node);

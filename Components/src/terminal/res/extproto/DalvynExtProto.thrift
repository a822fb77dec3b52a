// The terminal's local table service: an outside program of the same user subscribes to tables and
// reads their rows and changes, asks for history by conditions, writes and deletes rows, and asks for
// the current client. Rows travel as the table's values in column order, as UTF-8 texts; "<null>"
// stands for an empty value.

struct TableUpdate {
  1: string tableName,
  2: list<string> fields,
  // The row key of a deletion, -1 for a cleared table, the request number of history entries; 0 for
  // the other rows.
  3: optional i64 deleted_id
}

struct TableUpdates {
  1: list<TableUpdate> updates
}

// One condition of a history request: the column index, its operator ("=", ">", "<", "]", "[", "!")
// and the value's text.
struct Filter {
  1: i32 field,
  2: string condition,
  3: string value
}

struct Filters {
  1: list<Filter> filters
}

service DalvynExtProto_Tables {
  bool Subscribe(1: string table),
  i32 RequestHistory(1: string table, 2: Filters filters),
  TableUpdates GetUpdates(),
  TableUpdates GetHistory(),
  bool Insert(1: TableUpdate update),
  bool Delete(1: string table, 2: i64 id),
  i64 GetCurrentClient()
}

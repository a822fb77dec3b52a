#pragma once
// The service's requests as the terminal keeps them, apart from the Thrift structures they came in.

#include <cstdint>
#include <string>
#include <vector>

// One condition of a history request: a column index, its operator and the value's UTF-8 text.
struct SExtProtoFilter {
    std::int32_t field = 0;
    std::string condition;
    std::string value;
};

// A row to add (its first text "<null>") or to change (its first text the key), UTF-8 texts in
// column order.
struct SExtProtoInsert {
    std::string table;
    std::vector<std::string> fields;
};

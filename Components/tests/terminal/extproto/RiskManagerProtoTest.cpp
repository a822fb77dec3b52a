// The risk manager's service definition, which the terminal carries without serving it: its row's
// fields go on the wire with the ids and types of the server table's columns.
#include <gtest/gtest.h>
#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <extproto_idl/RiskManagerProto_Tables.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

using apache::thrift::protocol::TBinaryProtocol;
using apache::thrift::protocol::TType;
using apache::thrift::transport::TMemoryBuffer;

TEST(RiskManagerProto, ARowTravelsAsItsFifteenColumnsInOrder) {
    // Four of the fifteen fields are set, yet all fifteen are expected on the wire: the row writes
    // unset fields too, with their default values.
    S_TRADES_Row row;
    row.__set_I_RID(1);
    row.__set_I_SHORTNAME("SBER");
    row.__set_I_QUANTITY(10);
    row.__set_I_POSITIONSUM(2.5);
    auto buffer = std::make_shared<TMemoryBuffer>();
    TBinaryProtocol protocol(buffer);
    row.write(&protocol);

    // Pairs of field id and wire type in writing order, so a renumbered, retyped or moved field
    // fails the comparison.
    const std::vector<std::pair<int16_t, TType>> expected = {
        {1, apache::thrift::protocol::T_I64},     {2, apache::thrift::protocol::T_I64},
        {3, apache::thrift::protocol::T_I64},     {4, apache::thrift::protocol::T_STRING},
        {5, apache::thrift::protocol::T_STRING},  {6, apache::thrift::protocol::T_STRING},
        {7, apache::thrift::protocol::T_DOUBLE},  {8, apache::thrift::protocol::T_DOUBLE},
        {9, apache::thrift::protocol::T_DOUBLE},  {10, apache::thrift::protocol::T_STRING},
        {11, apache::thrift::protocol::T_STRING}, {12, apache::thrift::protocol::T_DOUBLE},
        {13, apache::thrift::protocol::T_I32},    {14, apache::thrift::protocol::T_DOUBLE},
        {15, apache::thrift::protocol::T_DOUBLE},
    };
    std::vector<std::pair<int16_t, TType>> fields;
    std::string name;
    protocol.readStructBegin(name);
    for (;;) {
        TType type;
        int16_t id;
        protocol.readFieldBegin(name, type, id);
        // T_STOP closes the struct and has no value behind it, so the loop must leave before the
        // skip.
        if (type == apache::thrift::protocol::T_STOP) break;
        fields.emplace_back(id, type);
        // Steps over the value by its type; without this the next readFieldBegin would take the
        // value's bytes for a field header.
        protocol.skip(type);
    }
    EXPECT_EQ(fields, expected);

    S_TRADES_Row back;
    // The loop above has read the first buffer to its end, so the round trip writes the row again
    // into a new one.
    auto again = std::make_shared<TMemoryBuffer>();
    TBinaryProtocol written(again);
    row.write(&written);
    back.read(&written);
    EXPECT_EQ(back.I_SHORTNAME, "SBER");
    EXPECT_EQ(back.I_QUANTITY, 10);
    EXPECT_DOUBLE_EQ(back.I_POSITIONSUM, 2.5);
}

}  // namespace

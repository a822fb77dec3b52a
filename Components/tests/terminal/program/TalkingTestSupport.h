#pragma once
// The talking system's window in the running program, as its run tests reach it.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/messaging/ui/TalkingSystemWindow.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/tables/Table.h"

namespace talking_test {

using namespace std::chrono_literals;

constexpr UINT kSendToBrokerCommand = 33053;

inline std::vector<CTalkingSystemWindow*> TalkingWindows(program::CProgram& program) {
    std::vector<CTalkingSystemWindow*> windows;
    for (IChildWindowConfiguration* child : program.GetFrame()->GetChildWindows())
        if (const auto* frame = dynamic_cast<mainframe::CChildFrame*>(child))
            if (auto* view = dynamic_cast<CTalkingSystemWindow*>(frame->GetView())) windows.push_back(view);
    return windows;
}

// The window as the main menu's command opens it; null when none opened.
inline CTalkingSystemWindow* OpenTalking(program::CProgram& program) {
    program_test::ChooseCommand(program, kSendToBrokerCommand);
    CTalkingSystemWindow* open = nullptr;
    program.PumpUntil(
        [&] {
            for (CTalkingSystemWindow* window : TalkingWindows(program))
                if (window->IsOpen()) open = window;
            return open != nullptr;
        },
        10s);
    return open;
}

// The window, once the demo's load has ended; null when it did not end or no window opened.
inline CTalkingSystemWindow* OpenWhenLoaded(program::CProgram& program) {
    if (!program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s))
        return nullptr;
    return OpenTalking(program);
}

// The bodies of the held messages of a conversation, by kind.
inline std::vector<std::string> Bodies(const CTalkingSystemWindow& window, int conversation, int kind) {
    std::vector<std::string> bodies;
    if (const CTSMsgHolder::Conversation* held = window.GetMessages().FindConversation(conversation))
        for (const STSMessage& message : *held)
            if (message.kind == kind) bodies.push_back(message.GetBody());
    return bodies;
}

inline bool Holds(const std::vector<std::string>& bodies, const std::string& body) {
    return std::find(bodies.begin(), bodies.end(), body) != bodies.end();
}

struct SSentRow {
    int number, block, count;
    std::string text;
    int addressee;
};

// The outgoing rows of MESSAGES as the server keeps them, in the order of their keys.
inline std::vector<SSentRow> SentRows(program::CProgram& program) {
    std::vector<SSentRow> rows;
    QvDb2::CTable* table = program.GetBinding(0)->GetController().GetDataSource()->FindTable("MESSAGES");
    if (!table) return rows;
    table->ForEachRow([&](const QvDb2::CRow& row) {
        if (row.GetField(*table, "I_INCOMING_FLAG").GetLong() != 0) return;
        rows.push_back({row.GetField(*table, "I_MESSAGE").GetLong(),
                        row.GetField(*table, "I_BLOCK_NUMBER").GetLong(),
                        row.GetField(*table, "I_BLOCK_QUANTITY").GetLong(),
                        std::string(row.GetField(*table, "I_TEXT").GetStringView()),
                        static_cast<int>(row.GetField(*table, "I_CLIENT_NAME").GetLong())});
    });
    return rows;
}

}  // namespace talking_test

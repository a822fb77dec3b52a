#include "terminal/program/ServerTime.h"

#include <string>

#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/values/Row.h"

namespace program {

CServerTimeConsumer::CServerTimeConsumer(CServerController& server, mainframe::CMainFrame& frame)
    : CDataConsumer(&server), m_frame(frame) {
    AddTable(mainframe::kServerTimeTable);
}

void CServerTimeConsumer::DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&,
                                   bool) {
    const int board = table.GetColumnIndex("TRADEBOARD", -1);
    const int time = table.GetColumnIndex("I_DATETIME", -1);
    if (board < 0 || time < 0) return;
    m_frame.OnServerTimeRow(newRow.GetField(static_cast<unsigned>(board)).GetString(),
                            newRow.GetField(static_cast<unsigned>(time)).GetString());
}

}  // namespace program

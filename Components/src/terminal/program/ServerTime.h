#pragma once
// The exchange clocks' feed: every row of the first server's time table that arrives or changes goes
// to the main frame, which keeps the boards' times.
#include "terminal/protocol/controller/DataConsumer.h"

class CServerController;
namespace mainframe {
class CMainFrame;
}

namespace program {

class CServerTimeConsumer : public QvController::CDataConsumer {
public:
    CServerTimeConsumer(CServerController& server, mainframe::CMainFrame& frame);

    // A row without TRADEBOARD or I_DATETIME is ignored.
    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override;

private:
    mainframe::CMainFrame& m_frame;
};

}  // namespace program

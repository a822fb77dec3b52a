#pragma once
// "История сделок" (517): which past trades of one instrument of a board to show: between two times
// of today, of the last hours, or of the whole trading session. It sends nothing; the caller reads
// the answer after IDOK and opens the view.

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "terminal/backoffice/AllTradesHistory.h"
#include "terminal/controls/ui/EditEx.h"
#include "terminal/controls/ui/FormDialog.h"

struct SAllTradesHistoryServices {
    // The instrument names of the board's securities, in the order the list shows them.
    std::function<std::vector<std::string>(const std::string& board)> instruments;
    // The local clock; null: the system's.
    std::function<std::time_t()> now;
};

class CTabEdit_AllTrades_History : public CFormDialog {
public:
    CTabEdit_AllTrades_History(std::string board, std::string instrument, SAllTradesHistoryServices services);

    // The answer; meaningful after DoModal gave IDOK.
    void GetRequest(backoffice::SAllTradesHistoryRequest& request) const { request = m_request; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;

private:
    void EnableForMode();
    void OnHoursChanged();
    backoffice::STimeOfDay PickerTime(int id) const;
    void Refuse(const std::string& text, UINT icon) const;

    std::time_t m_started = 0;
    std::string m_board;
    std::string m_instrument;
    SAllTradesHistoryServices m_services;
    backoffice::SAllTradesHistoryRequest m_request;
    CEditEx m_hours;
};

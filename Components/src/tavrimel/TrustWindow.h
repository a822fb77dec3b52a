#pragma once
// The stand-in trust manager's window: one tab per table the terminal pushed, its rows kept by their
// first value, and the group operations' forms, whose "Отправить" sends one order per client named in
// the form through the terminal.

#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "tavrimel/Tavrimel.h"

class QTabWidget;
class QTableWidget;

namespace Tavrimel {

class CTrustWindow : public QWidget {
public:
    CTrustWindow(TrustSendTextFn send, const std::string& login);

    // A description with its rows: a request's answer, a new or changed row, or (one field of a table
    // that has more) a deleted row's key.
    void Push(const std::string& table, const std::vector<std::string>& captions,
              const std::vector<std::vector<std::string>>& rows);
    // A group operation's form: 0 order, 1 stop-loss, 2 take-profit.
    void OpenForm(int kind, const std::string& first, const std::string& second, char side, double price);

private:
    struct STable {
        QTableWidget* view = nullptr;
        int fields = 0;
    };
    STable& TableOf(const std::string& name, const std::vector<std::string>& captions);

    TrustSendTextFn m_send;
    QTabWidget* m_tabs;
    std::map<std::string, STable> m_tables;
};

// Appends a line to the record file when TAVRIMEL_RECORD names one.
bool Recording();
void Record(const std::string& line);

}  // namespace Tavrimel

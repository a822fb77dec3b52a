/*
 * Shows the tables pushed to it as tabs of one window and turns a filled group form into order
 * texts. Push finds the table in m_tables, or has TableOf make its tab, and matches rows by their
 * first column. OpenForm builds a dialog that works on its own until closed; its send button
 * passes one OrderText per client to the callback m_send and writes the outcome through Record.
 * Text held in std::string is Windows-1251 and is converted at the border with Qt by FromAnsi and
 * ToAnsi.
 */
#include "tavrimel/TrustWindow.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

#include "platform/text/Text.h"

namespace Tavrimel {
namespace {

// The Russian literals of this code pass through here too, so they read correctly only when the
// compiler stores them as Windows-1251 bytes.
QString FromAnsi(const std::string& text) {
    return QString::fromStdU16String(platform::text::Cp1251ToUtf16(text));
}

std::string ToAnsi(const QString& text) { return platform::text::Utf16ToCp1251(text.toStdU16String()); }

// The order transaction as the server's protocol has it: operation 2 (a new row), the transaction,
// no key, then field number and value pairs.
std::string OrderText(const std::string& security, const std::string& board, const std::string& quantity,
                      const std::string& price, char side, const std::string& client) {
    // With security SBER, quantity 10, no price, side B, board TQBR and client C1, and a bar for
    // whichever separator stands there, the text is 2|ORDER||1|SBER|2|10|5|B|8|TQBR|13|C1.
    std::string text =
        "2\x1d"
        "ORDER\x1f";
    const auto field = [&text](const char* number, const std::string& value) {
        // An empty value drops the number as well as the value, so a form without a price sends no
        // field 3 at all.
        if (!value.empty()) text += std::string("\x1e") + number + "\x1f" + value;
    };
    field("1", security);
    field("2", quantity);
    field("3", price);
    field("5", std::string(1, side));
    field("8", board);
    field("13", client);
    return text;
}

const char* FormTitle(int kind) {
    switch (kind) {
        case 1:
            return "Групповой стоп-лосс";
        case 2:
            return "Групповой тейк-профит";
        default:
            return "Групповая заявка";
    }
}

// The tab of a table: what the manager calls it, the table's name for one it does not know.
std::string TabTitle(const std::string& table) {
    if (table == "CLIENTS") return "Клиенты";
    // rfind with position 0 can match at the start alone, so this is a prefix test: ORDERS and
    // ORDERS_FEV both become "Заявки". CLIENTS above has to match in full.
    if (table.rfind("PORTFOLIO", 0) == 0) return "Портфели";
    if (table.rfind("ORDERS", 0) == 0) return "Заявки";
    if (table.rfind("DEALS", 0) == 0) return "Сделки";
    return table;
}

const char* RecordPath() {
    const char* path = std::getenv(kRecordVariable);
    // A variable that is set but empty counts as unset. The environment is read at every call, so
    // no pointer from getenv is kept.
    return path && *path ? path : nullptr;
}

}  // namespace

bool Recording() { return RecordPath() != nullptr; }

void Record(const std::string& line) {
    const char* path = RecordPath();
    if (!path) return;
    // Append mode keeps the earlier lines, and binary mode keeps the line end a single LF on
    // Windows. The file is closed after each line, so nothing waits in a buffer between calls.
    // When it cannot be opened the line is dropped without a report.
    if (FILE* file = std::fopen(path, "ab")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

// The window has no parent widget, so whoever creates it must delete it; the tabs are its child
// and go with it. A null send is accepted here and is tested when a form sends.
CTrustWindow::CTrustWindow(TrustSendTextFn send, const std::string& login)
    : QWidget(nullptr, Qt::Window), m_send(send), m_tabs(new QTabWidget(this)) {
    setObjectName("TrustManager");
    setWindowTitle(FromAnsi("Доверительное управление: " + login));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    resize(720, 360);
}

CTrustWindow::STable& CTrustWindow::TableOf(const std::string& name,
                                            const std::vector<std::string>& captions) {
    // operator[] makes an empty entry for a new name, and the null view marks it as new. The
    // columns are fixed by the captions of that first call; later captions for the same name
    // change nothing. A std::map keeps its elements in place, so the returned reference survives
    // later insertions.
    STable& table = m_tables[name];
    if (!table.view) {
        table.view = new QTableWidget(0, static_cast<int>(captions.size()), m_tabs);
        table.view->setObjectName(FromAnsi(name));
        table.view->verticalHeader()->hide();
        table.fields = static_cast<int>(captions.size());
        QStringList headers;
        for (const std::string& caption : captions) headers << FromAnsi(caption);
        table.view->setHorizontalHeaderLabels(headers);
        m_tabs->addTab(table.view, FromAnsi(TabTitle(name)));
    }
    return table;
}

void CTrustWindow::Push(const std::string& name, const std::vector<std::string>& captions,
                        const std::vector<std::vector<std::string>>& rows) {
    auto found = m_tables.find(name);
    // One field of a table that has more: the key of a deleted row.
    const bool deletion = found != m_tables.end() && captions.size() == 1 && found->second.fields > 1;
    STable& table = deletion ? found->second : TableOf(name, captions);
    for (const std::vector<std::string>& row : rows) {
        if (row.empty()) continue;
        const QString key = FromAnsi(row.front());
        // -1 means that no row has this key. The search compares the displayed text of column 0
        // and stops at the first match, so a row pushed again replaces its old values instead of
        // adding a second line.
        int at = -1;
        for (int r = 0; r < table.view->rowCount() && at < 0; ++r)
            if (table.view->item(r, 0) && table.view->item(r, 0)->text() == key) at = r;
        if (deletion) {
            // The key of a row that is not in the table is passed over.
            if (at >= 0) table.view->removeRow(at);
            continue;
        }
        if (at < 0) {
            at = table.view->rowCount();
            table.view->insertRow(at);
        }
        // Values beyond the columns are ignored, and a row shorter than the table leaves the
        // remaining cells as they were. setItem takes ownership of the new item and deletes the
        // one it replaces.
        for (int c = 0; c < static_cast<int>(row.size()) && c < table.view->columnCount(); ++c)
            table.view->setItem(at, c, new QTableWidgetItem(FromAnsi(row[static_cast<size_t>(c)])));
    }
}

void CTrustWindow::OpenForm(int kind, const std::string& first, const std::string& second, char side,
                            double price) {
    auto* form = new QDialog(this);
    // The dialog deletes itself on closing and no pointer to it is kept, so several forms can be
    // open at once.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setObjectName(QString("GroupForm%1").arg(kind));
    form->setWindowTitle(FromAnsi(FormTitle(kind)));
    auto* layout = new QFormLayout(form);
    const auto edit = [form, layout](const char* name, const char* label, const QString& text) {
        auto* field = new QLineEdit(text, form);
        field->setObjectName(name);
        layout->addRow(FromAnsi(label), field);
        return field;
    };
    // The order windows give the board and the security; the manager names the clients, by "," apart.
    QLineEdit* board = edit("board", "Режим торгов", FromAnsi(first));
    QLineEdit* security = edit("security", "Инструмент", FromAnsi(second));
    QLineEdit* clients = edit("clients", "Клиенты", QString());
    auto* direction = new QComboBox(form);
    direction->setObjectName("side");
    direction->addItem(FromAnsi("Покупка"), "B");
    direction->addItem(FromAnsi("Продажа"), "S");
    // Any letter other than S selects "Покупка".
    direction->setCurrentIndex(side == 'S' ? 1 : 0);
    layout->addRow(FromAnsi("Направление"), direction);
    // 101.5 is filled in as 101.50. A price of zero or less leaves the box empty, and unless the
    // user types one the order then goes without its price field.
    QLineEdit* priceEdit = edit("price", "Цена", price > 0 ? QString::number(price, 'f', 2) : QString());
    QLineEdit* quantity = edit("quantity", "Количество", "1");
    auto* result = new QLabel(form);
    result->setObjectName("result");
    layout->addRow(result);
    auto* buttons = new QDialogButtonBox(form);
    // Nothing is connected to the accepted signal, so sending leaves the form open with its result
    // shown.
    QPushButton* sendButton = buttons->addButton(FromAnsi("Отправить"), QDialogButtonBox::AcceptRole);
    sendButton->setObjectName("send");
    buttons->addButton(FromAnsi("Закрыть"), QDialogButtonBox::RejectRole);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::rejected, form, &QDialog::close);
    // The form is the connection's context object, so the handler cannot run after the widgets it
    // captured by pointer are gone. It reads them at the click, so the user's last edits are what
    // is sent.
    connect(sendButton, &QPushButton::clicked, form, [=, this] {
        int sent = 0, failed = 0;
        const char sideLetter = direction->currentData().toString() == "S" ? 'S' : 'B';
        // "A1,,B2" gives two orders, because the empty part between the commas is skipped.
        for (const QString& client : clients->text().split(',', Qt::SkipEmptyParts)) {
            const std::string text =
                OrderText(ToAnsi(security->text().trimmed()), ToAnsi(board->text().trimmed()),
                          ToAnsi(quantity->text().trimmed()), ToAnsi(priceEdit->text().trimmed()), sideLetter,
                          ToAnsi(client.trimmed()));
            // Success is the value 1 and nothing else; a null callback counts as a failure for
            // every client. A failed client does not stop the ones after it.
            const bool ok = m_send && m_send(text.c_str()) == 1;
            Record(std::string("send ") + (ok ? "1 " : "0 ") + ToAnsi(client.trimmed()));
            ok ? ++sent : ++failed;
        }
        result->setText(
            FromAnsi("Отправлено: " + std::to_string(sent) + ", не отправлено: " + std::to_string(failed)));
    });
    form->show();
    form->raise();
    form->activateWindow();
}

}  // namespace Tavrimel

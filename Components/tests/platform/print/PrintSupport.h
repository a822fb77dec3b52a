#pragma once
// Helpers of printing tests: answering the print dialog with a PDF file, and reading the printed
// file back with poppler's tools (the page count, a page's text in CP1251, a page as an image).

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <functional>
#include <string>

#include "common/Shell.h"
#include "platform/text/Text.h"

namespace print_test {

// A quit asked for while no loop ran (a test that closed its frame) ends every later modal loop at
// once, until the application's loop runs again: it runs for a moment.
inline void ForgetQuitRequest() {
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// Runs `act` on the next modal dialog of type T once it is up.
template <class T>
void WhenModal(std::function<void(T&)> act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(*dialog);
        }
    });
    timer->start(10);
}

// The next print dialog prints to that PDF file; `from` and `to` (from 1) ask for a page range.
inline void AnswerPrintDialog(const std::string& file, int from = 0, int to = 0) {
    WhenModal<QPrintDialog>([file, from, to](QPrintDialog& dialog) {
        // The dialog takes the file from its field when it is accepted.
        if (auto* name = dialog.findChild<QLineEdit*>("filename"))
            name->setText(QString::fromStdString(file));
        dialog.printer()->setOutputFileName(QString::fromStdString(file));
        if (from > 0) {
            // The dialog's own fields, which it reads when it is accepted.
            if (auto* range = dialog.findChild<QRadioButton*>("printRange")) range->setChecked(true);
            if (auto* first = dialog.findChild<QSpinBox*>("from")) first->setValue(from);
            if (auto* last = dialog.findChild<QSpinBox*>("to")) last->setValue(to);
        }
        dialog.accept();
    });
}

inline int PdfPageCount(const std::string& file) {
    const auto info = testing_support::Shell("pdfinfo '" + file + "' 2>/dev/null");
    const auto at = info.output.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.output.substr(at + 6));
}

// The text of a page (from 1), in CP1251 as the terminal's texts are.
inline std::string PdfPageText(const std::string& file, int page) {
    const std::string n = std::to_string(page);
    const auto text =
        testing_support::Shell("pdftotext -layout -f " + n + " -l " + n + " '" + file + "' - 2>/dev/null");
    return platform::text::Utf8ToCp1251(text.output);
}

// A page (from 1) as an image at `dpi`.
inline QImage PdfPageImage(const std::string& file, int page, int dpi) {
    const std::string n = std::to_string(page);
    const std::string out = file + ".page" + n;
    testing_support::Shell("pdftoppm -png -r " + std::to_string(dpi) + " -f " + n + " -l " + n +
                           " -singlefile '" + file + "' '" + out + "' 2>/dev/null");
    return QImage(QString::fromStdString(out + ".png"));
}

}  // namespace print_test

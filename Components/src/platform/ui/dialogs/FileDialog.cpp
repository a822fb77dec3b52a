#include "platform/ui/dialogs/FileDialog.h"

#include <algorithm>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "platform/gdi/QtBridge.h"
#include "platform/ui/core/WindowObject.h"

namespace {

constexpr std::size_t kPathLimit = 259;

QWidget* OwnerWidget(HWND owner) { return owner ? platform::ui::WidgetOf(owner) : nullptr; }

// The folder of the file chosen last in this run; empty before the first choice.
QString& LastFolder() {
    static QString folder;
    return folder;
}

// Where a dialog given no folder opens: where the user chose last, else in the documents, as the
// system's dialogs do, never in the program's working folder.
QString StartFolder() {
    if (!LastFolder().isEmpty() && QDir(LastFolder()).exists()) return LastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

// A dialog that names no caption of its own takes the system's, in the program's language.
QString Caption(const char* title, const char* fallback) {
    return platform::gdi::ToQString(title && *title ? title : fallback);
}

bool Run(QFileDialog& dialog, std::string& chosen) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    const QString file = dialog.selectedFiles().first();
    LastFolder() = dialog.fileMode() == QFileDialog::Directory ? file : QFileInfo(file).absolutePath();
    chosen = platform::gdi::FromQString(file);
    return true;
}

// Qt reads the patterns from the parentheses of the text it shows; "*.*" means every file there, as
// it does in Windows' dialogs.
QString QtFilter(const char* description, const char* pattern) {
    QString shown = platform::gdi::ToQString(description);
    const int open = shown.lastIndexOf(" (");
    if (open > 0 && shown.endsWith(')')) shown.truncate(open);
    const QString patterns =
        QString::fromLatin1(pattern) == "*.*" ? QString("*") : QString::fromLatin1(pattern);
    return shown + " (" + patterns + ")";
}

void Prepare(QFileDialog& dialog, const FileFilter& filter, const std::string& file) {
    QStringList filters;
    for (const auto& [description, pattern] : filter) filters << QtFilter(description, pattern);
    dialog.setNameFilters(filters);
    const QString start = platform::gdi::ToQString(file.substr(0, std::min(file.size(), kPathLimit)));
    // A bare name is proposed in the start folder; a path keeps its own.
    if (QFileInfo(start).isRelative() && !start.contains('/')) dialog.setDirectory(StartFolder());
    dialog.selectFile(start);
}

}  // namespace

bool BrowseForFolder(HWND owner, const char* title, std::string& folder) {
    QFileDialog dialog(OwnerWidget(owner), Caption(title, "Обзор папок"), StartFolder());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return Run(dialog, folder);
}

bool ChooseOpenFile(HWND owner, const FileFilter& filter, std::string& file, const char* title) {
    QFileDialog dialog(OwnerWidget(owner), Caption(title, "Открыть"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    Prepare(dialog, filter, file);
    return Run(dialog, file);
}

bool ChooseSaveFile(HWND owner, const FileFilter& filter, std::string& file, const char* extension,
                    const char* title) {
    QFileDialog dialog(OwnerWidget(owner), Caption(title, "Сохранить как"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (extension) dialog.setDefaultSuffix(QString::fromLatin1(extension));
    Prepare(dialog, filter, file);
    return Run(dialog, file);
}

#include "platform/ui/dialogs/FileDialog.h"

#include <algorithm>

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include "platform/gdi/QtBridge.h"
#include "platform/ui/core/WindowObject.h"

namespace {

constexpr std::size_t kPathLimit = 259;

QWidget* OwnerWidget(HWND owner) { return owner ? platform::ui::WidgetOf(owner) : nullptr; }

bool Run(QFileDialog& dialog, std::string& chosen) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    chosen = platform::gdi::FromQString(dialog.selectedFiles().first());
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
    dialog.selectFile(platform::gdi::ToQString(file.substr(0, std::min(file.size(), kPathLimit))));
}

}  // namespace

bool BrowseForFolder(HWND owner, const char* title, std::string& folder) {
    QFileDialog dialog(OwnerWidget(owner), platform::gdi::ToQString(title ? title : ""));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return Run(dialog, folder);
}

bool ChooseOpenFile(HWND owner, const FileFilter& filter, std::string& file, const char* title) {
    QFileDialog dialog(OwnerWidget(owner), platform::gdi::ToQString(title ? title : ""));
    dialog.setFileMode(QFileDialog::ExistingFile);
    Prepare(dialog, filter, file);
    return Run(dialog, file);
}

bool ChooseSaveFile(HWND owner, const FileFilter& filter, std::string& file, const char* extension,
                    const char* title) {
    QFileDialog dialog(OwnerWidget(owner), platform::gdi::ToQString(title ? title : ""));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (extension) dialog.setDefaultSuffix(QString::fromLatin1(extension));
    Prepare(dialog, filter, file);
    return Run(dialog, file);
}

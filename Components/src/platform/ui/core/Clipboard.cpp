/*
 * Gathers the blocks set between OpenClipboard and CloseClipboard and hands them to Qt's clipboard
 * as one QMimeData on closing, so other programs see nothing before that. Reading goes straight to
 * Qt's clipboard: it needs no open, and does not see blocks still waiting. Formats other than
 * CF_TEXT travel under a MIME type built from their name, so a number without a known name is
 * neither written nor read. One mutex guards the shared state and is released before Qt is called.
 */
#include "platform/ui/Clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <map>
#include <mutex>
#include <vector>

#include "platform/gdi/QtBridge.h"
#include "platform/text/Text.h"

namespace {

struct SClipboardState {
    std::mutex lock;
    std::map<std::string, UINT> registered;
    bool open = false;
    std::vector<std::pair<UINT, std::string>> blocks;
};

SClipboardState& State() {
    static SClipboardState state;
    return state;
}

// The caller holds the lock, as this walks the registered names; the mutex is not recursive, so it
// is not taken here. Empty for an unknown format.
std::string NameOf(UINT format) {
    if (format == CF_LOCALE) return "Locale";
    if (format == CF_OEMTEXT) return "OEMText";
    for (const auto& [name, id] : State().registered)
        if (id == format) return name;
    return {};
}

QString MimeOf(const std::string& name) {
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"")
        .arg(QString::fromLatin1(name.c_str()));
}

}  // namespace

UINT RegisterClipboardFormatA(const char* name) {
    if (!name || !*name) return 0;
    SClipboardState& state = State();
    std::lock_guard guard(state.lock);
    // The size is read before the insertion, so the first name gets 0xC000 and the second 0xC001.
    // A name already there keeps its number, as emplace leaves the entry alone; entries must not
    // be removed, or numbers would repeat.
    const auto [it, added] =
        state.registered.emplace(name, 0xC000 + static_cast<UINT>(state.registered.size()));
    return it->second;
}

BOOL OpenClipboard(HWND) {
    SClipboardState& state = State();
    std::lock_guard guard(state.lock);
    if (state.open) return FALSE;
    state.open = true;
    state.blocks.clear();
    return TRUE;
}

BOOL EmptyClipboard() {
    SClipboardState& state = State();
    std::lock_guard guard(state.lock);
    if (!state.open) return FALSE;
    state.blocks.clear();
    return TRUE;
}

BOOL SetClipboardBlock(UINT format, const void* data, std::size_t size) {
    SClipboardState& state = State();
    std::lock_guard guard(state.lock);
    if (!state.open || format == 0 || (!data && size)) return FALSE;
    state.blocks.emplace_back(format, std::string(static_cast<const char*>(data), size));
    return TRUE;
}

BOOL CloseClipboard() {
    SClipboardState& state = State();
    std::vector<std::pair<UINT, std::string>> blocks;
    {
        std::lock_guard guard(state.lock);
        if (!state.open) return FALSE;
        state.open = false;
        // The blocks are moved out so that Qt runs without the lock: a handler of its clipboard
        // signals may call back into these functions.
        blocks.swap(state.blocks);
    }
    // Closing with no blocks set leaves the system clipboard as it was.
    if (blocks.empty()) return TRUE;
    auto* mime = new QMimeData();
    for (const auto& [format, block] : blocks) {
        if (format == CF_TEXT) {
            // The block carries its terminating zero; the system text does not.
            const std::string text(block.c_str());
            mime->setText(platform::gdi::ToQString(text));
            mime->setData(MimeOf("Text"), QByteArray(block.data(), static_cast<int>(block.size())));
            continue;
        }
        // OEM text serves as the plain text only until a CF_TEXT block comes, whose setText
        // replaces it; its raw bytes are stored below either way.
        if (format == CF_OEMTEXT && !mime->hasText())
            mime->setText(platform::gdi::ToQString(platform::text::Cp866ToCp1251(std::string(block.c_str()))));
        std::string name;
        {
            std::lock_guard guard(state.lock);
            name = NameOf(format);
        }
        if (!name.empty())
            mime->setData(MimeOf(name), QByteArray(block.data(), static_cast<int>(block.size())));
    }
    // The clipboard takes ownership of the mime object.
    QApplication::clipboard()->setMimeData(mime);
    return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    std::string block;
    return GetClipboardBlock(format, block) ? TRUE : FALSE;
}

bool GetClipboardBlock(UINT format, std::string& block) {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime) return false;
    if (format == CF_TEXT) {
        if (!mime->hasText()) return false;
        // The minus sign and the narrow and figure spaces of typeset figures, which the code page
        // lacks, as it writes them: "−3" pasted is -3, not "?3".
        QString text = mime->text();
        text.replace(QChar(0x2212), QLatin1Char('-'));
        text.replace(QChar(0x202F), QChar(0x00A0));
        text.replace(QChar(0x2007), QChar(0x00A0));
        block = platform::gdi::FromQString(text);
        // Callers get the terminating zero counted in the block: "abc" comes back as 4 bytes.
        block.push_back('\0');
        return true;
    }
    std::string name;
    {
        SClipboardState& state = State();
        std::lock_guard guard(state.lock);
        name = NameOf(format);
    }
    if (name.empty() || !mime->hasFormat(MimeOf(name))) return false;
    const QByteArray data = mime->data(MimeOf(name));
    block.assign(data.constData(), static_cast<size_t>(data.size()));
    return true;
}

// The rich edit class over a QTextEdit: its document's positions are the control's character
// positions (a paragraph break and a picture are one character each), twips become pixels at 96 dots
// an inch.
#include "platform/ui/controls/RichEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextImageFormat>
#include <QUrl>
#include <algorithm>
#include <string>

#include "platform/gdi/QtBridge.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

using gdi::FromQString;
using gdi::ToQString;

// An inch is 1440 twips, and 1440 / 96 = 15, so an indent of 720 twips is 48 pixels. Being a
// double, it keeps fractions of a pixel when whole twips are divided by it.
constexpr double kTwipsPerPixel = 15.0;

struct RichEditState : ClassState {
    int pictures = 0;  // names the document's images apart
};

QWidget* CreateRichEdit(WindowObject& w, const CreateParams& p) {
    auto* edit = new QTextEdit(p.parentWidget);
    edit->setAcceptRichText(false);
    edit->setReadOnly(p.style & ES_READONLY);
    edit->setVerticalScrollBarPolicy((p.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    edit->setTabChangesFocus(true);
    edit->document()->setDocumentMargin(1);
    // A QTextEdit draws its text in the viewport inside its frame and scroll bars, so that inner
    // widget serves as the client area.
    w.client = edit->viewport();
    // The handler keeps the handle instead of a reference to the window and looks it up at each
    // change, so a signal that comes when the window can no longer be found does nothing.
    const HWND h = w.handle;
    QObject::connect(edit, &QTextEdit::textChanged, [h] {
        if (WindowObject* o = FindWindow(h)) NotifyParent(*o, EN_CHANGE);
    });
    return edit;
}

// Qt counts the final paragraph's own end as a character, so an empty document has a count of 1
// and a length of 0.
int Length(const QTextEdit& edit) { return edit.document()->characterCount() - 1; }

// A start of -1 and any end puts the caret at the end; an end of -1 is the end of the text.
void Select(QTextEdit& edit, LONG start, LONG end) {
    // Positions past the end are pulled back, as QTextCursor refuses them. The anchor goes to
    // start and the caret to end: with 10 characters, 2 and -1 select 2 to 10, and an end below
    // start selects backwards.
    const int length = Length(edit);
    QTextCursor cursor(edit.document());
    if (start < 0) {
        cursor.movePosition(QTextCursor::End);
    } else {
        cursor.setPosition(std::min<int>(start, length));
        cursor.setPosition(end < 0 ? length : std::clamp<int>(end, 0, length), QTextCursor::KeepAnchor);
    }
    // The cursor above is a separate object; the edit shows the new selection only once it is
    // handed back.
    edit.setTextCursor(cursor);
}

// The document's text with CR LF between paragraphs and a blank for each picture.
std::string Text(const QTextEdit& edit) {
    QString text = edit.document()->toPlainText();
    // Qt marks a picture with U+FFFC. It is replaced while the text is still a QString, so that
    // one picture becomes exactly one byte.
    text.replace(QChar::ObjectReplacementCharacter, QLatin1Char(' '));
    std::string out;
    for (char c : FromQString(text)) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Inserted text drops CR before LF: each LF starts a paragraph.
void ReplaceSelection(QTextEdit& edit, const char* text) {
    std::string plain;
    // Looking at c[1] stays within the string, since at the last character it is the terminating
    // zero. "a\r\nb" becomes "a\nb", and a CR without LF after it is kept.
    for (const char* c = text; *c; ++c)
        if (!(*c == '\r' && c[1] == '\n')) plain += *c;
    edit.textCursor().insertText(ToQString(plain));
}

// Only the attributes named in dwMask enter the change, and merging leaves the selected text's
// other attributes as they are. Heights are twentieths of a point, so a yHeight of 240 is 12
// points.
LRESULT SetCharFormat(QTextEdit& edit, const CHARFORMAT* format) {
    if (!format) return 0;
    QTextCharFormat change;
    if (format->dwMask & CFM_BOLD)
        change.setFontWeight((format->dwEffects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
    if (format->dwMask & CFM_ITALIC) change.setFontItalic(format->dwEffects & CFE_ITALIC);
    if (format->dwMask & CFM_SIZE) change.setFontPointSize(format->yHeight / 20.0);
    if (format->dwMask & CFM_COLOR) {
        if (format->dwEffects & CFE_AUTOCOLOR)
            change.clearForeground();
        else
            change.setForeground(gdi::ToQColor(format->crTextColor));
    }
    QTextCursor cursor = edit.textCursor();
    cursor.mergeCharFormat(change);
    return 1;
}

// The format of the selection's first character (of the one before the caret when nothing is chosen).
LRESULT GetCharFormat(QTextEdit& edit, CHARFORMAT* format) {
    if (!format) return 0;
    // A QTextCursor reports the format of the character before it. For a selection the probe
    // therefore steps one character past the start; without one it stays at the caret.
    QTextCursor cursor = edit.textCursor();
    QTextCursor first(edit.document());
    first.setPosition(cursor.selectionStart());
    if (cursor.hasSelection()) first.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    const QTextCharFormat shown = first.charFormat();
    format->dwMask = CFM_BOLD | CFM_ITALIC | CFM_SIZE | CFM_COLOR;
    format->dwEffects = 0;
    if (shown.fontWeight() >= QFont::Bold) format->dwEffects |= CFE_BOLD;
    if (shown.fontItalic()) format->dwEffects |= CFE_ITALIC;
    // Text without a size of its own reports 0, and the edit's font then supplies it. Adding 0.5
    // rounds to the nearest twip: 10.5 points give 210.
    const double points = shown.fontPointSize() > 0 ? shown.fontPointSize() : edit.font().pointSizeF();
    format->yHeight = static_cast<LONG>(points * 20 + 0.5);
    // Text without a colour of its own is reported as automatic, and the caller's crTextColor is
    // left untouched.
    if (shown.hasProperty(QTextFormat::ForegroundBrush))
        format->crTextColor = gdi::FromQColor(shown.foreground().color());
    else
        format->dwEffects |= CFE_AUTOCOLOR;
    return format->dwMask;
}

// Tested bit by bit because Qt's value may also carry vertical flags. Anything neither right nor
// centred, justified text included, counts as left.
WORD AlignmentOf(Qt::Alignment alignment) {
    if (alignment & Qt::AlignRight) return PFA_RIGHT;
    if (alignment & Qt::AlignHCenter) return PFA_CENTER;
    return PFA_LEFT;
}

// With several paragraphs selected, the answer describes the one holding the caret. Margins go
// back to twips, rounded: 48 pixels give 720. The caller's dwMask is not consulted but overwritten
// with the fields filled in.
LRESULT GetParaFormat(QTextEdit& edit, PARAFORMAT2* format) {
    if (!format) return 0;
    const QTextBlockFormat block = edit.textCursor().blockFormat();
    format->dwMask = PFM_STARTINDENT | PFM_ALIGNMENT | PFM_SPACEBEFORE | PFM_SPACEAFTER;
    format->dxStartIndent = static_cast<LONG>(block.leftMargin() * kTwipsPerPixel + 0.5);
    format->wAlignment = AlignmentOf(block.alignment());
    format->dySpaceBefore = static_cast<LONG>(block.topMargin() * kTwipsPerPixel + 0.5);
    format->dySpaceAfter = static_cast<LONG>(block.bottomMargin() * kTwipsPerPixel + 0.5);
    return format->dwMask;
}

// Each paragraph the selection touches.
LRESULT SetParaFormat(QTextEdit& edit, const PARAFORMAT2* format) {
    if (!format) return FALSE;
    const QTextCursor selection = edit.textCursor();
    QTextBlock block = edit.document()->findBlock(selection.selectionStart());
    const QTextBlock last = edit.document()->findBlock(selection.selectionEnd());
    // The last block is formatted before the loop stops, so a selection inside one paragraph
    // changes that one. A selection that ends right at the start of a paragraph includes it too.
    for (; block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        // setBlockFormat replaces the whole format, so the change starts from the block's present
        // one to keep whatever the mask does not name.
        QTextBlockFormat changed = block.blockFormat();
        // The relative indent wins when both bits are set. From 48 pixels, -360 twips lead to 24,
        // while -1440 would lead to -48 and is held at 0.
        if (format->dwMask & PFM_OFFSETINDENT)
            changed.setLeftMargin(
                std::max(0.0, changed.leftMargin() + format->dxStartIndent / kTwipsPerPixel));
        else if (format->dwMask & PFM_STARTINDENT)
            changed.setLeftMargin(std::max(0.0, format->dxStartIndent / kTwipsPerPixel));
        if (format->dwMask & PFM_SPACEBEFORE) changed.setTopMargin(format->dySpaceBefore / kTwipsPerPixel);
        if (format->dwMask & PFM_SPACEAFTER) changed.setBottomMargin(format->dySpaceAfter / kTwipsPerPixel);
        if (format->dwMask & PFM_ALIGNMENT)
            changed.setAlignment(format->wAlignment == PFA_RIGHT    ? Qt::AlignRight
                                 : format->wAlignment == PFA_CENTER ? Qt::AlignHCenter
                                                                    : Qt::AlignLeft);
        cursor.setBlockFormat(changed);
        if (block == last) break;
    }
    return TRUE;
}

// The lines as laid out at the edit's width.
LRESULT LineCount(QTextEdit& edit) {
    QTextDocument* document = edit.document();
    // Wrapping depends on the text width, so it must match the viewport before lines are counted;
    // it is set only when it differs, to spare a new layout. Qt lays out long documents piecemeal,
    // and asking for the document size makes it finish, without which later blocks could still
    // lack their lines.
    if (document->textWidth() != edit.viewport()->width()) document->setTextWidth(edit.viewport()->width());
    (void)document->documentLayout()->documentSize();
    // A block counts for at least one line, even when empty. Three paragraphs of which one wraps
    // onto a second line make 4.
    int lines = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        lines += block.layout() ? std::max(1, block.layout()->lineCount()) : 1;
    return std::max(1, lines);
}

LRESULT EditRect(QTextEdit& edit, RECT* rect) {
    if (!rect) return 0;
    // The viewport's place within the edit, not within itself, so the left and top include the
    // frame. QRect's right and bottom are the last pixels inside while RECT's lie just past them,
    // hence the added 1: a left of 1 and a width of 200 give a right of 201.
    const QRect area = edit.viewport()->geometry();
    *rect = RECT{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    return 0;
}

LRESULT SetBackground(QTextEdit& edit, WPARAM useSystem, LPARAM colour) {
    QPalette palette = edit.palette();
    const QColor base =
        useSystem ? QPalette().color(QPalette::Base) : gdi::ToQColor(static_cast<COLORREF>(colour));
    // All three groups get the colour; otherwise the background would change when the window loses
    // activation or the edit is disabled.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, base);
    edit.setPalette(palette);
    return 0;
}

LRESULT RichEditProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    QTextEdit* edit = WidgetAs<QTextEdit>(w);
    if (!edit) return DefaultWindowProc(w, message, wParam, lParam);
    switch (message) {
        // The control shows its own menu and passes none on.
        case WM_CONTEXTMENU:
            ShowQtContextMenu(w, lParam);
            return 0;
        case WM_SETTEXT:
            // The default procedure sees the text too, but its result is dropped. setPlainText
            // then raises textChanged, so the parent gets EN_CHANGE for text set by the program as
            // well.
            DefaultWindowProc(w, message, wParam, lParam);
            edit->setPlainText(ToQString(TextArg(lParam)));
            return TRUE;
        case WM_GETTEXT:
            return CopyText(Text(*edit), wParam, lParam);
        // Counts bytes as WM_GETTEXT delivers them, with CR LF for a paragraph break: "a" and "b"
        // in two paragraphs give 4. EM_GETTEXTLENGTHEX below counts document positions and gives
        // 3, the measure the selection messages use.
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(Text(*edit).size());
        case EM_GETTEXTLENGTHEX:
            return Length(*edit);
        case EM_SETSEL:
            // The detour through a signed type lets a start of -1, which arrives as a huge
            // unsigned value, reach Select as negative.
            Select(*edit, static_cast<LONG>(static_cast<std::intptr_t>(wParam)), static_cast<LONG>(lParam));
            return 0;
        case EM_EXSETSEL:
            if (const auto* range = reinterpret_cast<const CHARRANGE*>(lParam))
                Select(*edit, range->cpMin, range->cpMax);
            // The end actually reached after clamping, which can be less than cpMax. A null range
            // changes nothing and still gets the present end.
            return edit->textCursor().selectionEnd();
        // The smaller position comes first whichever way the selection was made, so its direction
        // cannot be read from the answer.
        case EM_EXGETSEL:
            if (auto* range = reinterpret_cast<CHARRANGE*>(lParam))
                *range = CHARRANGE{edit->textCursor().selectionStart(), edit->textCursor().selectionEnd()};
            return 0;
        case EM_REPLACESEL:
            ReplaceSelection(*edit, TextArg(lParam));
            return 0;
        case EM_SETCHARFORMAT:
            return SetCharFormat(*edit, reinterpret_cast<const CHARFORMAT*>(lParam));
        case EM_GETCHARFORMAT:
            return GetCharFormat(*edit, reinterpret_cast<CHARFORMAT*>(lParam));
        case EM_SETPARAFORMAT:
            return SetParaFormat(*edit, reinterpret_cast<const PARAFORMAT2*>(lParam));
        case EM_GETPARAFORMAT:
            return GetParaFormat(*edit, reinterpret_cast<PARAFORMAT2*>(lParam));
        case EM_GETLINECOUNT:
            return LineCount(*edit);
        case EM_GETRECT:
            return EditRect(*edit, reinterpret_cast<RECT*>(lParam));
        case EM_SETBKGNDCOLOR:
            return SetBackground(*edit, wParam, lParam);
        case EM_SETREADONLY:
            edit->setReadOnly(wParam != 0);
            return TRUE;
        case EM_SCROLLCARET:
            edit->ensureCursorVisible();
            return TRUE;
        default:
            return DefaultWindowProc(w, message, wParam, lParam);
    }
}

}  // namespace

bool RichEditInsertBitmap(HWND richEdit, HBITMAP bitmap) {
    WindowObject* w = FindWindow(richEdit);
    QTextEdit* edit = w ? WidgetAs<QTextEdit>(*w) : nullptr;
    const QImage* image = bitmap ? gdi::BitmapImage(bitmap) : nullptr;
    if (!edit || !image || image->isNull()) return false;
    // The document finds its pictures by name, so each insertion needs a fresh one: reusing a name
    // would make an earlier picture show the later image. The counter belongs to the window, and
    // its first picture is "picture:1".
    const QUrl name(QStringLiteral("picture:%1").arg(++StateOf<RichEditState>(*w).pictures));
    // The deep copy detaches the document's picture from the bitmap, which the caller may then
    // draw on or delete.
    edit->document()->addResource(QTextDocument::ImageResource, name, image->copy());
    QTextImageFormat format;
    // This must be the very name the resource was stored under, or the layout cannot find the
    // image.
    format.setName(name.toString());
    format.setWidth(image->width());
    format.setHeight(image->height());
    // Inserting through the edit's cursor replaces the selection, if there is one, and places the
    // picture as one character.
    edit->textCursor().insertImage(format);
    return true;
}

void RegisterRichEditClass() { RegisterControlClass({RICHEDIT_CLASS, CreateRichEdit, RichEditProc}); }

}  // namespace platform::ui

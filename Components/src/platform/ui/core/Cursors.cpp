// Cursors: the system shapes map to Qt's; the program's own come from XPM resources.
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/Cursor.h"

namespace platform::ui {
namespace {

// What an HCURSOR points to. Loaded() owns the objects and nothing erases them, so a handle stays
// valid and the same id gives the same handle.
struct CursorObject {
    QCursor cursor;
    POINT hotSpot{0, 0};
    SIZE size{32, 32};
    // Set for the plain arrow, which SetCursor shows by dropping Qt's override instead of adding
    // one.
    bool arrow = false;
};

CursorObject* ToObject(HCURSOR h) { return reinterpret_cast<CursorObject*>(h); }
HCURSOR ToHandle(CursorObject* o) { return reinterpret_cast<HCURSOR>(o); }

// An unlisted id also returns the arrow shape, so the caller must look at known to tell the two
// apart.
Qt::CursorShape SystemShape(std::uintptr_t id, bool& known) {
    known = true;
    switch (id) {
        case 32512:
            return Qt::ArrowCursor;
        case 32513:
            return Qt::IBeamCursor;
        case 32514:
            return Qt::WaitCursor;
        case 32515:
            return Qt::CrossCursor;
        case 32642:
            return Qt::SizeFDiagCursor;
        case 32643:
            return Qt::SizeBDiagCursor;
        case 32644:
            return Qt::SizeHorCursor;
        case 32645:
            return Qt::SizeVerCursor;
        case 32646:
            return Qt::SizeAllCursor;
        case 32649:
            return Qt::PointingHandCursor;
        default:
            known = false;
            return Qt::ArrowCursor;
    }
}

// The hot spot an XPM's values line may carry after its four numbers.
POINT XpmHotSpot(const char* data, size_t size) {
    // The copy gives sscanf a terminating zero, which the resource's bytes need not have. The
    // values line is the first quoted string after the first brace: "32 32 3 1 5 7" gives {5, 7},
    // while "32 32 3 1" yields only four numbers and so {0, 0}.
    const std::string text(data, size);
    const size_t quote = text.find("\"", text.find("{"));
    int values[6] = {};
    if (quote != std::string::npos &&
        std::sscanf(text.c_str() + quote + 1, "%d %d %d %d %d %d", &values[0], &values[1], &values[2],
                    &values[3], &values[4], &values[5]) == 6)
        return {values[4], values[5]};
    return {0, 0};
}

// Held by pointer, so that an object's address, which is its handle, does not depend on where the
// map keeps it.
std::map<std::uintptr_t, std::unique_ptr<CursorObject>>& Loaded() {
    static std::map<std::uintptr_t, std::unique_ptr<CursorObject>> cursors;
    return cursors;
}

HCURSOR g_current = nullptr;

}  // namespace

bool CursorInfo(HCURSOR cursor, POINT* hotSpot, SIZE* size) {
    CursorObject* o = ToObject(cursor);
    if (!o) return false;
    if (hotSpot) *hotSpot = o->hotSpot;
    if (size) *size = o->size;
    return true;
}

}  // namespace platform::ui

using namespace platform::ui;

HCURSOR LoadCursor(HINSTANCE, const char* name) {
    // Only numeric ids are accepted; a cursor named by a string gives null.
    if (!IS_INTRESOURCE(name)) return nullptr;
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    auto& loaded = Loaded();
    auto found = loaded.find(id);
    if (found != loaded.end()) return ToHandle(found->second.get());
    auto cursor = std::make_unique<CursorObject>();
    bool system = false;
    // System ids come first, so a program's own resource under one of those numbers is not looked
    // up.
    const Qt::CursorShape shape = SystemShape(id, system);
    if (system) {
        cursor->cursor = QCursor(shape);
        cursor->arrow = shape == Qt::ArrowCursor;
    } else {
        HRSRC resource = FindResource(nullptr, name, RT_CURSOR);
        if (!resource) return nullptr;
        const auto* data = static_cast<const char*>(LockResource(LoadResource(nullptr, resource)));
        const DWORD bytes = SizeofResource(nullptr, resource);
        const QImage image = QImage::fromData(reinterpret_cast<const uchar*>(data), static_cast<int>(bytes));
        // A failed load returns before the map is touched, so the next call for that id tries
        // again.
        if (image.isNull()) return nullptr;
        cursor->hotSpot = XpmHotSpot(data, bytes);
        cursor->size = {image.width(), image.height()};
        cursor->cursor = QCursor(QPixmap::fromImage(image), cursor->hotSpot.x, cursor->hotSpot.y);
    }
    // Taken before the move, which leaves cursor null.
    HCURSOR handle = ToHandle(cursor.get());
    loaded.emplace(id, std::move(cursor));
    return handle;
}

HCURSOR SetCursor(HCURSOR cursor) {
    const HCURSOR previous = GetCursor();
    // Null stands for the arrow here, not for a hidden cursor.
    g_current = cursor ? cursor : LoadCursor(nullptr, IDC_ARROW);
    // Without a GUI application the choice is only remembered, as Qt has no override to change.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return previous;
    CursorObject* o = ToObject(g_current);
    // Qt keeps overrides as a stack. The arrow empties all of it, so that each widget's own cursor
    // shows again; another shape replaces the top entry if there is one, so repeated calls do not
    // pile up.
    if (!o || o->arrow) {
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    } else if (QGuiApplication::overrideCursor()) {
        QGuiApplication::changeOverrideCursor(o->cursor);
    } else {
        QGuiApplication::setOverrideCursor(o->cursor);
    }
    return previous;
}

HCURSOR GetCursor() {
    if (!g_current) g_current = LoadCursor(nullptr, IDC_ARROW);
    return g_current;
}

// Pictures over QPicture: the recording DC keeps its painter and picture, and reports the caps of the
// device it was made for, so that a page laid out for a printer records alike.
#include "platform/gdi/Metafile.h"

#include <QPicture>
#include <memory>

#include "platform/gdi/Draw.h"
#include "platform/gdi/QtBridge.h"

namespace {

using platform::gdi::DeviceCaps;

// Owned by the recording DC. `picture` is declared before `painter`, so it outlives the painter
// that writes into it.
struct Recording : platform::gdi::DeviceOwner {
    QPicture picture;
    QPainter painter;
    RECTL frame{};
    ~Recording() override {
        // After CloseEnhMetaFile the painter has already ended; this serves a DC dropped without
        // closing.
        if (painter.isActive()) painter.end();
    }
};

struct Picture {
    QPicture picture;
    ENHMETAHEADER header{};
};

// A reference without caps of its own gets its pixel size from GetDeviceCaps, used for both the
// printable and the physical size; the other fields keep their defaults.
DeviceCaps ReferenceCaps(HDC reference) {
    if (const DeviceCaps* caps = platform::gdi::CapsOf(reference)) return *caps;
    DeviceCaps screen;
    screen.horzRes = screen.physicalWidth = GetDeviceCaps(reference, HORZRES);
    screen.vertRes = screen.physicalHeight = GetDeviceCaps(reference, VERTRES);
    return screen;
}

}  // namespace

HDC CreateEnhMetaFile(HDC reference, const char* file, const RECT* frame, const char*) {
    // Pictures are kept in memory only, so a file name is refused.
    if (file) return nullptr;
    const DeviceCaps caps = ReferenceCaps(reference);
    auto recording = std::make_unique<Recording>();
    if (frame) recording->frame = {frame->left, frame->top, frame->right, frame->bottom};
    if (!recording->painter.begin(&recording->picture)) return nullptr;
    // Taken before the move below, as the order in which arguments are evaluated is not fixed. The
    // object itself stays where it is.
    QPainter& painter = recording->painter;
    return platform::gdi::CreateDeviceDC(painter, caps, std::move(recording));
}

HENHMETAFILE CloseEnhMetaFile(HDC dc) {
    // A DC of another kind fails the cast and is left as it was.
    auto* recording = dynamic_cast<Recording*>(platform::gdi::OwnerOf(dc));
    const DeviceCaps* caps = platform::gdi::CapsOf(dc);
    if (!recording || !caps) return nullptr;
    // Ending the painter completes the picture's data, so it must come before the copy.
    recording->painter.end();
    auto picture = std::make_unique<Picture>();
    picture->picture = recording->picture;
    ENHMETAHEADER& header = picture->header;
    header.iType = 1;  // EMR_HEADER
    header.nSize = sizeof header;
    header.rclFrame = recording->frame;
    header.szlDevice = {caps->horzRes, caps->vertRes};
    // Pixels to millimetres, rounded: 2480 pixels at 300 dpi are 2480 * 254 / 3000, which gives
    // 210.
    header.szlMillimeters = {caps->dpiX > 0 ? MulDiv(caps->horzRes, 254, caps->dpiX * 10) : 0,
                             caps->dpiY > 0 ? MulDiv(caps->vertRes, 254, caps->dpiY * 10) : 0};
    const QRect bounds = picture->picture.boundingRect();
    header.rclBounds = {bounds.left(), bounds.top(), bounds.right(), bounds.bottom()};
    // Last, because `caps` and `recording` are reached through the DC. The caller must not use it
    // after a success.
    DeleteDC(dc);
    return reinterpret_cast<HENHMETAFILE>(picture.release());
}

BOOL DeleteEnhMetaFile(HENHMETAFILE picture) {
    if (!picture) return FALSE;
    delete reinterpret_cast<Picture*>(picture);
    return TRUE;
}

// Returns the size needed even when nothing is copied, so a null header can be used to ask for it.
UINT GetEnhMetaFileHeader(HENHMETAFILE picture, UINT size, ENHMETAHEADER* header) {
    if (!picture) return 0;
    if (header && size >= sizeof *header) *header = reinterpret_cast<Picture*>(picture)->header;
    return sizeof(ENHMETAHEADER);
}

BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE handle, const RECT* rect) {
    QPainter* painter = platform::gdi::PainterOf(dc);
    if (!painter || !handle || !rect) return FALSE;
    const Picture& picture = *reinterpret_cast<Picture*>(handle);
    const SIZEL device = picture.header.szlDevice;
    if (device.cx <= 0 || device.cy <= 0) return FALSE;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    // Set before the transform, while coordinates are still those of the DC.
    painter->setClipRect(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top),
                         Qt::IntersectClip);
    painter->translate(rect->left, rect->top);
    // Scaling comes after translating so that the offset is not scaled too. A device width of 2480
    // played into 620 gives 0.25, and x = 1240 lands 310 right of rect->left.
    painter->scale(static_cast<double>(rect->right - rect->left) / device.cx,
                   static_cast<double>(rect->bottom - rect->top) / device.cy);
    painter->drawPicture(0, 0, picture.picture);
    painter->restore();
    return TRUE;
}

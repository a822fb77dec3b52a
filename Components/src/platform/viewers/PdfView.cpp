// The PDF view over QtPdf: the document is read and drawn in this process, page under page, as wide
// as the view.
#include "platform/viewers/PdfView.h"

#include <QPdfDocument>
#include <QPdfView>

#include "platform/gdi/QtBridge.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::viewers {
namespace {

using ui::WindowObject;

QPdfView* PdfViewOf(HWND view) {
    WindowObject* w = ui::FindWindow(view);
    if (!w || !w->cls || w->cls->name != kPdfViewClass) return nullptr;
    return qobject_cast<QPdfView*>(w->widget.data());
}

QWidget* CreatePdfView(WindowObject&, const ui::CreateParams& p) {
    auto* view = new QPdfView(p.parentWidget);
    view->setDocument(new QPdfDocument(view));
    view->setPageMode(QPdfView::PageMode::MultiPage);
    view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    return view;
}

LRESULT PdfViewProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    return ui::DefaultWindowProc(w, message, wParam, lParam);
}

}  // namespace

void RegisterPdfViewClass() { ui::RegisterControlClass({kPdfViewClass, &CreatePdfView, &PdfViewProc}); }

bool LoadPdf(HWND view, const std::string& path) {
    QPdfView* pdf = PdfViewOf(view);
    if (!pdf) return false;
    QPdfDocument* document = pdf->document();
    if (document->load(gdi::ToQString(path)) == QPdfDocument::Error::None && document->pageCount() > 0)
        return true;
    document->close();
    return false;
}

int GetPdfPageCount(HWND view) {
    QPdfView* pdf = PdfViewOf(view);
    return pdf && pdf->document()->status() == QPdfDocument::Status::Ready ? pdf->document()->pageCount() : 0;
}

}  // namespace platform::viewers

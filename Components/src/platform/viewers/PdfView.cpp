// The PDF view over QtPdf: the document is read and drawn in this process, page under page, as wide
// as the view.
#include "platform/viewers/PdfView.h"

#include <QBuffer>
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

// The view owns its document and lets it go before itself: a document closed as a child of the view,
// after the view's own parts have gone, tells the half-destroyed view of its change.
class OwningPdfView : public QPdfView {
public:
    explicit OwningPdfView(QWidget* parent) : QPdfView(parent) { setDocument(new QPdfDocument(this)); }
    ~OwningPdfView() override {
        QPdfDocument* owned = document();
        setDocument(nullptr);
        delete owned;
    }
};

QWidget* CreatePdfView(WindowObject&, const ui::CreateParams& p) {
    auto* view = new OwningPdfView(p.parentWidget);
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

bool LoadPdf(HWND view, const std::vector<BYTE>& bytes) {
    QPdfView* pdf = PdfViewOf(view);
    if (!pdf) return false;
    QPdfDocument* document = pdf->document();
    document->close();
    // The document reads its pages from the buffer while it shows them: the buffer is its child, and
    // an earlier one goes with the document it served.
    for (QBuffer* earlier : document->findChildren<QBuffer*>(Qt::FindDirectChildrenOnly)) delete earlier;
    auto* buffer = new QBuffer(document);
    buffer->setData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    buffer->open(QIODevice::ReadOnly);
    document->load(buffer);
    if (document->status() == QPdfDocument::Status::Ready && document->pageCount() > 0) return true;
    document->close();
    delete buffer;
    return false;
}

int GetPdfPageCount(HWND view) {
    QPdfView* pdf = PdfViewOf(view);
    return pdf && pdf->document()->status() == QPdfDocument::Status::Ready ? pdf->document()->pageCount() : 0;
}

}  // namespace platform::viewers

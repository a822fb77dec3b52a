// The header a table view shows: its own control paints the list's header in the look's colours.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "ViewTestServer.h"
#include "platform/ui/controls/Host.h"
#include "terminal/tableview/ui/TableView.h"

namespace {

using testing_support::ClientOf;
using testing_support::Host;

constexpr COLORREF kHeaderBack = RGB(40, 150, 60);
constexpr COLORREF kHeaderText = RGB(230, 20, 20);

class HeaderLookServer : public tableview_test::CQuotesTestServer {
public:
    void ReleaseTable(const std::string&) override {}
    void LogError(const std::string&, const std::string&) override {}
};

struct HeaderPixels {
    int back = 0;  // within the faces' shading of a colour
    int text = 0;
    int total = 0;
};

// A face runs from the colour lightened by 16 to it darkened by 16.
bool Shades(const QColor& c, COLORREF colour) {
    // Each channel may differ by 17, one step more than the shading of 16, which leaves room for
    // rounding. For kHeaderBack a red of 23 to 57 passes.
    return std::abs(c.red() - GetRValue(colour)) <= 17 && std::abs(c.green() - GetGValue(colour)) <= 17 &&
           std::abs(c.blue() - GetBValue(colour)) <= 17;
}

// Sorts the pixels of a grabbed header into back and text. An empty image leaves the counts at
// zero, so a check for zero proves nothing by itself.
HeaderPixels CountHeader(const QImage& image, COLORREF back) {
    HeaderPixels counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            counts.back += Shades(c, back);
            // Fixed limits stand for kHeaderText, RGB(230, 20, 20). Smoothed glyph edges that
            // blend into the green back may miss them, so the test asks for some text pixels and
            // not for a number.
            counts.text += c.red() > 180 && c.green() < 90 && c.blue() < 90;
            ++counts.total;
        }
    return counts;
}

class TableViewHeaderTest : public ::testing::Test {
protected:
    TableViewHeaderTest() {
        server.catalog["QUOTES"] = {2, false, {}};
        QvDb2::CTable& table = server.MakeTable("QUOTES");
        for (int key = 1; key <= 3; ++key) server.Insert(table, key, "row", key);
    }

    // Opens a fresh view for each call, so no look carries over from the call before. The view
    // dies on return, and the image outlives it as a value.
    QImage GrabHeader(bool useHeader) {
        TableViewOptions options;
        options.table = "QUOTES";
        STableViewSettings& look = options.viewSettings;
        look.useHeader = useHeader;
        look.headerColor = kHeaderBack;
        look.headerFontColor = kHeaderText;
        // A negative height asks for the height of the characters, not of the cell.
        look.headerFont.lfHeight = -13;
        look.headerFont.lfWeight = FW_BOLD;
        std::strcpy(look.headerFont.lfFaceName, "Sans");
        auto view = std::make_unique<CTableView>(options, server, host.m_hWnd);
        view->Create(host.m_hWnd, RECT{0, 0, 400, 300});
        const HWND header = reinterpret_cast<HWND>(SendMessage(view->GetList(), LVM_GETHEADER, 0, 0));
        return ClientOf(header)->grab().toImage();
    }

    // Declared before the server and so destroyed after it.
    Host host{420, 320};
    HeaderLookServer server;
};

TEST_F(TableViewHeaderTest, TheLooksHeaderColoursShowOnlyWhenItsHeaderFlagIsSet) {
    const QImage coloured = GrabHeader(true);
    ASSERT_FALSE(coloured.isNull());
    const HeaderPixels on = CountHeader(coloured, kHeaderBack);
    EXPECT_GT(on.back, on.total / 2) << "the faces in the look's header colour";
    EXPECT_GT(on.text, 0) << "captions in the look's header text colour";

    const HeaderPixels off = CountHeader(GrabHeader(false), kHeaderBack);
    EXPECT_EQ(off.back, 0);
    EXPECT_EQ(off.text, 0);
    // This shows that the header without the flag was really painted. The two zero counts above
    // would also hold for a blank image.
    const HeaderPixels face = CountHeader(GrabHeader(false), GetSysColor(COLOR_BTNFACE));
    EXPECT_GT(face.back, face.total / 2) << "the system's button face";
}

}  // namespace

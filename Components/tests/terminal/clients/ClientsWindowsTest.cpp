// The clients tree's look dialog on a live tree, and the scanners view over a list of scanners.
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/TreeView.h"
#include "platform/ui/dialogs/Dialog.h"
#include "terminal/clients/ClientsLook.h"
#include "terminal/clients/ui/ClientTreeLookDlg.h"
#include "terminal/clients/ui/MarketScannersView.h"

namespace {

using clients::SClientsLook;

// Gives each test a real tree view in a known state: white background, black text and the look's
// default font, whose height of -11 the cancel test expects back.
class CLookFixture : public testing::Test {
protected:
    void SetUp() override {
        m_parent = CreateWindowEx(0, kPlatformWindowClass, "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr,
                                  nullptr, nullptr);
        tree = CreateWindowEx(0, WC_TREEVIEW, "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, m_parent, nullptr,
                              nullptr, nullptr);
        font = CreateFontIndirect(&look.font);
        SendMessage(tree, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        SendMessage(tree, TVM_SETBKCOLOR, 0, 0xFFFFFF);
        SendMessage(tree, TVM_SETTEXTCOLOR, 0, 0);
    }
    void TearDown() override {
        // Destroying the parent takes the child tree with it, so the font is deleted only after
        // the window that uses it is gone.
        DestroyWindow(m_parent);
        DeleteObject(font);
    }

    // Runs the dialog; `act` drives it from inside its loop.
    INT_PTR Run(const std::function<void(HWND)>& act) {
        // The callback takes the place of the font dialog and accepts at once with fixed values,
        // so the tests know which height, face and colour must reach the tree.
        clients::CSettingsClientTree dialog(tree, look, [](HWND, LOGFONT& chosen, COLORREF& color) {
            chosen.lfHeight = -20;
            std::strcpy(chosen.lfFaceName, "DejaVu Sans");
            color = RGB(200, 0, 0);
            return true;
        });
        // The timer is queued before DoModal and fires once the dialog's loop runs, so m_hWnd is
        // read only when the window exists. The act function must end the dialog with IDOK or
        // IDCANCEL, or DoModal would not return.
        QTimer::singleShot(0, [&] { act(dialog.m_hWnd); });
        const INT_PTR result = dialog.DoModal(m_parent);
        // The pane puts its own font on the tree before the dialog frees the preview's.
        if (result == IDOK) {
            DeleteObject(font);
            font = CreateFontIndirect(&look.font);
            SendMessage(tree, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        }
        return result;
    }

    // Asks the tree for its current font, so a preview can be checked while the dialog is still
    // open.
    LOGFONT TreeFont() const {
        LOGFONT current{};
        GetObject(reinterpret_cast<HFONT>(SendMessage(tree, WM_GETFONT, 0, 0)), sizeof current, &current);
        return current;
    }

    HWND m_parent = nullptr;
    HWND tree = nullptr;
    HFONT font = nullptr;
    SClientsLook look;
};

// Command 1447 runs the font callback, which gives Cancel something to undo: the tree's font
// height goes from -11 to -20 and back, and the look ends with the values it began with.
TEST_F(CLookFixture, CancelPutsTheTreeBackAndLeavesTheLook) {
    const INT_PTR result = Run([&](HWND dialog) {
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(1447, BN_CLICKED), 0);
        EXPECT_EQ(SendMessage(tree, TVM_GETTEXTCOLOR, 0, 0), static_cast<LRESULT>(RGB(200, 0, 0)))
            << "the font dialog's colour shows at once";
        EXPECT_EQ(TreeFont().lfHeight, -20);
        SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(SendMessage(tree, TVM_GETTEXTCOLOR, 0, 0), 0);
    EXPECT_EQ(SendMessage(tree, TVM_GETBKCOLOR, 0, 0), 0xFFFFFF);
    EXPECT_EQ(TreeFont().lfHeight, -11);
    EXPECT_EQ(look.textColor, 0u);
    EXPECT_EQ(look.font.lfHeight, -11);
    EXPECT_TRUE(look.showClients);
}

// The callback changes the text colour and the font, and the click on control 1963 clears
// showClients, which is true by default. The background was not touched, so it is still white.
TEST_F(CLookFixture, OkKeepsTheTreesLookAndTheIconFlag) {
    const INT_PTR result = Run([&](HWND dialog) {
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(1447, BN_CLICKED), 0);
        SendMessage(GetDlgItem(dialog, 1963), BM_CLICK, 0, 0);
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(look.textColor, RGB(200, 0, 0));
    EXPECT_EQ(look.font.lfHeight, -20);
    EXPECT_STREQ(look.font.lfFaceName, "DejaVu Sans");
    EXPECT_FALSE(look.showClients);
    EXPECT_EQ(look.backColor, 0xFFFFFFu);
}

// Load returns false for the node that Save wrote and true when it falls back to defaults. The
// second node has both colours but an empty font child and no other attributes. That resets every
// checked field, so backColor becomes 0xFFFFFF although 0x123456 could be read.
TEST(ClientsLook, ANodeWithoutAnAttributeRestoresEveryDefault) {
    SClientsLook look;
    look.backColor = 0x123456;
    look.textColor = 0x654321;
    look.showClients = false;
    std::unique_ptr<Win32::CConfigNode> node = look.Save();
    SClientsLook loaded;
    EXPECT_FALSE(loaded.Load(node.get()));
    EXPECT_EQ(loaded.backColor, 0x123456u);
    EXPECT_FALSE(loaded.showClients);

    auto partial = Win32::CConfigNode::Create("clientsview");
    partial->SetAttributeUInt("color", 0x123456);
    partial->SetAttributeUInt("fontColor", 0x654321);
    partial->AddChild("clientsviewfont");
    EXPECT_TRUE(loaded.Load(partial.get()));
    EXPECT_EQ(loaded.backColor, 0xFFFFFFu);
    EXPECT_EQ(loaded.textColor, 0u);
    EXPECT_TRUE(loaded.showClients);
}

// The flag belongs to the test and is held by reference, so the effect of Unmute stays visible
// after the alert has moved into a scanner. It must outlive that scanner.
class CMutableAlert : public clients::IScannerAlert {
public:
    explicit CMutableAlert(bool& muted) : m_muted(muted) {}
    bool IsOpen() const override { return false; }
    bool IsMuted() const override { return m_muted; }
    void Show() override {}
    void SetText(const std::string&) override {}
    void Unmute() override { m_muted = false; }

private:
    bool& m_muted;
};

TEST(MarketScannersView, ButtonsFollowTheSelectionAndTheMuteAndRowsShowTheScanner) {
    bool muted = true;
    clients::CMarketScanners scanners;
    auto scanner = std::make_unique<clients::CMarketScanner>(std::make_unique<CMutableAlert>(muted));
    scanner->m_MarketName = "Т+ Акции";
    scanner->m_Instrument = "WRYI";
    scanner->m_FieldName = "Последняя";
    scanner->m_Delta = 2.5;
    scanner->m_Period = 15;
    scanners.Add(std::move(scanner));
    int edits = 0;
    // The callback gets a null start for a new scanner and the selected one for an edit, so the
    // instrument shows which path ran: "NEW" or "WRYI2".
    clients::CMarketScannersView view(
        scanners,
        [&](HWND, const clients::CMarketScanner* start, clients::CMarketScanner& result) {
            ++edits;
            result.m_Instrument = start ? start->m_Instrument + "2" : "NEW";
            result.m_Period = 1;
            return true;
        },
        {});
    const HWND parent = CreateWindowEx(0, kPlatformWindowClass, "", WS_POPUP, 0, 0, 600, 400, nullptr,
                                       nullptr, nullptr, nullptr);
    ASSERT_TRUE(view.CreateViewWindow(parent, RECT{0, 0, 600, 400}, 0));
    const auto enabled = [&](int id) { return IsWindowEnabled(GetDlgItem(view.m_hWnd, id)) != FALSE; };
    EXPECT_EQ(SendMessage(view.GetList(), LVM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_TRUE(enabled(50544));
    // Without a selection only the add command, 50544, is available, since the other three act on
    // the selected row.
    EXPECT_FALSE(enabled(50545) || enabled(50546) || enabled(50547));
    EXPECT_EQ(view.CellText(0, 3), "2.5 (0)");
    EXPECT_EQ(view.CellText(0, 4), "15");

    LVITEM select{};
    select.stateMask = LVIS_SELECTED;
    select.state = LVIS_SELECTED;
    SendMessage(view.GetList(), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&select));
    SendMessage(view.m_hWnd, WM_SIZE, 0, 0);
    EXPECT_TRUE(enabled(50545) && enabled(50546) && enabled(50547));
    // Command 50547 unmutes the alert and so disables its own button: that button needs both a
    // selected row and a muted alert.
    SendMessage(view.m_hWnd, WM_COMMAND, 50547, 0);
    EXPECT_FALSE(muted);
    EXPECT_FALSE(enabled(50547));

    SendMessage(view.m_hWnd, WM_COMMAND, 50545, 0);
    EXPECT_EQ(scanners.Get(0)->m_Instrument, "WRYI2") << "the edit keeps the row";
    SendMessage(view.m_hWnd, WM_COMMAND, 50544, 0);
    EXPECT_EQ(SendMessage(view.GetList(), LVM_GETITEMCOUNT, 0, 0), 2);
    SendMessage(view.GetList(), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&select));
    // The rows below move up after a removal, so row 0 is selected again before the second one:
    // WRYI2 goes first, then NEW.
    SendMessage(view.m_hWnd, WM_COMMAND, 50546, 0);
    SendMessage(view.GetList(), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&select));
    SendMessage(view.m_hWnd, WM_COMMAND, 50546, 0);
    EXPECT_EQ(scanners.GetCount(), 0);
    EXPECT_EQ(SendMessage(view.GetList(), LVM_GETITEMCOUNT, 0, 0), 0);
    EXPECT_FALSE(enabled(50545) || enabled(50546) || enabled(50547));
    // One call for the edit and one for the addition; removing a scanner does not ask the editor.
    EXPECT_EQ(edits, 2);
    DestroyWindow(parent);
}

}  // namespace

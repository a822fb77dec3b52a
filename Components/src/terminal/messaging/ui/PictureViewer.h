#pragma once
// A picture file in a child frame of the main window: dialog 656 holding the picture box, a white
// area with the picture centred (or at the top left, or stretched over it) and scroll bars while the
// picture is larger than the box. Esc closes it, deleting the file when it was made for the viewer.

#include <string>

#include "platform/ui/Window.h"
#include "platform/ui/dialogs/Dialog.h"
#include "terminal/controls/ChildFrameView.h"

// The scrolling picture control. The system has no window scroll bars, so the box keeps its own two
// bar controls at its right and bottom edges, shown while the picture passes the visible area.
class CPictureBox : public platform::ui::WindowImpl {
public:
    enum EFlags : DWORD { kCenter = 1, kStretch = 2, kMenuAllowed = 4, kOwner = 8 };
    static constexpr UINT kCenterCommand = 32769;
    static constexpr UINT kStretchCommand = 32770;
    static constexpr int kMaxLineStep = 100;
    static constexpr int kHorizontalBar = 1;
    static constexpr int kVerticalBar = 2;

    CPictureBox() = default;
    ~CPictureBox() override;

    // Takes over the control's window and builds the menu.
    BOOL Attach(HWND control);
    // The previous picture is freed; false leaves the box empty (white).
    bool Load(const std::string& path);
    bool HasPicture() const { return m_picture != nullptr; }
    SIZE GetPictureSize() const { return m_size; }
    DWORD GetFlags() const { return m_flags; }
    HMENU GetMenu() const { return m_menu; }
    SIZE GetScrollRange() const { return m_range; }
    SIZE GetLineStep() const { return m_line; }
    POINT GetScrollPosition() const { return m_position; }
    // The area the picture is drawn in: the client less the bars that show.
    SIZE GetViewSize() const;
    // Where an unstretched picture's top left corner goes in the view, before scrolling.
    POINT PictureOrigin() const;

    void ToggleCenter();
    void ToggleStretch();
    void UpdateMenu();
    void UpdateScrollSize();
    void ScrollTo(POINT position);
    void DoPaint(HDC dc);

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void OnContextMenu();
    void OnScroll(int bar, WORD request);
    void PlaceBars();
    void FreePicture();

    DWORD m_flags = kCenter | kMenuAllowed | kOwner;
    HBITMAP m_picture = nullptr;
    SIZE m_size{0, 0};
    HMENU m_menu = nullptr;
    SIZE m_range{1, 1};
    SIZE m_line{1, 1};
    POINT m_position{0, 0};
    HWND m_bars[2]{};
    bool m_barShown[2]{};
};

class CPictureViewer : public platform::ui::Dialog, public IChildFrameView {
public:
    static constexpr int kPicture = 1958;

    CPictureViewer(std::string title, std::string picturePath, bool deleteOnClose);
    ~CPictureViewer() override;

    CPictureBox& GetPictureBox() { return m_box; }
    const std::string& GetPicturePath() const { return m_path; }

    // ---- IChildFrameView ----
    std::string GetTitle() override { return m_title; }
    LRESULT OnFrameMessage(UINT, WPARAM, LPARAM) override { return TRUE; }
    HWND CreateViewWindow(HWND parent, const RECT& rect, DWORD style) override;
    void Activate(bool) override {}
    int GetViewType() const override { return kViewPicture; }
    bool HasFocus() const override { return false; }
    // Esc closes the viewer wherever in its frame the keys went: the frame asks its view first.
    bool PreTranslateMessage(MSG* message) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    void OnCancel();

    std::string m_title;
    std::string m_path;
    CPictureBox m_box;
    bool m_deleteOnClose;
};

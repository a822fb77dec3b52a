#pragma once
// A push button drawn with the images of an image list instead of its caption: one image for the
// normal, pushed, hovered (or focused) and disabled looks, and a tooltip in place of the caption. It
// attaches to a "Button" of a dialog.

#include <string>

#include "platform/gdi/Icons.h"
#include "platform/ui/Window.h"

// Extended styles
constexpr DWORD BMPBTN_AUTOSIZE = 0x1;  // the button takes the image's size
constexpr DWORD BMPBTN_HOVER = 0x4;     // flat until the mouse is over it, then raised

namespace platform::ui {

class ImageButton : public WindowImpl {
public:
    explicit ImageButton(DWORD extendedStyle = 0, HIMAGELIST images = nullptr);
    ~ImageButton() override;

    BOOL SubclassWindow(HWND button);
    // The list is not owned.
    void SetImageList(HIMAGELIST images) { m_images = images; }
    HIMAGELIST GetImageList() const { return m_images; }
    // -1: the normal image.
    void SetImages(int normal, int pushed = -1, int focusOrHover = -1, int disabled = -1);
    void SetExtendedStyle(DWORD style) { m_style = style; }
    DWORD GetExtendedStyle() const { return m_style; }
    bool SetToolTipText(const char* text);
    HWND GetToolTip() const { return m_toolTip; }

    bool IsHovered() const { return m_hovered; }
    // The image the button shows in its present state.
    int GetShownImage() const;

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void Paint();
    void SetHovered(bool hovered);
    void Resize();

    DWORD m_style;
    HIMAGELIST m_images;
    int m_normal = 0;
    int m_pushed = -1;
    int m_hover = -1;
    int m_disabled = -1;
    bool m_hovered = false;
    HWND m_toolTip = nullptr;
    std::string m_toolTipText;
};

}  // namespace platform::ui

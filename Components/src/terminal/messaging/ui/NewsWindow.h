#pragma once
// A news window: one news item, its time and headline in the frame's caption and its full text,
// asked of the server when the window opens or is re-targeted, in a read-only news edit. The window
// is made from, and describes itself as, a "news" configuration node; it prints its text through the
// main window's print service.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/DialogResize.h"
#include "platform/ui/frame/Frame.h"
#include "terminal/controls/ChildFrameView.h"
#include "terminal/messaging/NewsLog.h"
#include "terminal/messaging/ui/ColoredEdit.h"

struct SNewsWindowServices {
    // Asks the first server for the item's full text, to come to `window` as kTextMessage.
    std::function<void(HWND window, const SLogNews& item)> requestText;
    // The font and colour of the news texts; may be null.
    SNewsFonts* fonts = nullptr;
    SNewsEditServices edit;
};

// Dialog 353: the edit over the whole of it.
class CNewsDialog : public platform::ui::Dialog {
public:
    static constexpr int kEdit = 1369;
    // wParam a new std::string the dialog takes over, lParam the item's id.
    static constexpr UINT kTextMessage = 0x0400 + 65;

    explicit CNewsDialog(SNewsEditServices services);
    ~CNewsDialog() override;

    std::string GetEditText() const;
    CNewsEdit& GetEdit() { return m_edit; }
    // Bare line feeds become CR LF; a CR LF stays as it is.
    static std::string WithLineBreaks(const std::string& text);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    platform::ui::DialogResize m_resize;
    CNewsEdit m_edit;
};

class CNewsWindow : public platform::ui::WindowImpl, public IChildFrameView {
public:
    static constexpr int kViewKind = 4;
    static constexpr size_t kMaxTitle = 259;

    explicit CNewsWindow(SNewsWindowServices services);
    ~CNewsWindow() override;

    const SLogNews& GetItem() const { return m_item; }
    HWND GetDialogWindow() const { return m_dialog.m_hWnd; }
    CNewsDialog& GetDialog() { return m_dialog; }
    // The item's text asked of the server again (after a reconnection's load).
    void RequestText();
    // "%s %s" of the time and the headline, in the ANSI code page, on one line.
    static std::string TitleOf(const SLogNews& item);
    // The record of a "news" node, as the main window builds it for a headline to open.
    static std::unique_ptr<Win32::CConfigNode> NodeOf(const SLogNews& item, const LOGFONT* font,
                                                      COLORREF color);

    // ---- IChildFrameView ----
    std::string GetTitle() override { return m_title; }
    bool GetWindowDescription(CViewConfig& config, DWORD flags) override;
    bool LoadState(const Win32::CConfigNode* node) override;
    // wParam a "news" node: the window shows that item.
    LRESULT OnFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    HWND CreateViewWindow(HWND parent, const RECT& rect, DWORD style) override;
    void Activate(bool active) override { m_active = active; }
    int GetViewType() const override { return kViewNewsWindow; }
    // The program's edit keys (accelerator table 128) become the edit commands of the window.
    bool PreTranslateMessage(MSG* message) override;

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void Print(WPARAM wParam, LPARAM lParam);

    SNewsWindowServices m_services;
    CNewsDialog m_dialog;
    std::string m_title;
    SLogNews m_item;
    LOGFONT m_font{};
    COLORREF m_color = 0;
    bool m_active = false;
    HACCEL m_accelerators = nullptr;
};

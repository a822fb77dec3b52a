#pragma once
// Coloured controls of the dialogs. CColoredButton shows its fill colour while pushed or checked;
// CColorSelectControl always shows its colour and picks a new one with the colour dialog;
// CColoredButtonCtrl is an owner-drawn push button with faces of its own; CColoredStaticCtrl a label
// with colours of its own, enabled and disabled. A colour setter's -1 means the system colour.

#include "platform/gdi/Icons.h"
#include "platform/ui/Window.h"

class CColoredButton : public platform::ui::WindowImpl {
public:
    explicit CColoredButton(COLORREF colour = RGB(255, 0, 0));
    ~CColoredButton() override;

    // Attaches, empties the caption and shows the button pushed.
    BOOL SubclassWindow(HWND button);

    COLORREF GetColor() const { return m_colour; }
    // Replaces the fill colour and shows it.
    void SetColor(COLORREF colour);

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

protected:
    virtual void OnPushed() {}
    virtual void OnReleased() {}
    virtual void DoPaint(bool pushed, HDC dc);

    HBRUSH m_brush = nullptr;
    HFONT m_boldFont = nullptr;
    COLORREF m_colour;
    BYTE m_flag = 1;
    bool m_lastPushed = false;
};

class CColorSelectControl : public CColoredButton {
public:
    CColorSelectControl() : CColoredButton(RGB(255, 0, 0)) {}
    explicit CColorSelectControl(COLORREF colour) : CColoredButton(colour) {}

    // The colour dialog on the current colour; the parent gets BN_CLICKED whatever the choice.
    void SelectColor();

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

    // The custom colours all pickers of the process share; white at start.
    static COLORREF* CustomColours();

protected:
    void DoPaint(bool pushed, HDC dc) override;

    bool m_mouseDown = false;
};

class CColoredButtonImpl : public platform::ui::WindowImpl {
public:
    // Owner-draws the button with the system colours and no image.
    void Init();
    BOOL SubclassWindow(HWND button);

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

    // Set directly by the dialogs that use the button, then invalidated.
    COLORREF m_textColor = 0;
    COLORREF m_normalColor = 0;
    COLORREF m_pressedColor = 0;
    COLORREF m_disabledColor = 0;
    HIMAGELIST m_imageList = nullptr;
    int m_normalImage = -1;
    int m_pressedImage = -1;  // -1: the normal one

protected:
    void DrawItem(const DRAWITEMSTRUCT& item);
};

class CColoredButtonCtrl : public CColoredButtonImpl {};

class CColoredStaticImpl : public platform::ui::WindowImpl {
public:
    ~CColoredStaticImpl() override;

    BOOL SubclassWindow(HWND label);
    void SetTextColors(COLORREF text, COLORREF back);
    void SetDisabledColors(COLORREF text, COLORREF back);
    // A brush for the dialog's own colour request; null: the dialog's default.
    void SetDialogBrush(COLORREF colour);

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

protected:
    COLORREF m_textColor = 0;
    COLORREF m_backColor = 0;
    COLORREF m_disabledTextColor = 0;
    COLORREF m_disabledBackColor = 0;
    HBRUSH m_dialogBrush = nullptr;
    HBRUSH m_ownBackBrush = nullptr;
    HBRUSH m_ownDisabledBrush = nullptr;
    HBRUSH m_backBrush = nullptr;
    HBRUSH m_disabledBrush = nullptr;
};

class CColoredStaticCtrl : public CColoredStaticImpl {};

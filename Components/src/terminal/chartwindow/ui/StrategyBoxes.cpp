/*
 * Runs the strategies' message windows, one template serving both order confirmations and signal
 * notifications. Confirm and Notify first free the boxes already closed, then build a box, give it
 * its callback, open it and keep it in the shared list. From there the user's click drives the
 * box: OnCommand takes the callback, closes the window and reports back. A closed box stays in the
 * list as a dead object until the next box is made, so each look through the list has to test
 * IsOpen.
 */
#include "terminal/chartwindow/ui/StrategyBoxes.h"

#include <algorithm>

#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Static.h"

namespace {

const platform::ui::DialogTemplate& BoxTemplate() {
    // Built on the first call and shared by both modes; OnInitDialog hides or renames what a mode
    // does not use.
    static const platform::ui::DialogTemplate box{
        0,
        "Dialog",
        226,
        173,
        "MS Shell Dlg",
        8,
        DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
        {
            {"Static", CMessageBoxDlg::kText, "", 7, 7, 212, 120, SS_LEFT},
            {"Button", CMessageBoxDlg::kThisStrategy, "Больше не выводить сообщения от этой стратегии", 7,
             130, 212, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
            {"Button", CMessageBoxDlg::kAllStrategies, "Больше не выводить сообщения от всех стратегий", 7,
             142, 212, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
            {"Button", IDOK, "Да", 115, 155, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
            {"Button", IDCANCEL, "Нет", 169, 155, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        }};
    return box;
}

}  // namespace

CMessageBoxDlg::~CMessageBoxDlg() { Close(); }

HWND CMessageBoxDlg::Open(const RECT* place) {
    const HWND window = platform::ui::CreateDialogFromTemplate(BoxTemplate(), nullptr, this, 0);
    if (!window) return nullptr;
    // Four zero edges count as no place, so the box is centred; {100, 50, 400, 250} gives a window
    // 300 wide and 200 high at 100, 50.
    if (place && (place->left || place->top || place->right || place->bottom))
        SetWindowPos(window, nullptr, place->left, place->top, place->right - place->left,
                     place->bottom - place->top, SWP_NOZORDER);
    else
        platform::ui::CenterWindow(window);
    ShowWindow(window, SW_SHOW);
    return window;
}

void CMessageBoxDlg::Close() {
    // The test makes a repeated close harmless, as when the destructor follows a click that has
    // already closed the window.
    if (IsOpen()) ::DestroyWindow(m_hWnd);
}

void CMessageBoxDlg::SetText(const std::string& text) {
    m_text = text;
    if (IsOpen()) SetDlgItemText(m_hWnd, kText, text.c_str());
}

BOOL CMessageBoxDlg::OnInitDialog(HWND, LPARAM) {
    SetWindowText(m_hWnd, m_caption.c_str());
    SetDlgItemText(m_hWnd, kText, m_text.c_str());
    if (m_mode == kConfirmation) {
        ShowWindow(GetDlgItem(kThisStrategy), SW_HIDE);
        ShowWindow(GetDlgItem(kAllStrategies), SW_HIDE);
    } else {
        // Hiding a window does not disable it, so the button is also disabled; OnCommand takes
        // IDOK only from a confirmation in any case.
        EnableWindow(GetDlgItem(IDOK), FALSE);
        ShowWindow(GetDlgItem(IDOK), SW_HIDE);
        SetDlgItemText(m_hWnd, IDCANCEL, "Закрыть");
    }
    return TRUE;
}

BOOL CMessageBoxDlg::OnCommand(WORD id, WORD, HWND) {
    if (id == IDOK && m_mode == kConfirmation) {
        // Taken out first: a second click, or a box closed meanwhile, sends nothing.
        std::function<bool()> order = std::move(send);
        send = nullptr;
        // Closed before the order runs. The order may open another box, whose Purge frees this
        // one, so the call uses the local function and no member after it.
        Close();
        if (order) order();
        return TRUE;
    }
    if (id == IDCANCEL) {
        // The check boxes are read while the window still exists. With both ticked, disable is
        // called twice, first with false and then with true.
        if (m_mode == kNotification && disable) {
            if (IsDlgButtonChecked(m_hWnd, kThisStrategy) == BST_CHECKED) disable(false);
            if (IsDlgButtonChecked(m_hWnd, kAllStrategies) == BST_CHECKED) disable(true);
        }
        send = nullptr;
        Close();
        return TRUE;
    }
    return FALSE;
}

CStrategyBoxes::~CStrategyBoxes() {
    // Unregisters only itself; another instance registered since then stays.
    if (GetStrategyBoxes() == this) SetStrategyBoxes(nullptr);
}

// Closed boxes are freed here and not in Close, because Close also runs inside the box's own
// OnCommand.
void CStrategyBoxes::Purge() {
    std::erase_if(m_boxes, [](const std::unique_ptr<CMessageBoxDlg>& box) { return !box->IsOpen(); });
}

void CStrategyBoxes::Confirm(const void* owner, const std::string& text, std::function<bool()> send) {
    Purge();
    auto box = std::make_unique<CMessageBoxDlg>(owner, CMessageBoxDlg::kConfirmation, "Подтверждение", text);
    box->send = std::move(send);
    // A box that fails to open is dropped together with its order, which is then not sent.
    if (!box->Open()) return;
    m_boxes.push_back(std::move(box));
}

bool CStrategyBoxes::HasOpenConfirmation(const void* owner) const {
    return std::any_of(m_boxes.begin(), m_boxes.end(), [owner](const std::unique_ptr<CMessageBoxDlg>& box) {
        return box->GetOwner() == owner && box->GetMode() == CMessageBoxDlg::kConfirmation && box->IsOpen() &&
               box->send;
    });
}

void CStrategyBoxes::Notify(const void* owner, const std::string& caption, const std::string& text,
                            std::function<void(bool all)> disable) {
    Purge();
    auto box = std::make_unique<CMessageBoxDlg>(owner, CMessageBoxDlg::kNotification, caption, text);
    box->disable = std::move(disable);
    if (!box->Open()) return;
    m_boxes.push_back(std::move(box));
}

void CStrategyBoxes::CloseBoxes(const void* owner) {
    for (const std::unique_ptr<CMessageBoxDlg>& box : m_boxes)
        if (box->GetOwner() == owner) {
            // The pending order is dropped before the window goes. The box itself stays in the
            // list, so the loop's iterators remain valid.
            box->send = nullptr;
            box->Close();
        }
}

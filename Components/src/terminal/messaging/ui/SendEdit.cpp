/*
 * Handles the keys and clicks of a message edit before the control sees them. Tab moves the focus
 * to the neighbours its owner has set, Ctrl+Enter notifies the parent, and a click stops the sound
 * and takes the focus.
 */
#include "terminal/messaging/ui/SendEdit.h"

#include "platform/ui/Messages.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/app/SoundPlayer.h"
#include "terminal/messaging/MessagingServices.h"

namespace {

// The high bit marks a held key, which makes the signed result negative.
bool Held(int key) { return GetKeyState(key) < 0; }

}  // namespace

BOOL CSendEdit::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    switch (message) {
        case WM_KEYDOWN:
            if (wParam == VK_TAB) {
                if (Held(VK_SHIFT) && m_previous) {
                    SetFocus(m_previous);
                    // After the last character: a start of -1 would only drop the selection.
                    const int end = GetWindowTextLength(m_previous);
                    // Equal start and end place the caret without selecting: a text of 12
                    // characters gets 12 and 12.
                    SendMessage(m_previous, EM_SETSEL, static_cast<WPARAM>(end), end);
                    SendMessage(m_previous, EM_SCROLLCARET, 0, 0);
                } else if (!Held(VK_SHIFT) && m_next) {
                    SetFocus(m_next);
                }
            } else if (wParam == VK_RETURN) {
                // Plain Enter does nothing here; its WM_CHAR is still passed on below.
                if (Held(VK_CONTROL)) SendMessage(GetParent(window), kSendMessage, 0, 0);
            } else {
                return FALSE;
            }
            result = 0;
            return TRUE;
        case WM_CHAR:
            // Tab also produces a character message, which would otherwise put a tab into the
            // text.
            if (wParam == VK_TAB) {
                result = 0;
                return TRUE;
            }
            // Ctrl+C arrives as its control character.
            if ((wParam == 'C' || wParam == 3) && Held(VK_CONTROL)) PostMessage(window, WM_COPY, 0, 0);
            return FALSE;
        case WM_LBUTTONDOWN:
            if (app::IMainWindowServices* window = MessagingServices().window)
                if (CContinuousSoundController* player = window->GetSoundPlayer()) player->StopSound(1, "");
            SetFocus(window);
            result = 0;
            return TRUE;
        default:
            return FALSE;
    }
}

#include "terminal/dialogs/ui/ConnectionDlg.h"

#include <string>

#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "terminal/app/ProgramController.h"
#include "terminal/app/Strings.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/dialogs/ConnectionForms.h"
#include "terminal/res/Resource.h"
#include "terminal/res/dialogs/Resource.h"

namespace {

constexpr UINT WM_NEXTDLGCTL = 0x0028;

// The picture on the dialog's background colour, as a bitmap the caller deletes.
HBITMAP MakePicture(const res::dialogs::SPicture& picture) {
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, picture.width, picture.height);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all{0, 0, picture.width, picture.height};
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    for (int y = 0; y < picture.height; ++y) {
        const char* row = picture.rows[y];
        for (int x = 0; x < picture.width && row[x]; ++x)
            for (int i = 0; i < picture.paletteSize; ++i)
                if (picture.palette[i].key == row[x]) SetPixel(dc, x, y, picture.palette[i].color);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

}  // namespace

// Paints the picture into the icon control, a window of the program's own class.
class CConnectionDlg::CPicturePainter : public platform::ui::WindowImpl {
public:
    CPicturePainter(HBITMAP bitmap, int width, int height)
        : m_bitmap(bitmap), m_width(width), m_height(height) {}

    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT& result) override {
        if (message != WM_PAINT) return FALSE;
        PAINTSTRUCT paint{};
        if (const HDC dc = BeginPaint(m_hWnd, &paint)) {
            const HDC source = CreateCompatibleDC(dc);
            const HGDIOBJ old = SelectObject(source, m_bitmap);
            BitBlt(dc, 0, 0, m_width, m_height, source, 0, 0, SRCCOPY);
            SelectObject(source, old);
            DeleteDC(source);
        }
        EndPaint(m_hWnd, &paint);
        result = 0;
        return TRUE;
    }

private:
    HBITMAP m_bitmap;
    int m_width;
    int m_height;
};

CConnectionDlg::CConnectionDlg(int serverIndex) : CFormDialog(IDD_CONNECTION), m_serverIndex(serverIndex) {
    res::RegisterAll();
}

CConnectionDlg::~CConnectionDlg() {
    m_painter.reset();
    if (m_icon) DeleteObject(m_icon);
}

CSettings* CConnectionDlg::FindSettings() const {
    app::IProgramController* controller = app::GetProgramController();
    CSettings* settings = controller ? controller->GetSettings() : nullptr;
    if (!settings || m_serverIndex < 0 || static_cast<size_t>(m_serverIndex) >= settings->m_servers.size())
        return nullptr;
    return settings;
}

BOOL CConnectionDlg::OnInitDialog(HWND, LPARAM) {
    // The picture is part of the program, not a file looked for in whatever folder is current.
    m_iconControl = GetDlgItem(IDC_CONNECTION_ICON);
    const res::dialogs::SPicture& picture = res::dialogs::ConnectionPicture();
    m_icon = MakePicture(picture);
    if (m_iconControl) {
        m_painter = std::make_unique<CPicturePainter>(m_icon, picture.width, picture.height);
        m_painter->SubclassWindow(m_iconControl);
    }

    const CSettings* settings = FindSettings();
    if (!settings) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_params = settings->m_servers[static_cast<size_t>(m_serverIndex)].Connection;
    SetWindowText(m_hWnd, BuildConnectionCaption(app::LoadText(app::IDS_SERVER), m_params).c_str());
    platform::ui::CenterWindow(m_hWnd);

    SetDlgItemText(m_hWnd, IDC_CONNECTION_USER, m_params.User.c_str());
    SetDlgItemText(m_hWnd, IDC_CONNECTION_PASSWORD, m_params.Passwd.c_str());
    m_params.SavePasswd = NormalizeSavePasswd(m_params.SavePasswd);
    CheckDlgButton(m_hWnd, IDC_CONNECTION_SAVE_PASSWORD, m_params.SavePasswd ? BST_CHECKED : BST_UNCHECKED);
    // A returning user types only the password.
    if (!m_params.User.empty())
        PostMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(IDC_CONNECTION_PASSWORD)),
                    TRUE);
    return TRUE;
}

BOOL CConnectionDlg::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                          LRESULT& result) {
    switch (message) {
        case WM_NEXTDLGCTL:
            if (lParam && IsWindow(reinterpret_cast<HWND>(wParam))) SetFocus(reinterpret_cast<HWND>(wParam));
            result = 0;
            return TRUE;
        // The dialog's context help (topic 10002) is taken here and opens nothing: the manual opens
        // only at its title page.
        case WM_HELP:
            result = TRUE;
            return TRUE;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_CONTEXTHELP) {
                result = 0;
                return TRUE;
            }
            break;
        default:
            break;
    }
    return CFormDialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

void CConnectionDlg::OnOK() {
    m_params.User = ItemText(IDC_CONNECTION_USER);
    m_params.Passwd = ItemText(IDC_CONNECTION_PASSWORD);
    m_params.SavePasswd = IsDlgButtonChecked(m_hWnd, IDC_CONNECTION_SAVE_PASSWORD) == BST_CHECKED ? 1 : 0;
    CSettings* settings = FindSettings();
    if (!settings) {
        EndDialog(IDCANCEL);
        return;
    }
    SServerSettings& server = settings->m_servers[static_cast<size_t>(m_serverIndex)];
    server.Connection = m_params;
    // The user has given the password again.
    server.LostPasswordWarning.clear();
    server.LostPasswordText.clear();
    // Even unchanged: a remembered password is then there at the next start.
    settings->Save();
    EndDialog(IDOK);
}

void CConnectionDlg::OnFinalMessage(HWND) {
    if (m_icon) DeleteObject(m_icon);
    m_icon = nullptr;
}

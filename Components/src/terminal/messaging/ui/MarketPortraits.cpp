/*
 * Lets the user tick patterns and opens their pictures, in a single dialog that owns itself.
 * Patterns given to the constructor wait in m_entries until OnInitDialog() has a list to put them
 * in. Add() then appends a row and its entry together, so row n always belongs to m_entries[n],
 * and OnOpenSelected() relies on that. Closing deletes the files named in m_paths and destroys the
 * window, whose final message deletes the object.
 */
#include "terminal/messaging/ui/MarketPortraits.h"

#include <algorithm>
#include <memory>

#include "platform/kernel/File.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/res/Resource.h"
#include "terminal/res/messaging/Resource.h"

namespace {

// The open dialog, not owned by this pointer; the destructor clears it, so the next Show() makes a
// new one.
CMarketPortraits* g_shown = nullptr;

}  // namespace

CMarketPortraits::CMarketPortraits(std::vector<SPatternEntry> entries, std::string portraitPath,
                                   OpenPattern open)
    : platform::ui::Dialog(IDD_MARKET_PORTRAITS), m_open(std::move(open)) {
    res::RegisterAll();
    // Each entry takes a copy of the path, so the path itself may be moved only after the loop.
    for (SPatternEntry& entry : entries) m_entries.emplace_back(std::move(entry), portraitPath);
    m_paths.push_back(std::move(portraitPath));
}

CMarketPortraits::~CMarketPortraits() {
    if (g_shown == this) g_shown = nullptr;
}

HWND CMarketPortraits::Show(std::vector<SPatternEntry> entries, std::string portraitPath, OpenPattern open,
                            HWND owner) {
    // The running dialog keeps the callback it was made with; only the patterns and the path are
    // added.
    if (g_shown && IsWindow(g_shown->m_hWnd)) {
        g_shown->Add(std::move(entries), portraitPath);
        SetForegroundWindow(g_shown->m_hWnd);
        return g_shown->m_hWnd;
    }
    auto dialog =
        std::make_unique<CMarketPortraits>(std::move(entries), std::move(portraitPath), std::move(open));
    const HWND window = dialog->Create(owner);
    if (!window) return nullptr;
    ShowWindow(window, SW_SHOW);
    g_shown = dialog.release();  // freed by its final message
    return window;
}

BOOL CMarketPortraits::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd, GetParent(m_hWnd));
    m_list = GetDlgItem(kList);
    SendMessage(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    std::string caption = "Портреты";
    LVCOLUMN column{LVCF_FMT | LVCF_WIDTH | LVCF_TEXT, LVCFMT_LEFT, kColumnWidth, caption.data(), 0, 0, 0, 0};
    SendMessage(m_list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
    SendMessage(m_list, LVM_SETCOLUMNWIDTH, 0, kColumnWidth);
    // Add() appends to m_entries itself, so the waiting entries are moved out first; otherwise
    // each would be stored twice.
    std::vector<std::pair<SPatternEntry, std::string>> first = std::move(m_entries);
    m_entries.clear();
    for (auto& [entry, path] : first) Add({std::move(entry)}, path);
    return TRUE;
}

void CMarketPortraits::Add(std::vector<SPatternEntry> entries, const std::string& portraitPath) {
    // Several patterns or calls can share a portrait file, and its path is kept once so that it is
    // deleted once.
    if (std::find(m_paths.begin(), m_paths.end(), portraitPath) == m_paths.end())
        m_paths.push_back(portraitPath);
    for (SPatternEntry& entry : entries) {
        std::string title;
        // The title must be made before the entry is moved into m_entries below.
        CFileLogController::FormatPatternTitle(entry, title);
        LVITEM item{};
        item.mask = LVIF_TEXT;
        // The current count as index puts the row at the end, in step with m_entries.
        item.iItem = static_cast<int>(SendMessage(m_list, LVM_GETITEMCOUNT, 0, 0));
        item.pszText = title.data();
        SendMessage(m_list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        m_entries.emplace_back(std::move(entry), portraitPath);
    }
}

BOOL CMarketPortraits::OnCommand(WORD id, WORD code, HWND) {
    // Button clicks carry code 0; other notifications are left alone.
    if (code != 0) return FALSE;
    if (id == IDOK) {
        OnOpenSelected();
        return TRUE;
    }
    if (id == IDCANCEL) {
        Close();
        return TRUE;
    }
    return FALSE;
}

void CMarketPortraits::OnOpenSelected() {
    const int count = static_cast<int>(SendMessage(m_list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count && i < static_cast<int>(m_entries.size()); ++i) {
        const auto state = static_cast<UINT>(SendMessage(m_list, LVM_GETITEMSTATE, i, LVIS_STATEIMAGEMASK));
        // State image 1 is the empty check box and 2 the ticked one, so an unticked row reads
        // 0x1000 and a ticked one 0x2000.
        if ((state & LVIS_STATEIMAGEMASK) != INDEXTOSTATEIMAGEMASK(1) && m_open)
            m_open(m_entries[i].first, m_entries[i].second);
    }
    Close();
}

// The pictures written beside the portrait stay until their viewers close.
void CMarketPortraits::Close() {
    for (const std::string& path : m_paths) ::DeleteFile(path.c_str());
    // This leads to OnFinalMessage(), which deletes the object, so no member may be used after
    // Close().
    DestroyWindow();
}

void CMarketPortraits::OnFinalMessage(HWND) { delete this; }

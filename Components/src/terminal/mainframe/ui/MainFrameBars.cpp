// The frame's tool bars in their re-bar: what each bar holds, the View commands that show and hide
// the bands, and the band state the desktop keeps.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <vector>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Icons.h"
#include "platform/kernel/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Static.h"
#include "platform/ui/controls/ToolTip.h"
#include "platform/ui/frame/ToolBar.h"
#include "terminal/dialogs/ui/MarketsTreeCombo.h"
#include "terminal/mainframe/ui/MainFrame.h"

namespace mainframe {
namespace {

// A button: its command, A (auto-size), C (check) or S (separator, `width` pixels when not 0), the
// text on the button and the tip (the text when null).
struct SBarButton {
    UINT command;
    char kind;
    const char* text;
    const char* tip = nullptr;
    int width = 0;
};

constexpr SBarButton kMainBar[] = {
    {ID_FILE_CONNECT, 'A', "Подключиться"},
    {0, 'S', nullptr},
    {0, 'S', nullptr, nullptr, kMarketsComboWidth},
    {0, 'S', nullptr},
    {32993, 'A', "Котировки", "Текущие котировки"},
    {33014, 'A', "Сделки", "Текущие сделки"},
    {33107, 'A', "Графики", "Графики…"},
    {33111, 'C', "Новости"},
    {33098, 'C', "Экспорт", "Экспорт в Excel…"},
    {33016, 'A', "Сводная", "Сводная таблица…"},
};
constexpr SBarButton kOrdersBar[] = {
    {32951, 'A', "Заявка", "Новая заявка…"},
    {32952, 'A', "Стоп-лосс", "Выставить стоп-лосс…"},
    {32953, 'A', "Тейк-профит", "Выставить тейк-профит…"},
    {32984, 'A', "Алерт", "Выставить алерт…"},
};
// The preview bar's page counter.
constexpr int kPageCounterWidth = 160;
constexpr SBarButton kPrintPreviewBar[] = {
    {135, 'A', "<", "Предыдущая страница"},         {136, 'A', ">", "Следующая страница"},
    {33095, 'A', "Шрифт", "Шрифт печати"},          {57607, 'A', "Печать"},
    {57605, 'A', "Страница", "Параметры страницы"}, {134, 'A', "Закрыть", "Закрыть просмотр"},
    {0, 'S', nullptr, nullptr, kPageCounterWidth},
};
constexpr SBarButton kOwnTablesBar[] = {
    {32903, 'A', "Портфель"},
    {32958, 'A', "Заявки", "Список заявок"},
    {32959, 'A', "Сделки", "Список сделок"},
    {32960, 'A', "Стопы", "Список стоп-лоссов/алертов"},
    {32961, 'A', "Тейки", "Список тейк-профитов"},
    {33607, 'A', "Т+", "Текущая маржа Т+"},
};
constexpr SBarButton kAdminBar[] = {
    {32787, 'A', "Пользователь", "Добавить пользователя…"},
    {32881, 'A', "Рынок/счет", "Присвоить рынок/счет…"},
    {32791, 'A', "Портфель", "Изменить портфель…"},
    {33273, 'A', "Маржа", "Управление маржой"},
};
constexpr SBarButton kClientsBar[] = {{201, 'C', "Клиенты", "Дерево пользователей"}};
constexpr SBarButton kDeleteCancelBar[] = {{ID_DELETE_RECORD, 'A', "Удалить", "Удаление и отмена"}};
constexpr SBarButton kChartsBar[] = {
    {33471, 'A', "Период", "Установить период"},
    {33097, 'A', "+", "Увеличить масштаб"},
    {33099, 'A', "-", "Уменьшить масштаб"},
    {33100, 'A', "Все", "Показать все"},
    {33104, 'A', "<<", "Левее"},
    {33105, 'A', ">>", "Правее"},
    {0, 'S', nullptr},
    {33164, 'C', "Курсор", "Стандартный курсор"},
    {33165, 'C', "|", "Вертикальный курсор"},
    {33166, 'C', "+|", "Курсор перекрестие"},
    {33167, 'C', "--", "Горизонтальная линия"},
    {33168, 'C', "||", "Вертикальная линия"},
    {33169, 'C', "Т", "Тренд"},
    {33170, 'C', "К", "Канал"},
    {33171, 'C', "У", "Угловой тренд"},
    {33172, 'C', "Фк", "Коррекция Фибоначчи"},
    {33173, 'C', "Фз", "Зоны Фибоначчи"},
    {33174, 'C', "Фа", "Арки Фибоначчи"},
    {33175, 'C', "Фв", "Веер Фибоначчи"},
    {204, 'C', "П", "Прямоугольник"},
    {227, 'C', "Тр", "Треугольник"},
    {226, 'C', "Э", "Эллипс"},
    {33585, 'C', "%", "Процентная линейка"},
    {33583, 'C', "XABCD", "XABCD Pattern"},
    {33176, 'C', "Текст", "Добавить текст"},
    {0, 'S', nullptr},
    {33102, 'A', "Окно", "Настройки окна"},
    {119, 'A', "Тип", "Тип графика"},
};

// The main bar's pictures past the connect button's: image 2 is the connect button's other state.
constexpr int kMainBarImages[] = {kConnectImage, 3, 4, 5, 6, 7, 8};

// A bar's buttons and the bitmap of its pictures, 16 x 16 side by side with magenta showing through:
// a button takes the next picture unless the bar lists its images. A bar without pictures keeps its
// words.
struct SBarTable {
    const SBarButton* buttons;
    size_t count;
    WORD bitmap = 0;
    const int* images = nullptr;
};
template <size_t N>
constexpr SBarTable Table(const SBarButton (&buttons)[N], WORD bitmap = 0, const int* images = nullptr) {
    return {buttons, N, bitmap, images};
}

// By bar, in the order of EToolBar.
constexpr SBarTable kBars[kToolBarCount] = {Table(kMainBar, 425, kMainBarImages),
                                            Table(kOrdersBar, 208),
                                            Table(kPrintPreviewBar),
                                            Table(kOwnTablesBar, 431),
                                            Table(kAdminBar, 435),
                                            Table(kClientsBar, 473),
                                            Table(kDeleteCancelBar, 548),
                                            Table(kChartsBar, 209)};

constexpr int kBarImageSize = 16;
constexpr COLORREF kBarImageMask = RGB(255, 0, 255);

// One list a bitmap for the whole process, never freed, as a shared resource image list is.
HIMAGELIST BarImages(WORD bitmap) {
    // Not destroyed at exit either, so the lists stay reachable.
    static auto* const lists = new std::map<WORD, HIMAGELIST>;
    const auto found = lists->find(bitmap);
    if (found != lists->end()) return found->second;
    HIMAGELIST& list = (*lists)[bitmap];
    if (const HBITMAP image = LoadBitmap(nullptr, MAKEINTRESOURCE(bitmap))) {
        list = ImageList_Create(kBarImageSize, kBarImageSize, ILC_COLOR32 | ILC_MASK, 0, 8);
        ImageList_AddMasked(list, image, kBarImageMask);
        DeleteObject(image);
    }
    return list;
}

// The commands of the menu items that show the command bar's pictures, image 0 first; in the reduced
// form the settings item alone, with the main bar's picture.
constexpr UINT kCommandBarImageCommands[] = {33018, 33048, 33056, 33057, 201,   202,   203,   33083, 33111,
                                             33098, 33107, 57664, 33016, 32881, 32787, 32922, 32959, 33033,
                                             32984, 32951, 32952, 32953, 32958, 32903, 32960, 32961, 33607,
                                             32791, 32861, 33406, 32993, 33014, 33467, 33518};
constexpr WORD kReducedCommandBarImages = 425;

// The pictures of a list as bitmaps a menu item can hold, made once for the process and never freed,
// as the lists are.
const std::vector<HBITMAP>& MenuPictures(WORD bitmap) {
    static auto* const pictures = new std::map<WORD, std::vector<HBITMAP>>;
    const auto found = pictures->find(bitmap);
    if (found != pictures->end()) return found->second;
    std::vector<HBITMAP>& made = (*pictures)[bitmap];
    const HIMAGELIST list = BarImages(bitmap);
    for (int k = 0; list && k < ImageList_GetImageCount(list); ++k) {
        const HICON icon = ImageList_GetIcon(list, k, ILD_NORMAL);
        ICONINFO info{};
        made.push_back(icon && GetIconInfo(icon, &info) ? info.hbmColor : nullptr);
        if (icon) DestroyIcon(icon);
    }
    return made;
}

// Every item of the command in the menu and its pop-ups shows the picture.
void SetMenuPicture(HMENU menu, UINT command, HBITMAP picture) {
    for (int k = 0; k < ::GetMenuItemCount(menu); ++k) {
        if (const HMENU sub = ::GetSubMenu(menu, k)) {
            SetMenuPicture(sub, command, picture);
            continue;
        }
        if (::GetMenuItemID(menu, k) != command) continue;
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_BITMAP;
        info.hbmpItem = picture;
        ::SetMenuItemInfo(menu, static_cast<UINT>(k), TRUE, &info);
    }
}

// The View command of each bar band, and the band it shows; the print preview has none.
constexpr struct {
    UINT command;
    EToolBar bar;
} kViewBarCommands[] = {{33269, kMainToolBar},  {33267, kOrdersToolBar},  {33265, kOwnTablesToolBar},
                        {33271, kAdminToolBar}, {33355, kClientsToolBar}, {33430, kDeleteCancelToolBar},
                        {33103, kChartsToolBar}};

constexpr DWORD kBarStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | TBSTYLE_FLAT |
                            TBSTYLE_TOOLTIPS | CCS_NODIVIDER | CCS_NOPARENTALIGN | CCS_NORESIZE;

HWND MakeToolBar(HWND parent, UINT id, const SBarTable& table) {
    const HWND bar = CreateWindowEx(0, TOOLBARCLASSNAME, "", kBarStyle, 0, 0, 100, 24, parent,
                                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    if (!bar) return nullptr;
    SendMessage(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    const HIMAGELIST images = table.bitmap ? BarImages(table.bitmap) : nullptr;
    if (images) SendMessage(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    std::vector<TBBUTTON> buttons(table.count);
    int image = 0;
    for (size_t k = 0; k < table.count; ++k) {
        const SBarButton& b = table.buttons[k];
        TBBUTTON& tb = buttons[k];
        tb.idCommand = static_cast<int>(b.command);
        tb.fsState = TBSTATE_ENABLED;
        tb.fsStyle = b.kind == 'S' ? BTNS_SEP : b.kind == 'C' ? BTNS_CHECK : BTNS_BUTTON;
        if (b.kind == 'S')
            tb.iBitmap = b.width;
        else
            tb.iBitmap = !images ? -1 : table.images ? table.images[image++] : image++;
        tb.iString = b.text ? reinterpret_cast<INT_PTR>(b.text) : -1;
    }
    SendMessage(bar, TB_ADDBUTTONS, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
    return bar;
}

}  // namespace

const char* ToolBarTip(UINT command) {
    for (const SBarTable& table : kBars)
        for (size_t k = 0; k < table.count; ++k)
            if (table.buttons[k].command == command && table.buttons[k].kind != 'S')
                return table.buttons[k].tip ? table.buttons[k].tip : table.buttons[k].text;
    return nullptr;
}

// The command bar first (its menu is put on it by the menus), then the bars; every band but the
// command bar's and the bars of the same row starts a row, the print preview's is hidden until a
// preview shows it.
void CMainFrame::CreateBars() {
    m_reBar = CreateWindowEx(0, REBARCLASSNAME, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                             0, 0, 100, 30, m_hWnd, nullptr, nullptr, nullptr);
    m_commandBar = CreateWindowEx(0, TOOLBARCLASSNAME, "", kBarStyle | TBSTYLE_LIST, 0, 0, 100, 24, m_reBar,
                                  nullptr, nullptr, nullptr);
    for (int bar = 0; bar < kToolBarCount; ++bar)
        m_toolBars[bar] = MakeToolBar(m_reBar, bar == kPrintPreviewToolBar ? 0xE802 : 0xE800, kBars[bar]);
    CreateMarketsCombo();
    CreatePageCounter();
    // The bands in their fixed order: 60160 the command bar, then the bars by band id.
    const HWND bandChildren[kBandCount] = {m_commandBar,
                                           m_toolBars[kMainToolBar],
                                           m_toolBars[kOrdersToolBar],
                                           m_toolBars[kPrintPreviewToolBar],
                                           m_toolBars[kOwnTablesToolBar],
                                           m_toolBars[kAdminToolBar],
                                           m_toolBars[kClientsToolBar],
                                           m_toolBars[kDeleteCancelToolBar],
                                           m_toolBars[kChartsToolBar]};
    constexpr bool kStartsRow[kBandCount] = {true, true, false, true, false, false, false, false, false};
    for (int k = 0; k < kBandCount; ++k) {
        REBARBANDINFO band{};
        band.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_ID | RBBIM_IDEALSIZE;
        const HWND child = bandChildren[k];
        const bool hasButtons = child && SendMessage(child, TB_BUTTONCOUNT, 0, 0) > 0;
        band.fStyle = RBBS_CHILDEDGE | (hasButtons ? RBBS_USECHEVRON : 0) | (kStartsRow[k] ? RBBS_BREAK : 0);
        band.hwndChild = child;
        SIZE size{};
        SendMessage(child, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&size));
        RECT first{};
        if (hasButtons) SendMessage(child, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
        band.cxMinChild = hasButtons ? static_cast<UINT>(first.right) : 0;
        band.cyMinChild = static_cast<UINT>(size.cy);
        band.cx = band.cxIdeal = hasButtons ? static_cast<UINT>(size.cx) : 0;
        band.wID = kFirstBandId + static_cast<UINT>(k);
        SendMessage(m_reBar, RB_INSERTBAND, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&band));
    }
    SendMessage(m_reBar, RB_SHOWBAND, BandIndex(kPrintPreviewToolBar), FALSE);
    for (HWND bar : m_toolBars) UIAddToolBar(bar);
    ShowConnectImage();
}

void CMainFrame::ShowConnectImage() {
    if (const HWND bar = m_toolBars[kMainToolBar])
        SendMessage(bar, TB_CHANGEBITMAP, ID_FILE_CONNECT, m_connectDisplay.connectButtonImage);
    ShowCommandBarImages();
}

void CMainFrame::ShowCommandBarImages() {
    if (!m_workingMenu) return;
    const std::vector<HBITMAP>& pictures = MenuPictures(
        m_reduced ? kReducedCommandBarImages : static_cast<WORD>(m_connectDisplay.commandBarImages));
    const size_t count = m_reduced ? 1 : std::size(kCommandBarImageCommands);
    for (size_t k = 0; k < count && k < pictures.size(); ++k)
        SetMenuPicture(m_workingMenu, kCommandBarImageCommands[k], pictures[k]);
}

// Made over the 150-pixel separator of the main bar, so the bar's layout keeps its room.
void CMainFrame::CreateMarketsCombo() {
    const HWND bar = m_toolBars[kMainToolBar];
    RECT place{};
    if (!bar || !SendMessage(bar, TB_GETITEMRECT, kMarketsComboButton, reinterpret_cast<LPARAM>(&place)))
        return;
    place.bottom += 200;
    m_marketsCombo = std::make_unique<CMarketsTreeCombo>();
    if (!m_marketsCombo->Create(bar, place, kMarketsComboId,
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST)) {
        m_marketsCombo.reset();
        return;
    }
    ::SendMessage(m_marketsCombo->m_hWnd, WM_SETFONT,
                  reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    ::SendMessage(m_marketsCombo->m_hWnd, CB_SETDROPPEDWIDTH, CMarketsTreeCombo::kDroppedWidth, 0);
    SendMessage(bar, TB_PLACECONTROL, kMarketsComboButton, reinterpret_cast<LPARAM>(m_marketsCombo->m_hWnd));
}

// The print preview writes "Страница %d из %d" into it. It sits in the room of the bar's last
// separator and follows it as the bar lays its buttons out.
void CMainFrame::CreatePageCounter() {
    const HWND bar = m_toolBars[kPrintPreviewToolBar];
    RECT place{};
    const auto last = static_cast<WPARAM>(std::size(kPrintPreviewBar) - 1);
    if (!bar || !SendMessage(bar, TB_GETITEMRECT, last, reinterpret_cast<LPARAM>(&place))) return;
    const HWND counter =
        CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | SS_CENTER, place.left, place.top,
                       kPageCounterWidth, place.bottom - place.top, bar,
                       reinterpret_cast<HMENU>(static_cast<UINT_PTR>(1371)), nullptr, nullptr);
    if (counter) SendMessage(bar, TB_PLACECONTROL, last, reinterpret_cast<LPARAM>(counter));
}

WPARAM CMainFrame::BandIndex(EToolBar bar) const {
    return static_cast<WPARAM>(SendMessage(m_reBar, RB_IDTOINDEX, BandId(bar), 0));
}

UINT CMainFrame::BandId(EToolBar bar) {
    constexpr UINT kBandOf[kToolBarCount] = {60161, 60162, 60163, 60164, 60165, 60166, 60167, 60168};
    return kBandOf[bar];
}

bool CMainFrame::IsBandVisible(EToolBar bar) const {
    if (!m_reBar) return false;
    REBARBANDINFO band{};
    band.fMask = RBBIM_STYLE;
    if (!SendMessage(m_reBar, RB_GETBANDINFO, BandIndex(bar), reinterpret_cast<LPARAM>(&band))) return false;
    return !(band.fStyle & RBBS_HIDDEN);
}

bool CMainFrame::OnViewBarCommand(UINT id) {
    if (id == kViewMainBandCommand) {
        m_mainBandShown = !m_mainBandShown;
        SendMessage(m_reBar, RB_SHOWBAND, BandIndex(kMainToolBar), m_mainBandShown);
        UISetCheck(id, m_mainBandShown);
        UpdateLayout();
        return true;
    }
    for (const auto& view : kViewBarCommands) {
        if (view.command != id) continue;
        bool& shown = m_barShown[view.bar];
        shown = !shown;
        const WPARAM index = BandIndex(view.bar);
        // A band is seen to start its row only while it shows.
        if (!shown) KeepBandRows(index, true);
        SendMessage(m_reBar, RB_SHOWBAND, index, shown);
        if (shown) KeepBandRows(index, false);
        if (m_services.bandVisibilityChanged)
            m_services.bandVisibilityChanged(static_cast<int>(index), shown);
        UISetCheck(id, shown);
        UpdateLayout();
        return true;
    }
    return false;
}

REBARBANDINFO CMainFrame::BandInfo(WPARAM index) const {
    REBARBANDINFO band{};
    band.fMask = RBBIM_STYLE | RBBIM_SIZE | RBBIM_ID;
    SendMessage(m_reBar, RB_GETBANDINFO, index, reinterpret_cast<LPARAM>(&band));
    return band;
}

void CMainFrame::SetBandBreak(WPARAM index, bool breaks) {
    REBARBANDINFO band = BandInfo(index);
    band.fStyle = breaks ? band.fStyle | RBBS_BREAK : band.fStyle & ~RBBS_BREAK;
    SendMessage(m_reBar, RB_SETBANDINFO, index, reinterpret_cast<LPARAM>(&band));
}

// A band starts a row where the re-bar's rows begin: our re-bar has no border, so at x 0.
void CMainFrame::KeepBandRows(WPARAM index, bool hide) {
    if (!m_reBar) return;
    const auto count = static_cast<WPARAM>(SendMessage(m_reBar, RB_GETBANDCOUNT, 0, 0));
    if (index + 1 >= count) return;
    RECT place{};
    if (!SendMessage(m_reBar, RB_GETRECT, index, reinterpret_cast<LPARAM>(&place)) || place.left != 0) return;
    const UINT id = BandInfo(index).wID;
    if (hide) {
        // The next band shown carries the row on, unless it starts a row of its own already.
        for (WPARAM next = index + 1; next < count; ++next) {
            const REBARBANDINFO band = BandInfo(next);
            if (band.fStyle & RBBS_HIDDEN) continue;
            if (!(band.fStyle & RBBS_BREAK)) {
                SetBandBreak(next, true);
                m_keptBandRows[band.wID] = id;
            }
            break;
        }
        return;
    }
    for (WPARAM next = index + 1; next < count; ++next) {
        const REBARBANDINFO band = BandInfo(next);
        if (band.fStyle & RBBS_HIDDEN) continue;
        if (m_keptBandRows.erase(band.wID)) SetBandBreak(next, false);
        break;
    }
    // A band that holds the row start of a band before it gives it back once that band shows.
    const auto held = m_keptBandRows.find(id);
    if (held == m_keptBandRows.end()) return;
    const LRESULT owner = SendMessage(m_reBar, RB_IDTOINDEX, held->second, 0);
    if (owner < 0 || (BandInfo(static_cast<WPARAM>(owner)).fStyle & RBBS_HIDDEN)) return;
    m_keptBandRows.erase(held);
    SetBandBreak(index, false);
}

void CMainFrame::SaveBandState(std::map<DWORD, SRebarBandConfig>& bands) const {
    bands.clear();
    if (!m_reBar) return;
    const auto count = static_cast<DWORD>(SendMessage(m_reBar, RB_GETBANDCOUNT, 0, 0));
    for (DWORD k = 0; k < count; ++k) {
        REBARBANDINFO band{};
        band.fMask = RBBIM_STYLE | RBBIM_SIZE | RBBIM_ID;
        SendMessage(m_reBar, RB_GETBANDINFO, k, reinterpret_cast<LPARAM>(&band));
        const auto index = static_cast<DWORD>(SendMessage(m_reBar, RB_IDTOINDEX, band.wID, 0));
        bands[band.wID] = {band.wID, band.cx, (band.fStyle & RBBS_BREAK) != 0,
                           (band.fStyle & RBBS_HIDDEN) != 0, index};
    }
}

// Places and widths only: which bands show is the bar flags' and the desktop's business.
void CMainFrame::RestoreBandState(const std::map<DWORD, SRebarBandConfig>& bands) {
    if (bands.empty() || !m_reBar) return;
    const auto count = static_cast<DWORD>(SendMessage(m_reBar, RB_GETBANDCOUNT, 0, 0));
    for (DWORD k = 0; k < count; ++k) {
        const auto saved = bands.find(kFirstBandId + k);
        if (saved == bands.end() || saved->second.index >= count) continue;
        const LRESULT current = SendMessage(m_reBar, RB_IDTOINDEX, saved->first, 0);
        if (current < 0) continue;
        if (static_cast<DWORD>(current) != saved->second.index)
            SendMessage(m_reBar, RB_MOVEBAND, static_cast<WPARAM>(current), saved->second.index);
        REBARBANDINFO band{};
        band.fMask = RBBIM_STYLE;
        SendMessage(m_reBar, RB_GETBANDINFO, saved->second.index, reinterpret_cast<LPARAM>(&band));
        band.fMask = RBBIM_STYLE | RBBIM_SIZE | RBBIM_ID;
        band.fStyle = saved->second.newline ? band.fStyle | RBBS_BREAK : band.fStyle & ~RBBS_BREAK;
        band.cx = saved->second.size;
        band.wID = saved->first;
        SendMessage(m_reBar, RB_SETBANDINFO, saved->second.index, reinterpret_cast<LPARAM>(&band));
    }
    UpdateLayout();
}

}  // namespace mainframe

#pragma once
// CTableView_OptionCalculator: a table view of the option desk, one of the calculator window's panes
// (futures, calls, strikes, puts, the calculator portfolio, the modulator, quotes). It shows one of the
// option calculator's tables with its group rows, which fold and unfold their members; its columns and
// look come from the template its calculator window shares with its other views, not from the view's
// own templates; and the calls, strikes and puts keep each other scrolled and selected through the
// window, whose frame answers the messages the lists post to it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "terminal/controls/ui/EditEx.h"
#include "terminal/controls/ui/MsgGrabber.h"
#include "terminal/tableview/OptionDesk.h"
#include "terminal/tableview/ui/TableView.h"

class COptCalcTemplateData;
struct SOptCalcViewSettings;
struct SOptCalcSubSettings;

// The calculator view kinds: what "octype" says of a desk view.
enum EOptionViewKind {
    kOptionViewNone = 0,
    kOptionViewFutures = 1,
    kOptionViewCalls = 2,
    kOptionViewStrikes = 3,
    kOptionViewPuts = 4,
    kOptionViewPortfolio = 5,
    kOptionViewModulator = 6,
    kOptionViewQuotes = 7,
};

// The template's table of a view kind (EOptCalcTableKind), -1 for none; and the column group of an
// option list (call 0, strike 1, put 2), -1 for any other kind.
int OptionViewTemplateTable(int viewKind);
// The table the settings sheet opens a view kind's area and columns on ("QUOTES" for the quotes).
std::string OptionViewTableName(int viewKind);
int OptionViewPart(int viewKind);
// The menu kind a restored desk view takes for its view kind; 0 for none.
int OptionViewMenuKind(int viewKind);

// What a desk view posts to its calculator window: the option lists follow the sender's scroll (wParam
// the view kind, lParam the wheel's delta or 0) and select the sender's row (wParam the view kind,
// lParam the row or -1).
constexpr UINT kOptionDeskScrollMessage = WM_USER + 400;
constexpr UINT kOptionDeskSelectMessage = WM_USER + 401;
// To the window: apply the calculator template named by the text in wParam, which the window frees.
constexpr UINT kOptionDeskApplyTemplateMessage = WM_USER + 76;

class CTableView_OptionCalculator : public CTableView, public IOptionDeskView {
public:
    // The dialogs of other windows the desk views open; without one the view goes on without asking
    // (no new position, a quantity of 1).
    struct SDeskOpeners {
        // "Добавление позиции": the new position's name; false when cancelled.
        std::function<bool(HWND owner, std::string& name)> positionName;
        // "Добавление в позицию" for an instrument at its bid and offer: the price and the quantity,
        // negative for a sale; false when cancelled.
        std::function<bool(HWND owner, const std::string& instrument, double bid, double offer, double& price,
                           int& quantity)>
            positionRecord;
        // Whether "Добавление в позицию" is asked before an instrument is added.
        std::function<bool()> askPositionRecord;
        // The program's message boxes (owner, text, caption, MB_ flags) -> the button; the window
        // layer's without one.
        std::function<int(HWND owner, const std::string& text, const std::string& caption, UINT type)>
            messageBox;
        // The markets the quotes chooser offers, with their instruments.
        std::function<std::vector<SQuoteMarket>()> quoteMarkets;
    };
    static SDeskOpeners& DeskOpeners();

    // The editors of the modulator's cells.
    enum ECellEditor { kCellEditorNumeric = 0, kCellEditorCombo = 1, kCellEditorNone = 2 };
    static constexpr int kCellEditorId = 10001;

    // The bitmap of the group images: 0 folded, 1 unfolded, 11 pixels wide.
    static constexpr int kGroupImagesBitmap = 509;
    static constexpr int kGroupImageSize = 11;

    // The view keeps a copy of the options; the desk is the calculator that keeps its tables.
    CTableView_OptionCalculator(const TableViewOptions& options, ITableViewServer& server, IOptionDesk* desk,
                                HWND mainWindow = nullptr);
    ~CTableView_OptionCalculator() override;

    int GetViewKind() const { return m_viewKind; }
    // The calculator window whose template the view reads and to which it posts; given before the
    // view's window is made.
    void SetCalculatorWindow(HWND window) { m_calculatorWindow = window; }
    HWND GetCalculatorWindow() const { return m_calculatorWindow; }
    IOptionDesk* GetDesk() const { return m_desk; }
    const std::string& GetUnderlying() const { return m_underlying; }
    // The window's template; null while it has none.
    COptCalcTemplateData* FindTemplate() const;
    // The template's record of the view's kind, and of its column group; null when there is none.
    const SOptCalcViewSettings* FindTableSettings() const;
    const SOptCalcSubSettings* FindSubSettings() const;
    HWND GetFiller() const { return m_filler; }
    HIMAGELIST GetGroupImages() const { return m_groupImages; }

    // ---- the view's own overrides ----
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    void RebuildColumns() override;
    void ApplyViewSettings() override;
    int InsertNumberColumn() override { return 0; }
    void GetNumberColumnText(LVITEM&) const override {}
    std::unique_ptr<Win32::CConfigNode> CreateConfigDataNode(bool templateOnly) override;
    bool LoadState(const Win32::CConfigNode* element) override;
    // The list has the keyboard focus.
    bool HasFocus() const override;

    // The window's template's column set of the view's table, then the puts' mirror order.
    void ApplyTemplateColumns();
    void MirrorPutColumns();
    // IOptionDeskView
    bool ApplyTemplateByName(const std::string& name) override;
    void ReloadDeskView() override { ApplyViewSettings(); }
    HWND GetDeskViewWindow() const override { return m_hWnd; }

    // The folded options of the calls' underlying (their I_NAME), which the desktop keeps.
    void CollectCollapsedNames(std::vector<std::string>& names);
    // The list and the filler strip under it, so that the option lists' last rows stay level.
    void LayoutList();
    // Folds or unfolds the group of a displayed row, as a click on it does.
    bool ToggleGroup(int row);

    // ---- menus and commands (OptionCalculatorCommands.cpp) ----
    // The context menu of a displayed row (-1: none) in the view's popup; null when the view shows
    // none: no bound representation, or a calculator window without a template.
    HMENU BuildDeskMenu(int row);
    // The header menu of a displayed column, which the caller destroys; null where the view has none.
    HMENU BuildDeskHeaderMenu(int column);
    // A double click on a displayed cell (row -1: below the rows).
    void OnDeskDoubleClick(int row, int column);

    // ---- the modulator's cells, its positions, deletions and drops (OptionCalculatorEditing.cpp) ----
    // An editor over a member's cell (kind 0 a numeric edit, 1 a list); 1 when a list was asked for
    // an empty cell, else 0.
    int BeginCellEdit(int row, int column, int kind);
    // Closes the open editor; with `apply` a changed value goes to the calculator.
    void EndCellEdit(bool apply);
    int GetCellEditorKind() const { return m_editorKind; }
    HWND GetCellEditor() const;
    void FillEditCombo(const std::string& text, int column);
    void InvalidateCell(int row, int column);
    // Asks for a new position's name and adds it; false when none was added.
    bool AddNewPosition(bool afterDrop, std::string& name);
    // A row of a desk table, the portfolio or the modulator into the named position, asking for its
    // price and quantity while the settings say so (for a portfolio row `held` asks only the quantity
    // and, unasked, takes the held one); false when nothing was added.
    bool AddToPosition(const std::string& tableName, QvDb2::CRow source, const std::string& target,
                       bool held);
    // What the menus leave to the view: a new or deleted position, the clicked row into a position, the
    // quotes chosen, the order book of the row; false for a command the view does not know.
    bool OnDeskMenuCommand(UINT command);
    // "Выбор инструментов": the quotes shown, by market; true when the filter changed.
    bool ChooseQuotes();
    void DeleteDidedezRow();
    void RemoveQuoteInstrument();
    // The dragged row of a desk view; in the strikes view it carries no option type.
    bool GetRowDragData(int row, int column, SDragDropData& data) override;
    bool CanDrop(const SDragDropData& data, POINT point) override;
    bool Drop(DWORD keyState, const SDragDropData& data, POINT point, DWORD& effect) override;
    // Whether the view takes the record, and the drop at a point of its list.
    bool AcceptsDrop(const SDragDropData& data);
    bool DropAt(const SDragDropData& data, POINT listPoint);

private:
    LRESULT OnCreate();
    void OnSize(WPARAM type);
    void OnDestroy();
    LRESULT OnNotify(NMHDR& header, bool& handled);
    void OnGetDispInfo(NMLVDISPINFO& info);
    LRESULT OnItemChanged(const NMLISTVIEW& record);
    LRESULT OnApplyTemplateMessage(WPARAM wParam);
    void SetupDeskHeader();
    // The group image of a displayed group row: 1 unfolded, 0 folded; -1 for a member row or a view
    // without images.
    int GroupImage(int row);
    bool IsGroupRow(int row) const;
    void FoldOptions(const std::vector<std::string>& names);
    void WarnOfQuoteLists();
    void PostToCalculator(UINT message, WPARAM wParam, LPARAM lParam) const;

    // To the view itself: the editors closed since are freed.
    static constexpr UINT kReleaseEditorsMessage = WM_USER + 402;
    // The commands, keys and clicks of the desk's map; false for what the table view handles.
    bool OnDeskCommand(UINT command, UINT code, LRESULT& result);
    bool OnDeskKeyDown(WPARAM key);
    void OnDeskClick(const NMITEMACTIVATE& click);
    void OnDeskContextMenu();
    void OnDeskHeaderClick(int column);
    void OnColumnsCommand();
    void OnWindowSettings();
    // The settings sheet over the window's template (mode 0 its look, 3 on its columns).
    void OpenSettingsSheet(int mode);
    void OnDeleteRecord();
    bool OpenRowInstrument(int row, bool orderBook);
    int AskUser(HWND owner, const std::string& text, const std::string& caption, UINT type) const;
    // The modulator's row under the list point, -1 for none.
    int RowAt(POINT listPoint) const;
    QvDb2::CTable* ModulatorTable() const;
    bool DropOnQuotes(const SDragDropData& data);
    // The quotes' composite column of the acronym, -1 for none; and a new filter of the quotes shown.
    int QuotesColumn(const char* acronym) const;
    // The boards whose quotes the quotes pane joins: the markets of its composite's member tables.
    std::vector<std::string> QuoteBoards();
    void InstallQuotesFilter(const QvDb2::CTableFilter& filter);
    bool DropOnModulator(const SDragDropData& data, POINT listPoint);
    void ApplyCellEdit(QvDb2::CRow& row, const std::string& base, const std::string& text);
    void CloseEditorWindow();
    void ReleaseClosedEditors();

    IOptionDesk* m_desk;
    int m_viewKind;
    HWND m_calculatorWindow = nullptr;
    HIMAGELIST m_groupImages = nullptr;
    HWND m_filler = nullptr;
    std::string m_underlying;

    // The editor of a modulator cell: its row and displayed column, its kind, and its control; a
    // closed editor waits for the next message before it is freed, as it may be closing in its own.
    int m_editedRow = -1;
    int m_editedColumn = -1;
    bool m_editorOpen = false;
    int m_editorKind = kCellEditorNone;
    using CCellEdit = CMsgOpGrabber<CEditEx>;
    std::unique_ptr<CCellEdit> m_cellEdit;
    HWND m_cellCombo = nullptr;
    std::vector<std::unique_ptr<CCellEdit>> m_closedEdits;
    std::vector<HWND> m_closedCombos;
};

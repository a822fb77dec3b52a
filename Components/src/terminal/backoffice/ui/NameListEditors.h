#pragma once
// The editors of the reference tables of one name column (lists, tariff plans, reasons): one edit
// bound to the column, sent whole on OK, also when empty.

#include <string>
#include <vector>

#include "terminal/dialogs/ui/QvDlgBase.h"

struct SNameListEditor {
    const char* editorClass;
    const char* table;
    UINT dialogId;
    int editId;
    const char* column;
};

// The eight of them, as the factory's table names their classes.
const std::vector<SNameListEditor>& NameListEditors();

class CNameListEditor : public CQvDlgBase {
public:
    explicit CNameListEditor(const SNameListEditor& editor) : m_editor(editor) {}

    const char* GetEditorClass() const override { return m_editor.editorClass; }
    UINT GetDialogId() const override { return m_editor.dialogId; }
    void BindControls() override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    const SNameListEditor& m_editor;
    HWND m_edit = nullptr;
};

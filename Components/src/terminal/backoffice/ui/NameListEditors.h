#pragma once
// The editors of the small reference tables of a few fields (lists, tariff plans, reasons, common
// parameters, currency rates, the broker's markets, the counterparties): each field's control bound to its
// column, the saved ones sent whole on OK, also when empty.

#include <string>
#include <vector>

#include "terminal/backoffice/ui/ReferenceEditorBase.h"

struct SNameListField {
    int id;
    const char* column;
    // Shown through this dictionary; null: as it is.
    const char* dictionary = nullptr;
    // Shown only, never sent.
    bool shownOnly = false;
    // A combo box of every text of this dictionary, the text itself stored.
    const char* choices = nullptr;
};

struct SNameListEditor {
    const char* editorClass;
    const char* table;
    UINT dialogId;
    std::vector<SNameListField> fields;
};

// The fifteen of them, as the factory's table names their classes.
const std::vector<SNameListEditor>& NameListEditors();

class CNameListEditor : public CReferenceEditorBase {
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
};

#pragma once
// "Учетные данные клиентов" (484): one client of the main server's CLIENTS table in two pages,
// "Общая информация" and "Дополнительные параметры". OK checks the texts against their columns'
// lengths and the required fields (the card stays open with a message when one fails), then sends
// the row and waits for the server's answer; a new client becomes the current one when its row
// arrives. The stored password never reaches the card: an edit sends a password only after "Сбросить"
// or typing into the edit.

#include <memory>
#include <string>

#include "platform/ui/dialogs/Dialog.h"
#include "terminal/backoffice/ui/ReferenceEditorBase.h"
#include "terminal/tables/values/Row.h"

class CTabEdit_Clients3;

// A page of the card: a child dialog whose controls' commands go to the card.
class CClientCardPage : public platform::ui::Dialog {
public:
    CClientCardPage(UINT templateId, CTabEdit_Clients3& card) : Dialog(templateId), m_card(card) {}

protected:
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnFinalMessage(HWND) override {}

private:
    CTabEdit_Clients3& m_card;
};

class CTabEdit_Clients3 : public CReferenceEditorBase {
public:
    CTabEdit_Clients3();
    ~CTabEdit_Clients3() override;

    const char* GetEditorClass() const override { return "CTabEdit_Clients3"; }
    UINT GetDialogId() const override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;
    BOOL PreTranslateMessage(MSG* message) override;

    // The pages' windows: 0 "Общая информация", 1 "Дополнительные параметры".
    HWND GetPage(int index) const;
    int GetShownPage() const { return m_shown; }
    void ShowPage(int index);
    // A command of a page's control.
    void OnPageCommand(WORD id, WORD code);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    void OnOK() override;

private:
    HWND Basic(int id) const;
    HWND Extra(int id) const;
    void CheckColumns();
    void PruneBrokerStatuses();
    void SetFortsDefaults();
    void FillFortsLists(long mode, long delivery, bool threeDays);
    void OnCryptoSystemChanged();
    void OnPartnerChoice(bool accept);
    void OnAutoFortsClicked();
    void OnFortsModeChanged();
    // The logged-in user's broker status; -2 when the model does not know the user.
    long UserStatus() const;
    // Whether the main server runs with an outside system (QV_VELMORAN 1).
    bool ExternalSystemMode() const;
    // The text fits the column (its length in the server's bytes); false with the message shown.
    bool FitsColumn(const QvDb2::CTable& table, const char* field, const std::string& text, bool required,
                    const char* name);

    std::unique_ptr<CClientCardPage> m_basic;
    std::unique_ptr<CClientCardPage> m_extra;
    int m_shown = 0;
    int m_rememberedMode = 0;  // the FORTS mode item last chosen; 0 none
    bool m_passwordTouched = false;
    bool m_rowShown = false;
    std::int64_t m_shownKey = 0;
};

#pragma once
// The option desk's position dialogs, run from the modulator view:
// - CTabEdit_AddOptionPosition "Добавление позиции": the name of a new position, which is to name its
//   point file too;
// - CTabEdit_Add_Position_Record "Добавление в позицию": whether an instrument joining a position is
//   bought or sold, how many and at what price. Its check box switches the question off for the next
//   additions.
// The caller reads the answers after IDOK. GUI thread only.

#include <functional>
#include <string>

#include "terminal/controls/ui/EditEx.h"
#include "terminal/controls/ui/FormDialog.h"

class CTabEdit_AddOptionPosition : public CFormDialog {
public:
    CTabEdit_AddOptionPosition();

    const std::string& GetPositionName() const { return m_name; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override;

private:
    CEditEx m_nameEdit;
    std::string m_name;
};

class CTabEdit_Add_Position_Record : public CFormDialog {
public:
    // `setDialogShow` takes whether the dialog is asked again (the inverse of the check box) at OK.
    CTabEdit_Add_Position_Record(std::string instrument, double bid, double offer,
                                 std::function<void(bool show)> setDialogShow);

    double GetPrice() const { return m_price; }
    // Negative for a sale.
    int GetQuantity() const { return m_quantity; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;

private:
    void ShowSidePrice();

    CEditEx m_quantityEdit;
    CEditEx m_priceEdit;
    std::string m_instrument;
    double m_bid;
    double m_offer;
    std::function<void(bool)> m_setDialogShow;
    double m_price = 0;
    int m_quantity = 0;
};

#pragma once
// The instrument caption of the extended book: the security code, the last trade's volume and the
// last price, the price on green after a rise and on red after a fall (the strong colour while the
// quote's change mark is set). It follows the quote table of its context. GUI thread only.

#include <string>

#include "terminal/orderbook/ui/PanelBase.h"
#include "terminal/protocol/controller/DataConsumer.h"

// The instrument caption of the classic book: the security code and the last price in a bold font
// twice the book's height. It follows the quote table of its context. GUI thread only.
class CSecurityPanel : public CPanelDialog, public QvController::CDataConsumer {
public:
    // Follows the tables of the server of that index, whose book it captions.
    explicit CSecurityPanel(int serverIndex);

    void Refresh() override {}
    // The context: the quote's last price is read at once and the window redrawn.
    void SetContext(const SEditRowRequest& context) override;

    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override;

    const std::string& GetLastPriceText() const { return m_lastPrice; }
    // What the caption shows.
    std::string GetCaptionText() const { return "  " + SecCode() + "   " + m_lastPrice; }

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    std::string m_lastPrice;
    std::string m_priceFormat = "%.2lf";
};

class CSecurityPanelEx : public CPanelDialog, public QvController::CDataConsumer {
public:
    // Follows the tables of the server of that index, whose book it captions.
    explicit CSecurityPanelEx(int serverIndex);

    void Refresh() override {}
    // The context, the font and its colour: the quote's last price and volume are read at once.
    virtual void SetContext(const SEditRowRequest& context, const LOGFONT* font, const COLORREF* textColour);
    using CPanelBase::SetContext;
    // The font from the application's font cache; null keeps the font, as a null colour the colour.
    void SetFont(const LOGFONT* font, const COLORREF* textColour);
    // The font's text height with the edges, or the client height without a font.
    int GetHeight();

    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override;

    const std::string& GetLastPriceText() const { return m_lastPrice; }
    const std::string& GetLastVolumeText() const { return m_lastVolume; }
    COLORREF GetPriceBackground() const { return m_priceBackground; }

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    // The row is the context's instrument on the context's board.
    bool IsContextRow(QvDb2::CTable& table, const QvDb2::CRow& row) const;
    void UpdateChangeColour();
    void Paint(HDC dc);

    std::string m_lastPrice;
    std::string m_lastVolume;
    std::string m_priceFormat = "%.2lf";
    HFONT m_font = nullptr;
    COLORREF m_textColour = 0;
    COLORREF m_priceBackground = RGB(0, 255, 0);
};

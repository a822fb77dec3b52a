#pragma once
// "Параметры сканера": the market, instrument, table kind (quotes or trades), field, change in percent
// and period in minutes of a market scanner, offered from the first server's markets, instruments
// and market tables. It hands its values to its caller and touches no table.

#include <functional>
#include <map>
#include <string>

#include "platform/ui/dialogs/Dialog.h"
#include "terminal/clients/MarketScanners.h"

class CServerController;
namespace QvModel {
class CModel;
}

namespace clients {

struct SScannerPropertyServices {
    // The first server controller and its model; null while there are none.
    std::function<CServerController*()> server;
    std::function<QvModel::CModel*()> model;
    std::function<int(const std::string&, const std::string&, UINT)> messageBox;
};

class CTabEdit_ScanerProperty : public platform::ui::Dialog {
public:
    explicit CTabEdit_ScanerProperty(SScannerPropertyServices services);

    // The scanner whose values the dialog starts with (read only, before the run).
    void SetScanner(const CMarketScanner* scanner) { m_scanner = scanner; }
    void GetScanner(CMarketScanner& scanner) const;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    void FillMarkets();
    void MarketChanged();
    void FillInstruments();
    void FillFields();
    // False when the dialog ended because the scanner's market, instrument or field is not offered.
    bool ShowScanner();
    void OnOK();
    void Error(const std::string& text, int focusId);
    std::string ComboText(int id) const;

    SScannerPropertyServices m_services;
    const CMarketScanner* m_scanner = nullptr;
    std::string m_marketName;
    std::string m_marketCode;
    std::string m_instrument;
    int m_field = 0;
    std::string m_fieldName;
    double m_change = 0;
    int m_period = 0;
    int m_tableType = 1;
    std::map<std::string, int> m_fields;
};

}  // namespace clients

#pragma once
// The saved data requests: "Данные по запросу" (373) lists them and adds, changes, deletes, exports
// one to a CSV file or shows it as a chart; "Получить историю по тикеру" (374) edits one (market,
// instrument, kind of data, period) and saves the settings.

#include <functional>
#include <map>
#include <string>

#include "terminal/app/settings/SettingsRecords.h"
#include "terminal/controls/ui/FormDialog.h"
#include "terminal/dialogs/ui/MarketsTreeCombo.h"

class CSettings;
class CServerController;
namespace QvModel {
class CModel;
}

struct SRequestDataServices {
    CSettings* settings = nullptr;
    // The first server and its model.
    CServerController* server = nullptr;
    QvModel::CModel* model = nullptr;
    std::function<void(const std::string& path, int key)> exportToFile;
    std::function<void(int key)> openChart;
    // Writes the settings file; null: CSettings::Save.
    std::function<void()> saveSettings;
    // The CSV file to write, chosen by the user; null: the save-file dialog.
    std::function<bool(HWND owner, std::string& path)> chooseFile;
    std::function<void(int topic)> openManual;
};

class CRequestDataDlg : public CFormDialog {
public:
    static constexpr int kHelpTopic = 10004;
    explicit CRequestDataDlg(SRequestDataServices services);

    // The row's texts: market, instrument, period, kind.
    static std::string PeriodText(const SRequestDataItem& request) {
        return request.datefrom + " - " + request.dateto;
    }
    void OnExportToFile();

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override { EndDialog(IDOK); }
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void FillList();
    // The key of the selected row; -1 when none is selected.
    int SelectedKey() const;
    void Edit(int key);

    SRequestDataServices m_services;
    HWND m_list = nullptr;
};

class CRequestDataAddDlg : public CFormDialog {
public:
    // -1 adds a request; another key changes the stored one.
    CRequestDataAddDlg(SRequestDataServices services, int key);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;

private:
    void OnOpenDate();
    void OnSpecifyTime();
    void OnMarketChanged();
    std::string MarketCode() const;
    bool Checked(int id) const;
    void Enable(int id, bool on);
    // "dd.mm.yyyy", with " hh:mm:ss" when `time` is a picker id.
    std::string PickerText(int date, int time) const;
    void SetPickers(const std::string& text, int date, int time);

    SRequestDataServices m_services;
    int m_key;
    CMarketsTreeCombo m_markets;
};

#pragma once
// "Инфо": the information pane's view (dialog 102), a list of properties over the whole pane,
// following its size: who is connected to which server and whether the connection stands.

#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/DialogResize.h"
#include "platform/ui/property/PropertyList.h"

#include <string>

// What the pane shows of a connection.
struct SInfoConnection {
    std::string client;
    std::string certificate;
    std::string previousSession;
    std::string server;
    std::string address;
    ULONG port = 0;
};

class CInfoPropsView : public platform::ui::Dialog {
public:
    static constexpr int kList = 1000;

    CInfoPropsView();
    ~CInfoPropsView() override;

    // A modeless child of the pane.
    HWND Create(HWND pane);
    CPropertyListCtrl& GetList() { return m_list; }
    // The connection's values and "OK"; false without the dialog's window.
    bool SetConnected(const SInfoConnection& info);
    // The status "Off-Line"; the other rows keep the last connection's values.
    bool SetOffline();

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    platform::ui::DialogResize m_resize;
    CPropertyListCtrl m_list;
    // The seven value rows: client, certificate, previous session, server, address, port, status.
    IProperty* m_items[7] = {};
};

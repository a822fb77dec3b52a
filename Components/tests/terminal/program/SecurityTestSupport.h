#pragma once
// The first server's security settings for a run of the program: the user's settings file with the
// security record, and a trader of security type 2 (QvSec.so) whose certificates and key lie in the
// user's stores. Called once the run's user homes exist (after CDemoRun is made). And the signing
// dialogs as the trader answers them, with the status of the files he answered.

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "platform/crypto/Stores.h"
#include "security/Pki.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/tables/Table.h"

namespace program_test {

// The user's settings file with the first server's security record and saved password; the demo
// server gives the address.
inline void WriteSecurity(const SSecuritySettings& security, const std::string& password = {}) {
    CSettings settings;
    settings.m_servers.resize(2);
    settings.m_servers[0].Security = security;
    settings.m_servers[0].Connection.Passwd = password;
    settings.m_servers[0].Connection.SavePasswd = password.empty() ? 0 : 1;
    settings.Save();
    ASSERT_TRUE(std::filesystem::exists(GetConfigFilePath()));
}

inline void PutInStore(const std::string& store, const std::string& file, const std::string& bytes) {
    const std::string folder = platform::crypto::StoreFolder(platform::crypto::Location::CurrentUser, store);
    std::filesystem::create_directories(folder);
    testing_support::WriteAll(folder + file, bytes);
}

// The trader's certificate and key, the server's certificate and their authority in the user's
// stores, and the first server's security record of type 2 (QvSec.so) naming them; the authority.
inline testing_support::Issued TypeTwoTrader() {
    using testing_support::MakeCertificate;
    testing_support::Issued ca =
        MakeCertificate({"O=Org/CN=Test CA", {0x01}, -86400, 3650L * 86400, true, 0});
    const testing_support::Issued trader =
        MakeCertificate({"O=Org/CN=Trader", {0x01, 0x0A, 0xFF}, -3600, 365L * 86400, false, 1}, &ca);
    const testing_support::Issued server =
        MakeCertificate({"O=Org/CN=Server", {0x02}, -3600, 365L * 86400, false, 2}, &ca);
    PutInStore("Root", "ca.cer", testing_support::Pem(ca.cert.get()));
    PutInStore("MY", "trader.cer", testing_support::Pem(trader.cert.get()));
    PutInStore("MY", "trader.key", testing_support::KeyPem(trader.key.get()));
    PutInStore("AddressBook", "server.cer", testing_support::Pem(server.cert.get()));
    WriteSecurity({.Type = 2, .Base = "@User", .Private = "010AFF,Test CA", .Public = "02,Test CA"});
    return ca;
}

// The signing dialogs as the trader meets them: each is pressed, once it is up and `ready` allows,
// with "Согласен"; one that stays up after that (its agreement failed, told) with "Отменить". Made
// before the run, which takes the hook; started inside it.
class CSigningClicks {
public:
    explicit CSigningClicks(CDemoRun& run) {
        run.Peers().signingShown = [this](HWND dialog) {
            shown.push_back(dialog);
            m_agreed = false;
        };
    }
    void Start(std::function<bool()> ready = {}) {
        m_ready = std::move(ready);
        m_timer = std::make_unique<QTimer>();
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] {
            if (shown.empty() || !IsWindowVisible(shown.back()) || (m_ready && !m_ready())) return;
            Grab(platform::ui::WidgetOf(shown.back()),
                               "signing-" + std::to_string(shown.size()));
            QTest::mouseClick(platform::ui::WidgetOf(GetDlgItem(shown.back(), m_agreed ? IDCANCEL : IDOK)),
                              Qt::LeftButton);
            m_agreed = true;
        });
        m_timer->start(50);
    }
    std::vector<HWND> shown;

private:
    std::function<bool()> m_ready;
    std::unique_ptr<QTimer> m_timer;
    bool m_agreed = false;
};

// The trader's authority and his certificate, against which the simulator checks what he signs: the
// requests his provider signs carry no certificate.
inline void WriteSigners(const std::string& path, const testing_support::Issued& ca) {
    testing_support::WriteAll(
        path,
        testing_support::Pem(ca.cert.get()) +
            testing_support::ReadAll(
                platform::crypto::StoreFolder(platform::crypto::Location::CurrentUser, "MY") + "trader.cer"));
}

// The status of the file of that id in the server's FILES_INFO; -1 while the table lists none.
inline LONG FileStatus(program::CProgram& program, int server, LONG id) {
    CServerControllerBinding* binding = program.GetBinding(server);
    QvDb2::CTable* files = binding && binding->GetController().GetDataSource()
                               ? binding->GetController().GetDataSource()->GetTable("FILES_INFO")
                               : nullptr;
    LONG status = -1;
    if (files)
        files->ForEachRow([&](const QvDb2::CRow& row) {
            if (row.GetField(*files, "I_RID").GetLong() == id)
                status = row.GetField(*files, "I_STATUS").GetLong();
        });
    return status;
}

}  // namespace program_test

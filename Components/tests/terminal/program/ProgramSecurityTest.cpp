// The running program's TLS and security providers against the simulator: a TLS session through
// QvSSLPro.so with the key folder in the providers' registry, and sessions of security types 2
// (QvSec.so) and 3 (QvSecMP.so), each library loaded from the program's folder as the program loads
// it. The first server's settings are the user's file, written before the run.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "terminal/foundation/Base64.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/tables/Table.h"
#include "platform/crypto/Registry.h"
#include "platform/crypto/Stores.h"
#include "common/UiDialog.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "security/GostPki.h"
#include "security/Pki.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/program/SecurityTestSupport.h"
#include "terminal/protocol/connection/ConnectionTestSupport.h"
#include "terminal/res/settings/Resource.h"
#include "terminal/server/ServerController.h"

namespace {

using namespace std::chrono_literals;
using platform::crypto::Location;
using program_test::CDemoRun;
using program_test::ChooseCommandLater;
using program_test::ChooseInCombo;
using program_test::ClickButton;

void PutRegistryValue(const std::string& key, const char* name, const std::string& value) {
    platform::crypto::Registry registry(Location::CurrentUser);
    ASSERT_EQ(registry.SetValue(key, name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1)), 0);
}

using program_test::PutInStore;
using program_test::TypeTwoTrader;
using program_test::WriteSecurity;

// What a run shows of the security context and the login: the shown errors and warnings, whether the
// connection logged in and loaded, with or without a context.
struct SSecuredRun {
    bool loggedIn = false;
    bool secured = false;
    bool encrypted = false;
    std::vector<std::string> events;
};

SSecuredRun RunUntilLoggedIn(CDemoRun& run) {
    SSecuredRun seen;
    run.Run([&](program::CProgram& program) {
        seen.loggedIn = program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s);
        CServerControllerBinding* binding = program.GetBinding(0);
        seen.encrypted = binding && binding->IsConnectionEncrypted();
        seen.secured = binding && binding->GetController().GetConnection() &&
                       binding->GetController().GetConnection()->IsSecured();
        seen.events = program_test::Events(program);
    });
    return seen;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The run logged in with its security context open and no security error shown; what it showed.
std::string ExpectSecuredLogin(CDemoRun& run) {
    const SSecuredRun seen = RunUntilLoggedIn(run);
    const std::string shown = Joined(seen.events) + Joined(run.boxes);
    EXPECT_TRUE(seen.loggedIn) << shown;
    EXPECT_TRUE(seen.encrypted) << shown;
    EXPECT_EQ(shown.find("Ошибка безопасности"), std::string::npos) << shown;
    return shown;
}

// The server asks for the certificate login; the key file's private key opens with the user's password.
TEST(ProgramSecurity, LogsInOverTlsWithTheKeyFileOfTheProvidersRegistryAndTheUsersPassword) {
    const connection_test::SCertificates& certs = connection_test::SCertificates::Get();
    ASSERT_EQ(certs.error, "");
    CDemoRun run(
        program_test::DemoMarket({"--tls-cert", certs.serverCertificate, "--tls-key", certs.serverKey,
                                  "--tls-client-ca", certs.authority, "--greeting", "2007"}));
    ASSERT_NE(run.Port(), 0);
    PutRegistryValue("SOFTWARE\\QJX\\QvSecMP\\desk", "KeyDir", certs.withClient);
    WriteSecurity({.Base = "USER:desk", .Private = "trader", .Public = {}, .UseSSL = 1}, "keypass");

    const SSecuredRun seen = RunUntilLoggedIn(run);
    EXPECT_TRUE(seen.loggedIn) << Joined(seen.events) << Joined(run.boxes);
    EXPECT_TRUE(seen.secured);
}

TEST(ProgramSecurity, OpensTheTypeTwoProviderFromTheProgramsFolderAndLogsIn) {
    CDemoRun run;
    ASSERT_NE(run.Port(), 0);
    TypeTwoTrader();

    ExpectSecuredLogin(run);
}

// The connection page's buttons call on the chosen type's provider: QvSec.so's server certificate
// list fills the peer's certificate, and QvSecMP.so's settings dialog opens for the store and the own
// certificate.
TEST(ProgramSecurity, TheConnectionPagesButtonsOpenTheProvidersOwnDialogs) {
    CDemoRun run;
    ASSERT_NE(run.Port(), 0);
    TypeTwoTrader();
    // The server's certificate is to be chosen.
    WriteSecurity({.Type = 2, .Base = "@User", .Private = "010AFF,Test CA", .Public = {}});
    QStringList listed;
    std::string chosen, mpCaption;
    int step = 0;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        HWND sheet = nullptr, servers = nullptr;
        // The button opens the provider's modal dialog, whose loop runs inside the click: the click is
        // made from the event loop, for the timer below to meet that dialog.
        const auto click = [&](int id) {
            QTimer::singleShot(0, [&servers, id] { ClickButton(servers, id); });
        };
        // Each modal window in turn, driven by a timer of the test from inside its loop.
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // The innermost modal window and its handle in this program's window layer.
            QWidget* modal = QApplication::activeModalWidget();
            const HWND active = modal ? platform::ui::WindowFromWidget(modal) : nullptr;
            switch (step) {
                case 0:
                    if (!active || testing_support::WindowText(active) != "Настройки") return;
                    sheet = active;
                    servers = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
                    click(IDC_SEC_CHOOSE_PUBLIC);
                    step = 1;
                    return;
                case 1: {
                    auto* list = modal ? modal->findChild<QListWidget*>() : nullptr;
                    if (!list) return;
                    for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
                    list->setCurrentRow(0);
                    for (auto* button : modal->findChildren<QPushButton*>())
                        if (button->text() == "OK") button->click();
                    step = 2;
                    return;
                }
                case 2:
                    if (active != sheet) return;
                    chosen = testing_support::WindowText(GetDlgItem(servers, IDC_SEC_PUBLIC));
                    EXPECT_TRUE(ChooseInCombo(GetDlgItem(servers, IDC_SEC_TYPE), 3));
                    program_test::Retype(servers, IDC_SEC_BASE, "USER:trader");
                    program_test::Retype(servers, IDC_SEC_PRIVATE, "0A1B");
                    click(IDC_SEC_CONFIGURE);
                    step = 3;
                    return;
                case 3:
                    // The provider's dialog is of its own window layer: it is driven through Qt.
                    if (!modal || active == sheet) return;
                    mpCaption = modal->windowTitle().toStdString();
                    for (auto* button : modal->findChildren<QPushButton*>())
                        if (button->text() == "Cancel") button->click();
                    step = 4;
                    return;
                case 4:
                    if (active != sheet) return;
                    ClickButton(sheet, IDCANCEL);
                    step = 5;
                    return;
            }
        });
        timer.start(20);
        ChooseCommandLater(program, 33018);
        program.PumpUntil([&] { return step == 5; }, 30s);
        program.Pump(200ms);
    });
    EXPECT_EQ(step, 5);
    EXPECT_EQ(listed.size(), 3) << listed.join("|").toStdString();
    EXPECT_EQ(chosen, "02,Test CA");
    EXPECT_EQ(mpCaption, "USER:trader, Serial 0A1B");
}

// QvSecMP.so (type 3) with its settings in the providers' registry; the user's certificate ends in
// ten days, which the program tells at the connect.
TEST(ProgramSecurity, OpensTheTypeThreeProviderFromTheProgramsFolderAndWarnsOfTheCertificatesEnd) {
    CDemoRun run;
    ASSERT_NE(run.Port(), 0);
    testing_support::TempDir folder;
    using testing_support::MakeGostCertificate;
    const testing_support::Issued ca =
        MakeGostCertificate({"O=Org/CN=Gost CA", {0x01}, -86400, 3650L * 86400, true, 0});
    const testing_support::Issued trader =
        MakeGostCertificate({"O=Org/CN=Trader", {0x0A, 0x1B}, -3600, 10L * 86400 + 3600, false, 1}, &ca);
    const testing_support::Issued server =
        MakeGostCertificate({"O=Org/CN=Server", {0x02}, -3600, 365L * 86400, false, 2}, &ca);
    const auto put = [&](const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(folder.file(name)).parent_path());
        testing_support::WriteAll(folder.file(name), bytes);
        return folder.file(name);
    };
    put("keys/own.key", testing_support::KeyPem(trader.key.get()));
    put("others/server.pem", testing_support::Pem(server.cert.get()));
    const std::string key = "SOFTWARE\\QJX\\QvSecMP\\trader";
    PutRegistryValue(key, "KeyDir", folder.file("keys"));
    PutRegistryValue(key, "CertFile", put("own.pem", testing_support::Pem(trader.cert.get())));
    PutRegistryValue(key, "CertDir", folder.file("others"));
    PutRegistryValue(key, "CAFile", put("ca.pem", testing_support::Pem(ca.cert.get())));
    WriteSecurity({.Type = 3, .Base = "USER:trader", .Private = "0A1B", .Public = "02"});

    const std::string events = ExpectSecuredLogin(run);
    EXPECT_NE(events.find("До истечения срока действия Вашего сертификата осталось 10 дней."),
              std::string::npos)
        << events;
}

// The order document of a signed REPO order, signed by QvSec.so (type 2) in the running program: the
// system's openssl finds the signature good for exactly the document's bytes, by the trader's
// certificate under the authority, and not for another text.
TEST(ProgramSecurity, ASignedOrderDocumentVerifiesWithOpensslForItsBytesOnly) {
    testing_support::TempDir folder;
    CDemoRun run;
    const testing_support::Issued ca = TypeTwoTrader();
    testing_support::WriteAll(folder.file("ca.pem"), testing_support::Pem(ca.cert.get()));
    testing_support::WriteAll(
        folder.file("assignment.txt"),
        "Поручение #I_BUYSELL# #I_SECCODE# #I_QUANTITY# по #I_PRICE#, счёт #I_ACCOUNT#.");
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CServerController& controller = program.GetBinding(0)->GetController();
        ASSERT_TRUE(controller.HasSecurity());
        QvDb2::CTable* orders = controller.GetDataSource()->FindTable("EQRP_ORDER");
        ASSERT_NE(orders, nullptr);
        QvDb2::CRow row(*orders);
        row.TrySetField(*orders, "I_ACCOUNT", CVarType("L01-00000F00"));
        row.TrySetField(*orders, "I_BUYSELL", CVarType("S"));
        row.TrySetField(*orders, "I_SECBOARD", CVarType("EQRP"));
        row.TrySetField(*orders, "I_SECCODE", CVarType("WRYI"));
        row.TrySetField(*orders, "I_PRICE", CVarType(12.5));
        row.TrySetField(*orders, "I_QUANTITY", CVarType(3L));
        std::string failure;
        ASSERT_TRUE(controller.AddSignedOrderDocument(controller.GetCurrentClientId(), "EQRP_ORDER", row,
                                                      folder.file("assignment.txt"), &failure))
            << failure;
        std::vector<BYTE> document;
        const std::string text = row.GetField(*orders, "I_ORDER_TEXT").GetString();
        Win32::Base64Decode(text.data(), text.size(), document);
        testing_support::WriteAll(folder.file("document.txt"), std::string(document.begin(), document.end()));
        // The provider's text: the CMS structure in DER, or that in base64.
        std::string signature = row.GetField(*orders, "I_ORDER_SIGN").GetString();
        if (!signature.empty() && signature[0] != '\x30') {
            std::vector<BYTE> der;
            Win32::Base64Decode(signature.data(), signature.size(), der);
            signature.assign(der.begin(), der.end());
        }
        testing_support::WriteAll(folder.file("signature.der"), signature);
        const std::string verify = "cd '" + folder.folder() +
                                   "' && openssl cms -verify -binary -inform DER -in signature.der -content "
                                   "document.txt -CAfile ca.pem -purpose any -out verified.txt 2>&1";
        const auto verified = testing_support::Shell(verify);
        EXPECT_EQ(verified.status, 0) << verified.output;
        EXPECT_EQ(testing_support::ReadAll(folder.file("verified.txt")),
                  std::string(document.begin(), document.end()));
        testing_support::WriteAll(folder.file("document.txt"), "Поручение другое");
        EXPECT_NE(testing_support::Shell(verify).status, 0) << "another text";
    });
}

// The trader's own folders let nobody else in: a data folder found open to others is closed and the
// event log says so, and every folder and file the terminal makes there, through a load with its
// orders' and deals' stores, a downloaded document and the settings written at the end, is the user's
// alone.
TEST(ProgramSecurity, WhatTheTerminalWritesIsTheUsersAlone) {
    CDemoRun run;
    const std::string data = run.Homes().Data();
    std::filesystem::create_directories(data + "downloads");
    for (const std::string& open : {data, data + "downloads"}) ::chmod(open.c_str(), 0755);
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        ASSERT_TRUE(program.PumpUntil([&] { return !run.signing.empty(); }, 30s)) << "a document came";
        for (const std::string& open : {data, data + "downloads/"})
            EXPECT_TRUE(program_test::Told(program, "Папка " + open + " была открыта другим пользователям"))
                << open;
        program.Pump(500ms);
    });
    std::vector<std::string> open;
    for (const std::string& home : {run.Homes().Config(), run.Homes().Data(), run.Homes().State()}) {
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator it(home, error), end; !error && it != end;
             it.increment(error)) {
            struct stat st {};
            if (::lstat(it->path().c_str(), &st) != 0 || S_ISLNK(st.st_mode) || S_ISSOCK(st.st_mode))
                continue;
            if ((st.st_mode & 077) != 0) open.push_back(it->path().string());
        }
    }
    EXPECT_EQ(open, std::vector<std::string>{});
}

}  // namespace

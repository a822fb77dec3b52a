// The updater library's four entry points. They run on the terminal's GUI thread; the dialogs stay
// there too, and only the transfers have a thread of their own.
#include <exception>
#include <memory>

#include "QvUpdater/Install.h"
#include "QvUpdater/Updater.h"
#include "QvUpdater/ui/Run.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "terminal/foundation/Sync.h"

#define QVAU_EXPORT extern "C" __attribute__((visibility("default")))

// The setup runner of the same build (resource 201), linked in as data.
extern "C" const unsigned char _binary_runner_image_bin_start[];
extern "C" const unsigned char _binary_runner_image_bin_end[];

namespace {

using namespace QvUpdater;

// Made when the library is loaded, which reads the settings; gone with it, which writes them.
CUpdater g_updater(SUpdaterFolders::ForThisProgram());
Win32::CCriticalSection g_releaseLock;
// The modules a terminal may name at once.
constexpr int kMaxModules = 16;

CUpdateRun& Run() {
    static CUpdateRun* run = [] {
        // This library's own window layer shows its message boxes, as the program's does its own.
        platform::SetMessageBoxHandler(platform::ui::ShowMessageBox);
        return new CUpdateRun(g_updater);
    }();
    return *run;
}

}  // namespace

QVAU_EXPORT int QvAU_Init(CloseCallback close, int count, const int* kinds, const char* const* versions,
                          const char* const* urls, int language) {
    try {
        if (Run().IsRunning()) {
            g_updater.WriteLog("__QvAU_Init__");
            g_updater.WriteLog("... a run is under way: its modules stay");
            return 1;
        }
        g_updater.UseFolders(SUpdaterFolders::ForThisProgram());
        g_updater.OpenLog();
        g_updater.WriteLog("__QvAU_Init__");
        if (count < 0 || count > kMaxModules || (count > 0 && (!kinds || !versions || !urls))) count = 0;
        g_updater.SetModules(close, count, kinds, versions, urls);
        g_updater.SetLanguage(language);
        if (g_updater.CompareVersionsWithNeed() != 0) {
            g_updater.WriteLog("... process critical update");
            g_updater.SetMode(Critical);
            return Run().RunCritical(nullptr);
        }
        if (g_updater.GetCheckAutomatically()) {
            g_updater.WriteLog("... process automatic update from site");
            g_updater.SetMode(AutoDownload);
            Run().StartBackground();
        }
    } catch (const std::exception& e) {
        g_updater.WriteLog(std::string("QvAU_Init: ") + e.what());
    }
    return 1;
}

QVAU_EXPORT int QvAU_CheckUpdate() {
    g_updater.WriteLog("__QvAU_CheckUpdate__");
    g_updater.WriteLog("... process manual update from site");
    // A run under way goes on under the manual mode.
    g_updater.SetMode(ManualDownload);
    try {
        Run().StartBackground();
    } catch (const std::exception& e) {
        g_updater.WriteLog(std::string("QvAU_CheckUpdate: ") + e.what());
    }
    return 1;
}

QVAU_EXPORT int QvAU_ShowSettings() {
    g_updater.WriteLog("__QvAU_ShowSettings__");
    try {
        Run().ShowSettings(nullptr);
    } catch (const std::exception& e) {
        g_updater.WriteLog(std::string("QvAU_ShowSettings: ") + e.what());
    }
    return 1;
}

QVAU_EXPORT int QvAU_Release() {
    g_updater.WriteLog("__QvAU_Release__");
    Win32::CLock lock(g_releaseLock);
    try {
        Run().Close();
        g_updater.SaveSettings();
        std::string error;
        const auto size = static_cast<size_t>(_binary_runner_image_bin_end - _binary_runner_image_bin_start);
        if (g_updater.IsInstallPending()) {
            const std::string command = BuildRunnerCommand(g_updater);
            if (Install(g_updater, _binary_runner_image_bin_start, size, error))
                g_updater.WriteLog("QvSetupRunner started: " + command);
            else
                g_updater.WriteLog("The update is not installed: " + error);
        }
    } catch (const std::exception& e) {
        g_updater.WriteLog(std::string("QvAU_Release: ") + e.what());
    }
    return 1;
}

#pragma once
// The settings tests' surroundings: the user's folders in a temporary place, a host that records what
// the settings ask of the program, and settings files written as text or by Python's XML library.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/kernel/File.h"
#include "platform/text/Text.h"
#include "terminal/app/ConnectorSettings.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/foundation/ConfigNode.h"
#include "UserHomes.h"

namespace app_testing {

class CRecordingHost : public ISettingsHost {
public:
    struct Box {
        UINT style;
        UINT text;
        UINT caption;
    };

    std::vector<std::pair<std::string, std::string>> errors;  // (caption, text)
    std::vector<std::pair<int, std::string>> events;          // (kind, text)
    std::vector<Box> boxes;
    std::vector<std::string> calls;  // "start 1", "stop 0", "market X", "client Y", ...
    const ConnectorsSettings::ConnectorSettings_QV* qv = nullptr;
    IMarginLibraryClient* marginLibrary = nullptr;
    std::map<std::string, SOptionsCalcItem> underlyings;
    bool recalculated = false;
    bool dataOnDemandSent = true;  // whether the first server sends the data-on-demand requests
    LOGFONT guiFont{};
    bool hasGuiFont = false;

    void ShowError(const std::string& caption, const std::string& text) override {
        errors.emplace_back(caption, text);
    }
    int MessageBoxById(UINT style, UINT text, UINT caption) override {
        boxes.push_back({style, text, caption});
        return 1;
    }
    void AddEvent(int kind, const std::string& text) override { events.emplace_back(kind, text); }
    void StartServer(size_t index) override { calls.push_back("start " + std::to_string(index)); }
    void StopServer(size_t index) override { calls.push_back("stop " + std::to_string(index)); }
    const ConnectorsSettings::ConnectorSettings_QV* FindQvConnectorSettings() override { return qv; }
    void SelectDefaultMarket(const std::string& market) override { calls.push_back("market " + market); }
    void SelectDefaultClient(const std::string& client) override { calls.push_back("client " + client); }
    void SetUnderlyingItems(const std::map<std::string, SOptionsCalcItem>& items, bool recalculate) override {
        underlyings = items;
        recalculated = recalculate;
    }
    bool ApplyDataOnDemandRequests(const SDataOnDemandSettings& before,
                                   const SDataOnDemandSettings& after) override {
        calls.push_back("data on demand " + std::to_string(before.blocks.size()) + " -> " +
                        std::to_string(after.blocks.size()));
        return dataOnDemandSent;
    }
    IMarginLibraryClient* GetMarginLibraryClient() override { return marginLibrary; }
    bool GetDefaultGuiFont(LOGFONT& font) override {
        if (hasGuiFont) font = guiFont;
        return hasGuiFont;
    }
};

// A test with its own user folders (the configuration folder made) and settings on a recording host.
class SettingsTest : public testing::Test {
protected:
    SettingsTest() {
        platform::CreateDirectories(GetConfigFolder());
        settings.SetHost(&host);
    }

    static std::string ConfigPath() { return GetConfigFilePath(); }
    static void WriteConfig(const std::string& body) {
        testing_support::WriteAll(ConfigPath(),
                                  "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\n" + body);
    }
    static std::string ReadConfig() { return testing_support::ReadAll(ConfigPath()); }

    // Fresh settings over the same file and host, loaded.
    std::unique_ptr<CSettings> Reloaded() {
        auto other = std::make_unique<CSettings>();
        other->SetHost(&host);
        other->Load();
        return other;
    }

    static std::string Script() {
        const char* root = std::getenv("TESSAMAR_SOURCE_DIR");
        return std::string(root ? root : ".") + "/Components/tests/terminal/app/settings_xml.py";
    }
    // The command's output; CP1251 arguments go to Python as UTF-8, its answer comes back as CP1251.
    static testing_support::ShellResult Python(const std::vector<std::string>& arguments) {
        std::string command = "python3 '" + Script() + "'";
        for (const std::string& a : arguments) command += " '" + platform::text::Cp1251ToUtf8(a) + "'";
        testing_support::ShellResult result = testing_support::Shell(command + " 2>&1");
        result.output = platform::text::Utf8ToCp1251(result.output);
        return result;
    }

    CUserHomes homes;
    CRecordingHost host;
    CSettings settings;
};

}  // namespace app_testing

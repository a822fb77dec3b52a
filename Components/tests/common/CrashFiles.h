#pragma once
// For tests of the crash report: the crash files in a folder of the test's own, the libraries beside
// the test program, which the tests of its processes take turns with, and a stand-in for what the
// application controller tells the report.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/FolderLock.h"
#include "common/TempDir.h"
#include "platform/kernel/Time.h"
#include "terminal/foundation/CrashReporter.h"
#include "terminal/foundation/SehHandler.h"
#include "terminal/foundation/System.h"

namespace testing_support {

// Connected to "trade.example" as "Иванов", started an hour before it was made.
class CrashInfoProvider : public ICrashInfoProvider {
public:
    std::string GetConnectionHost() const override { return "trade.example"; }
    std::string GetConnectionUser() const override { return "Иванов"; }
    DWORD GetProgramStartTickCount() const override { return m_start; }

private:
    DWORD m_start = ::GetTickCount() - 3600 * 1000;
};

// Starts and ends with no crash files or libraries beside the program, no mail settings and no
// provider; the crash files go to a fresh folder.
class CrashFilesTest : public testing::Test {
protected:
    void SetUp() override {
        Dumps::SetFolder(m_crashFolder.folder());
        RemoveCrashFiles();
        CCrashReporter::SetMailSettings({});
    }
    void TearDown() override {
        RemoveCrashFiles();
        Dumps::SetFolder({});
        CCrashReporter::SetMailSettings({});
        SetCrashInfoProvider(nullptr);
    }
    void RemoveCrashFiles() {
        for (const auto& e : std::filesystem::directory_iterator(m_crashFolder.path()))
            std::filesystem::remove(e.path());
        for (const auto& e : std::filesystem::directory_iterator(Win32::GetModuleDirectory(nullptr)))
            if (e.path().extension() == ".so") std::filesystem::remove(e.path());
    }
    // A file of that name in the crash folder.
    static std::string Beside(const std::string& name) { return Dumps::GetFolder() + name; }

private:
    FolderLock m_lock{Win32::GetModuleDirectory(nullptr)};
    TempDir m_crashFolder;
};

}  // namespace testing_support

/*
 * Gives the template tests their fixture: a test writes files through WriteFile, calls the store,
 * and reads what the store reported in the host's vectors. File names are passed as CP1251 bytes
 * and turned into UTF-8 for the path, while file text is written as given. The host also answers
 * the store's questions about default names and the catalog from its own members.
 */
#pragma once
// A template store over a fresh folder, registered as the process's store, with a host that records
// what it is told and a small catalog of quotes and orders tables.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/text/Text.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/templates/TemplateStore.h"

namespace templates_test {

// ORDERS and ORDERS_FUT both have type 11, so a table type alone does not single out a table here.
// I_RID, which is in each table, has no visible attribute.
constexpr char kCatalog[] = R"(<?xml version="1.0" encoding="windows-1251"?>
<catalog ver="1" name="test">
 <markets><EQBR name="Основной режим"/></markets>
 <acronyms>
  <I_RID fieldtype="22" name="Номер"/>
  <I_NAME fieldtype="2" name="Наименование" visible="1"/>
  <I_PRICE fieldtype="11" name="Цена" visible="1"/>
  <I_QTY fieldtype="9" name="Количество"/>
  <I_SECCODE fieldtype="2" name="Код" visible="1"/>
  <I_BID fieldtype="11" name="Спрос" visible="1"/>
  <I_ORDER_CODE fieldtype="9" name="Заявка" visible="1"/>
 </acronyms>
 <tables>
  <SECURITIES type="1" name="Котировки">
   <struct><I_RID num="0"/><I_SECCODE num="1"/><I_NAME num="2"/><I_BID num="3"/></struct>
   <parents><EQBR/></parents>
  </SECURITIES>
  <ORDERS type="11" name="Заявки">
   <struct><I_RID num="0"/><I_ORDER_CODE num="1"/><I_PRICE num="2"/><I_QTY num="3"/></struct>
   <parents><EQBR/></parents>
  </ORDERS>
  <ORDERS_FUT type="11" name="Заявки срочного рынка">
   <struct><I_RID num="0"/><I_SECCODE num="1"/><I_PRICE num="2"/></struct>
   <parents><EQBR/></parents>
  </ORDERS_FUT>
 </tables>
</catalog>)";

inline std::unique_ptr<Win32::CConfigNode> Parse(const std::string& text) {
    return Win32::CConfigNode::LoadFromMemory(text.data(), text.size());
}

class CRecordingHost : public ITemplateStoreHost {
public:
    explicit CRecordingHost(const std::string& document = kCatalog) {
        catalog.LoadFile(document.data(), document.size());
    }
    void LogError(const std::string& text) override { logged.push_back(text); }
    // Caption and text are joined with ": ", so a test can match the caption as a prefix.
    void ShowError(const std::string& caption, const std::string& text) override {
        shown.push_back(caption + ": " + text);
    }
    std::string GetDefaultTemplateName(int kind, int tableType) override {
        for (const auto& [k, t, name] : defaults)
            if (k == kind && t == tableType) return name;
        return "Исходный";
    }
    const QvMeta::CCatalog* GetCatalog() override { return &catalog; }
    // Overwrites the entry of the same kind and table type, or adds one: setting "A" then "B" for
    // one pair leaves a single entry, "B", so GetDefaultTemplateName meets no stale one first.
    void SetDefaultTemplateName(int kind, const std::string& name, int tableType) override {
        for (auto& [k, t, n] : defaults)
            if (k == kind && t == tableType) {
                n = name;
                return;
            }
        defaults.emplace_back(kind, tableType, name);
    }
    void SaveSettings() override { ++saved; }

    QvMeta::CCatalog catalog;
    int saved = 0;  // SaveSettings calls
    std::vector<std::string> logged;
    std::vector<std::string> shown;
    std::vector<std::tuple<int, int, std::string>> defaults;
};

class TemplateStoreFixture : public testing::Test {
protected:
    // The registration ends in the destructor's body, before the members go, so the registered
    // pointer does not outlive the store.
    TemplateStoreFixture() { SetTemplateStore(&store); }
    ~TemplateStoreFixture() override { SetTemplateStore(nullptr); }

    // The file of a CP1251 name as the OS names it (UTF-8).
    std::string OsFile(const std::string& name) const { return dir.file(platform::text::Cp1251ToUtf8(name)); }
    void WriteFile(const std::string& name, const std::string& text) {
        testing_support::WriteAll(OsFile(name), text);
    }
    // Well-formed XML in windows-1251, as xmllint and iconv read it.
    static void ExpectWellFormedCp1251(const std::string& path) {
        // Needs xmllint and iconv on the machine: a missing tool gives a nonzero status and fails
        // the test just as a malformed file would.
        EXPECT_EQ(testing_support::Shell("xmllint --noout '" + path + "' 2>&1").status, 0) << path;
        EXPECT_EQ(testing_support::Shell("iconv -f CP1251 -t UTF-8 '" + path + "' >/dev/null 2>&1").status, 0)
            << path;
    }

    // Order matters: the store is built from the folder and the host, so both must be declared
    // before it; destruction runs in reverse, the store first.
    testing_support::TempDir dir;
    CRecordingHost host;
    CTemplateStore store{dir.folder(), "Исходный", host};
};

}  // namespace templates_test

#include "terminal/app/ui/DesktopConfig.h"

#include <cstdio>

#include "terminal/app/AppServices.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/System.h"
#include "terminal/res/app/Resource.h"

using Win32::CConfigNode;

namespace {

constexpr char kProgramName[] = "qvadmin";

// The switches in the order the file carries them, with the value an absent attribute reads as.
struct SSwitch {
    const char* name;
    int CDesktopConfig::*field;
    int absent;
};

constexpr SSwitch kSwitches[] = {
    {"toolbar", &CDesktopConfig::toolbar, 0},
    {"newtoolbar", &CDesktopConfig::newtoolbar, 0},
    {"owntabletoolbar", &CDesktopConfig::owntabletoolbar, 0},
    {"prikaztoolbar", &CDesktopConfig::prikaztoolbar, 0},
    {"admintoolbar", &CDesktopConfig::admintoolbar, 0},
    {"clienttoolbar", &CDesktopConfig::clienttoolbar, 0},
    {"deletetoolbar", &CDesktopConfig::deletetoolbar, 0},
    {"toolbargraph", &CDesktopConfig::toolbargraph, 0},
    {"toolbarLock", &CDesktopConfig::toolbarLock, 0},
    {"statusbar", &CDesktopConfig::statusbar, 1},
    {"systime", &CDesktopConfig::systime, 1},
    {"MBTime", &CDesktopConfig::MBTime, 0},
    {"FORTSTime", &CDesktopConfig::FORTSTime, 0},
    {"tabs", &CDesktopConfig::tabs, 1},
    {"unitables", &CDesktopConfig::unitables, 0},
    {"qvtickertape", &CDesktopConfig::qvtickertape, 0},
};

std::string Describe(const std::string& pattern, const std::string& path, const std::string& problem) {
    char text[2048];
    std::snprintf(text, sizeof text, pattern.c_str(), path.c_str(), problem.c_str());
    return text;
}

SDataOnDemandSettings ReadDataOnDemand(const CConfigNode* element) {
    SDataOnDemandSettings settings;
    if (!element) return settings;
    settings.enabled = element->GetAttributeInt("DataOnDemandOn", 0) != 0;
    for (int i = 0; i < element->GetChildCount(); ++i) {
        const CConfigNode& child = *element->GetChild(i);
        SDataOnDemandBlock block;
        block.name = child.GetAttribute("Block", "");
        block.enabled = child.GetAttributeInt("DataOnDemandOn", 0) != 0;
        for (int j = 0; j < child.GetChildCount(); ++j)
            block.tickers.push_back(child.GetChild(j)->GetAttribute("Ticker", ""));
        settings.blocks.try_emplace(block.name, std::move(block));
    }
    return settings;
}

void WriteDataOnDemand(const SDataOnDemandSettings& settings, CConfigNode& element) {
    element.SetAttributeInt("DataOnDemandOn", settings.enabled ? 1 : 0);
    for (const auto& [name, block] : settings.blocks) {
        CConfigNode& entry = *element.AddChild("block");
        entry.SetAttribute("Block", name.c_str());
        entry.SetAttributeInt("DataOnDemandOn", block.enabled ? 1 : 0);
        for (const std::string& ticker : block.tickers)
            entry.AddChild("ticker")->SetAttribute("Ticker", ticker.c_str());
    }
}

}  // namespace

CDesktopConfig::CDesktopConfig(const CDesktopConfig& other) { *this = other; }

CDesktopConfig& CDesktopConfig::operator=(const CDesktopConfig& other) {
    if (this == &other) return *this;
    placement = other.placement;
    commandBarPlacement = other.commandBarPlacement;
    for (const SSwitch& s : kSwitches) this->*s.field = other.*s.field;
    chosenMarket = other.chosenMarket;
    adminView = other.adminView;
    accessAdminView = other.accessAdminView;
    children = other.children;
    exports.clear();
    for (const auto& element : other.exports) exports.push_back(element->Clone());
    bands = other.bands;
    importSettings = other.importSettings ? other.importSettings->Clone() : nullptr;
    m_problems = other.m_problems;
    return *this;
}

bool CDesktopConfig::Load(const std::string& path) {
    m_problems.clear();
    const std::unique_ptr<CConfigNode> root = CConfigNode::Load(path.c_str());
    if (!root || std::string(root->GetName()) != "config" ||
        std::string(root->GetAttribute("program_name", "")) != kProgramName)
        return false;
    if (!ReadPlacementText(*root, "mainfrm", placement)) return false;
    accessAdminView = root->GetAttributeInt("AccessAdminView", 0);
    adminView = root->GetAttributeInt("AdminView", 0);
    chosenMarket = root->GetAttribute("ChoosenMarket", "");
    for (const SSwitch& s : kSwitches) this->*s.field = root->GetAttributeInt(s.name, s.absent);

    children.clear();
    exports.clear();
    bands.clear();
    importSettings.reset();
    for (int i = 0; i < root->GetChildCount(); ++i) {
        const CConfigNode& child = *root->GetChild(i);
        const std::string name = child.GetName();
        if (name == "child") {
            CViewConfig view;
            if (view.Load(child, &m_problems)) children.push_back(std::move(view));
        } else if (name == "export") {
            exports.push_back(child.Clone());
        } else if (name == "import") {
            importSettings = child.Clone();
        } else if (name == "rebar") {
            SRebarBandConfig band;
            band.index = child.GetAttributeUInt("index", 0);
            band.size = child.GetAttributeUInt("size", 0);
            band.newline = child.GetAttributeUInt("newline", 0) != 0;
            band.hidden = child.GetAttributeUInt("hidden", 0) != 0;
            band.ID = child.GetAttributeUInt("ID", 0);
            bands.try_emplace(band.ID, band);
        }
    }

    const app::ServiceSet& services = AppServices();
    if (services.window && services.messages) {
        services.window->GetSettings()->SetDataOnDemandSettings(
            ReadDataOnDemand(root->FindChild("DataOnDemand")), true);
        app::IMessages& messages = *services.messages;
        const std::string pattern = messages.LoadString(IDS_CONFIG_ENTRY_SKIPPED);
        for (const std::string& problem : m_problems)
            messages.ShowError(messages.LoadString(IDS_CONFIG_CAPTION), Describe(pattern, path, problem),
                               kEventWarning, 0, false, true);
    }
    return true;
}

bool CDesktopConfig::Save(const std::string& path) const {
    const app::ServiceSet& services = AppServices();
    try {
        CConfigNode root("config");
        root.SetAttribute("program_name", kProgramName);
        root.SetAttribute("program_version", Win32::GetFileVersionString(nullptr).c_str());
        WritePlacementText(placement, "mainfrm", root);
        root.SetAttributeInt("AccessAdminView", accessAdminView);
        root.SetAttributeInt("AdminView", adminView);
        root.SetAttribute("ChoosenMarket", chosenMarket.c_str());
        for (const SSwitch& s : kSwitches) root.SetAttributeInt(s.name, this->*s.field);
        for (const CViewConfig& view : children) view.Save(*root.AddChild("child"));
        for (const auto& element : exports) root.AppendChild(element->Clone());
        for (const auto& [id, band] : bands) {
            CConfigNode& entry = *root.AddChild("rebar");
            entry.SetAttributeUInt("ID", band.ID);
            entry.SetAttributeUInt("size", band.size);
            entry.SetAttributeUInt("index", band.index);
            entry.SetAttributeUInt("newline", band.newline ? 1 : 0);
            entry.SetAttributeUInt("hidden", band.hidden ? 1 : 0);
        }
        const SDataOnDemandSettings dataOnDemand =
            services.window ? services.window->GetSettings()->m_dataOnDemand : SDataOnDemandSettings{};
        WriteDataOnDemand(dataOnDemand, *root.AddChild("DataOnDemand"));
        if (importSettings)
            root.AppendChild(importSettings->Clone());
        else
            root.AddChild("import");
        root.Save(path.c_str());
    } catch (const Win32::CException& e) {
        if (services.messages)
            services.messages->ShowError("Ошибка сохранения конфигурации", e.GetMessage(), kEventError, 0,
                                         true, true);
        return false;
    }
    return true;
}

#include "terminal/strategies/StrategyStorage.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/kernel/File.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/FileNames.h"
#include "terminal/strategies/IndicatorNameMap.h"

namespace {

constexpr const char* kSaveCaption = "Ошибка сохранения стратегий в менеджере стратегий";
constexpr std::string_view kExtension = ".xml";

// The line attributes of "indicator", in the order GetLineField and SetLineField number them.
struct SLineAttribute {
    const char* name;
    unsigned defaultValue;
};
constexpr SLineAttribute kLineAttributes[] = {
    {"color1", 0},     {"color2", 0},     {"color3", 0},     {"style1", 0},
    {"style2", 0},     {"style3", 0},     {"linestyle1", 0}, {"linestyle2", 0},
    {"linestyle3", 0}, {"linewidth1", 1}, {"linewidth2", 1}, {"linewidth3", 1},
};

unsigned GetLineField(const QvGraph::CMathModelConfig& c, int i) {
    switch (i) {
        case 0:
            return c.color1;
        case 1:
            return c.color2;
        case 2:
            return c.color3;
        case 3:
            return static_cast<unsigned>(c.style1);
        case 4:
            return static_cast<unsigned>(c.style2);
        case 5:
            return static_cast<unsigned>(c.style3);
        case 6:
            return static_cast<unsigned>(c.linestyle1);
        case 7:
            return static_cast<unsigned>(c.linestyle2);
        case 8:
            return static_cast<unsigned>(c.linestyle3);
        case 9:
            return static_cast<unsigned>(c.linewidth1);
        case 10:
            return static_cast<unsigned>(c.linewidth2);
        default:
            return static_cast<unsigned>(c.linewidth3);
    }
}

void SetLineField(QvGraph::CMathModelConfig& c, int i, unsigned v) {
    const int s = static_cast<int>(v);
    switch (i) {
        case 0:
            c.color1 = v;
            break;
        case 1:
            c.color2 = v;
            break;
        case 2:
            c.color3 = v;
            break;
        case 3:
            c.style1 = s;
            break;
        case 4:
            c.style2 = s;
            break;
        case 5:
            c.style3 = s;
            break;
        case 6:
            c.linestyle1 = s;
            break;
        case 7:
            c.linestyle2 = s;
            break;
        case 8:
            c.linestyle3 = s;
            break;
        case 9:
            c.linewidth1 = s;
            break;
        case 10:
            c.linewidth2 = s;
            break;
        default:
            c.linewidth3 = s;
            break;
    }
}

// The settings' flags by attribute name.
struct SFlag {
    const char* name;
    bool SStrategyTradeSettings::*field;
};
constexpr SFlag kFlags[] = {
    {"showSignalInformationInDialog", &SStrategyTradeSettings::showSignalInformationInDialog},
    {"showNamesInLegend", &SStrategyTradeSettings::showNamesInLegend},
    {"isStrategyTrading", &SStrategyTradeSettings::isStrategyTrading},
    {"useMarginCredit", &SStrategyTradeSettings::useMarginCredit},
    {"sendOrdersInOppositeWay", &SStrategyTradeSettings::sendOrdersInOppositeWay},
    {"isSendOrderIfPositionExisting", &SStrategyTradeSettings::isSendOrderIfPositionExisting},
    {"isSendOnlyIfOtherIndicator", &SStrategyTradeSettings::isSendOnlyIfOtherIndicator},
    {"isMarketOrder", &SStrategyTradeSettings::isMarketOrder},
    {"isCouldBeDeviation", &SStrategyTradeSettings::isCouldBeDeviation},
    {"isDeviationInProcents", &SStrategyTradeSettings::isDeviationInProcents},
};

}  // namespace

CStrategyStorage::CStrategyStorage(std::string folder, CIndicatorLibrary* library,
                                   SStrategyStorageReports reports)
    : m_folder(std::move(folder)),
      m_library(library ? library : GetProgramIndicatorLibrary()),
      m_reports(std::move(reports)) {}

const Win32::CConfigNode* CStrategyStorage::Find(const std::string& name) const {
    const auto found = m_trees.find(name);
    return found == m_trees.end() ? nullptr : found->second.get();
}

void CStrategyStorage::Report(const std::string& text) const {
    if (m_reports.logError) m_reports.logError(text);
}

void CStrategyStorage::LoadFiles() {
    std::vector<std::string> files;
    WIN32_FIND_DATA data;
    HANDLE find = FindFirstFile((m_folder + "*.xml").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string_view file = data.cFileName;
            if (file.size() > kExtension.size() && file.ends_with(kExtension)) files.emplace_back(file);
        } while (FindNextFile(find, &data));
        FindClose(find);
    }
    std::sort(files.begin(), files.end());

    struct SRead {
        std::string path;
        std::string name;
        std::unique_ptr<Win32::CConfigNode> tree;
    };
    std::vector<SRead> read;
    for (const std::string& file : files) {
        const std::string path = m_folder + file;
        if (std::any_of(m_files.begin(), m_files.end(), [&](const auto& f) { return f.second == path; }))
            continue;
        try {
            std::unique_ptr<Win32::CConfigNode> tree = Win32::CConfigNode::Load(path.c_str());
            if (std::string_view(tree->GetName()) != "strategy")
                throw Win32::CException("CStrategyStorage::LoadFiles",
                                        "the root element is not \"strategy\"");
            const std::string name = tree->GetAttribute("name", "");
            if (!IsValidFileName(name)) {
                m_kept.insert(path);
                Report("Стратегия из файла " + path + " не загружена: имя \"" + name +
                       "\" не может быть именем файла");
                continue;
            }
            read.push_back({path, name, std::move(tree)});
        } catch (const Win32::CException& e) {
            m_kept.insert(path);
            Report("Стратегия не загружена из файла " + path + ": " + e.GetMessage());
        }
    }
    // A name's own file first, then the others in file order: the first of a name wins.
    std::stable_partition(read.begin(), read.end(),
                          [&](const SRead& r) { return r.path == OwnPath(r.name); });
    for (SRead& r : read) {
        if (m_trees.count(r.name)) {
            m_kept.insert(r.path);
            m_namesakes[r.name].push_back(r.path);
            Report("Стратегия \"" + r.name + "\" из файла " + r.path +
                   " не загружена: она уже загружена из файла " + GetFilePath(r.name) +
                   ". Файл оставлен как есть.");
            continue;
        }
        m_files[r.name] = r.path;
        m_trees.emplace(r.name, std::move(r.tree));
    }
}

void CStrategyStorage::CreateStrategies(Strategies& strategies) const {
    for (const auto& [name, tree] : m_trees) {
        auto strategy = std::make_unique<CStrategy>();
        ReadStrategy(*tree, *strategy);
        strategies.try_emplace(name, std::move(strategy));
    }
}

void CStrategyStorage::StoreAll(const Strategies& strategies) {
    for (const auto& [name, strategy] : strategies)
        if (strategy) Store(*strategy);
}

bool CStrategyStorage::Store(const CStrategy& strategy) {
    if (!IsValidFileName(strategy.GetName())) return false;
    m_trees[strategy.GetName()] = BuildTree(strategy);
    return true;
}

std::string CStrategyStorage::GetFilePath(const std::string& name) const {
    const auto found = m_files.find(name);
    return found == m_files.end() ? OwnPath(name) : found->second;
}

const std::string* CStrategyStorage::HolderOf(const std::string& path, const std::string& except) const {
    for (const auto& [name, file] : m_files)
        if (file == path && name != except) return &name;
    return nullptr;
}

bool CStrategyStorage::IsTaken(const std::string& path, const std::string& except) const {
    return m_kept.count(path) || HolderOf(path, except);
}

std::unique_ptr<Win32::CConfigNode> CStrategyStorage::BuildTree(const CStrategy& strategy) const {
    auto root = Win32::CConfigNode::Create("strategy");
    root->SetAttribute("name", strategy.GetName().c_str());
    for (const auto& [displayName, indicator] : strategy.GetIndicators()) {
        Win32::CConfigNode* node = root->AddChild("indicator");
        node->SetAttribute("funName", indicator.functionName.c_str());
        node->SetAttributeInt("displacementOX", indicator.displacementOX);
        node->SetAttributeDouble("displacementOY", indicator.displacementOY);
        node->SetAttributeInt("settlementEmaType", indicator.settlementEmaType);
        node->SetAttributeInt("inputPriceType", indicator.inputPriceType);
        node->SetAttributeInt("signalFlags", indicator.GetSignalFlags());
        node->SetAttributeInt("specialityProperty", indicator.GetSpecialityProperty());
        node->SetAttributeInt("lineIndex", static_cast<int>(indicator.GetLineIndex()));
        for (int i = 0; i < static_cast<int>(std::size(kLineAttributes)); ++i)
            node->SetAttributeUInt(kLineAttributes[i].name, GetLineField(indicator, i));
        // The values in the order of the function's optional inputs, only when they are as many.
        const TA_FuncInfo* info = nullptr;
        if (m_library && m_library->GetFuncInfo(indicator.functionName, &info) == TA_SUCCESS && info &&
            indicator.parameters.size() == info->nbOptInput)
            for (unsigned i = 0; i < indicator.parameters.size(); ++i) {
                const TA_OptInputParameterInfo* input = nullptr;
                if (m_library->GetOptInputParameterInfo(indicator.functionName, i, &input) != TA_SUCCESS ||
                    !input)
                    break;
                Win32::CConfigNode* value = node->AddChild("OptParam");
                if (IsRealOptInput(input)) {
                    const std::string text = FormatFixed(indicator.parameters[i].GetDouble(), 6);
                    if (text.size() < 64) value->SetAttribute("double", text.c_str());
                } else if (IsIntegerOptInput(input)) {
                    value->SetAttributeInt("int", indicator.parameters[i].GetLong());
                }
            }
        for (const SStrategyCondition* condition : indicator.GetConditions()) {
            Win32::CConfigNode* c = node->AddChild("condition");
            c->SetAttributeInt("signalFlag", condition->reaction);
            if (condition->GetOperator()) c->SetAttributeInt("action", condition->GetOperator()->GetType());
            if (const ISubjectType* subject = condition->GetSubject()) {
                c->SetAttributeInt("subjectType", subject->GetType());
                const auto* constant = dynamic_cast<const CSubjectTypeValue*>(subject);
                c->SetAttribute("subjectValue",
                                (constant ? constant->GetExactText() : subject->GetText()).c_str());
            }
            c->SetAttributeInt("volumn", condition->GetVolume());
            c->SetAttributeInt("isSignal", condition->isSignal ? 1 : 0);
            c->SetAttributeInt("conditionID", condition->conditionId);
        }
    }
    const SStrategyTradeSettings& settings = strategy.GetSettings();
    Win32::CConfigNode* node = root->AddChild("settings");
    for (const SFlag& flag : kFlags) node->SetAttributeInt(flag.name, settings.*flag.field ? 1 : 0);
    node->SetAttributeDouble("deviationSize", settings.deviationSize);
    node->SetAttributeInt("deviationSubject", settings.deviationSubject);
    node->SetAttribute("clientName", settings.clientName.c_str());
    node->SetAttribute("clientAccount", settings.clientAccount.c_str());
    return root;
}

bool CStrategyStorage::SaveFiles() {
    bool saved = true;
    for (const auto& [name, tree] : m_trees) saved &= SaveFile(name);
    return saved;
}

bool CStrategyStorage::SaveFile(const std::string& name) {
    if (!m_trees.count(name)) return false;
    std::set<std::string> moving;
    return WriteTree(name, moving);
}

// `moving`: the names on the way here, so that two strategies in each other's files stay put.
bool CStrategyStorage::WriteTree(const std::string& name, std::set<std::string>& moving) {
    const std::string own = OwnPath(name);
    const auto file = m_files.find(name);
    const std::string current = file == m_files.end() ? std::string() : file->second;
    std::string target = own;
    if (current != own && IsTaken(own, name)) {
        // The strategy in the name's own file goes to its own name's file first.
        moving.insert(name);
        if (const std::string* holder = HolderOf(own, name);
            holder && !moving.count(*holder) && m_trees.count(*holder)) {
            const std::string other = *holder;
            WriteTree(other, moving);
        }
        if (IsTaken(own, name)) target = current;
    }
    if (target.empty()) {
        if (m_reports.showError)
            m_reports.showError(kSaveCaption, "Стратегия \"" + name + "\" не сохранена: файл " + own +
                                                  " не загружен как эта стратегия и оставлен как есть.");
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(platform::OsPath(m_folder.c_str()), error);
    try {
        m_trees.at(name)->Save(target.c_str());
    } catch (const Win32::CException& e) {
        if (m_reports.showError) m_reports.showError(kSaveCaption, e.GetMessage());
        return false;
    }
    // The file it was read from goes only now that the new one is written.
    if (!current.empty() && current != target) DeleteFile(current.c_str());
    m_files[name] = target;
    return true;
}

bool CStrategyStorage::Remove(const std::string& name) {
    if (!IsValidFileName(name)) return false;
    m_trees.erase(name);
    const std::string path = GetFilePath(name);
    m_files.erase(name);
    // A missing file is no failure.
    if (!IsTaken(path, name)) DeleteFile(path.c_str());
    if (const auto namesakes = m_namesakes.find(name); namesakes != m_namesakes.end()) {
        for (const std::string& file : namesakes->second) {
            m_kept.erase(file);
            DeleteFile(file.c_str());
            Report("Стратегия \"" + name + "\" удалена и из файла " + file + ".");
        }
        m_namesakes.erase(namesakes);
    }
    return true;
}

void CStrategyStorage::Rename(const std::string& oldName, const std::string& newName) {
    m_trees.erase(oldName);
    const auto file = m_files.find(oldName);
    if (file == m_files.end() || oldName == newName) return;
    m_files[newName] = file->second;
    m_files.erase(file);
}

void CStrategyStorage::ReadIndicator(const Win32::CConfigNode& node,
                                     std::vector<SIndicatorValuesEx>& indicators,
                                     std::vector<SStrategyCondition>& conditions) const {
    const std::string function = CIndicatorNameMap().GetFunctionName(node.GetAttribute("funName", ""));
    SIndicatorValuesEx indicator(function, {}, node.GetAttributeInt("displacementOX", 0),
                                 node.GetAttributeDouble("displacementOY", 0.0),
                                 node.GetAttributeInt("signalFlags", 0),
                                 node.GetAttributeInt("specialityProperty", 0), m_library);
    indicator.settlementEmaType = node.GetAttributeInt("settlementEmaType", 0);
    indicator.inputPriceType = node.GetAttributeInt("inputPriceType", 0);
    // The i-th value to the i-th optional input, as the catalogue types it; a value the file does not
    // give keeps the default.
    unsigned input = 0;
    for (int i = 0; i < node.GetChildCount() && m_library; ++i) {
        const Win32::CConfigNode* child = node.GetChild(i);
        if (std::string_view(child->GetName()) != "OptParam") continue;
        const TA_OptInputParameterInfo* info = nullptr;
        if (input >= indicator.parameters.size() ||
            m_library->GetOptInputParameterInfo(function, input, &info) != TA_SUCCESS || !info)
            break;
        if (IsRealOptInput(info) && child->HasAttribute("double"))
            indicator.parameters[input] = CVarType(child->GetAttributeDouble("double", 0.0));
        else if (IsIntegerOptInput(info) && child->HasAttribute("int"))
            indicator.parameters[input] = CVarType(static_cast<double>(child->GetAttributeInt("int", 0)));
        ++input;
    }
    indicator.SetLineIndex(static_cast<unsigned>(node.GetAttributeInt("lineIndex", 0)));
    for (int i = 0; i < static_cast<int>(std::size(kLineAttributes)); ++i)
        SetLineField(indicator, i,
                     node.GetAttributeUInt(kLineAttributes[i].name, kLineAttributes[i].defaultValue));
    for (int i = 0; i < node.GetChildCount(); ++i) {
        const Win32::CConfigNode* child = node.GetChild(i);
        if (std::string_view(child->GetName()) != "condition") continue;
        SStrategyCondition condition;
        condition.indicatorName = indicator.GetDisplayName();
        condition.SetVolume(child->GetAttributeInt("volumn", -1));
        condition.isSignal = child->GetAttributeInt("isSignal", -1) != 0;
        condition.conditionId = child->GetAttributeInt("conditionID", -1);
        condition.reaction = child->GetAttributeInt("signalFlag", 0);
        condition.SetOperator(CreateOperator(child->GetAttributeInt("action", kOperatorLess)));
        const int kind = child->GetAttributeInt("subjectType", kSubjectOther);
        const std::string value = child->GetAttribute("subjectValue", "");
        if (kind == kSubjectOther)
            condition.SetSubject(std::make_unique<CSubjectTypeOther>(value));
        else if (kind == kSubjectValue)
            condition.SetSubject(std::make_unique<CSubjectTypeValue>(value));
        else
            condition.SetSubject(CreateSubject(kind));
        conditions.push_back(std::move(condition));
    }
    indicators.push_back(std::move(indicator));
}

void CStrategyStorage::ReadStrategy(const Win32::CConfigNode& tree, CStrategy& strategy) const {
    const std::string name = tree.GetAttribute("name", "");
    std::vector<SIndicatorValuesEx> indicators;
    std::vector<SStrategyCondition> conditions;
    for (int i = 0; i < tree.GetChildCount(); ++i) {
        const Win32::CConfigNode* child = tree.GetChild(i);
        if (std::string_view(child->GetName()) == "indicator") ReadIndicator(*child, indicators, conditions);
    }
    // An attribute the file does not hold reads false, whatever a new strategy starts with.
    SStrategySettings settings;
    for (const SFlag& flag : kFlags) settings.*flag.field = false;
    if (const Win32::CConfigNode* node = tree.FindChild("settings")) {
        for (const SFlag& flag : kFlags) settings.*flag.field = node->GetAttributeInt(flag.name, 0) != 0;
        settings.deviationSize = node->GetAttributeDouble("deviationSize", 0.0);
        settings.deviationSubject = node->GetAttributeInt("deviationSubject", 0);
        settings.clientName = node->GetAttribute("clientName", "");
        settings.clientAccount = node->GetAttribute("clientAccount", "");
    }
    strategy.SetName(name);
    CStrategyBuilder builder(strategy);
    builder.SetIndicators(indicators);
    builder.SetConditions(conditions);
    builder.SetSettings(settings);
}

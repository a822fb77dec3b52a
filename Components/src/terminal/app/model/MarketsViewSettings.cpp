#include "terminal/app/model/MarketsViewSettings.h"

#include <sys/stat.h>

#include <memory>
#include <vector>

#include "terminal/app/Model.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"

namespace {

QvModel::CModel* FirstServerModel() {
    QvModel::IModelServices* services = QvModel::GetModelServices();
    return services ? services->GetModel(0) : nullptr;
}

void Report(const char* caption, const std::string& text) {
    if (QvModel::IModelServices* services = QvModel::GetModelServices())
        services->ShowError(caption, text, true);
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

void CMarketsViewSettings::Load() {
    QvModel::IModelServices* services = QvModel::GetModelServices();
    if (!services || !services->GetModel(0)) return;
    m_damaged = false;
    const std::string path = GetMarketsFilePath();
    std::vector<std::string> codes;
    bool use = false;
    if (Exists(path)) {
        try {
            const std::unique_ptr<Win32::CConfigNode> root = Win32::CConfigNode::Load(path.c_str());
            if (root && root->GetAttributeUInt("use", 0) != 0) {
                use = true;
                for (int i = 0; i < root->GetChildCount(); ++i)
                    codes.emplace_back(root->GetChild(i)->GetAttribute("code", ""));
            }
        } catch (const Win32::CException& e) {
            m_damaged = true;
            codes.clear();
            use = false;
            Report("Error while loading using markets", path + ": " + e.GetMessage());
        }
    }
    services->SetChosenMarkets(0, use ? codes : std::vector<std::string>(), use);
}

void CMarketsViewSettings::Save() {
    QvModel::CModel* model = FirstServerModel();
    if (!model || m_damaged) return;
    try {
        const auto root = Win32::CConfigNode::Create("MarketsView");
        root->SetAttributeUInt("use", model->IsMarketFilterOn() ? 1 : 0);
        // The user's codes, also those the server has not offered in this run.
        if (model->IsMarketFilterOn())
            for (const std::string& code : model->GetChosenMarketCodes())
                root->AddChild("market")->SetAttribute("code", code.c_str());
        root->Save(GetMarketsFilePath().c_str());
    } catch (const Win32::CException& e) {
        Report("Error while saving using markets", e.GetMessage());
    }
}

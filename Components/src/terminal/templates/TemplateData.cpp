#include "terminal/templates/TemplateData.h"

#include "terminal/foundation/ConfigNode.h"
#include "terminal/templates/TemplateStore.h"

std::string GetTemplateExtension(int kind) {
    static constexpr const char* kExtensions[] = {"tob", "tobex", "tg",  "tt", "tv",
                                                  "tc",  "toc",   "tog", "t3d"};
    return kind >= kFirstTemplateKind && kind <= kLastTemplateKind ? kExtensions[kind - 1] : "";
}

bool CTemplateData::LoadTemplate(int kind, const std::string& name) {
    CTemplateStore* store = GetTemplateStore();
    if (store && name == store->GetDefaultTemplateName()) {
        SetName(name);
        return false;
    }
    const Win32::CConfigNode* tree = store ? store->Find(kind, name) : nullptr;
    if (!tree) return false;
    Load(*tree);
    SetName(name);
    return true;
}

bool CTemplateData::SaveTemplate(int kind, const std::string& name) {
    CTemplateStore* store = GetTemplateStore();
    std::unique_ptr<Win32::CConfigNode> tree = Save();
    if (!store || !tree || name.empty()) return false;
    SetName(name);
    return store->Put(kind, name, std::move(tree));
}

/*
 * Provides the default behaviour behind the two interfaces through which the model reaches its
 * surroundings. Dictionary lookups and name updates go through the owner's connection controller,
 * and without a controller a lookup gives an empty string and an update does nothing. The module
 * also holds the one services pointer, which is null until SetModelServices is called, so users of
 * GetModelServices test it first.
 */
#include "terminal/app/model/ModelOwner.h"

#include "terminal/app/Model.h"
#include "terminal/protocol/controller/BaseController.h"

namespace QvModel {
namespace {

// Held without ownership: replacing the pointer deletes nothing, so whoever sets it keeps the
// object alive and sets null before destroying it.
IModelServices* g_services = nullptr;

// Sets a dictionary's entry when the connection has that dictionary.
void SetEntry(QvController::CBaseController* controller, const char* dictionary, const CVarType& key,
              const std::string& value) {
    if (!controller) return;
    QvController::CDictionaryCtrl& dictionaries = controller->GetDictionaryCtrl();
    const int index = dictionaries.FindDictionaryIndex(dictionary);
    if (index > 0) dictionaries.SetEntry(index, key, CVarType(value.c_str()));
}

}  // namespace

IModelOwner::~IModelOwner() = default;

std::string IModelOwner::GetDictionaryText(const std::string& dictionary, const std::string& key) {
    QvController::CBaseController* controller = GetModelController();
    if (!controller) return {};
    return controller->TranslateByDictionary(dictionary, CVarType(key.c_str())).GetString();
}

std::string IModelOwner::GetDictionaryKey(const std::string& dictionary, const std::string& text) {
    QvController::CBaseController* controller = GetModelController();
    if (!controller) return {};
    return controller->FindDictionaryKey(dictionary, CVarType(text.c_str())).GetString();
}

void IModelOwner::SetClientName(LONG clientId, const std::string& fullName) {
    // This dictionary is keyed by the unsigned client number, while "markets" below is keyed by
    // the code's text.
    SetEntry(GetModelController(), "clients_list", CVarType(static_cast<ULONG>(clientId)), fullName);
}

void IModelOwner::SetMarketName(const std::string& code, const std::string& name) {
    SetEntry(GetModelController(), "markets", CVarType(code.c_str()), name);
}

// Empty defaults, so an owner that keeps no record of clients need not override them.
void IModelOwner::OnClientRow(const SClientInfo&, QvDb2::CTable&, const QvDb2::CRow&) {}
void IModelOwner::NoteChangedClient(QvDb2::CTable&, const QvDb2::CRow&, bool) {}
void IModelOwner::SetUserClientName(const std::string&) {}

IModelServices::~IModelServices() = default;

void IModelServices::SetChosenMarkets(int serverIndex, const std::vector<std::string>& codes, bool use) {
    if (CModel* model = GetModel(serverIndex)) model->SetChosenMarkets(codes, use);
}

IModelServices* GetModelServices() { return g_services; }
void SetModelServices(IModelServices* services) { g_services = services; }

}  // namespace QvModel

#include "terminal/server/ServerTableViewServer.h"

#include "terminal/app/EventLog.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/catalog/Table.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerHost.h"
#include "terminal/tables/Table.h"

QvDb2::CDataSource& CServerTableViewServer::GetDataSource() {
    QvDb2::CDataSource* source = m_controller.GetDataSource();
    if (!source) throw Win32::CException("CServerTableViewServer::GetDataSource", "no data source");
    return *source;
}

bool CServerTableViewServer::FindCatalogTable(const std::string& name, STableCatalogInfo& info) {
    const QvMeta::CTable* table = m_controller.FindCatalogTable(name);
    if (!table) return false;
    info.type = table->GetType();
    info.diskCapable = table->IsDisk();
    return true;
}

void CServerTableViewServer::ReleaseTable(const std::string& name) {
    m_controller.ForgetTable(name);
    QvDb2::CDataSource* source = m_controller.GetDataSource();
    QvDb2::CTable* table = source ? source->FindTable(name.c_str()) : nullptr;
    if (!table) return;
    table->Close(false);
    source->RemoveTable(table);
}

void CServerTableViewServer::LogError(const std::string& caption, const std::string& text) {
    m_controller.GetHost().AddEvent(0, text, caption);
}

void CServerTableViewServer::ShowWarning(const std::string& caption, const std::string& text) {
    m_controller.GetHost().ShowError(caption, text, kEventWarning, true, true);
}

bool CServerTableViewServer::IsMainServerSteady() {
    CServerController* main = m_controller.GetHost().GetServerController(0);
    if (!main) main = &m_controller;
    return main->IsLoadComplete() && main->IsConnected() && !main->IsDispatchingUpdate();
}

bool CServerTableViewServer::TranslateValue(unsigned dictionary, CVarType& value, bool back) {
    QvController::CDictionaryCtrl& dictionaries = m_controller.GetDictionaryCtrl();
    if (dictionary == 0 || static_cast<int>(dictionary) > dictionaries.GetLastIndex()) return false;
    const int index = static_cast<int>(dictionary);
    const CVarType& found = back ? dictionaries.FindKey(index, value) : dictionaries.Translate(index, value);
    if (found.IsEmpty()) return false;
    value = found;
    return true;
}

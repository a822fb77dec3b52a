/*
 * Keeps named packs of orders in memory, stores them as one XML tree in a file, and sends a pack's
 * orders through the order gate. The model owns the packs, each pack its orders, and Save and Load
 * run down these levels, with a child node for each pack and order. Most edits go through the
 * model, which stamps the pack, writes the file and then tells the registered viewers. Reading
 * survives a damaged file by keeping the complete packs before the damage, and from then on the
 * model asks once before writing over that file. Sending checks the orders first and hands them to
 * the gate together, or not at all.
 */
#include "terminal/orders/OrderPacks.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>

#include "platform/kernel/File.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/TimeHelpers.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/app/Model.h"
#include "terminal/server/OrderGate.h"
#include "terminal/server/ServerController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/values/Row.h"

namespace {

constexpr const char* kSaveErrorCaption = "Ошибка сохранения пакета заявок";
constexpr const char* kLoadErrorCaption = "Ошибка чтения пакетов заявок";
constexpr const char* kSendErrorCaption = "Ошибка отправки заявки из пакета";
// Save writes this attribute on the order node and Load tests just for its presence. With it the
// row holds fields by acronym; without it the row holds the values by position as f0, f1 and so
// on. Renaming it would send stored orders down the wrong branch.
constexpr const char* kNewLayoutMark = "new_order_pack_save";

// Gives null for a missing catalog, an empty name, an unknown name, or an object that is not a
// CTransaction, so that callers have a single case to test.
const QvMeta::CTransaction* FindTransaction(const QvMeta::CCatalog* catalog, const std::string& name) {
    if (!catalog || name.empty()) return nullptr;
    return dynamic_cast<const QvMeta::CTransaction*>(catalog->FindObject(name, QvMeta::kTransaction));
}

std::string Attribute(const Win32::CConfigNode& node, const char* name) {
    return node.GetAttribute(name, "");
}

// The end of the root's last complete child in a damaged document, and the root's name; 0 when no
// child is complete. Quoted attribute values, comments, declarations and CDATA are stepped over.
size_t LastCompleteChild(const std::string& text, std::string& rootName) {
    // depth counts the open elements, so the root's content lies at depth 1 and a child ends when
    // a closing tag brings the count back to 1. last moves forward just at those points.
    size_t last = 0;
    int depth = 0;
    size_t i = 0;
    // A construct that is never closed puts i at the end of the text, which ends the scan with the
    // last child found so far.
    const auto skipTo = [&](const char* end) {
        const size_t found = text.find(end, i);
        i = found == std::string::npos ? text.size() : found + std::char_traits<char>::length(end);
    };
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        // The order of these tests matters: comments and CDATA also begin with "<!", and the plain
        // "<!" case stops at the first '>', which may lie inside them.
        if (text.compare(i, 2, "<?") == 0) {
            skipTo("?>");
        } else if (text.compare(i, 4, "<!--") == 0) {
            skipTo("-->");
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            skipTo("]]>");
        } else if (text.compare(i, 2, "<!") == 0) {
            skipTo(">");
        } else if (text.compare(i, 2, "</") == 0) {
            const size_t end = text.find('>', i);
            if (end == std::string::npos) break;
            i = end + 1;
            // Back at 1 a direct child of the root has just ended. At 0 the root itself is closed
            // and nothing after it counts. Tags are paired by nesting alone; their names are not
            // compared.
            if (--depth == 1) last = i;
            if (depth <= 0) break;
        } else {
            const size_t start = i + 1;
            char quote = 0;
            size_t j = start;
            // A '>' inside a quoted attribute value does not end the tag, so the open quote
            // character is remembered until the same one comes again.
            for (; j < text.size(); ++j) {
                const char c = text[j];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            // The text ends inside this tag, so the element is incomplete and last stays at the
            // child before it.
            if (j >= text.size()) break;
            const bool empty = j > start && text[j - 1] == '/';
            // At depth 0 the tag is the root's. The search for the name's end cannot fail, as the
            // '>' found above is among the characters sought.
            if (depth == 0) {
                const size_t nameEnd = text.find_first_of(" \t\r\n/>", start);
                rootName = text.substr(start, nameEnd - start);
            }
            i = j + 1;
            if (empty) {
                // An element such as <pack0/> opens and closes at once: it leaves depth alone and
                // counts as a complete child when it stands directly under the root.
                if (depth == 1) last = i;
            } else {
                ++depth;
            }
        }
    }
    return last;
}

// The whole file, up to CConfigNode's limit: a larger one, or one that grows past it while it is
// read (a device, a pipe), is refused without being read further.
std::string ReadWholeFile(const std::string& path, bool& tooLarge) {
    tooLarge = false;
    HANDLE file = ::CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw Win32::CException("COrderPacksModel::LoadOrderPacks", ("Cannot open " + path).c_str());
    std::string text;
    char chunk[65536];
    DWORD read = 0;
    bool ok = true;
    LARGE_INTEGER size{};
    // Refuses a file already known to be too large before a byte is read. When the size can't be
    // had, the check inside the loop does the work.
    if (::GetFileSizeEx(file, &size) &&
        static_cast<ULONGLONG>(size.QuadPart) > Win32::CConfigNode::kMaxFileSize)
        tooLarge = true;
    // tooLarge is tested first, so that nothing is read once the limit is passed; the text can
    // exceed it by one chunk at most. The loop also ends on a failed read, kept in ok, or on a
    // read of 0 bytes, the end of the file.
    while (!tooLarge && (ok = ::ReadFile(file, chunk, sizeof chunk, &read, nullptr) != FALSE) && read > 0) {
        text.append(chunk, read);
        tooLarge = text.size() > Win32::CConfigNode::kMaxFileSize;
    }
    ::CloseHandle(file);
    // tooLarge is an out parameter and already set when this throws, so the caller can tell this
    // failure from the others after catching it.
    if (tooLarge)
        throw Win32::CException("COrderPacksModel::LoadOrderPacks", ("File too large " + path).c_str());
    if (!ok) throw Win32::CException("COrderPacksModel::LoadOrderPacks", ("Cannot read " + path).c_str());
    return text;
}

// A copy of the damaged file beside it: ".bak", or the first of ".bak1", ".bak2"... that is free or
// already holds the same text, so that an earlier backup is never written over. Empty when none
// could be made.
std::string KeepBackup(const std::string& path, const std::string& text) {
    constexpr int kMaxBackups = 100;
    for (int n = 0; n < kMaxBackups; ++n) {
        const std::string backup = path + ".bak" + (n == 0 ? std::string() : std::to_string(n));
        // A free name takes the copy. TRUE makes CopyFile fail if the name was taken in the
        // meantime, and the result is then empty.
        if (::GetFileAttributes(backup.c_str()) == INVALID_FILE_ATTRIBUTES)
            return ::CopyFile(path.c_str(), backup.c_str(), TRUE) != FALSE ? backup : std::string();
        bool tooLarge = false;
        try {
            // Loading the same damaged file again finds its earlier copy here instead of adding
            // another. With an empty text nothing is compared, and a backup that can't be read
            // counts as taken: both go on to the next name, up to ".bak99".
            if (!text.empty() && ReadWholeFile(backup, tooLarge) == text) return backup;
        } catch (const Win32::CException&) {
        }
    }
    return {};
}

}  // namespace

// ---- the stored order ----

const std::array<const char*, SOrderFormState::kControlTextCount> SOrderFormState::kControlTextNames = {
    "m_comboRemainder",  "m_comboSettle",        "m_comboPartner",       "m_comboDCC",
    "m_comboSecurities", "m_comboAccount",       "m_comboBrokerref",     "m_editPrice",
    "m_editQuantity",    "m_editQuantity_PFTS1", "m_editQuantity_PFTS2", "m_editHidedQuantity",
    "m_editOrderSum",    "m_editDelivery",       "m_editRate",           "m_editTerm",
    "m_editRefund",      "m_editDiscountStart",  "m_editDiscountLower",  "m_editDiscountUpper",
    "m_editRef",         "m_editNotice",         "m_editPftsQuantity1",  "m_editPftsQuantity2",
    "m_dateHedg"};

// Each name is an attribute in the file and belongs to the entry of checkStates at the same index.
// After a rename Load finds nothing under the new name in older files and takes 0.
const std::array<const char*, SOrderFormState::kCheckStateCount> SOrderFormState::kCheckStateNames = {
    "m_checkUseMargin",          "m_checkHedg",     "m_check_1",    "m_checkExecutionTermDeny",
    "m_radioInSystem",           "m_radioToTrader", "m_radioEqual", "m_radioRange",
    "m_radioNonExchange",        "m_radioExchange", "m_radioToday", "m_radioLife",
    "m_checkIgnoreDynamicLimits"};

// transactionName must be set before this call, as it selects the structure that names the row's
// values. A null row or an unknown transaction leaves the order without fields.
void SOrderFormState::SetFieldsFromRow(const QvDb2::CRow* row, const QvMeta::CCatalog* catalog) {
    fields.clear();
    if (!row) return;
    const QvMeta::CTransaction* transaction = FindTransaction(catalog, transactionName);
    if (!transaction) return;
    const QvMeta::CStructure& structure = transaction->GetStructure();
    // Row and structure are walked side by side by position, so the shorter of the two sets the
    // limit.
    const int count = std::min(static_cast<int>(row->GetFieldCount()), structure.GetFieldCount());
    for (int i = 0; i < count; ++i) {
        const std::string& name = structure.GetField(i)->GetName();
        // The client code is not captured, so an order taken from a row carries none into the
        // pack.
        if (name == "I_CLIENTCODE") continue;
        fields.emplace_back(name, row->GetField(static_cast<unsigned>(i)));
    }
}

void SOrderFormState::Save(Win32::CConfigNode& node) const {
    node.SetAttributeUInt(kNewLayoutMark, 1);
    node.SetAttribute("user", user.c_str());
    node.SetAttribute("account", account.c_str());
    node.SetAttribute("brokerref", brokerref.c_str());
    node.SetAttribute("market", market.c_str());
    node.SetAttribute("instrument", instrument.c_str());
    node.SetAttribute("direction", direction.c_str());
    node.SetAttribute("price", price.c_str());
    node.SetAttribute("volume", volume.c_str());
    node.SetAttributeInt("ServerType", ServerType);
    node.SetAttribute("transactionName", transactionName.c_str());
    Win32::CConfigNode* row = node.AddChild("row");
    for (const auto& [acronym, value] : fields) {
        Win32::CConfigNode* field = row->AddChild("field");
        field->SetAttribute("acronym", acronym.c_str());
        // Values go out as text and Load builds them again from text. This is why operator==
        // compares them by their strings.
        const std::string text = value.GetString();
        field->SetAttribute("value", text.c_str());
    }
    for (int i = 0; i < kControlTextCount; ++i)
        node.SetAttribute(kControlTextNames[i], controlTexts[i].c_str());
    for (int i = 0; i < kCheckStateCount; ++i) node.SetAttributeInt(kCheckStateNames[i], checkStates[i]);
}

// catalogOf is needed just for rows stored by position, to turn positions into names. If it is
// empty or gives no catalog, such an order is loaded without fields, and SendOrders has nothing of
// it to put into the row.
void SOrderFormState::Load(const Win32::CConfigNode& node,
                           const std::function<const QvMeta::CCatalog*(int)>& catalogOf) {
    user = Attribute(node, "user");
    account = Attribute(node, "account");
    brokerref = Attribute(node, "brokerref");
    market = Attribute(node, "market");
    instrument = Attribute(node, "instrument");
    direction = Attribute(node, "direction");
    price = Attribute(node, "price");
    volume = Attribute(node, "volume");
    ServerType = node.GetAttributeInt("ServerType", 0);
    transactionName = Attribute(node, "transactionName");
    fields.clear();
    const Win32::CConfigNode* row = node.FindChild("row");
    if (row && node.HasAttribute(kNewLayoutMark)) {
        for (int i = 0; i < row->GetChildCount(); ++i) {
            const Win32::CConfigNode* field = row->GetChild(i);
            fields.emplace_back(Attribute(*field, "acronym"), CVarType(field->GetAttribute("value", "")));
        }
    } else if (row) {
        // Reads f0, f1 and on until a number is missing: with f0, f1 and f3 present two values are
        // taken and f3 is not reached. The values then get the names of the structure's first
        // fields, and those beyond its field count are dropped.
        std::vector<std::string> values;
        for (;;) {
            const std::string name = "f" + std::to_string(values.size());
            if (!row->HasAttribute(name.c_str())) break;
            values.push_back(Attribute(*row, name.c_str()));
        }
        const QvMeta::CTransaction* transaction =
            FindTransaction(catalogOf ? catalogOf(ServerType) : nullptr, transactionName);
        if (transaction) {
            const QvMeta::CStructure& structure = transaction->GetStructure();
            const size_t count = std::min(values.size(), static_cast<size_t>(structure.GetFieldCount()));
            for (size_t i = 0; i < count; ++i)
                fields.emplace_back(structure.GetField(static_cast<int>(i))->GetName(),
                                    CVarType(values[i].c_str()));
        }
    }
    for (int i = 0; i < kControlTextCount; ++i) controlTexts[i] = Attribute(node, kControlTextNames[i]);
    for (int i = 0; i < kCheckStateCount; ++i) checkStates[i] = node.GetAttributeInt(kCheckStateNames[i], 0);
    // Must come after the fields are filled: it replaces the shown texts read above with those of
    // the fields, which are what SendOrders puts into the order.
    ShowFields();
}

void SOrderFormState::ShowFields() {
    // Without fields there is nothing better to show, and the texts read from the file stay.
    if (fields.empty()) return;
    const auto field = [&](const char* acronym) -> const CVarType* {
        for (const auto& [name, value] : fields)
            if (name == acronym) return &value;
        return nullptr;
    };
    const auto text = [](const CVarType* value) {
        const char* shown = value ? value->GetString() : nullptr;
        return std::string(shown ? shown : "");
    };
    if (const CVarType* code = field("I_SECCODE")) instrument = text(code);
    // A market order carries no price; the shown price then goes too.
    price = text(field("I_PRICE"));
    // The quantity comes first; I_VALUE is shown as the volume just when the order has no
    // I_QUANTITY. With neither, the stored volume stays.
    if (const CVarType* lots = field("I_QUANTITY") ? field("I_QUANTITY") : field("I_VALUE"))
        volume = text(lots);
    if (const CVarType* code = field("I_ACCOUNT")) account = text(code);
    if (const CVarType* side = field("I_BUYSELL")) {
        const std::string letter = text(side);
        const std::string board = text(field("I_SECBOARD"));
        // The REPO transactions give the side from the other party's view.
        const bool repo = QvModel::CModel::IsEqRepoMarket(board) || QvModel::CModel::IsPsRepoMarket(board);
        // On a REPO board the side is turned round: "B" gives buy true and repo true, so buy !=
        // repo is false and the order shows as "Продажа". On other boards "B" shows as "Покупка".
        // A letter outside the four known ones is shown as it stands.
        const bool buy = letter == "B" || letter == "BID";
        const bool sell = letter == "S" || letter == "ASK";
        direction = buy || sell ? ((buy != repo) ? "Покупка" : "Продажа") : letter;
    }
}

// Gives the line that names an order in the confirmation and in reports, such as "ABC Покупка 10 @
// 250, счет L01". Price and account are left out when empty, so a market order shows no "@".
std::string SOrderFormState::Describe() const {
    std::string text = instrument + " " + direction + " " + volume;
    if (!price.empty()) text += " @ " + price;
    if (!account.empty()) text += ", счет " + account;
    return text;
}

// Fields must agree in order as well as in name and text: the same fields in another sequence make
// a different order.
bool SOrderFormState::operator==(const SOrderFormState& other) const {
    if (fields.size() != other.fields.size()) return false;
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].first != other.fields[i].first ||
            std::string(fields[i].second.GetString()) != other.fields[i].second.GetString())
            return false;
    return targetIndex == other.targetIndex && user == other.user && account == other.account &&
           brokerref == other.brokerref && market == other.market && instrument == other.instrument &&
           direction == other.direction && price == other.price && volume == other.volume &&
           ServerType == other.ServerType && transactionName == other.transactionName &&
           controlTexts == other.controlTexts && checkStates == other.checkStates;
}

std::string FormatLocalTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    // tm_mon counts from 0 and tm_year from 1900, hence the two additions.
    std::snprintf(text, sizeof text, "%02d.%02d.%04d / %02d:%02d:%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

// ---- the pack ----

std::function<std::string()> SOrderPack::s_clock;

// The pointer leads into the pack's own storage, so use it before orders are added or removed. An
// index out of range gives null.
const SOrderFormState* SOrderPack::GetOrder(int index) const {
    return index >= 0 && index < GetOrderCount() ? &orders[static_cast<size_t>(index)] : nullptr;
}

// The change time moves just when an order was really removed. Saving and telling the viewers are
// left to the model.
bool SOrderPack::RemoveOrder(int index) {
    if (index < 0 || index >= GetOrderCount()) return false;
    orders.erase(orders.begin() + index);
    StampChanged();
    return true;
}

// s_clock, when set, supplies the text of both stamps for all packs, as it is static; otherwise
// the local time is used.
void SOrderPack::StampCreated() { created = s_clock ? s_clock() : FormatLocalTimeStamp(); }

void SOrderPack::StampChanged() { changed = s_clock ? s_clock() : FormatLocalTimeStamp(); }

void SOrderPack::Save(Win32::CConfigNode& node) const {
    node.SetAttribute("name", name.c_str());
    node.SetAttribute("created", created.c_str());
    node.SetAttribute("changed", changed.c_str());
    for (int i = 0; i < GetOrderCount(); ++i) {
        // The number keeps the element names distinct. Load doesn't read it: the orders come back
        // in the sequence of the child nodes.
        const std::string element = "order" + std::to_string(i);
        orders[static_cast<size_t>(i)].Save(*node.AddChild(element.c_str()));
    }
}

void SOrderPack::Load(const Win32::CConfigNode& node,
                      const std::function<const QvMeta::CCatalog*(int)>& catalogOf) {
    name = Attribute(node, "name");
    created = Attribute(node, "created");
    changed = Attribute(node, "changed");
    // Loading replaces what the pack held; without this the orders read would follow the old ones.
    orders.clear();
    for (int i = 0; i < node.GetChildCount(); ++i) {
        SOrderFormState order;
        order.Load(*node.GetChild(i), catalogOf);
        AddOrder(order);
    }
}

// ---- the viewers ----

IOrderPacksViewer::IOrderPacksViewer(COrderPacksModel& model) : m_packs(model) {
    m_packs.AddOrderPacksViewer(this);
}

// A viewer stays registered for its whole life, and this call needs the model, so the model must
// outlive its viewers.
IOrderPacksViewer::~IOrderPacksViewer() { m_packs.RemoveOrderPacksViewer(this); }

// ---- the model ----

std::string COrderPacksModel::GetPath() const {
    return m_services.path.empty() ? GetOrderPacksFilePath() : m_services.path;
}

void COrderPacksModel::Report(const std::string& text) const {
    if (m_services.report) m_services.report(kSendErrorCaption, text);
}

// The file is written first, then the viewers are called from a copy of the set, because a
// callback may add or remove viewers. The count test passes over one that was removed, and perhaps
// destroyed, by a callback earlier in the round; one added meanwhile is not called.
void COrderPacksModel::ListChanged() {
    SaveOrderPacks();
    for (IOrderPacksViewer* viewer : std::set(m_viewers))
        if (m_viewers.count(viewer)) viewer->OnPackListChanged();
}

// The counterpart of ListChanged for a change inside a pack, with the same order of saving and
// calling.
void COrderPacksModel::ContentChanged() {
    SaveOrderPacks();
    for (IOrderPacksViewer* viewer : std::set(m_viewers))
        if (m_viewers.count(viewer)) viewer->OnPackContentChanged();
}

std::unique_ptr<Win32::CConfigNode> COrderPacksModel::SaveTree() const {
    auto root = Win32::CConfigNode::Create("orderpacks");
    for (size_t i = 0; i < m_packs.size(); ++i) {
        const std::string name = "pack" + std::to_string(i);
        m_packs[i].Save(*root->AddChild(name.c_str()));
    }
    return root;
}

// Appends to m_packs, so the caller clears the list first. A pack is added once it is fully
// loaded, but if a later one throws, the earlier ones remain and the caller has to deal with them.
void COrderPacksModel::LoadTree(const Win32::CConfigNode& root) {
    for (int i = 0; i < root.GetChildCount(); ++i) {
        SOrderPack pack;
        pack.Load(*root.GetChild(i), m_services.catalog);
        m_packs.push_back(std::move(pack));
    }
}

void COrderPacksModel::LoadOrderPacks() {
    m_packs.clear();
    m_loadFailed = false;
    m_overwriteAsked = false;
    const std::string path = GetPath();
    // Having no file is a normal start with no packs. m_loadFailed stays false, so the first save
    // creates the file without a question.
    if (::GetFileAttributes(path.c_str()) == INVALID_FILE_ATTRIBUTES) return;
    std::string text;
    bool tooLarge = false;
    try {
        text = ReadWholeFile(path, tooLarge);
        LoadTree(*Win32::CConfigNode::LoadFromMemory(text.data(), text.size()));
        return;
    } catch (const Win32::CException& e) {
        // The failed attempt may have added some packs already; reading the repaired text on top
        // of them would list those twice.
        m_packs.clear();
        m_loadFailed = true;
        // A file too large to read is not copied either; it stays where it is.
        const std::string backup = tooLarge ? std::string() : KeepBackup(path, text);
        // The packs before the damage are read from the document cut after them.
        std::string rootName;
        // When the read itself failed, text is still empty, the result is 0 and no repair is
        // tried.
        const size_t end = LastCompleteChild(text, rootName);
        if (end > 0 && !rootName.empty()) {
            // For "<orderpacks><pack0/><pack1><ord" the last complete child ends at 20, so the
            // text becomes "<orderpacks><pack0/></orderpacks>". A pack is kept whole or not at
            // all: pack1 goes even if some of its orders were complete.
            const std::string repaired = text.substr(0, end) + "</" + rootName + ">";
            try {
                LoadTree(*Win32::CConfigNode::LoadFromMemory(repaired.data(), repaired.size()));
            } catch (const Win32::CException&) {
                // Damage inside a pack that looked complete is still in the repaired text, and the
                // parser may refuse it again. The list is then left empty.
                m_packs.clear();
            }
        }
        if (m_services.report)
            m_services.report(kLoadErrorCaption,
                              std::string(e.GetMessage()) + " (" + path +
                                  "). Прочитано пакетов: " + std::to_string(m_packs.size()) + "." +
                                  (backup.empty() ? std::string() : " Копия файла: " + backup));
    }
}

void COrderPacksModel::SaveOrderPacks() {
    // The flag stays set after a damaged load until the user agrees to the overwriting. While it
    // is set, the packs live in memory only.
    if (m_loadFailed) {
        // A damaged file is written over only once the user agrees; the backup stays either way.
        if (m_overwriteAsked) return;
        // Set before asking, since a question runs the loop and another save could arrive
        // meanwhile and ask again. The user is asked once per load; after a refusal later saves
        // return above without a word.
        m_overwriteAsked = true;
        // With no ask callback nobody can agree, which counts as a refusal.
        if (!m_services.ask ||
            !m_services.ask("Пакеты заявок", "Файл пакетов заявок " + GetPath() +
                                                 " прочитан не полностью. Записать его заново?")) {
            if (m_services.report)
                m_services.report(kSaveErrorCaption, "Файл пакетов заявок " + GetPath() +
                                                         " оставлен как есть: изменения пакетов до конца "
                                                         "работы программы не сохраняются.");
            return;
        }
        // From here on the file is ours again, and later saves go straight through.
        m_loadFailed = false;
    }
    try {
        // A failed write is reported and not passed on, so the change stays in memory and the
        // viewers are still told of it.
        SaveTree()->Save(GetPath().c_str());
    } catch (const Win32::CException& e) {
        if (m_services.report) m_services.report(kSaveErrorCaption, e.GetMessage());
    }
}

void COrderPacksModel::AddPack(const SOrderPack& pack) {
    m_packs.push_back(pack);
    ListChanged();
}

void COrderPacksModel::RemovePack(int index) {
    if (index < 0 || index >= GetPackCount()) return;
    m_packs.erase(m_packs.begin() + index);
    // m_current is an index and must go on naming the same pack: with 3 current, removing 1 makes
    // it 2, and removing 3 itself makes it -1, no pack. This is done before ListChanged, so that
    // viewers already see the right one.
    if (m_current == index)
        m_current = -1;
    else if (m_current > index)
        --m_current;
    ListChanged();
}

// The pointer leads into m_packs, so don't keep it while packs are added or removed. The range
// check also takes the -1 of FindPackIndexByName, which FindPackByName passes on unchecked.
SOrderPack* COrderPacksModel::GetPack(int index) {
    return index >= 0 && index < GetPackCount() ? &m_packs[static_cast<size_t>(index)] : nullptr;
}

void COrderPacksModel::GetOrderPackNames(std::vector<std::string>& names) const {
    names.clear();
    for (const SOrderPack& pack : m_packs) names.push_back(pack.name);
}

SOrderPack* COrderPacksModel::FindPackByName(const std::string& name) {
    return GetPack(FindPackIndexByName(name));
}

// Compares names exactly. AddPack does not refuse a name already in use, and of two equal names
// the first is found.
int COrderPacksModel::FindPackIndexByName(const std::string& name) const {
    for (size_t i = 0; i < m_packs.size(); ++i)
        if (m_packs[i].name == name) return static_cast<int>(i);
    return -1;
}

// An index out of range is ignored. Nothing is saved, because the current pack is not part of the
// file; viewers get the content call, as they now have another pack to show.
void COrderPacksModel::SetCurrentPack(int index) {
    if (index < 0 || index >= GetPackCount()) return;
    m_current = index;
    for (IOrderPacksViewer* viewer : std::set(m_viewers))
        if (m_viewers.count(viewer)) viewer->OnPackContentChanged();
}

bool COrderPacksModel::SendPack(int index) {
    SOrderPack* pack = GetPack(index);
    // An index that names no pack, such as -1, means the current one.
    if (!pack) pack = GetCurrentPack();
    if (!pack) return false;
    // A copy: a question or a report runs the loop, and the pack may change under it.
    return SendOrders({pack->orders.begin(), pack->orders.end()}, pack->name);
}

bool COrderPacksModel::SendCurrentPackOrders(const std::vector<int>& indices) {
    std::vector<SOrderFormState> orders;
    // Orders go in the sequence of the indices, and an index given twice sends its order twice.
    // Indices out of range are passed over; if none is left, the result is false without a report.
    for (const int index : indices)
        if (const SOrderFormState* order = GetCurrentPackOrder(index)) orders.push_back(*order);
    const SOrderPack* pack = GetCurrentPack();
    return !orders.empty() && SendOrders(orders, pack ? pack->name : std::string());
}

// The empty pack name selects the general question, "Отправить заявки?".
bool COrderPacksModel::SendOrder(const SOrderFormState& order) { return SendOrders({order}, std::string()); }

namespace {

std::string RowText(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    const int column = table.GetColumnIndex(acronym, -1);
    if (column < 0) return {};
    // Works on its own value, so the conversion to text leaves the row as it was. A missing
    // column, an empty value and one that won't convert all give an empty text.
    CVarType value(row.GetField(static_cast<unsigned>(column)));
    return !value.IsEmpty() && value.ChangeType(VT_BSTR) && value.GetString() ? value.GetString() : "";
}

// The pack shows the file's market and client beside the fields it sends: one the fields do not
// send is named, and the order does not go.
std::string ShownButNotSent(CServerController& server, const QvDb2::CTable& table,
                            const SOrderFormState& state, const QvOrder::SGateOrder& order) {
    IServerModel& model = server.GetModel();
    const std::string board = RowText(table, order.row, "I_SECBOARD");
    // Compared just when both the pack and the row name a market. The shown text may be either the
    // market's name or its board code.
    if (!state.market.empty() && !board.empty()) {
        const std::string name = model.GetMarket(board).name;
        if (state.market != name && state.market != board)
            return "в пакете указан рынок \"" + state.market + "\", а заявка идёт на " + board +
                   (name.empty() ? std::string() : " (\"" + name + "\")") + ".";
    }
    if (!state.user.empty()) {
        const std::string named = RowText(table, order.row, "I_CLIENT_NAME");
        // The client is sought in three places: the number in the row's I_CLIENT_NAME, then
        // order.client unless it is -1, then the model's current client. So "57" in the row means
        // client 57, while a text that is no number leaves the choice to the other two. The range
        // is checked before the cast because converting a double that doesn't fit the integer is
        // undefined.
        const std::optional<double> id = QvOrder::ReadTypedNumber(named);
        const LONG client = id && *id >= 0 && *id <= 0x7FFFFFFF ? static_cast<LONG>(*id)
                            : order.client != -1                ? static_cast<LONG>(order.client)
                                                                : model.GetCurrentClient().id;
        const QvModel::SClientInfo info = model.GetClient(client);
        // Either the login or the full name is accepted as the shown client.
        if (state.user != info.login && state.user != info.fullName)
            return "в пакете указан клиент \"" + state.user + "\", а заявка идёт от клиента " +
                   (info.id == -1 ? std::to_string(client) : "\"" + info.login + "\"") + ".";
    }
    return {};
}

}  // namespace

bool COrderPacksModel::SendOrders(const std::vector<SOrderFormState>& orders, const std::string& packName) {
    QvOrder::SOrderAction action;
    // Connection 0 is preferred for the action as a whole, even if the orders go elsewhere; when
    // it has no server, the first order's server takes its place below.
    action.server = m_services.server ? m_services.server(0) : nullptr;
    action.stopAtFailure = false;
    action.tell = [this](const std::string&, const std::string& text) { Report(text); };
    const bool confirm = m_services.confirmOrders && m_services.confirmOrders();
    if (!confirm) action.warning.clear();
    action.question = (packName.empty() ? std::string("Отправить заявки?")
                                        : "Отправить заявки пакета \"" + packName + "\"?");
    // The text is built when the gate asks, not here, so it lists the orders the loop below adds.
    // The lambda refers to action, which lives until this method returns. Without an ask callback
    // the answer is no.
    action.ask = [&] {
        std::string text = action.question;
        for (const QvOrder::SGateOrder& order : action.orders) text += "\n" + order.name;
        return m_services.ask && m_services.ask("Подтверждение", text);
    };
    // A bad order doesn't end the loop: the rest are still checked, so that one attempt reports
    // the problems of the whole pack. The flag then stops the sending.
    bool all = true;
    for (const SOrderFormState& state : orders) {
        const std::string what = state.Describe();
        if (state.IsEmpty()) {
            Report("Заявка " + what + " пуста и не отправлена.");
            all = false;
            continue;
        }
        if (state.ServerType != 0 && state.ServerType != 1) {
            Report("Заявка " + what + ": неизвестное соединение " + std::to_string(state.ServerType) + ".");
            all = false;
            continue;
        }
        // The server is looked up for each order, since one pack may hold orders for both
        // connections.
        CServerController* server = m_services.server ? m_services.server(state.ServerType) : nullptr;
        if (!server) {
            Report("Заявка " + what + ": нет соединения с сервером.");
            all = false;
            continue;
        }
        const QvMeta::CTransaction* transaction =
            FindTransaction(&server->GetCatalog(), state.transactionName);
        // The transaction's name comes from the pack, perhaps from its file, and could name
        // something in the catalog that is not an order; such a one is refused here.
        if (!transaction || !QvOrder::IsOrderTransactionType(transaction->GetType())) {
            Report("Заявка " + what + ": \"" + state.transactionName + "\" не является заявкой сервера.");
            all = false;
            continue;
        }
        QvDb2::CDataSource* source = server->GetDataSource();
        QvDb2::CTable* table = source ? source->FindTable(state.transactionName.c_str()) : nullptr;
        if (!table) {
            Report("Заявка " + what + ": нет таблицы " + state.transactionName + ".");
            all = false;
            continue;
        }
        // Added just after the checks above, so an order refused by them leaves nothing behind.
        // The reference holds for this pass only, as the next emplace_back may move the elements.
        QvOrder::SGateOrder& order = action.orders.emplace_back();
        order.server = server;
        order.transaction = state.transactionName;
        order.name = what;
        order.client = m_services.clientId ? m_services.clientId(state.ServerType) : -1;
        // A new row of the server's present table. The stored fields are placed by acronym, so a
        // change in the column order does no harm; an acronym the table lacks is passed over.
        order.row = QvDb2::CRow(*table);
        // The numbers as the gate checks them; every other field as the pack holds it.
        for (const auto& [acronym, value] : state.fields) {
            const int column = table->GetColumnIndex(acronym.c_str(), -1);
            if (column < 0) continue;
            const char* text = value.GetString();
            const bool price = acronym == "I_PRICE", lots = acronym == "I_QUANTITY" || acronym == "I_VALUE";
            // Filled prices and quantities go into figures as text instead of into the row. An
            // empty one takes the other branch, so a market order's blank price makes no figure.
            if ((price || lots) && text && *text)
                order.figures.push_back(QvOrder::TypedFigure(
                    acronym, price ? QvOrder::EFigure::kPrice : QvOrder::EFigure::kQuantity,
                    price ? "Цена" : "Количество", text));
            else
                order.row.GetField(static_cast<unsigned>(column)) = value;
            // Board and security code are kept in the order as well as in its row.
            if (acronym == "I_SECBOARD" && text) order.board = text;
            if (acronym == "I_SECCODE" && text) order.secCode = text;
        }
        // Filled after the stored fields, so that the server's time now replaces one saved with
        // the pack.
        const std::int64_t offset = server->GetServerTimeOffset();
        order.row.TrySetField(*table, "I_SERVER_TIME", CVarType(FormatCurrentTime(offset).c_str()));
        order.row.TrySetField(*table, "I_SERVER_DATE", CVarType(FormatCurrentDate(offset).c_str()));
        // Has to follow the filling of the row, from which it reads the board and the client. By
        // now the order is in the list and must be taken out again.
        if (const std::string mismatch = ShownButNotSent(*server, *table, state, order); !mismatch.empty()) {
            Report("Заявка " + what + " не отправлена: " + mismatch);
            action.orders.pop_back();
            all = false;
        }
    }
    // An order that cannot go keeps the others back: nothing of a pack goes half.
    if (!all || action.orders.empty()) return false;
    if (!action.server) action.server = action.orders.front().server;
    return QvOrder::SendOrders(action);
}

// An index of an existing order replaces it; another, such as -1, appends. The stamp precedes
// ContentChanged, which writes the file, so the new time is saved too.
void COrderPacksModel::PutOrderIntoCurrentPack(const SOrderFormState& order, int index) {
    SOrderPack* pack = GetCurrentPack();
    if (!pack) return;
    if (index >= 0 && index < pack->GetOrderCount())
        pack->orders[static_cast<size_t>(index)] = order;
    else
        pack->AddOrder(order);
    pack->StampChanged();
    ContentChanged();
}

void COrderPacksModel::AddOrderToPack(const SOrderFormState& order, int packIndex) {
    SOrderPack* pack = GetPack(packIndex);
    if (!pack) return;
    pack->AddOrder(order);
    pack->StampChanged();
    ContentChanged();
}

// Saves without telling the viewers, for a caller that must not set off their refresh. The save
// writes m_packs, so pack must be one of the model's own for the order to reach the file.
void COrderPacksModel::AppendQuietly(SOrderPack& pack, const SOrderFormState& order) {
    pack.AddOrder(order);
    pack.StampChanged();
    SaveOrderPacks();
}

// Null means either that there is no current pack or that it has no such order; callers can't tell
// which.
const SOrderFormState* COrderPacksModel::GetCurrentPackOrder(int index) {
    const SOrderPack* pack = GetCurrentPack();
    return pack ? pack->GetOrder(index) : nullptr;
}

void COrderPacksModel::RemovePackOrders(std::vector<int> indices, const std::string& packName) {
    // Sorted and freed of duplicates, so that each removal shifts the later positions by exactly
    // one. For {4, 1, 4} this leaves {1, 4}: order 1 goes first, then 4 - 1 = 3, where the former
    // order 4 now stands. A position past the end sorts last and is ignored by RemoveOrder.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    SOrderPack* pack = packName.empty() ? GetCurrentPack() : FindPackByName(packName);
    if (!pack || indices.empty()) return;
    for (size_t i = 0; i < indices.size(); ++i) pack->RemoveOrder(indices[i] - static_cast<int>(i));
    ContentChanged();
}

void COrderPacksModel::ClearCurrentPack() {
    SOrderPack* pack = GetCurrentPack();
    if (!pack) return;
    // Tested before the clearing, so an already empty pack keeps its change time, though it is
    // still saved and the viewers are told.
    if (!pack->orders.empty()) pack->StampChanged();
    pack->orders.clear();
    ContentChanged();
}

/*
 * Keeps the trading times of instruments by name and moves the whole list between memory and a
 * file. Load replaces the list and notes whether an existing file could not be read; Save refuses
 * to write after such a failure, so that a partial list does not replace the file.
 */
#include "terminal/chartwindow/TradingTimes.h"

#include <memory>

#include "platform/kernel/File.h"
#include "terminal/chartwindow/ChartWindowServices.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"

bool CTradingTimes::Load(const std::string& path) {
    m_entries.clear();
    // A missing file is a list not written yet; any other failure leaves a file worth keeping.
    m_readFailed = ::GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    try {
        const std::unique_ptr<Win32::CConfigNode> root = Win32::CConfigNode::Load(path.c_str());
        for (int i = 0; i < root->GetChildCount(); ++i) {
            const Win32::CConfigNode& node = *root->GetChild(i);
            STradingTime time;
            time.from = node.GetAttributeInt("from", 0);
            time.to = node.GetAttributeInt("to", 0);
            time.usetime = node.GetAttributeInt("usetime", 0) != 0;
            // The first entry of a name wins; later ones with the same name are dropped.
            m_entries.emplace(node.GetAttribute("name", ""), time);
        }
    } catch (...) {
        return false;
    }
    m_readFailed = false;
    return true;
}

// The pointer leads into the list itself, so it must not be kept across a Load, which clears the
// list.
const STradingTime* CTradingTimes::Find(const std::string& name) const {
    const auto found = m_entries.find(name);
    return found == m_entries.end() ? nullptr : &found->second;
}

void CTradingTimes::Store(const std::string& name, bool usetime, int from, int to) {
    // Replaces an earlier entry of that name, in memory only until Save is called.
    m_entries[name] = {usetime, from, to};
}

bool CTradingTimes::Save(const std::string& path) const {
    // Returns without a message, unlike the failures below.
    if (m_readFailed) return false;
    try {
        Win32::CConfigNode root("timeintervals");
        for (const auto& [name, time] : m_entries) {
            Win32::CConfigNode* node = root.AddChild("instrument");
            node->SetAttribute("name", name.c_str());
            node->SetAttributeInt("from", time.from);
            node->SetAttributeInt("to", time.to);
            node->SetAttributeInt("usetime", time.usetime ? 1 : 0);
        }
        root.Save(path.c_str());
        return true;
    } catch (const Win32::CException& e) {
        if (app::IMessages* messages = ChartWindowServices().messages)
            messages->ShowError(e.GetWhere(),
                                std::string("Error while saving time intervals in graph: ") + e.GetMessage(),
                                0, 0, true, true);
    } catch (...) {
        if (app::IMessages* messages = ChartWindowServices().messages)
            messages->ShowError("CTradingTimes::Save", "Error while saving time intervals in graph", 0, 0,
                                true, true);
    }
    return false;
}

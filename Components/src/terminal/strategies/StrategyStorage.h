#pragma once
// Every rule-based strategy as one XML file of its own in the strategies folder, named after the
// strategy with ".xml" appended. The storage holds each strategy's tree by name between loading and
// saving and converts between trees and strategies.
//
// Names are file names as they are: a name that cannot be one (FileNames.h) is refused, so a name
// never reaches outside the folder. A file that cannot be read is passed over and reported; a save
// writes every tree it can and reports each one it cannot.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "terminal/foundation/ConfigNode.h"
#include "terminal/strategies/Strategy.h"

class CIndicatorLibrary;

struct SStrategyStorageReports {
    // A file that was not loaded: into the event log.
    std::function<void(const std::string& text)> logError;
    // A tree that was not saved: shown and logged.
    std::function<void(const std::string& caption, const std::string& text)> showError;
};

class CStrategyStorage {
public:
    using Strategies = std::map<std::string, std::unique_ptr<CStrategy>>;

    // The folder ends with its separator; without a library, the program's.
    CStrategyStorage(std::string folder, CIndicatorLibrary* library, SStrategyStorageReports reports);

    // Fills the storage from the folder's "*.xml" files.
    void LoadFiles();
    // One strategy per stored tree, under the name its file gives it; a name taken already, or one
    // that cannot be a file name, is passed over.
    void CreateStrategies(Strategies& strategies) const;
    void StoreAll(const Strategies& strategies);
    // False, and nothing kept, for a name that cannot be a file name.
    bool Store(const CStrategy& strategy);
    // False when a tree could not be written.
    bool SaveFiles();
    // False when the tree of the name could not be written (or there is none).
    bool SaveFile(const std::string& name);
    // Drops the name and deletes its file; false for a name that cannot be a file name.
    bool Remove(const std::string& name);
    // Drops the name's tree and keeps its file.
    void Forget(const std::string& name) { m_trees.erase(name); }
    std::string GetFilePath(const std::string& name) const { return m_folder + name + ".xml"; }
    void ReadStrategy(const Win32::CConfigNode& tree, CStrategy& strategy) const;

    const Win32::CConfigNode* Find(const std::string& name) const;
    size_t GetCount() const { return m_trees.size(); }

private:
    std::unique_ptr<Win32::CConfigNode> BuildTree(const CStrategy& strategy) const;
    void ReadIndicator(const Win32::CConfigNode& node, std::vector<SIndicatorValuesEx>& indicators,
                       std::vector<SStrategyCondition>& conditions) const;

    std::string m_folder;
    CIndicatorLibrary* m_library;
    SStrategyStorageReports m_reports;
    std::map<std::string, std::unique_ptr<Win32::CConfigNode>> m_trees;
};

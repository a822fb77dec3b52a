#pragma once
// Every rule-based strategy as one XML file of its own in the strategies folder, named after the
// strategy with ".xml" appended. The storage holds each strategy's tree by name between loading and
// saving and converts between trees and strategies.
//
// Names are file names as they are: a name that cannot be one (FileNames.h) is refused, so a name
// never reaches outside the folder. A strategy read from a file named otherwise is written to its own
// name's file and the old file goes; where that file is another's, it stays in the file it came from.
// A file the storage did not take (unreadable, a name that cannot be a file's, a name another file
// holds already) is reported and kept as it is: it is never written over or deleted. A save writes
// every tree it can and reports each one it cannot.

#include <functional>
#include <map>
#include <memory>
#include <set>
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

    // Fills the storage from the folder's "*.xml" files, each under the name it holds. Of two files
    // holding one name, the one named after it wins, else the first by file name.
    void LoadFiles();
    // One strategy per stored tree; a name the map holds already is passed over.
    void CreateStrategies(Strategies& strategies) const;
    void StoreAll(const Strategies& strategies);
    // False, and nothing kept, for a name that cannot be a file name.
    bool Store(const CStrategy& strategy);
    // False when a tree could not be written.
    bool SaveFiles();
    // False when the tree of the name could not be written (or there is none).
    bool SaveFile(const std::string& name);
    // Drops the name and deletes its file (never one another name or a kept file holds), and the kept
    // files that hold the name too, each named in the log; false for a name that cannot be a file name.
    bool Remove(const std::string& name);
    // Drops the old name's tree; its file stays until the new name's file is written, which then
    // replaces it.
    void Rename(const std::string& oldName, const std::string& newName);
    // The file the name's tree is in, or goes to when it has none yet.
    std::string GetFilePath(const std::string& name) const;
    void ReadStrategy(const Win32::CConfigNode& tree, CStrategy& strategy) const;

    const Win32::CConfigNode* Find(const std::string& name) const;
    size_t GetCount() const { return m_trees.size(); }

private:
    std::string OwnPath(const std::string& name) const { return m_folder + name + ".xml"; }
    // The name whose file the path is, or null; `except` is not counted.
    const std::string* HolderOf(const std::string& path, const std::string& except) const;
    bool IsTaken(const std::string& path, const std::string& except) const;
    bool WriteTree(const std::string& name, std::set<std::string>& moving);
    void Report(const std::string& text) const;
    std::unique_ptr<Win32::CConfigNode> BuildTree(const CStrategy& strategy) const;
    void ReadIndicator(const Win32::CConfigNode& node, std::vector<SIndicatorValuesEx>& indicators,
                       std::vector<SStrategyCondition>& conditions) const;

    std::string m_folder;
    CIndicatorLibrary* m_library;
    SStrategyStorageReports m_reports;
    std::map<std::string, std::unique_ptr<Win32::CConfigNode>> m_trees;
    // The file of each name read or written; a renamed name keeps its entry until its file goes.
    std::map<std::string, std::string> m_files;
    // Files of the folder not taken in.
    std::set<std::string> m_kept;
    // The kept files that hold a name read from another file: they go when the name is removed, else
    // the next start would read the name from them again.
    std::map<std::string, std::vector<std::string>> m_namesakes;
};

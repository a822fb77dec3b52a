#pragma once
// The option modelator's named model positions: one XML tree per position, kept as "<name>.pt" in
// the points folder. The store does not read the trees; the option desk writes and reads them.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "terminal/app/ControllerParts.h"

namespace Win32 {
class CConfigNode;
}

class COptionModelatorPoints {
public:
    // The store and the desk hand trees to each other without copying them.
    using Tree = std::shared_ptr<Win32::CConfigNode>;
    using Map = std::map<std::string, Tree>;
    using Report = std::function<void(const std::string& caption, const std::string& text)>;

    // An empty folder: the user's points folder.
    explicit COptionModelatorPoints(Report report = {}, std::string folder = {});

    // Adds every readable "*.pt" of the folder; files that cannot be read are named in one report.
    void Load();
    // Writes every position; positions whose file cannot be written are named in one report, the
    // others are written all the same.
    void Save();

    void Set(const std::string& name, Tree tree);
    // The file goes at once (a name that cannot be a file name has none).
    void Delete(const std::string& name);
    void GetNames(std::vector<std::string>& names) const;
    Tree Find(const std::string& name) const;
    void Assign(const Map& positions);
    void CopyTo(Map& positions) const;

    // The folder + name + ".pt"; throws Win32::CException for a name that cannot be a file name.
    std::string GetFilePath(const std::string& name) const;

private:
    std::string Folder() const;

    Report m_report;
    std::string m_folder;
    Map m_positions;
};

// Loaded at start, saved at exit.
class CModelatorPointsStore : public app::IProgramStore {
public:
    explicit CModelatorPointsStore(COptionModelatorPoints& points) : m_points(points) {}
    std::string GetName() const override { return "points"; }
    void Load() override { m_points.Load(); }
    void Save() override { m_points.Save(); }

private:
    COptionModelatorPoints& m_points;
};

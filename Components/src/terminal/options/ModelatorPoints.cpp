/*
 * Keeps named config trees in memory and stores each as its own ".pt" file in one folder. Load and
 * Save go through the whole set and gather failures into one report, so a bad file does not stop
 * the others. Set changes memory only and waits for Save, while Delete removes the file at once.
 * Trees are shared, so an edit made through Find reaches the stored tree.
 */
#include "terminal/options/ModelatorPoints.h"

#include <string_view>

#include "platform/kernel/File.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/FileNames.h"

namespace {

// The search pattern in Load spells the extension out again; the two must change together.
constexpr std::string_view kExtension = ".pt";

void Append(std::string& list, const std::string& line) {
    if (!list.empty()) list += '\n';
    list += line;
}

}  // namespace

COptionModelatorPoints::COptionModelatorPoints(Report report, std::string folder)
    : m_report(std::move(report)), m_folder(std::move(folder)) {}

std::string COptionModelatorPoints::Folder() const {
    return m_folder.empty() ? GetModelatorPointsFolder() : m_folder;
}

std::string COptionModelatorPoints::GetFilePath(const std::string& name) const {
    return MakeFilePath(Folder(), name + std::string(kExtension), "COptionModelatorPoints::GetFilePath");
}

void COptionModelatorPoints::Load() {
    const std::string folder = Folder();
    std::vector<std::string> files;
    WIN32_FIND_DATA data;
    // The folder is joined as it is, so it must end with a separator.
    HANDLE find = FindFirstFile((folder + "*.pt").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // A view into `data`, which FindNextFile overwrites, so the list takes copies. The
            // size test drops a file called just ".pt", whose name would be empty.
            const std::string_view file = data.cFileName;
            // Matched by case: "Y.PT" is not a position.
            if (file.size() > kExtension.size() && file.ends_with(kExtension)) files.emplace_back(file);
        } while (FindNextFile(find, &data));
        FindClose(find);
    }
    std::string failures;
    for (const std::string& file : files) {
        const std::string name = file.substr(0, file.size() - kExtension.size());
        try {
            std::unique_ptr<Win32::CConfigNode> tree = Win32::CConfigNode::Load((folder + file).c_str());
            if (!tree) throw Win32::CException("COptionModelatorPoints::Load", "empty file");
            // Reached only after a good read, so a failed file leaves an earlier tree of that name
            // in place. Names without a file stay too, as the map is not cleared.
            m_positions[name] = std::move(tree);
        } catch (const Win32::CException& e) {
            Append(failures, folder + file + ": " + e.GetMessage());
        }
    }
    if (!failures.empty() && m_report) m_report("Error while loading option modelator points", failures);
}

void COptionModelatorPoints::Save() {
    std::string failures;
    for (const auto& [name, tree] : m_positions) {
        if (!tree) continue;
        try {
            tree->Save(GetFilePath(name).c_str());
        } catch (const Win32::CException& e) {
            Append(failures, name + ": " + e.GetMessage());
        }
    }
    if (!failures.empty() && m_report) m_report("Error while saving option modelator points", failures);
}

void COptionModelatorPoints::Set(const std::string& name, Tree tree) { m_positions[name] = std::move(tree); }

void COptionModelatorPoints::Delete(const std::string& name) {
    m_positions.erase(name);
    // A name that is no valid file name has no file to remove; its entry is erased either way.
    if (IsValidFileName(name + std::string(kExtension))) DeleteFile(GetFilePath(name).c_str());
}

void COptionModelatorPoints::GetNames(std::vector<std::string>& names) const {
    names.clear();
    for (const auto& [name, tree] : m_positions) names.push_back(name);
}

COptionModelatorPoints::Tree COptionModelatorPoints::Find(const std::string& name) const {
    const auto found = m_positions.find(name);
    return found == m_positions.end() ? nullptr : found->second;
}

// Copies the map but not the trees, which both maps then share.
void COptionModelatorPoints::Assign(const Map& positions) { m_positions = positions; }

void COptionModelatorPoints::CopyTo(Map& positions) const { positions = m_positions; }

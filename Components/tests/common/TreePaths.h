#pragma once
// The files of the source and build trees that a test program is given by its compile definitions.
// The build names each relative to its tree (cmake/TestPaths.cmake) and the program finds the trees
// at run time from its own place: an object then holds no folder of the clone it was built in, and a
// clone in another folder takes it from the compiler cache.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

namespace testing_support {

struct STreeRoots {
    std::string source;
    std::string build;
};

// The build tree is the nearest folder above the program with a CMakeCache.txt, which names the source
// tree. A program copied out of the tree (or started by hand from elsewhere) falls back on the
// variables ctest sets.
inline const STreeRoots& TreeRoots() {
    static const STreeRoots roots = [] {
        STreeRoots found;
        std::error_code error;
        auto folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
        while (!error && !folder.empty()) {
            std::ifstream cache(folder / "CMakeCache.txt");
            if (cache) {
                const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
                for (std::string line; std::getline(cache, line);) {
                    if (line.rfind(key, 0) == 0) found.source = line.substr(key.size());
                }
                if (!found.source.empty()) found.build = folder.string();
                break;
            }
            if (folder == folder.parent_path()) break;
            folder = folder.parent_path();
        }
        if (found.build.empty()) {
            const char* source = std::getenv("TESSAMAR_SOURCE_DIR");
            const char* build = std::getenv("TESSAMAR_BINARY_DIR");
            if (!source || !build) {
                std::fputs(
                    "tree paths: no CMakeCache.txt above the program and no TESSAMAR_SOURCE_DIR and "
                    "TESSAMAR_BINARY_DIR\n",
                    stderr);
                std::abort();
            }
            found = {source, build};
        }
        return found;
    }();
    return roots;
}

// The returned text lives as long as the program, as the string literal it replaces did.
inline const char* TreePath(const std::string& root, const char* relative) {
    static std::mutex lock;
    static std::map<std::string, std::string> paths;
    const std::string key = root + '\n' + relative;
    std::lock_guard<std::mutex> guard(lock);
    auto found = paths.find(key);
    if (found == paths.end()) found = paths.emplace(key, root + '/' + relative).first;
    return found->second.c_str();
}

inline const char* SourceTreePath(const char* relative) { return TreePath(TreeRoots().source, relative); }
inline const char* BuildTreePath(const char* relative) { return TreePath(TreeRoots().build, relative); }

}  // namespace testing_support

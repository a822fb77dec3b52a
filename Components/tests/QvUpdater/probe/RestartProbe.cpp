// A stand-in for the terminal that the setup runner starts again: it writes "restarted.txt" in the
// folder it was started in, with the folder of its own file, and ends.
#include <unistd.h>

#include <cstdio>
#include <filesystem>

int main() {
    std::FILE* out = std::fopen("restarted.txt", "w");
    if (!out) return 1;
    std::fprintf(out, "%s\n", std::filesystem::read_symlink("/proc/self/exe").parent_path().c_str());
    std::fclose(out);
    return 0;
}

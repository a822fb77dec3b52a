// Feeds the disk-table reader arbitrary files: it must refuse or open them, and every record it then
// claims must read without touching memory outside its buffers.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "terminal/tables/storage/DiskTableFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/disktable-fuzz-" + std::to_string(getpid());
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    QvDb2::CDiskTableFile file;
    if (file.Open(path.c_str())) {
        QvDb2::CDiskRecord record(file);
        for (const std::int64_t key : file.GetKeys()) {
            if (!file.ReadRecord(key, record)) continue;
            for (int i = 0; i < file.GetLayout()->GetFieldCount(); ++i) record.GetField(i).GetString();
        }
        // Changing a record and adding one write pages back into the file.
        if (!file.GetKeys().empty()) {
            const std::int64_t first = file.GetKeys().front();
            file.ReadRecord(first, record);
            record.SetField(1, CVarType("x"));
            file.UpdateRecord(first, record);
            file.DeleteRecord(first);
            file.InsertRecord(first, record);
        }
        file.Close();
    }
    return 0;
}

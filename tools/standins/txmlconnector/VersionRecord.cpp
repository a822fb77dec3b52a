// The library's own version, where the kernel layer's version functions read the version record of
// our binaries; the parts come from the build (STANDIN_VERSION).
#include <cstdint>

struct QvVersionRecord {
    char magic[8];
    std::uint16_t parts[4];
};

extern const QvVersionRecord qvVersionRecord;
__attribute__((used, section(".qv_version")))
const QvVersionRecord qvVersionRecord = {{'Q', 'V', 'V', 'E', 'R', 'S', '1', '\0'}, {STANDIN_VERSION}};

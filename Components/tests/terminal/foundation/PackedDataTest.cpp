#include "terminal/foundation/PackedData.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "terminal/foundation/Base64.h"
#include "terminal/foundation/Exception.h"

using testing_support::ReadAll;
using testing_support::Shell;
using testing_support::TempDir;
using testing_support::WriteAll;

namespace {

// Makes packed texts with Python's hashlib and zlib: a good one of data.bin and one spoilt copy per
// fault, each in its own file.
constexpr char kMakeBlobs[] = R"PY(
import base64, hashlib, struct, sys, zlib
folder = sys.argv[1]
data = open(folder + "/data.bin", "rb").read()
stream = zlib.compress(data, 9)
def packed(digest, length, body):
    return base64.b64encode(digest + struct.pack(">I", length) + body)
md5 = hashlib.md5(data).digest()
blobs = {
    "good": packed(md5, len(data), stream),
    "cut": packed(md5, len(data), stream[: len(stream) // 2]),
    "shorter": packed(md5, len(data) - 1, stream),
    "longer": packed(md5, len(data) + 1, stream),
    "digest": packed(bytes([md5[0] ^ 1]) + md5[1:], len(data), stream),
    "zero": packed(md5, 0, stream),
    "short26": packed(md5, len(data), stream)[:26],
    "notzlib": packed(md5, len(data), b"\x00" * 40),
    "huge": packed(md5, 0xFFFFFFFF, stream),
    "asterisk": b"*" + packed(md5, len(data), stream),
}
for name, text in blobs.items():
    open(folder + "/" + name + ".txt", "wb").write(text)
)PY";

// Checks a packed text as the format says, with Python's own modules.
constexpr char kCheckPacked[] = R"PY(
import base64, hashlib, struct, sys, zlib
raw = base64.b64decode(open(sys.argv[1], "rb").read(), validate=True)
data = zlib.decompress(raw[20:])
assert struct.unpack(">I", raw[16:20])[0] == len(data)
assert hashlib.md5(data).digest() == raw[:16]
sys.stdout.buffer.write(data)
)PY";

std::vector<BYTE> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::string UnpackError(const std::vector<BYTE>& packed) {
    std::vector<BYTE> data;
    try {
        Win32::Unpack(packed, data);
    } catch (const Win32::CException& e) {
        return std::string(e.GetWhere()) + "|" + e.GetMessage();
    }
    return "unpacked";
}

std::string RandomText(size_t n) {
    std::mt19937 random(7);
    std::string text(n, '\0');
    // Compressible, but not trivially: a small alphabet.
    for (char& c : text) c = "abcdefgh\0\xFF"[random() % 10];
    return text;
}

}  // namespace

TEST(PackedData, UnpacksPythonsBlobsAndNamesEveryFault) {
    TempDir dir;
    const std::string data = RandomText(20000);
    WriteAll(dir.file("data.bin"), data);
    WriteAll(dir.file("make.py"), kMakeBlobs);
    const auto made = Shell("python3 '" + dir.file("make.py") + "' '" + dir.path().string() + "' 2>&1");
    ASSERT_EQ(made.status, 0) << made.output;

    std::vector<BYTE> unpacked;
    Win32::Unpack(Bytes(ReadAll(dir.file("good.txt"))), unpacked);
    EXPECT_EQ(std::string(unpacked.begin(), unpacked.end()), data);

    const std::pair<const char*, const char*> faults[] = {
        {"cut", "Error uncompressing data"},         {"shorter", "Error uncompressing data"},
        {"longer", "Uncompressed size is invalid"},  {"digest", "Uncompressed data corrupted"},
        {"zero", "Unpacked data is empty"},          {"short26", "Unpacked data is too short"},
        {"notzlib", "Error uncompressing data"},     {"huge", "Uncompressed size is invalid"},
        {"asterisk", "Error unpacking base64 data"},
    };
    for (const auto& [name, message] : faults)
        EXPECT_EQ(UnpackError(Bytes(ReadAll(dir.file(std::string(name) + ".txt")))),
                  std::string("Win32::Unpack|") + message)
            << name;
    EXPECT_EQ(UnpackError({}), "Win32::Unpack|Empty Packed data");
    EXPECT_EQ(UnpackError(Bytes("\r\n")), "Win32::Unpack|Error unpacking base64 data");
}

TEST(PackedData, PackWritesWhatPythonReadsAndMakesTheSameText) {
    TempDir dir;
    const std::string data = RandomText(5000);
    std::vector<BYTE> packed;
    Win32::Pack(Bytes(data), packed);
    WriteAll(dir.file("ours.txt"), std::string(packed.begin(), packed.end()));
    WriteAll(dir.file("check.py"), kCheckPacked);
    const auto checked = Shell("python3 '" + dir.file("check.py") + "' '" + dir.file("ours.txt") + "'");
    ASSERT_EQ(checked.status, 0);
    EXPECT_EQ(checked.output, data);

    // Python's writer at the same level gives the same bytes: same digest, length and zlib stream.
    WriteAll(dir.file("data.bin"), data);
    WriteAll(dir.file("make.py"), kMakeBlobs);
    ASSERT_EQ(Shell("python3 '" + dir.file("make.py") + "' '" + dir.path().string() + "'").status, 0);
    EXPECT_EQ(std::string(packed.begin(), packed.end()), ReadAll(dir.file("good.txt")));

    std::vector<BYTE> back;
    Win32::Unpack(packed, back);
    EXPECT_EQ(back, Bytes(data));
    EXPECT_THROW(Win32::Pack({}, packed), Win32::CException);
}

TEST(PackedData, TheByteFormIsPythonsLayoutWithoutBase64AndCapsTheLength) {
    TempDir dir;
    const std::string data = RandomText(30000);
    WriteAll(dir.file("data.bin"), data);
    WriteAll(dir.file("make.py"), kMakeBlobs);
    ASSERT_EQ(Shell("python3 '" + dir.file("make.py") + "' '" + dir.path().string() + "'").status, 0);
    const std::string text = ReadAll(dir.file("good.txt"));
    std::vector<BYTE> python;
    ASSERT_GT(Win32::Base64Decode(text.c_str(), text.size(), python), 20u);

    std::vector<BYTE> packed;
    Win32::PackBytes(Bytes(data), packed);
    EXPECT_EQ(packed, python);
    std::vector<BYTE> back;
    Win32::UnpackBytes(python, back);
    EXPECT_EQ(back, Bytes(data));

    const auto error = [](const std::vector<BYTE>& bytes, size_t cap) {
        std::vector<BYTE> out;
        try {
            Win32::UnpackBytes(bytes, out, cap);
        } catch (const Win32::CException& e) {
            return std::string(e.GetWhere()) + "|" + e.GetMessage();
        }
        return std::string("unpacked");
    };
    // A length above the cap is refused before anything is allocated for it.
    EXPECT_EQ(error(python, data.size() - 1), "Win32::Unpack|Uncompressed size is invalid");
    EXPECT_EQ(error(python, data.size()), "unpacked");
    EXPECT_EQ(error(std::vector<BYTE>(python.begin(), python.begin() + 19), 1000),
              "Win32::Unpack|Unpacked data is too short");
    std::vector<BYTE> spoilt = python;
    spoilt.back() ^= 0x55;
    const std::string spoiltError = error(spoilt, ~size_t{0});
    EXPECT_TRUE(spoiltError == "Win32::Unpack|Error uncompressing data" ||
                spoiltError == "Win32::Unpack|Uncompressed data corrupted")
        << spoiltError;

    // Nothing packs to the header and zlib's stream of nothing, which the reader refuses.
    std::vector<BYTE> empty;
    Win32::PackBytes({}, empty);
    ASSERT_GT(empty.size(), 20u);
    EXPECT_EQ(std::vector<BYTE>(empty.begin() + 16, empty.begin() + 20), (std::vector<BYTE>{0, 0, 0, 0}));
    EXPECT_EQ(error(empty, 1000), "Win32::Unpack|Unpacked data is empty");

    EXPECT_EQ(Win32::Base64EncodedSizeBound(1), 24u);
    EXPECT_EQ(Win32::Base64DecodedSizeBound(4), 23u);
}

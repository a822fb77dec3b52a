// The provider binder with the test provider beside this program: what it binds, where it loads from,
// the provider's buffers, and the table of providers by security type and kind.

#include "terminal/protocol/security/SecLibrary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/kernel/Module.h"

namespace {

using QvSec::CSecLibrary;

// The entry list macro applies QVSEC_COUNT to each name it holds, so a name added to the list is
// counted here with no change; each non-null pointer adds one.
int BoundEntries(const CSecLibrary& library) {
    int bound = 0;
#define QVSEC_COUNT(name) bound += library.name != nullptr;
    QVSEC_BINDER_ENTRIES(QVSEC_COUNT)
#undef QVSEC_COUNT
    return bound;
}

TEST(SecLibrary, BindsWhatTheLibraryExportsAndLeavesTheRestNull) {
    struct SCase {
        std::string file;
        int bound;
    };
    // Kind 10 exports 23 of the 45 names, kind 12 25 and QvSecGetCertificateValidTo; QvSSLPro none.
    for (const SCase& c :
         {SCase{"QvSecTest10.dll", 23}, SCase{"QvSecTest12.dll", 26}, SCase{QVSSLPRO_PATH, 0}}) {
        // A file that loads but exports none of the names is no failure: the constructor returns
        // with a module and zero bound entries, as the QVSSLPRO_PATH case shows.
        CSecLibrary library(c.file.c_str());
        EXPECT_NE(library.m_module, nullptr) << c.file;
        EXPECT_EQ(BoundEntries(library), c.bound) << c.file;
    }
    CSecLibrary mp("QvSecTest12.dll");
    // An entry the provider lacks stays null, so callers must test a pointer before calling
    // through it.
    EXPECT_EQ(mp.QvSecSignEx, nullptr);
    ASSERT_NE(mp.QvSecSystemType, nullptr);
    EXPECT_EQ(mp.QvSecSystemType(), 12);
}

TEST(SecLibrary, LoadsFromTheProgramsFolderOnly) {
    const std::string program = platform::ModulePath(nullptr);
    // Adding 1 to rfind keeps the slash, and the .dll ending becomes .so: a program /a/b/prog
    // gives /a/b/QvSec.so.
    EXPECT_EQ(CSecLibrary::PathOf("QvSec.dll"), program.substr(0, program.rfind('/') + 1) + "QvSec.so");
    // A name that brings its own folder keeps it; just the ending changes.
    EXPECT_EQ(CSecLibrary::PathOf("/opt/x/QvSec.dll"), "/opt/x/QvSec.so");
    // A system library the loader would find on its search path is not looked for there.
    EXPECT_THROW(CSecLibrary("libc.so.6"), QvSec::Load_failed);
    EXPECT_THROW(CSecLibrary("NoSuchProvider.dll"), QvSec::Load_failed);
    EXPECT_THROW(CSecLibrary(""), QvSec::Load_failed);
}

TEST(SecLibrary, TwoBindersOfOneFileEachUnloadOnlyTheirOwn) {
    auto first = std::make_unique<CSecLibrary>("QvSecTest10.dll");
    CSecLibrary second("QvSecTest10.dll");
    // The second binder still calls into the library after this, so destroying the first must not
    // unmap code that both use.
    first.reset();
    ASSERT_NE(second.QvSecSystemType, nullptr);
    EXPECT_EQ(second.QvSecSystemType(), 10);
}

TEST(SecLibrary, ReleasesTheProvidersBuffersThroughItsOwnFree) {
    CSecLibrary library("QvSecTest10.dll");
    QVSEC_CONTEXT context = library.QvSecOpenContext("", "trader");
    ASSERT_NE(context, nullptr);
    // The provider reports its own count of buffers not yet freed. The text is copied into a
    // string before the description's buffer is released on return.
    auto held = [&] {
        QvSec::CProviderBuffer description(library);
        library.PublicGetEncodedMsgInfo("", 0, description.Out());
        return std::string(description.Data());
    };
    {
        QvSec::CProviderBuffer certificate(library);
        ASSERT_TRUE(library.QvSecGetPrivateCertificate(context, certificate.Out(), certificate.Length()));
        EXPECT_EQ(std::string(certificate.Data(), static_cast<std::size_t>(certificate.Size())), "VEVTVA==");
        EXPECT_EQ(held(), "held buffers: 1");
    }
    // The certificate's destructor ran at the closing brace and gave its buffer back, so the count
    // falls from 1 to 0.
    EXPECT_EQ(held(), "held buffers: 0");
    library.QvSecCloseContext(context);
}

TEST(SecLibrary, FindsTheProviderOfASecurityTypeAndOfAKind) {
    struct SCase {
        int type;
        const char* name;
        LONG kind;
    };
    // Type 4 has a library name but kind 0, so it can be found by type and not by kind.
    const SCase cases[] = {{1, "qvsecure.dll", 66}, {2, "QvSec.dll", 10}, {3, "QvSecMP.dll", 12},
                           {4, "qvsecow.dll", 0},   {0, "", 0},           {5, "", 0}};
    for (const SCase& c : cases) {
        EXPECT_EQ(QvSec::GetSecurityLibraryName(c.type), c.name) << c.type;
        const QvSec::SProvider* byKind = QvSec::FindProviderByKind(c.kind);
        if (c.kind != 0) {
            ASSERT_NE(byKind, nullptr) << c.type;
            EXPECT_EQ(byKind->securityType, c.type);
        } else {
            EXPECT_EQ(byKind, nullptr) << c.type;
        }
    }
    EXPECT_EQ(QvSec::GetSecurityLibraryPath(3), CSecLibrary::PathOf("QvSecMP.dll"));
    // An unknown type yields an empty path, not the program's folder with nothing after it.
    EXPECT_EQ(QvSec::GetSecurityLibraryPath(0), "");
}

}  // namespace

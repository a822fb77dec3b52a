// Our component object layer: a class made from the library its per-user registration names, and
// the events a server fires from a thread of its own reaching the client's sink on the apartment's
// thread, in order, with copies of what they carried, and never after the sink went.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/ScopedVariable.h"
#include "common/TempDir.h"
#include "platform/com/Com.h"
#include "platform/com/ComError.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispEvent.h"
#include "platform/kernel/Error.h"
#include "server/TestServer.h"

namespace {

using platform::com::ComPtr;

// A per-user registry of the test's own.
struct SFreshHome {
    // The variable's initializer reads home.folder(), so the folder must be declared first.
    // Members go in reverse order, so the folder also outlives the variable that names it.
    testing_support::TempDir home;
    testing_support::ScopedVariable config{"XDG_CONFIG_HOME", home.folder()};
};

TEST(ComClasses, AClassComesFromTheFullPathItsRegistrationNamesAndNoOtherWay) {
    SFreshHome fresh;
    struct SCase {
        const char* library;  // null: not registered
        // The second row names a good library and still expects REGDB_E_CLASSNOTREG: the
        // registration is for in-process use, so a request for a local server alone finds nothing.
        DWORD context;
        HRESULT expected;
    } cases[] = {
        {nullptr, CLSCTX_ALL, REGDB_E_CLASSNOTREG},
        {COM_TEST_SERVER, CLSCTX_LOCAL_SERVER, REGDB_E_CLASSNOTREG},
        {"TestServer.so", CLSCTX_ALL, CO_E_DLLNOTFOUND},  // a bare name is no full path
        {"/nonexistent/TestServer.so", CLSCTX_ALL, CO_E_DLLNOTFOUND},
        {COM_TEST_SERVER_WITHOUT_ENTRY, CLSCTX_ALL, CO_E_ERRORINDLL},
        {COM_TEST_SERVER, CLSCTX_INPROC_SERVER, S_OK},
    };
    // The order of rows matters. Each registration replaces the one before it under the same class
    // id, and the last row leaves the working library registered for the checks after the loop.
    for (const SCase& c : cases) {
        if (c.library)
            ASSERT_EQ(platform::com::RegisterInprocServer(kTestSourceClsid, c.library), ERROR_SUCCESS);
        else
            platform::com::UnregisterInprocServer(kTestSourceClsid);
        ComPtr<ITestSource> source;
        EXPECT_EQ(source.CreateInstance(kTestSourceClsid, c.context), c.expected)
            << (c.library ? c.library : "none");
        // A failed creation must leave the pointer null, so success and a held object have to
        // agree in each row.
        EXPECT_EQ(static_cast<bool>(source), c.expected == S_OK);
    }
    std::string library;
    ASSERT_TRUE(platform::com::FindInprocServer(kTestSourceClsid, library));
    EXPECT_EQ(library, COM_TEST_SERVER);

    // The server's own answers come through: an interface it lacks, an aggregate it refuses.
    ComPtr<IDispatch> none;
    // The class is found and made here, but its QueryInterface knows no IDispatch, so the error
    // comes from the server and not from the lookup.
    EXPECT_EQ(none.CreateInstance(kTestSourceClsid), E_NOINTERFACE);
    IUnknown* outer = nullptr;
    ComPtr<ITestSource> made;
    ASSERT_EQ(made.CreateInstance(kTestSourceClsid), S_OK);
    // Aggregation is asked for by a non-null outer object, so a real IUnknown is borrowed from the
    // source. QueryInterface adds a reference, which the Release below gives back.
    made->QueryInterface(IUnknown::kIid, reinterpret_cast<void**>(&outer));
    void* aggregated = nullptr;
    EXPECT_EQ(CoCreateInstance(kTestSourceClsid, outer, CLSCTX_ALL, IUnknown::kIid, &aggregated),
              CLASS_E_NOAGGREGATION);
    outer->Release();

    EXPECT_EQ(platform::com::UnregisterInprocServer(kTestSourceClsid), ERROR_SUCCESS);
    // The library served this process a moment ago, yet creation must follow the registration as
    // it is now: once that is removed, the class is unknown again.
    EXPECT_EQ(made.CreateInstance(kTestSourceClsid), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(OleRun(nullptr), E_INVALIDARG);
}

// The apartment's queue, run by the test's thread when it pumps.
class CApartment {
public:
    CApartment() {
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        // Work is handed over on the thread that fires, which may be the server's own. So the
        // dispatcher only queues it under the lock, and the test's thread runs it in Pump.
        platform::com::SetApartmentDispatcher([this](std::function<void()> work) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_queue.push_back(std::move(work));
        });
    }
    ~CApartment() {
        // Work still waiting runs before COM is closed on this thread. The tests declare the
        // apartment ahead of their source and sinks, so those locals are already destroyed by
        // then.
        Pump();
        CoUninitialize();
    }
    // Runs what was handed until `done` holds; false when it did not within the time.
    bool PumpUntil(const std::function<bool()>& done) { return Until(done, true); }
    // The same without running anything: what was handed stays waiting.
    bool WaitUntil(const std::function<bool()>& done) { return Until(done, false); }
    void Pump() {
        std::deque<std::function<void()>> work;
        {
            // The queue is swapped out under the lock and run after the lock is released. Work
            // that hands over more work would otherwise block on the same mutex; what it adds
            // waits for the next Pump.
            std::lock_guard<std::mutex> guard(m_lock);
            work.swap(m_queue);
        }
        for (auto& w : work) w();
    }
    std::size_t Waiting() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_queue.size();
    }

private:
    bool Until(const std::function<bool()>& done, bool pump) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The condition is asked before anything is pumped, and without the lock held, so it may
        // itself call Waiting(). The time limit keeps a lost event from hanging the run.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            if (pump) Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    std::mutex m_lock;
    std::deque<std::function<void()>> m_queue;
};

// Writes down each event: its thread and "number|text|array number|array text".
class CRecordingSink : public platform::com::CDispEventSink {
public:
    CRecordingSink() : CDispEventSink(kTestEventsIid) {}
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;

protected:
    HRESULT OnEvent(DISPID id, const DISPPARAMS& params, VARIANT*) override {
        // The server fires only event 1 with three arguments; anything else is refused before the
        // arguments are touched.
        if (id != 1 || params.cArgs != 3) return DISP_E_BADPARAMCOUNT;
        // Positions count in the order the server filled its arguments: 0 is the number, 1 the
        // text, 2 the array.
        const VARIANT& number = *platform::com::EventArgument(params, 0);
        const VARIANT& text = *platform::com::EventArgument(params, 1);
        const VARIANT& array = *platform::com::EventArgument(params, 2);
        VARIANT first, second;
        VariantInit(&first);
        VariantInit(&second);
        LONG at = 0;
        // SafeArrayGetElement gives a copy, with a string of its own for the text element. The two
        // copies are therefore cleared below, while the event's arguments are left to their owner.
        SafeArrayGetElement(array.parray, &at, &first);
        at = 1;
        SafeArrayGetElement(array.parray, &at, &second);
        // Event 7 is written as "7|event 7|7|event 7": the plain arguments first, then the same
        // pair out of the array.
        events.push_back(std::to_string(number.lVal) + "|" + platform::Cp1251FromBstr(text.bstrVal) + "|" +
                         std::to_string(first.lVal) + "|" + platform::Cp1251FromBstr(second.bstrVal));
        threads.push_back(std::this_thread::get_id());
        VariantClear(&first);
        VariantClear(&second);
        return S_OK;
    }
};

ComPtr<ITestSource> MadeSource() {
    // This writes a registration, so the caller needs an SFreshHome in place first. A function
    // that returns a value can't use ASSERT macros, so callers check the pointer themselves.
    EXPECT_EQ(platform::com::RegisterInprocServer(kTestSourceClsid, COM_TEST_SERVER), ERROR_SUCCESS);
    ComPtr<ITestSource> source;
    EXPECT_EQ(source.CreateInstance(kTestSourceClsid), S_OK);
    return source;
}

TEST(ComEvents, EventsOfTheServersThreadReachTheSinkOnTheApartmentsThreadInOrder) {
    SFreshHome fresh;
    CApartment apartment;
    ComPtr<ITestSource> source = MadeSource();
    ASSERT_TRUE(source);
    CRecordingSink sink;
    ASSERT_EQ(sink.DispEventAdvise(source.Get()), S_OK);
    EXPECT_EQ(sink.DispEventAdvise(source.Get()), CONNECT_E_CANNOTCONNECT) << "advised once";

    ASSERT_EQ(source->FireFromThread(200), S_OK);
    // The firing call returns while its thread is still at work. The sink's list needs no lock,
    // because events are added to it by Pump on this same thread.
    ASSERT_TRUE(apartment.PumpUntil([&] { return sink.events.size() == 200; }));
    // Entry i must carry number i, which proves the order. The server clears its arguments after
    // each firing, so intact texts here also show that the queued events held copies.
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(sink.events[static_cast<std::size_t>(i)], std::to_string(i) + "|event " +
                                                                std::to_string(i) + "|" + std::to_string(i) +
                                                                "|event " + std::to_string(i));
    for (const std::thread::id& thread : sink.threads) EXPECT_EQ(thread, std::this_thread::get_id());

    // Fired on the apartment's thread itself, an event runs at once.
    sink.events.clear();
    ASSERT_EQ(source->FireHere(2), S_OK);
    // Nothing is pumped between the firing and this check, so both events must have run inside the
    // call, and the queue must have stayed empty.
    EXPECT_EQ(sink.events.size(), 2u);
    EXPECT_EQ(apartment.Waiting(), 0u);

    LONG sinks = 0;
    source->SinkCount(&sinks);
    EXPECT_EQ(sinks, 1);
    EXPECT_EQ(sink.DispEventUnadvise(), S_OK);
    source->SinkCount(&sinks);
    EXPECT_EQ(sinks, 0);
    // The first call already ended the connection, so a second one has nothing to end and says so.
    EXPECT_EQ(sink.DispEventUnadvise(), CONNECT_E_NOCONNECTION);
}

TEST(ComEvents, ASinkUnadvisedOrGoneGetsNoEventNotEvenOneOnItsWay) {
    SFreshHome fresh;
    CApartment apartment;
    ComPtr<ITestSource> source = MadeSource();
    ASSERT_TRUE(source);
    auto Fired = [&] {
        EXPECT_EQ(source->FireFromThread(5), S_OK);
        // Left waiting: the sink goes while they are on their way.
        return apartment.WaitUntil([&] { return apartment.Waiting() == 5; });
    };

    CRecordingSink kept;
    ASSERT_EQ(kept.DispEventAdvise(source.Get()), S_OK);
    ASSERT_TRUE(Fired());
    kept.DispEventUnadvise();
    // The five queued pieces of work do run here, but must find their sink disconnected and
    // deliver nothing.
    apartment.Pump();
    EXPECT_TRUE(kept.events.empty()) << "unadvised before its events ran";

    {
        auto gone = std::make_unique<CRecordingSink>();
        ASSERT_EQ(gone->DispEventAdvise(source.Get()), S_OK);
        ASSERT_TRUE(Fired());
        gone.reset();  // still advised: it lets go itself
    }
    // The queued work now refers to a sink that has been destroyed, and must notice this without
    // calling it.
    apartment.Pump();
    // Starting from -1 makes a count that was never filled in fail the check.
    LONG sinks = -1;
    source->SinkCount(&sinks);
    EXPECT_EQ(sinks, 0);
}

TEST(ComError, TheMessageIsTheSystemsTextOfTheCode) {
    struct SCase {
        HRESULT result;
        const char* message;
    } cases[] = {
        {REGDB_E_CLASSNOTREG, "Class not registered"},
        {E_NOINTERFACE, "No such interface supported"},
        {E_INVALIDARG, "The parameter is incorrect."},  // a system error number's own text
        {static_cast<HRESULT>(0x80041234), "Unknown error 0x80041234"},
    };
    for (const SCase& c : cases) {
        try {
            platform::com::Check(c.result);
            ADD_FAILURE() << "no error raised for " << c.result;
        } catch (const _com_error& e) {
            EXPECT_EQ(e.Error(), c.result);
            EXPECT_STREQ(e.ErrorMessage(), c.message);
        }
    }
    // S_FALSE is a success code, so Check hands it back instead of throwing.
    EXPECT_EQ(platform::com::Check(S_FALSE), S_FALSE);
}

TEST(Guid, TextRoundTripsAndAnythingElseIsRefused) {
    GUID read{};
    ASSERT_TRUE(platform::ParseGuid("{476c816b-16BB-495A-8E35-C3BFD7DBCFB8}", read));
    // Lower-case digits are accepted on reading, and the text is written in capitals with braces.
    EXPECT_EQ(platform::GuidText(read), "{476C816B-16BB-495A-8E35-C3BFD7DBCFB8}");
    EXPECT_EQ(read.Data1, 0x476C816Bu);
    // Data4 holds the last two groups byte by byte in the order of the text, so "8E35" starts with
    // 0x8E.
    EXPECT_EQ(read.Data4[0], 0x8E);
    GUID again{};
    ASSERT_TRUE(platform::ParseGuid("476C816B-16BB-495A-8E35-C3BFD7DBCFB8", again));
    EXPECT_TRUE(again == read);
    // Among the refused texts are one a digit short, one with the last dash a place late, one with
    // G as a digit, and one in round brackets.
    for (const char* bad :
         {"", "{476C816B-16BB-495A-8E35-C3BFD7DBCFB}", "{476C816B-16BB-495A-8E35C-3BFD7DBCFB8}",
          "{476C816B-16BB-495A-8E35-C3BFD7DBCFBG}", "(476C816B-16BB-495A-8E35-C3BFD7DBCFB8)"}) {
        // The target starts as a valid value, so a refused text that had written even part of its
        // result would show.
        GUID untouched = read;
        EXPECT_FALSE(platform::ParseGuid(bad, untouched)) << bad;
        EXPECT_TRUE(untouched == read) << bad;
    }
}

}  // namespace

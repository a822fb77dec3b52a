// Every function of the table run beside the reference library (its node module, installed by
// scripts/setup --deps) on the same inputs: return codes, look-backs, begin index, count, every value
// and every record of its description, in both compatibility modes. The module has no setter of the
// mode and describes no flags, ranges or look-backs: a small addon of ours asks its native library.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/talib/Abstract.h"
#include "platform/talib/Functions.h"

namespace {

using nlohmann::json;

// One node process answering one JSON line a request; started again if it dies.
class Peer {
public:
    // A failed start does not throw: Running() then answers false and Failure() holds the reason,
    // which the fixture's SetUp reports.
    Peer() { Start(); }
    ~Peer() { Stop(); }
    bool Running() const { return m_pid > 0; }
    const std::string& Failure() const { return m_failure; }
    int Restarts() const { return m_restarts; }

    // Null when the process died on the request.
    json Ask(const json& request) {
        // dump() without an indent writes no line breaks and escapes those inside strings, so the
        // newline added here is the one that ends the request.
        const std::string line = request.dump() + "\n";
        // A failed write, or an end of file in place of a reply, is taken as the death of the
        // process.
        if (!WriteAll(line) || !ReadLine()) {
            Stop();
            ++m_restarts;
            Start();
            // The replies to the repeated requests are read and dropped; left in the pipe, they
            // would be taken for the replies to later requests. The request that killed the
            // process is not added to this list, so it is not tried again.
            for (const json& kept : m_kept) {
                WriteAll(kept.dump() + "\n");
                ReadLine();
            }
            return nullptr;
        }
        // With exceptions off, a line that is no JSON gives a discarded value, not the null that
        // stands for a dead process.
        json reply = json::parse(m_line, nullptr, false);
        // What a restarted process must be told again: the histories and the modes set.
        const std::string op = request.value("op", "");
        // The list keeps the order of the requests, so on a replay the latest setting of a mode is
        // again the last one sent.
        if (op == "series" || op == "long" || op == "unstable" || op == "compatibility")
            m_kept.push_back(request);
        return reply;
    }

private:
    void Start() {
        const std::string module = TALIB_PEER_MODULE;
        if (!std::filesystem::exists(module + "/package.json")) {
            m_failure =
                "the reference module is not installed in " + module + " (scripts/setup --deps installs it)";
            return;
        }
        // "in" carries requests to the child and "out" its replies; of each pair, index 0 is the
        // end read from and index 1 the end written to.
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) {
            m_failure = "no pipe";
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            // The child's standard input and output become the pipes. Its error stream stays the
            // one of the test, so what node prints there still shows in the test's output.
            dup2(in[0], 0);
            dup2(out[1], 1);
            // The originals must go once duplicated: a child still holding the write end of its
            // own input would never see that input end.
            close(in[0]), close(in[1]), close(out[0]), close(out[1]);
            // execlp looks node up in the PATH. The closing null needs its cast, since a bare
            // nullptr or 0 is not sure to pass as a char pointer through variable arguments.
            execlp("node", "node", TALIB_PEER_SCRIPT, module.c_str(), TALIB_PEER_COMPAT,
                   static_cast<char*>(nullptr));
            // Reached when node cannot be started. _exit skips the exit handlers and stream
            // buffers copied from the test process; the parent meets an end of file and reports
            // the failure below.
            _exit(127);
        }
        // The parent lets go of the child's ends. With out[1] still open here, read() would wait
        // for ever after the child's death instead of giving an end of file.
        close(in[0]);
        close(out[1]);
        m_to = in[1];
        m_from = out[0];
        // Bytes left over from an earlier process would otherwise be read as the first reply of
        // this one.
        m_buffer.clear();
        // A first question proves that the module loads and answers, since fork() succeeds even
        // where node or the module does not. If it fails, Stop() resets m_pid, and so Running()
        // answers false.
        if (!WriteAll("{\"op\":\"functions\"}\n") || !ReadLine() ||
            !json::parse(m_line, nullptr, false).value("ok", false)) {
            m_failure = "the reference module does not answer: " + m_line;
            Stop();
        }
    }

    // May be called twice in a row: descriptors and pid go back to -1, and values of -1 are passed
    // over. waitpid blocks until the child has ended and collects it, so restarts leave no zombies
    // behind.
    void Stop() {
        if (m_to >= 0) close(m_to);
        if (m_from >= 0) close(m_from);
        m_to = m_from = -1;
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
    }

    // A pipe may take a part of a long line, such as a history of 1500 bars, so the loop goes on
    // from the first byte not yet taken.
    bool WriteAll(const std::string& s) {
        std::size_t done = 0;
        while (done < s.size()) {
            const ssize_t n = write(m_to, s.data() + done, s.size() - done);
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    // A read may bring half a line or more than one. What follows the newline stays in m_buffer
    // for the next call, and m_line gets the line without its newline. The answer is false at an
    // end of file or an error, even if half a line is waiting.
    bool ReadLine() {
        for (;;) {
            const auto end = m_buffer.find('\n');
            if (end != std::string::npos) {
                m_line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return true;
            }
            char chunk[65536];
            const ssize_t n = read(m_from, chunk, sizeof chunk);
            if (n <= 0) return false;
            m_buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

    pid_t m_pid = -1;
    int m_to = -1, m_from = -1;
    // m_line holds the last whole reply, and m_failure the reason of the last failed start.
    std::string m_buffer, m_line, m_failure;
    std::vector<json> m_kept;
    int m_restarts = 0;
};

// Columns of equal length, one entry a bar. "close" is found by falling through, so an unknown
// name gives the closes too, without an error.
struct Series {
    std::vector<double> open, high, low, close, volume, periods;
    const std::vector<double>& Component(const std::string& name) const {
        if (name == "open") return open;
        if (name == "high") return high;
        if (name == "low") return low;
        if (name == "volume") return volume;
        if (name == "periods") return periods;
        return close;
    }
    int Size() const { return static_cast<int>(close.size()); }
};

// Twelve histories: walks of several lengths and volatilities, trends, a flat market, gaps, small,
// large and huge prices, and doji-rich candles for the patterns.
std::vector<Series> MakeSeries() {
    std::vector<Series> all;
    // The fixed seed repeats the same histories on each run with the same standard library. The
    // calls of make share this generator, so adding or moving one changes the histories made after
    // it.
    std::mt19937_64 random(78);
    const auto make = [&](int n, double start, double step, double drift, double bodyShare, bool gaps) {
        Series s;
        std::normal_distribution<double> move(drift, step);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        double c = start;
        for (int i = 0; i < n; ++i) {
            // With gaps, about one bar in ten opens four moves away from the last close, and the
            // others three tenths of a move. Without gaps the first draw is skipped, so the
            // generator advances differently.
            double o = c + (gaps && unit(random) < 0.1 ? move(random) * 4 : move(random) * 0.3);
            // bodyShare scales the distance from open to close: 0.05 leaves hardly a body beside
            // the shadows, and 3.0 makes the body the larger part of the bar.
            c = o + move(random) * bodyShare;
            // A walk that falls to zero or below restarts at a hundredth of its first price, for
            // example at 0.5 from 50, so prices stay positive.
            if (c <= 0) c = start * 0.01;
            if (o <= 0) o = start * 0.01;
            // Shadows are added outward from the body, so the high is never below open or close.
            const double h = std::max(o, c) + std::abs(move(random)) * unit(random);
            const double l = std::max(1e-6, std::min(o, c) - std::abs(move(random)) * unit(random));
            s.open.push_back(o), s.high.push_back(h), s.low.push_back(l), s.close.push_back(c);
            // Whole volumes from 1000 to 5999, and whole periods from 1 to 40.
            s.volume.push_back(std::floor(1000 + 5000 * unit(random)));
            s.periods.push_back(std::floor(1 + 40 * unit(random)));
        }
        all.push_back(std::move(s));
    };
    make(1500, 100.0, 1.0, 0.0, 1.0, false);
    make(400, 100.0, 0.5, 0.2, 1.0, false);
    make(400, 100.0, 0.5, -0.2, 1.0, false);
    make(300, 50.0, 2.0, 0.0, 1.0, true);
    make(300, 1.2, 0.002, 0.0, 1.0, false);
    make(300, 25000.0, 120.0, 0.0, 1.0, true);
    make(300, 100.0, 0.8, 0.0, 0.05, false);
    make(300, 100.0, 1.5, 0.0, 3.0, true);
    // A history of 60 bars has nothing to give for a look-back of 60 or more, which covers the
    // answer that succeeds with a count of zero.
    make(60, 100.0, 1.0, 0.0, 1.0, false);
    make(250, 10.0, 0.1, 0.01, 0.5, true);
    Series flat;
    // The first hundred bars stand at 42 and then every tenth is at 43: bar 110 is 43, bar 111 is
    // 42 again. On two bars of three the high equals the low, on odd bars the volume is zero, and
    // the periods include 0, so divisors of zero come up.
    for (int i = 0; i < 200; ++i) {
        const double v = i < 100 ? 42.0 : 42.0 + (i % 10 == 0 ? 1.0 : 0.0);
        flat.open.push_back(v), flat.high.push_back(v + (i % 3 == 0 ? 0.5 : 0.0)), flat.low.push_back(v);
        flat.close.push_back(v), flat.volume.push_back(i % 2 ? 0.0 : 100.0), flat.periods.push_back(i % 30);
    }
    all.push_back(std::move(flat));
    // Huge prices and volumes, standing still for twenty bars of every forty.
    Series huge;
    // The price is kept outside the loop so that still bars repeat the last one. Bars 0 to 19 hold
    // 1e11; at bar 20 the product 2094580 leaves 580, so the price is 1e11 + 5.8e9; bars 40 to 59
    // hold the price of bar 39.
    double price = 1e11;
    for (long long i = 0; i < 300; ++i) {
        const bool still = i % 40 < 20;
        if (!still) price = 1e11 + static_cast<double>((i * 104729) % 1000) * 1e7;
        huge.open.push_back(price), huge.close.push_back(price), huge.low.push_back(price);
        huge.high.push_back(price + (still ? 0.0 : 1e8));
        huge.volume.push_back(static_cast<double>(1000 + (i * 17) % 5000) * 1e6);
        huge.periods.push_back(static_cast<double>(1 + i % 40));
    }
    all.push_back(std::move(huge));
    return all;
}

// The long history the look-back probes use, computed as the peer script computes it.
Series Generated(int n) {
    // The peer is sent the length alone, so a change to one of these formulas has to be made in
    // its script too. For bar 1 the close is 109.19, the open 107.29, the high 109.49, the low
    // 107.09, the volume 1013 and the period 3.
    Series s;
    for (int i = 0; i < n; ++i) {
        // The products need 64 bits: at bar 700000, 700000 * 7919 is about 5.5e9, beyond a 32-bit
        // int.
        const double c = 100 + static_cast<double>((static_cast<long long>(i) * 7919) % 1000) / 100;
        const double o = 100 + static_cast<double>((static_cast<long long>(i) * 104729) % 1000) / 100;
        s.close.push_back(c), s.open.push_back(o);
        s.high.push_back(std::max(c, o) + static_cast<double>((i * 31LL) % 7) / 10);
        s.low.push_back(std::min(c, o) - static_cast<double>((i * 17LL) % 5) / 10);
        s.volume.push_back(1000 + static_cast<double>((i * 13LL) % 101));
        s.periods.push_back(static_cast<double>(2 + (i % 29)));
    }
    return s;
}

// Not an index into the short histories: Comparison looks for this id first and takes its own long
// series. It must stay outside the indexes MakeSeries gives, 0 to 11 now.
constexpr int kLongId = 100;
constexpr int kLongSize = 700001;

// The history of huge prices and volumes.
constexpr int kHugeId = 11;

// Where the reference's own answer is plainly wrong (it reads outside its buffers, overflows, or gives
// a look-back its own values do not keep), ours keeps the sound one. The return codes and look-backs
// are still compared, the reference's as declared here; the first bar, count and values are not.
struct Departure {
    // The functions of one entry share its test, which reads options by position, so the position
    // it reads must mean the same in each of them.
    std::set<std::string> functions;
    // Printed in the failure messages, so it has to make sense after a colon.
    const char* reason;
    // A plain function pointer: the lambdas in the table cannot capture, and see nothing but the
    // options and the history's id.
    bool (*applies)(const std::vector<double>& options, int seriesId);
    // The reference's look-back from ours and the inputs; null: the same as ours.
    int (*theirLookback)(int ours, const std::vector<double>& options) = nullptr;
    // Ours refuses the inputs, which the reference takes.
    bool refused = false;
};

// TA_INTEGER_DEFAULT is the library's mark for "use the default", not a period, so it is replaced
// before doing arithmetic. The caller supplies the function's default, such as 5 for BBANDS.
int Period(double option, int fallback) {
    return option == TA_INTEGER_DEFAULT ? fallback : static_cast<int>(option);
}

// DepartureOf takes the first entry that fits. An entry that ends early leaves theirLookback null
// and refused false, so its look-back must equal ours and its return code must agree.
const Departure kDepartures[] = {
    {{"WMA", "TRIMA", "LINEARREG", "LINEARREG_ANGLE", "LINEARREG_INTERCEPT", "LINEARREG_SLOPE", "TSF"},
     "its integer sums of the bars' weights overflow for long periods",
     [](const std::vector<double>& o, int) { return o[0] > 40000; }},
    {{"TRIX"},
     "with a period of 1 it adds three refused look-backs of an average of one bar (-1 each) to the "
     "change's 1, and starts at bar 0 reading the bar before it",
     [](const std::vector<double>& o, int) { return o[0] == 1; },
     [](int, const std::vector<double>&) { return -2; }},
    {{"MACD"},
     "with a signal period of 1 it counts the signal average's refused look-back (-1), so its first "
     "value, a bar before the slow average has one, is read from memory it never wrote",
     [](const std::vector<double>& o, int) { return o[2] == 1; },
     [](int ours, const std::vector<double>&) { return ours - 1; }},
    {{"MACDFIX"},
     "with a signal period of 1 it counts the signal average's refused look-back (-1), so its first "
     "value, a bar before the slow average has one, is read from memory it never wrote",
     [](const std::vector<double>& o, int) { return o[0] == 1; },
     [](int ours, const std::vector<double>&) { return ours - 1; }},
    {{"ULTOSC"},
     "with every period 1 it starts at bar 0 and reads the close before it",
     [](const std::vector<double>& o, int) { return o[0] == 1 && o[1] == 1 && o[2] == 1; },
     [](int, const std::vector<double>&) { return 0; }},
    {{"MAVP"},
     "with the minimum period above the maximum it takes the look-back of the maximum and averages over "
     "the minimum, reading before the first bar; ours refuses such periods",
     [](const std::vector<double>& o, int) {
         // The other limits keep out options that are wrong for a second reason: there the
         // reference refuses too, and the claim that it takes them would fail. A minimum of 30
         // with a maximum of 2 and a simple average fits.
         return o[0] > o[1] && o[0] != TA_INTEGER_DEFAULT && o[1] != TA_INTEGER_DEFAULT && o[1] >= 2 &&
                o[0] <= 100000 && o[2] >= 0 && o[2] <= 8;
     },
     [](int, const std::vector<double>& o) {
         // The look-back of the average at the maximum period: for a maximum of 2 and a simple
         // average that is 1.
         return TA_MA_Lookback(static_cast<int>(o[1]), static_cast<TA_MAType>(o[2]));
     },
     true},
    {{"BBANDS"},
     "with MAMA it gives MAMA's look-back even where the deviation's period needs more bars, then "
     "begins where the deviation does, pairing each deviation with the average of a bar before",
     [](const std::vector<double>& o, int) {
         // A deviation over 82 bars has its first value at bar 81. The entry applies only while
         // that comes after MAMA's own first bar; for shorter periods MAMA decides the look-back
         // and the two sides must agree in full.
         const int period = Period(o[0], 5);
         return o[3] == static_cast<double>(TA_MAType_MAMA) && period >= 2 && period <= 100000 &&
                period - 1 > TA_MA_Lookback(period, TA_MAType_MAMA);
     },
     [](int, const std::vector<double>& o) { return TA_MA_Lookback(Period(o[0], 5), TA_MAType_MAMA); }},
    {{"MFI"},
     "it keeps running sums of the money flows by adding and subtracting them: on huge prices and "
     "volumes what is left of a sum without a flow goes below zero and the index out of 0 to 100",
     [](const std::vector<double>&, int seriesId) { return seriesId == kHugeId; }},
};

// The pointer leads into the static table and is null for an ordinary case. Its address identifies
// the entry, which the test of the departures uses to see that each was reached.
const Departure* DepartureOf(const std::string& name, const std::vector<double>& options, int seriesId) {
    for (const Departure& d : kDepartures)
        if (d.functions.contains(name) && d.applies(options, seriesId)) return &d;
    return nullptr;
}

// The input a real parameter is given.
std::string RealComponent(const TA_InputParameterInfo& in, unsigned int index) {
    // RunOurs and Request both ask here, so the two sides read the same column. A lone input gets
    // the closes, a second one the opens, and a pair named inReal0 and inReal1 the highs and lows.
    const std::string name = in.paramName;
    if (name == "inPeriods") return "periods";
    if (name == "inReal1") return "low";
    if (name == "inReal0") return "high";
    return index == 0 ? "close" : "open";
}

// The order of this list matters: the test of the descriptions compares it with the reference's as
// a list. Open interest and timestamps have no column in a Series and are left out.
std::vector<std::string> PriceComponents(TA_InputFlags flags) {
    std::vector<std::string> c;
    if (flags & TA_IN_PRICE_OPEN) c.push_back("open");
    if (flags & TA_IN_PRICE_HIGH) c.push_back("high");
    if (flags & TA_IN_PRICE_LOW) c.push_back("low");
    if (flags & TA_IN_PRICE_CLOSE) c.push_back("close");
    if (flags & TA_IN_PRICE_VOLUME) c.push_back("volume");
    return c;
}

// The pointers lead to records the library owns and keeps, so a Function can be copied freely and
// frees nothing. A position in a vector is the parameter's index in the library's calls.
struct Function {
    const TA_FuncInfo* info = nullptr;
    std::vector<const TA_InputParameterInfo*> inputs;
    std::vector<const TA_OptInputParameterInfo*> opts;
    std::vector<const TA_OutputParameterInfo*> outputs;
};

std::vector<Function> AllFunctions() {
    std::vector<Function> all;
    // The library takes a C callback, so the lambda captures nothing and the vector to fill
    // travels through the untyped data pointer.
    TA_ForEachFunc(
        [](const TA_FuncInfo* info, void* data) {
            Function f;
            f.info = info;
            for (unsigned int i = 0; i < info->nbInput; ++i) {
                const TA_InputParameterInfo* p;
                TA_GetInputParameterInfo(info->handle, i, &p);
                f.inputs.push_back(p);
            }
            for (unsigned int i = 0; i < info->nbOptInput; ++i) {
                const TA_OptInputParameterInfo* p;
                TA_GetOptInputParameterInfo(info->handle, i, &p);
                f.opts.push_back(p);
            }
            for (unsigned int i = 0; i < info->nbOutput; ++i) {
                const TA_OutputParameterInfo* p;
                TA_GetOutputParameterInfo(info->handle, i, &p);
                f.outputs.push_back(p);
            }
            static_cast<std::vector<Function>*>(data)->push_back(f);
        },
        &all);
    return all;
}

// One set of optional inputs, by index; integers and reals alike kept as doubles.
using Options = std::vector<double>;

// The library keeps the default of an integer input as a double too, so no conversion is needed;
// RunOurs casts it back when it sets the parameter.
Options Defaults(const Function& f) {
    Options o;
    for (const auto* p : f.opts) o.push_back(p->defaultValue);
    return o;
}

bool IsInteger(const TA_OptInputParameterInfo* p) {
    return p->type == TA_OptInput_IntegerRange || p->type == TA_OptInput_IntegerList;
}

// The values worth trying for one optional input: its limits, just outside them, and random ones.
std::vector<double> Trials(const TA_OptInputParameterInfo* p, std::mt19937_64& random) {
    std::vector<double> v;
    if (p->type == TA_OptInput_IntegerRange) {
        const auto* r = static_cast<const TA_IntegerRange*>(p->dataSet);
        // For a range of 2 to 100000 this gives 2, 100000, 1, 100001, 1, 2 and 3. The steps past
        // the limits are taken in double, where they cannot overflow an int.
        v = {double(r->min), double(r->max), double(r->min) - 1, double(r->max) + 1, 1, 2, 3};
        // The random picks stop at 50 so that histories of a few hundred bars still yield values.
        // The distribution needs its lower bound not above its upper one, so a range starting
        // beyond 50 would break this.
        std::uniform_int_distribution<int> pick(r->min, std::min(r->max, 50));
        for (int i = 0; i < 3; ++i) v.push_back(pick(random));
    } else if (p->type == TA_OptInput_IntegerList) {
        const auto* l = static_cast<const TA_IntegerList*>(p->dataSet);
        // All the listed values, then two outside the list, taking its last element for the
        // largest: a list of 0 to 8 adds -1 and 9.
        for (unsigned int i = 0; i < l->nbElement; ++i) v.push_back(l->data[i].value);
        v.push_back(-1);
        v.push_back(l->data[l->nbElement - 1].value + 1);
    } else if (p->type == TA_OptInput_RealRange) {
        const auto* r = static_cast<const TA_RealRange*>(p->dataSet);
        v = {r->min, r->max};
        // A tenth of a limit of zero is zero, so there a fixed 0.01 is used to get outside. A
        // range of 0.01 to 0.99 gives 0.009 and 1.089.
        const double below = r->min == 0 ? -0.01 : r->min - std::abs(r->min) * 0.1;
        const double above = r->max == 0 ? 0.01 : r->max + std::abs(r->max) * 0.1;
        v.push_back(below);
        v.push_back(above);
        // Real limits can be as wide as the library's largest numbers, and an even draw over such
        // a range would hardly ever give a value of everyday size. The picks are therefore held
        // between -10 and 10.
        const double lo = std::max(r->min, -10.0), hi = std::min(r->max, 10.0);
        std::uniform_real_distribution<double> pick(lo, hi);
        for (int i = 0; i < 3; ++i) v.push_back(pick(random));
    }
    return v;
}

// One vector an output, with integers widened to doubles; entry k belongs to bar begIdx + k. After
// a refused call the vectors are absent, so rc has to be looked at first.
struct Run {
    TA_RetCode rc = TA_SUCCESS;
    TA_RetCode lookbackRc = TA_SUCCESS;
    int lookback = 0;
    int begIdx = 0, nbElement = 0;
    std::vector<std::vector<double>> values;
};

Run RunOurs(const Function& f, const Series& s, const Options& o, int startIdx, int endIdx) {
    Run r;
    TA_ParamHolder* h = nullptr;
    TA_ParamHolderAlloc(f.info->handle, &h);
    for (unsigned int i = 0; i < f.inputs.size(); ++i) {
        const auto* in = f.inputs[i];
        // A price input takes all its columns at once, whichever of them the function reads. The
        // last pointer is the open interest, which a Series does not have, so the volumes fill its
        // place.
        if (in->type == TA_Input_Price)
            TA_SetInputParamPricePtr(h, i, s.open.data(), s.high.data(), s.low.data(), s.close.data(),
                                     s.volume.data(), s.volume.data());
        else
            TA_SetInputParamRealPtr(h, i, s.Component(RealComponent(*in, i)).data());
    }
    for (unsigned int i = 0; i < f.opts.size(); ++i) {
        // The setter has to match the declared type of the parameter, as the library refuses the
        // other one.
        if (IsInteger(f.opts[i]))
            TA_SetOptInputParamInteger(h, i, static_cast<int>(o[i]));
        else
            TA_SetOptInputParamReal(h, i, o[i]);
    }
    // An empty range such as 0 to -1 counts zero bars. The one extra element keeps data() a real
    // address even then, so that a refusal is not due to a null output pointer.
    const int n = std::max(0, endIdx - startIdx + 1);
    std::vector<std::vector<double>> reals(f.outputs.size(), std::vector<double>(n + 1));
    std::vector<std::vector<int>> ints(f.outputs.size(), std::vector<int>(n + 1));
    for (unsigned int i = 0; i < f.outputs.size(); ++i) {
        if (f.outputs[i]->type == TA_Output_Integer)
            TA_SetOutputParamIntegerPtr(h, i, ints[i].data());
        else
            TA_SetOutputParamRealPtr(h, i, reals[i].data());
    }
    // Asked apart from the call, so that the look-back is had even where the call is refused, as
    // for the empty range ProbeLookback uses.
    r.lookbackRc = TA_GetLookback(h, &r.lookback);
    r.rc = TA_CallFunc(h, startIdx, endIdx, &r.begIdx, &r.nbElement);
    TA_ParamHolderFree(h);
    if (r.rc != TA_SUCCESS) return r;
    for (unsigned int i = 0; i < f.outputs.size(); ++i) {
        std::vector<double> v;
        for (int k = 0; k < r.nbElement; ++k)
            v.push_back(f.outputs[i]->type == TA_Output_Integer ? ints[i][k] : reals[i][k]);
        r.values.push_back(v);
    }
    return r;
}

json Request(const Function& f, int seriesId, const Options& o, int startIdx, int endIdx) {
    // Inputs and options go under their parameter names, while the calls on our side go by index.
    // A price input becomes a list of columns and a real one a single name.
    json inputs = json::object();
    for (unsigned int i = 0; i < f.inputs.size(); ++i) {
        const auto* in = f.inputs[i];
        if (in->type == TA_Input_Price)
            inputs[in->paramName] = PriceComponents(in->flags);
        else
            inputs[in->paramName] = RealComponent(*in, i);
    }
    json opt = json::object();
    // Whole options travel as doubles too, 14 as 14.0, which JavaScript reads as the number 14.
    for (unsigned int i = 0; i < f.opts.size(); ++i) opt[f.opts[i]->paramName] = o[i];
    return {{"op", "run"},      {"name", f.info->name}, {"series", seriesId}, {"startIdx", startIdx},
            {"endIdx", endIdx}, {"inputs", inputs},     {"opt", opt}};
}

std::string Describe(const Function& f, const Options& o, int seriesId, int startIdx, int endIdx) {
    std::string s = std::string(f.info->name) + " series " + std::to_string(seriesId) + " [" +
                    std::to_string(startIdx) + ", " + std::to_string(endIdx) + "]";
    for (unsigned int i = 0; i < f.opts.size(); ++i) {
        // Seventeen digits are enough to give back the same double, so a failing case can be
        // repeated from its message. snprintf cuts what does not fit the buffer.
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, " %s=%.17g", f.opts[i]->paramName, o[i]);
        s += buffer;
    }
    return s;
}

// What tells our successful run from the reference's answer: its first bar, count or a value; empty
// when nothing does.
std::string Difference(const Function& f, const Run& ours, const json& theirs, int startIdx) {
    // A missing field reads as -1, which no successful run of ours has, so it shows up as a
    // difference.
    const int beg = theirs.value("begIndex", -1), nb = theirs.value("nbElement", -1);
    std::ostringstream text;
    // This has to come before the values: the loop below runs to the reference's count and indexes
    // our vectors with it.
    if (beg != ours.begIdx || nb != ours.nbElement) {
        text << "begin " << ours.begIdx << " count " << ours.nbElement << ", the reference " << beg
             << " count " << nb << " (our look-back " << ours.lookback << ")";
        return text.str();
    }
    // Asked from the look-back's bar or earlier, the first bar must be the look-back itself. Asked
    // from later it is the start: a look-back of 29 and a start of 133 begin at 133, which tells
    // nothing about the look-back.
    if (nb > 0 && startIdx <= ours.lookback && ours.lookback != beg) {
        text << "our look-back " << ours.lookback << ", the reference begins at " << beg;
        return text.str();
    }
    const json& result = theirs["result"];
    for (unsigned int i = 0; i < f.outputs.size(); ++i) {
        const json& values = result[f.outputs[i]->paramName];
        // The largest size in the output sets a floor for the tolerance, since what is left after
        // cancelling large numbers has no relative precision. With a largest value of 100 the
        // floor is 1e-10, so 3e-11 passes against 0, while a value of 50 may be off by 5e-8.
        double largest = 0;
        for (const json& v : values)
            if (v.is_number()) largest = std::max(largest, std::abs(v.get<double>()));
        for (int k = 0; k < nb; ++k) {
            const double a = ours.values[i][k];
            const json& t = values[k];
            bool same;
            // Integer outputs, such as indexes and pattern marks, must match exactly.
            if (f.outputs[i]->type == TA_Output_Integer) {
                same = t.is_number() && a == t.get<double>();
            } else if (t.is_null()) {
                // JSON has no NaN or infinity and JavaScript writes them as null, so a null asks
                // for a value of ours that is not finite. The other way round, a NaN of ours
                // against a number fails the comparison below.
                same = !std::isfinite(a);
            } else {
                const double b = t.get<double>();
                same = std::abs(a - b) <= std::max(1e-9 * std::abs(b), 1e-12 * largest);
            }
            if (!same) {
                text << f.outputs[i]->paramName << "[" << k << "] (bar " << beg + k << ") is " << a
                     << ", the reference " << t.dump();
                return text.str();
            }
        }
    }
    return "";
}

// Why the reference answered no result.
std::string Refusal(const json& reply) {
    // Ask answers null for a dead process; there is no error text to pass on then.
    return reply.is_object() ? reply.value("error", std::string()) : "brings node down";
}

class Comparison {
public:
    // The peer is borrowed and must outlive this object. The counters and the record of look-backs
    // asked belong to the object, so each test starts afresh.
    explicit Comparison(Peer& peer) : m_peer(peer) {}

    // Compares one call; answers false after reporting a difference.
    bool Compare(const Function& f, const std::vector<Series>& series, int seriesId, const Options& o,
                 int startIdx, int endIdx) {
        const Departure* departure = DepartureOf(f.info->name, o, seriesId);
        // SetLong must have been called before the long id is used; until then m_long is empty.
        // Other ids are plain indexes into the series.
        const Series& s = seriesId == kLongId ? m_long : series[seriesId];
        const Run ours = RunOurs(f, s, o, startIdx, endIdx);
        const std::string what = Describe(f, o, seriesId, startIdx, endIdx);
        // Done before the peer is asked to run, and for departures too, so the early returns below
        // do not excuse a look-back that is not as declared.
        if (!CompareLookback(f, o, ours, departure, what)) return false;
        const json theirs = m_peer.Ask(Request(f, seriesId, o, startIdx, endIdx));
        ++m_calls;
        // The module's own error path sometimes brings node down where the library refuses the call.
        if (theirs.is_null()) ++m_crashes;
        // A crash counts as a refusal: it passes where ours refuses as well, and is a failure
        // where ours succeeds, unless a departure covers the case.
        const bool ok = !theirs.is_null() && theirs.value("ok", false);
        // Where the reference reads outside its buffers it may bring node down instead of answering.
        if (departure && theirs.is_null()) return true;
        // Both halves must hold, ours refusing and the reference accepting. Otherwise the entry no
        // longer describes what happens.
        if (departure && departure->refused) {
            if (ours.rc == TA_SUCCESS || !ok) {
                ADD_FAILURE() << what << ": ours answers " << ours.rc << ", the reference "
                              << (ok ? "succeeds" : Refusal(theirs))
                              << ", where ours refuses what the reference takes: " << departure->reason;
                return false;
            }
            return true;
        }
        // Success is compared with success. Which code a refusal of ours carries is not compared,
        // though it is printed.
        if (ok != (ours.rc == TA_SUCCESS)) {
            ADD_FAILURE() << what << ": ours answers " << ours.rc << ", the reference "
                          << (ok ? "succeeds" : Refusal(theirs));
            return false;
        }
        // The values are known to differ here; DifferenceAt is what proves that they still do.
        if (departure) return true;
        if (!ok) {
            // With a range inside the history the refusal must come from the options, and then our
            // look-back must be -1 too. A bad range says nothing about the options, so it is kept
            // out of this check.
            if (ours.lookback != -1 && startIdx <= endIdx && startIdx >= 0 && endIdx < s.Size()) {
                ADD_FAILURE() << what << ": refused by both, yet our look-back is " << ours.lookback;
                return false;
            }
            return true;
        }
        const std::string difference = Difference(f, ours, theirs, startIdx);
        if (!difference.empty()) {
            ADD_FAILURE() << what << ": " << difference;
            return false;
        }
        return true;
    }

    // For a case a departure declares: what tells ours from the reference there; empty when nothing.
    std::string DifferenceAt(const Function& f, const std::vector<Series>& series, int seriesId,
                             const Options& o, int startIdx, int endIdx) {
        // Unlike Compare this reports no failure and leaves the counters alone, since its caller
        // wants a difference. A crash of the reference counts as one.
        const Run ours = RunOurs(f, seriesId == kLongId ? m_long : series[seriesId], o, startIdx, endIdx);
        const json theirs = m_peer.Ask(Request(f, seriesId, o, startIdx, endIdx));
        if (theirs.is_null()) return "the reference brings node down";
        const bool ok = theirs.value("ok", false);
        if (ok != (ours.rc == TA_SUCCESS))
            return "ours answers " + std::to_string(ours.rc) + ", the reference " +
                   (ok ? "succeeds" : Refusal(theirs));
        return ok ? Difference(f, ours, theirs, startIdx) : "";
    }

    // The look-back the reference's library gives for the inputs against ours, once for each set of
    // inputs: the same, or as a departure declares it.
    bool CompareLookback(const Function& f, const Options& o, const Run& ours, const Departure* departure,
                         const std::string& what) {
        // A look-back depends on the options and the global settings, not on the history, so one
        // question for each name and set of options is enough. A mismatch is reported once as
        // well, since a repeat answers true.
        if (!m_lookbacksAsked.emplace(f.info->name, o).second) return true;
        const json reply = m_peer.Ask({{"op", "lookback"}, {"name", f.info->name}, {"opt", o}});
        if (!reply.is_object() || !reply.value("ok", false)) {
            ADD_FAILURE() << what << ": the reference's look-back is not had: " << Refusal(reply);
            return false;
        }
        const json& theirs = reply["lookback"];
        // Null is what is expected where ours refuses the options. A declared look-back goes
        // first, because for MAVP ours refuses while the reference still gives a number.
        json expected = nullptr;
        if (departure && departure->theirLookback)
            expected = departure->theirLookback(ours.lookback, o);
        else if (ours.lookbackRc == TA_SUCCESS)
            expected = ours.lookback;
        if (theirs != expected) {
            ADD_FAILURE() << what << ": the reference's look-back is " << theirs.dump() << " where "
                          << expected.dump() << " is expected (ours " << ours.lookback << ", code "
                          << ours.lookbackRc << ")"
                          << (departure ? std::string(": ") + departure->reason : "");
            return false;
        }
        ++m_lookbacks;
        return true;
    }

    // The look-back where no short history shows it: asked from the bar before ours, the reference
    // begins at ours with one value.
    bool ProbeLookback(const Function& f, const std::vector<Series>& series, const Options& o) {
        // The empty range computes no bars and is refused, but the run still carries the
        // look-back.
        const Run r = RunOurs(f, m_long, o, 0, -1);
        // A negative look-back means refused options, with nothing to probe. The longest that fits
        // is 699999, as the bar of the look-back itself must exist with room to spare.
        if (r.lookback < 0 || r.lookback + 1 >= kLongSize) return true;
        // For a look-back of 29 this asks for bars 28 and 29. A reference with 28 would give two
        // values and one with 30 none, so an error of one bar either way shows. A look-back of 0
        // asks for bar 0 alone.
        return Compare(f, series, kLongId, o, std::max(0, r.lookback - 1), r.lookback);
    }

    void SetLong(Series s) { m_long = std::move(s); }
    int Calls() const { return m_calls; }
    int Crashes() const { return m_crashes; }
    int Lookbacks() const { return m_lookbacks; }
    // After the unstable periods changed: the look-backs are asked again.
    void ForgetLookbacks() { m_lookbacksAsked.clear(); }

private:
    Peer& m_peer;
    Series m_long;
    // Keyed by exact option values, since Options compares its doubles one by one.
    std::set<std::pair<std::string, Options>> m_lookbacksAsked;
    int m_calls = 0;
    int m_crashes = 0;
    int m_lookbacks = 0;
};

class TaLibPeer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_peer = new Peer;
        s_series = MakeSeries();
        // Without a peer the histories are not sent; SetUp then fails each test with the reason.
        if (!s_peer->Running()) return;
        for (std::size_t i = 0; i < s_series.size(); ++i) {
            const Series& s = s_series[i];
            // The id is the index in s_series, which is how Compare finds the same history on our
            // side. Ask keeps these requests for a restart.
            s_peer->Ask({{"op", "series"},
                         {"id", i},
                         {"open", s.open},
                         {"high", s.high},
                         {"low", s.low},
                         {"close", s.close},
                         {"volume", s.volume},
                         {"periods", s.periods}});
        }
        s_peer->Ask({{"op", "long"}, {"id", kLongId}, {"n", kLongSize}});
    }
    static void TearDownTestSuite() {
        delete s_peer;
        s_peer = nullptr;
    }
    // Checked before each test, so a peer that could not be restarted during one test stops the
    // next ones with its reason.
    void SetUp() override { ASSERT_TRUE(s_peer->Running()) << s_peer->Failure(); }

    // Every function at its defaults over every history, whole, in part and at its last bar.
    static void CompareEveryHistory(Comparison& c) {
        for (const Function& f : AllFunctions()) {
            const Options d = Defaults(f);
            // The first difference ends the histories of that function, so one fault is not
            // reported up to 36 times. For 1500 bars the ranges are 0 to 1499, 500 to 1199, and
            // 1499 alone.
            for (int id = 0; id < static_cast<int>(s_series.size()); ++id) {
                const int n = s_series[id].Size();
                if (!c.Compare(f, s_series, id, d, 0, n - 1)) break;
                if (!c.Compare(f, s_series, id, d, n / 3, n - 1 - n / 5)) break;
                if (!c.Compare(f, s_series, id, d, n - 1, n - 1)) break;
            }
        }
    }

    // The functions with an unstable period, with one set on both sides and then with none.
    static void CompareUnstablePeriods(Comparison& c) {
        // Zero comes last on purpose: it is compared like the other and leaves both libraries
        // without an unstable period for the tests that follow.
        for (const unsigned int period : {7u, 0u}) {
            // ASSERT leaves this helper and not the test that called it, and needs a function
            // returning void.
            ASSERT_EQ(TA_SetUnstablePeriod(TA_FUNC_UNST_ALL, period), TA_SUCCESS);
            s_peer->Ask({{"op", "unstable"}, {"id", 24}, {"period", period}});
            // An unstable period lengthens the look-back, so answers recorded under the earlier
            // setting no longer count.
            c.ForgetLookbacks();
            for (const Function& f : AllFunctions()) {
                if (!(f.info->flags & TA_FUNC_FLG_UNST_PER)) continue;
                c.Compare(f, s_series, 0, Defaults(f), 0, s_series[0].Size() - 1);
                // A start in the middle checks that the skipped bars are taken from before the
                // start where the history has them.
                c.Compare(f, s_series, 1, Defaults(f), 100, 300);
            }
        }
    }

    static Peer* s_peer;
    static std::vector<Series> s_series;
};

Peer* TaLibPeer::s_peer = nullptr;
std::vector<Series> TaLibPeer::s_series;

// No long history is set here, as this test makes no probes: the defaults are probed in the test
// of the optional inputs.
TEST_F(TaLibPeer, EveryFunctionAnswersAsTheReferenceOnEveryHistoryAndRange) {
    Comparison c(*s_peer);
    CompareEveryHistory(c);
    std::printf("%d calls and %d look-backs compared\n", c.Calls(), c.Lookbacks());
}

TEST_F(TaLibPeer, EveryOptionalInputAnswersAsTheReferenceAtItsLimitsBeyondThemAndAtRandom) {
    Comparison c(*s_peer);
    c.SetLong(Generated(kLongSize));
    // The fixed seed makes a failing option come up again on the next run.
    std::mt19937_64 random(1978);
    for (const Function& f : AllFunctions()) {
        const Options d = Defaults(f);
        bool same = c.ProbeLookback(f, s_series, d);
        // One input is varied while the others keep their defaults. "same" carries the first
        // difference out of both loops, so a function is given up once it has failed.
        for (unsigned int i = 0; same && i < f.opts.size(); ++i) {
            for (const double v : Trials(f.opts[i], random)) {
                Options o = d;
                o[i] = v;
                // The assignment inside the condition is intended: it stores the result for the
                // outer loops and breaks on false. The second range, bars 40 to 290 of 300, starts
                // and ends inside its history.
                if (!(same = c.Compare(f, s_series, 1, o, 0, s_series[1].Size() - 1) &&
                             c.Compare(f, s_series, 3, o, 40, s_series[3].Size() - 10) &&
                             c.ProbeLookback(f, s_series, o)))
                    break;
            }
        }
        // All inputs at random together.
        for (int k = 0; same && k < 6 && !f.opts.empty(); ++k) {
            // The trials are drawn anew in each round, and k picks from their end: the last, the
            // one before, the one before that, then again. For a range these are the three random
            // picks; for a list of 0 to 8 they are 9, -1 and 8, so some rounds are refused.
            Options o = d;
            for (unsigned int i = 0; i < f.opts.size(); ++i) {
                const auto t = Trials(f.opts[i], random);
                o[i] = t[t.size() - 1 - k % std::min<std::size_t>(3, t.size())];
            }
            // With k below 6 these are histories 0 to 5.
            same = c.Compare(f, s_series, k % 11, o, 0, s_series[k % 11].Size() - 1);
        }
    }
    std::printf("%d calls and %d look-backs compared, %d refused by the reference's crash\n", c.Calls(),
                c.Lookbacks(), c.Crashes());
}

// Each departure at a case of its own: the return codes and look-backs hold as declared, and the
// reference still answers otherwise than ours there.
TEST_F(TaLibPeer, EveryDepartureStillDepartsWhereItIsDeclared) {
    Comparison c(*s_peer);
    c.SetLong(Generated(kLongSize));
    const std::vector<Function> functions = AllFunctions();
    // The name has to be in the table, as the result of the search is used without a check for the
    // end.
    const auto function = [&](const std::string& name) {
        return *std::find_if(functions.begin(), functions.end(),
                             [&](const Function& f) { return f.info->name == name; });
    };
    // The options are given in full and by position, as the table's tests read them. WMA at 50000
    // is past the bound of 40000 and has a look-back of 49999, so bars 0 to 50001 give three
    // values.
    const struct {
        const char* name;
        Options options;
        int series, startIdx, endIdx;
    } cases[] = {
        {"WMA", {50000}, kLongId, 0, 50001},
        {"TRIX", {1}, 1, 0, 399},
        {"MACD", {12, 26, 1}, 1, 0, 399},
        {"MACDFIX", {1}, 1, 0, 399},
        {"ULTOSC", {1, 1, 1}, 1, 0, 399},
        {"MAVP", {30, 2, TA_MAType_SMA}, 1, 0, 399},
        {"BBANDS", {82, 2, 2, TA_MAType_MAMA}, 1, 0, 399},
        {"MFI", {14}, kHugeId, 0, 299},
    };
    std::set<const Departure*> reached;
    for (const auto& k : cases) {
        const Function f = function(k.name);
        const Departure* departure = DepartureOf(k.name, k.options, k.series);
        // Must stop the test, since the reason is read through this pointer further down.
        ASSERT_NE(departure, nullptr) << k.name;
        reached.insert(departure);
        // Compare holds the case to what the entry declares but skips the values; the next check
        // then demands that something does differ. Together they fail when the reference changes
        // and the entry is no longer needed.
        EXPECT_TRUE(c.Compare(f, s_series, k.series, k.options, k.startIdx, k.endIdx)) << k.name;
        EXPECT_NE(c.DifferenceAt(f, s_series, k.series, k.options, k.startIdx, k.endIdx), "")
            << k.name << " answers as the reference where the departure says \"" << departure->reason << "\"";
    }
    // A new entry in the table without a case here fails at this line, as does a case that lands
    // on another entry.
    EXPECT_EQ(reached.size(), std::size(kDepartures));
}

TEST_F(TaLibPeer, UnstablePeriodsStripAsTheReferenceDoes) {
    Comparison c(*s_peer);
    CompareUnstablePeriods(c);
}

// Both libraries in one compatibility mode for the life of the object, then back in the default one.
class CompatibilityMode {
public:
    CompatibilityMode(Peer& peer, TA_Compatibility mode) : m_peer(peer) {
        // The reference goes first: if it does not take the mode, ours is left as it was and
        // IsSet() answers false.
        m_set = Set(mode) && TA_SetCompatibility(mode) == TA_SUCCESS;
    }
    ~CompatibilityMode() {
        // Both are reset even if the constructor failed half way. Ask keeps this request like the
        // first, so a peer restarted later ends up in the default mode again.
        Set(TA_COMPATIBILITY_DEFAULT);
        TA_SetCompatibility(TA_COMPATIBILITY_DEFAULT);
    }
    bool IsSet() const { return m_set; }
    const std::string& Failure() const { return m_failure; }

private:
    bool Set(TA_Compatibility mode) {
        // The mode is an unscoped enum and goes into the JSON as its number.
        const json reply = m_peer.Ask({{"op", "compatibility"}, {"mode", mode}});
        if (reply.is_object() && reply.value("ok", false)) return true;
        m_failure = "the reference's mode is not set: " + (reply.is_object() ? reply.value("error", "") : "");
        return false;
    }

    Peer& m_peer;
    bool m_set = false;
    std::string m_failure;
};

TEST_F(TaLibPeer, EveryFunctionAnswersAsTheReferenceInTheMetastockMode) {
    // The object needs a name, since a temporary would reset the mode at the end of this line. Its
    // destructor also runs when the ASSERT below leaves the test early.
    const CompatibilityMode metastock(*s_peer, TA_COMPATIBILITY_METASTOCK);
    ASSERT_TRUE(metastock.IsSet()) << metastock.Failure();
    Comparison c(*s_peer);
    c.SetLong(Generated(kLongSize));
    for (const Function& f : AllFunctions()) c.ProbeLookback(f, s_series, Defaults(f));
    CompareEveryHistory(c);
    // The mode moves the first bar of some functions only while no unstable period is set.
    CompareUnstablePeriods(c);
    std::printf("%d calls and %d look-backs compared\n", c.Calls(), c.Lookbacks());
}

std::string OptType(const TA_OptInputParameterInfo* p) {
    // The names are compared with the type the reference's description gives, so they must keep
    // this spelling. A type outside the four gives an empty string.
    switch (p->type) {
        case TA_OptInput_RealRange:
            return "real_range";
        case TA_OptInput_RealList:
            return "real_list";
        case TA_OptInput_IntegerRange:
            return "integer_range";
        case TA_OptInput_IntegerList:
            return "integer_list";
    }
    return "";
}

std::set<std::string> OutputFlagNames(TA_OutputFlags flags) {
    // Built once, on the first call. The flags are bits and an output may carry several, so the
    // answer is a set.
    static const std::pair<TA_OutputFlags, const char*> names[] = {
        {TA_OUT_LINE, "line"},
        {TA_OUT_DOT_LINE, "line_dot"},
        {TA_OUT_DASH_LINE, "line_dash"},
        {TA_OUT_DOT, "dot"},
        {TA_OUT_HISTO, "histogram"},
        {TA_OUT_PATTERN_BOOL, "pattern_bool"},
        {TA_OUT_PATTERN_BULL_BEAR, "pattern_bull_bear"},
        {TA_OUT_PATTERN_STRENGTH, "pattern_strength"},
        {TA_OUT_POSITIVE, "positive"},
        {TA_OUT_NEGATIVE, "negative"},
        {TA_OUT_ZERO, "zero"},
        {TA_OUT_UPPER_LIMIT, "limit_upper"},
        {TA_OUT_LOWER_LIMIT, "limit_lower"}};
    std::set<std::string> s;
    for (const auto& [flag, name] : names)
        if (flags & flag) s.insert(name);
    return s;
}

// Our records of a function in the form the addon gives the reference's.
json Records(const Function& f) {
    // A null text becomes an empty one, as a std::string cannot be made from a null pointer.
    const auto text = [](const char* t) { return std::string(t ? t : ""); };
    // Generic so that it serves lists of reals and of integers alike; an entry becomes a pair of
    // value and label, in the order of the list.
    const auto pairs = [](const auto& list) {
        json entries = json::array();
        for (unsigned int i = 0; i < list.nbElement; ++i)
            entries.push_back(json::array({list.data[i].value, list.data[i].string}));
        return entries;
    };
    json inputs = json::array(), options = json::array(), outputs = json::array();
    for (const auto* p : f.inputs)
        inputs.push_back({{"type", static_cast<int>(p->type)}, {"name", p->paramName}, {"flags", p->flags}});
    for (const auto* p : f.opts) {
        // dataSet is an untyped pointer, so the type decides the cast and has to be looked at
        // first. A type none of the branches knows leaves the set null.
        json set = nullptr;
        if (p->type == TA_OptInput_RealRange) {
            const auto& r = *static_cast<const TA_RealRange*>(p->dataSet);
            set = {{"min", r.min},
                   {"max", r.max},
                   {"precision", r.precision},
                   {"suggestedStart", r.suggested_start},
                   {"suggestedEnd", r.suggested_end},
                   {"suggestedIncrement", r.suggested_increment}};
        } else if (p->type == TA_OptInput_IntegerRange) {
            // An integer range has no precision field, so none is written; an extra key would
            // count as a difference.
            const auto& r = *static_cast<const TA_IntegerRange*>(p->dataSet);
            set = {{"min", r.min},
                   {"max", r.max},
                   {"suggestedStart", r.suggested_start},
                   {"suggestedEnd", r.suggested_end},
                   {"suggestedIncrement", r.suggested_increment}};
        } else if (p->type == TA_OptInput_RealList) {
            set = pairs(*static_cast<const TA_RealList*>(p->dataSet));
        } else if (p->type == TA_OptInput_IntegerList) {
            set = pairs(*static_cast<const TA_IntegerList*>(p->dataSet));
        }
        options.push_back({{"type", static_cast<int>(p->type)},
                           {"name", p->paramName},
                           {"flags", p->flags},
                           {"helpFile", text(p->helpFile)},
                           {"dataSet", set}});
    }
    for (const auto* p : f.outputs)
        outputs.push_back({{"type", static_cast<int>(p->type)}, {"name", p->paramName}, {"flags", p->flags}});
    // The keys must be spelled as the addon spells them, since the two records are compared whole.
    // The order of keys does not matter, that of the arrays does.
    return {{"camelCaseName", text(f.info->camelCaseName)},
            {"flags", f.info->flags},
            {"inputs", inputs},
            {"optInputs", options},
            {"outputs", outputs}};
}

TEST_F(TaLibPeer, TheReferenceKnowsEveryFunctionOfOursAndThreeMore) {
    std::set<std::string> theirs;
    for (const json& name : s_peer->Ask({{"op", "functions"}}).value("names", json::array()))
        theirs.insert(name.get<std::string>());
    std::set<std::string> ours;
    for (const Function& f : AllFunctions()) ours.insert(f.info->name);
    // Pins the size of our table, so a function lost or added has to be noticed here.
    EXPECT_EQ(ours.size(), 158u);
    // The difference is taken in both directions: names the reference has beyond ours must be
    // exactly the set below, and each name of ours must be known to it.
    std::set<std::string> beyond;
    for (const std::string& name : theirs)
        if (!ours.contains(name)) beyond.insert(name);
    for (const std::string& name : ours) EXPECT_TRUE(theirs.contains(name)) << name;
    // Functions the reference has gained since the table of ours was drawn up.
    EXPECT_EQ(beyond, (std::set<std::string>{"ACCBANDS", "AVGDEV", "IMI"}));
}

TEST_F(TaLibPeer, EveryFunctionIsDescribedAsTheReferenceDescribesIt) {
    for (const Function& f : AllFunctions()) {
        const json e = s_peer->Ask({{"op", "explain"}, {"name", f.info->name}}).value("explain", json());
        const std::string name = f.info->name;
        // Must stop the test: the fields are read with [] on a constant value next, which is
        // undefined for a missing key.
        ASSERT_TRUE(e.is_object()) << name << " is not known to the reference";
        // A text the reference lacks reads as empty and so differs wherever ours is not.
        EXPECT_EQ(e.value("group", ""), f.info->group) << name;
        EXPECT_EQ(e.value("hint", ""), f.info->hint) << name;
        // The counts are asserted before the loops, which use our index on the reference's array.
        ASSERT_EQ(e["inputs"].size(), f.inputs.size()) << name;
        for (unsigned int i = 0; i < f.inputs.size(); ++i) {
            const json& in = e["inputs"][i];
            EXPECT_EQ(in.value("name", ""), f.inputs[i]->paramName) << name;
            const char* type = f.inputs[i]->type == TA_Input_Price  ? "price"
                               : f.inputs[i]->type == TA_Input_Real ? "real"
                                                                    : "integer";
            EXPECT_EQ(in.value("type", ""), type) << name;
            if (f.inputs[i]->type == TA_Input_Price) {
                std::vector<std::string> components;
                // Collected as a list and not a set, so the order of the components is compared
                // too.
                for (const auto& [key, value] : in["flags"].items()) components.push_back(value);
                auto ours = PriceComponents(f.inputs[i]->flags);
                // PriceComponents leaves these two out because the histories have no such columns,
                // but the description has to name them.
                if (f.inputs[i]->flags & TA_IN_PRICE_OPENINTEREST) ours.push_back("openinterest");
                if (f.inputs[i]->flags & TA_IN_PRICE_TIMESTAMP) ours.push_back("timestamp");
                EXPECT_EQ(components, ours) << name << " " << f.inputs[i]->paramName;
            }
        }
        ASSERT_EQ(e["optInputs"].size(), f.opts.size()) << name;
        for (unsigned int i = 0; i < f.opts.size(); ++i) {
            const json& o = e["optInputs"][i];
            EXPECT_EQ(o.value("name", ""), f.opts[i]->paramName) << name;
            EXPECT_EQ(o.value("displayName", ""), f.opts[i]->displayName) << name;
            EXPECT_EQ(o.value("defaultValue", 0.0), f.opts[i]->defaultValue) << name;
            EXPECT_EQ(o.value("hint", ""), f.opts[i]->hint) << name;
            EXPECT_EQ(o.value("type", ""), OptType(f.opts[i])) << name;
        }
        ASSERT_EQ(e["outputs"].size(), f.outputs.size()) << name;
        for (unsigned int i = 0; i < f.outputs.size(); ++i) {
            const json& o = e["outputs"][i];
            EXPECT_EQ(o.value("name", ""), f.outputs[i]->paramName) << name;
            EXPECT_EQ(o.value("type", ""), f.outputs[i]->type == TA_Output_Real ? "real" : "integer") << name;
            // Whatever key of the output is not one of the three known ones is taken to hold the
            // name of a drawing hint.
            std::set<std::string> flags;
            for (const auto& [key, value] : o.items())
                if (key != "name" && key != "type" && key != "flags") flags.insert(value.get<std::string>());
            // The module names one drawing hint an output; ours must hold it.
            for (const std::string& flag : flags)
                EXPECT_TRUE(OutputFlagNames(f.outputs[i]->flags).contains(flag)) << name << " " << flag;
        }
        // The records themselves, as the reference's library holds them.
        const json records = s_peer->Ask({{"op", "describe"}, {"name", name}});
        ASSERT_TRUE(records.is_object() && records.value("ok", false))
            << name << ": " << (records.is_object() ? records.value("error", std::string()) : records.dump());
        // diff gives the list of changes that would turn our records into the reference's, empty
        // when they are equal. Numbers are compared by value and without a tolerance, and a
        // failure prints just the paths that differ.
        const json patch = json::diff(Records(f), records["describe"]);
        EXPECT_TRUE(patch.empty()) << name << " differs from the reference's records: " << patch.dump();
    }
}

}  // namespace

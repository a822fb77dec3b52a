// Opening a row editor in the running program (its own composition, factory and dialog base) with
// 10^4 clients in its client selector and 2,000 instruments in its instrument combo: the time from
// the request to the editor shown. Beside it, a peer doing the same work plainly: a dialog of Qt with
// two combo boxes filled with the same texts and shown. The run ends with ours beside the peer.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QStringList>
#include <QVBoxLayout>
#include <QtGlobal>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gdi/QtBridge.h"
#include "platform/ui/Application.h"
#include "terminal/app/Model.h"
#include "terminal/program/ProgramTestSupport.h"

namespace {

// Times two ways of opening a dialog and leaves the mean of each in a global, which main turns
// into one closing line. ClientNames and InstrumentCodes feed both sides, so the texts match: Fill
// puts them into the program's model, while the peer turns them into Qt strings before its clock
// starts. An iteration is measured from the start of the opening through one processEvents, then
// closed with the benchmark's timer paused.
constexpr int kClients = 10000;
constexpr int kInstruments = 2000;

double g_ours = 0;  // milliseconds per open
double g_peer = 0;

std::vector<std::string> ClientNames() {
    std::vector<std::string> names;
    // Counting from 100000 to 109999 keeps every number at six digits, so the names are distinct
    // and equally long.
    for (int i = 0; i < kClients; ++i) names.push_back("Клиент " + std::to_string(100000 + i));
    return names;
}

std::vector<std::string> InstrumentCodes() {
    std::vector<std::string> codes;
    for (int i = 0; i < kInstruments; ++i) codes.push_back("I" + std::to_string(10000 + i));
    return codes;
}

void Fill(QvModel::CModel& model) {
    // Ids run from 1000 to 10999, and the login reuses the id just given: the first client is 1000
    // with login "c1000".
    int id = 1000;
    for (const std::string& name : ClientNames()) {
        QvModel::SClientInfo client;
        client.id = id++;
        client.fullName = name;
        client.login = "c" + std::to_string(client.id);
        model.AddOrUpdateClient(client);
    }
    int row = 50000;
    for (const std::string& code : InstrumentCodes())
        model.AddInstrument("TQBR",
                            SSecurityInfo(code, code, "TQBR", 1, row++, 0.01, 0, "RUB", "", "N", "", ""));
}

void BM_OpenEditor_Ours(benchmark::State& state) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        // On a timeout the return leaves only this lambda; g_ours stays 0 and main prints no
        // comparison.
        if (!program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); },
                               std::chrono::seconds(60))) {
            state.SkipWithError("the load did not end");
            return;
        }
        // The model is filled once, ahead of the loop, so adding the rows is not part of an
        // opening's time.
        Fill(*program.GetModel(0));
        program.GetController()->SetCurrentMarket(0, "TQBR");
        SEditRowRequest request;
        request.m_strTable = "PORTFOLIO_TQ";
        double total = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            program.GetController()->ShowRowEditor(request);
            app::IRowEditor* editor = program.GetController()->GetOpenEditor();
            // Runs the events the opening queued, such as painting, so that their cost counts as
            // well.
            QApplication::processEvents();
            total +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            state.PauseTiming();
            if (!editor) state.SkipWithError("no editor opened");
            if (editor) editor->CloseDialog();
            // Events left by the close are handled while the timer is paused, or they would fall
            // into the next opening's time.
            QApplication::processEvents();
            state.ResumeTiming();
        }
        // Mean per opening: 1800 ms over 20 iterations gives 90.
        g_ours = total / static_cast<double>(state.iterations());
    });
    state.SetItemsProcessed(state.iterations());
}

void BM_OpenEditor_Peer(benchmark::State& state) {
    QStringList clients, instruments;
    for (const std::string& name : ClientNames()) clients << platform::gdi::ToQString(name);
    for (const std::string& code : InstrumentCodes()) instruments << platform::gdi::ToQString(code);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto* dialog = new QDialog;
        auto* layout = new QVBoxLayout(dialog);
        auto* clientCombo = new QComboBox(dialog);
        auto* instrumentCombo = new QComboBox(dialog);
        layout->addWidget(clientCombo);
        layout->addWidget(instrumentCombo);
        clientCombo->addItems(clients);
        instrumentCombo->addItems(instruments);
        clientCombo->setCurrentIndex(0);
        instrumentCombo->setCurrentIndex(0);
        dialog->show();
        QApplication::processEvents();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        // The layout and both combo boxes belong to the dialog, so this one delete frees them all.
        delete dialog;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    g_peer = total / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}

// Both sides run a fixed 20 openings and report wall time, which keeps the means comparable.
BENCHMARK(BM_OpenEditor_Ours)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_OpenEditor_Peer)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when the application object is created, so this must come
    // first; a value already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A benchmark left out by a filter leaves its mean at 0, and the check then also avoids
    // dividing by zero. With 90 and 60 ms the ratio printed is 1.50.
    if (g_ours > 0 && g_peer > 0)
        std::printf(
            "opening an editor with %d clients and %d instruments: ours %.1f ms, peer %.1f ms, "
            "ours/peer time %.2f (target: under 150 ms and 2)\n",
            kClients, kInstruments, g_ours, g_peer, g_ours / g_peer);
    return 0;
}

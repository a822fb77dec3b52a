// The template store reading a folder of 1,000 templates at start (look and column templates, as
// views write them) beside expat alone reading and parsing the same files.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "common/RatioReporter.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/templates/TableViewTemplates.h"
#include "terminal/templates/TemplateStore.h"

namespace {

// Compares loading a folder of template files through CTemplateStore with parsing the same files
// directly. Folder() creates the files once, by putting templates into a store of its own, and
// both benchmarks then read that folder. Load_Ours makes a new store in each iteration, while
// Load_Peer walks the directory and gives each file a new expat parser.
constexpr int kTemplates = 1000;

// Stands in for the program around a store: messages are dropped, so no output or dialog mixes
// with the timing, and the default name is the same one the stores here are constructed with.
class CQuietHost : public ITemplateStoreHost {
public:
    void LogError(const std::string&) override {}
    void ShowError(const std::string&, const std::string&) override {}
    std::string GetDefaultTemplateName(int, int) override { return "Исходный"; }
    const QvMeta::CCatalog* GetCatalog() override { return nullptr; }
};

// A folder of templates, half looks and half column sets of twenty columns, written as the store
// writes them; removed at exit.
class CFolder {
public:
    CFolder() {
        std::random_device rd;
        // The random number keeps runs apart, so the destructor's recursive removal does not hit
        // the folder of another run.
        m_path = std::filesystem::temp_directory_path() / ("tessamar-bench-" + std::to_string(rd()));
        std::filesystem::create_directories(m_path);
        CQuietHost host;
        // This store serves only to write the files and ends with the constructor. The host is
        // declared before it and so outlives it.
        CTemplateStore store(folder(), "Исходный", host);
        for (int i = 0; i < kTemplates; ++i) {
            const std::string name = "Шаблон " + std::to_string(i);
            if (i % 2 == 0) {
                CTableViewTemplateView look;
                // A different colour for each look keeps the files from being identical.
                look.GetLook().bgColor = static_cast<COLORREF>(i);
                store.Put(kTemplateTableView, name, look.Save());
            } else {
                auto tree = Win32::CConfigNode::Create("table_template_columns");
                Win32::CConfigNode& settings = *tree->AddChild("column_settings");
                settings.SetAttributeUInt("type", 11);
                for (int c = 0; c < 20; ++c) {
                    Win32::CConfigNode& column = *settings.AddChild("column");
                    // Every third column is hidden: 0, 3 and so on up to 18, which makes 7 hidden
                    // and 13 visible.
                    column.SetAttributeUInt("visible", c % 3 != 0);
                    column.SetAttribute("acronym", ("I_FIELD_" + std::to_string(c)).c_str());
                }
                // Hands the tree over, so neither it nor the settings reference may be used
                // afterwards.
                store.Put(kTemplateTableColumns, name, std::move(tree));
            }
        }
    }
    ~CFolder() {
        std::error_code ec;
        // The overload with an error code reports failure without throwing; an exception leaving a
        // destructor would end the program.
        std::filesystem::remove_all(m_path, ec);
    }
    std::string folder() const { return m_path.string() + "/"; }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

const CFolder& Folder() {
    static const CFolder folder;
    return folder;
}

void Load_Ours(benchmark::State& state) {
    CQuietHost host;
    for (auto _ : state) {
        // A new store per iteration makes LoadAll start from an empty one instead of reloading
        // what it already holds.
        CTemplateStore store(Folder().folder(), "Исходный", host);
        store.LoadAll();
        // Number 0 is even and therefore a look, so the name is searched under the kind it was
        // written with.
        benchmark::DoNotOptimize(store.Find(kTemplateTableView, "Шаблон 0"));
    }
    state.SetItemsProcessed(state.iterations() * kTemplates);
}

// Expat passes back the pointer set with XML_SetUserData, here the iteration's counter. Only
// opening tags count, so each element is counted once.
void CountElement(void* count, const char*, const char**) { ++*static_cast<int*>(count); }
void EndElement(void*, const char*) {}

void Load_Peer(benchmark::State& state) {
    for (auto _ : state) {
        int elements = 0;
        for (const auto& entry : std::filesystem::directory_iterator(Folder().path())) {
            std::ifstream in(entry.path(), std::ios::binary);
            // Reads the whole file into memory, so the parser gets it in a single call. The braces
            // keep the line from being parsed as a function declaration.
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            XML_Parser parser = XML_ParserCreate(nullptr);
            XML_SetUserData(parser, &elements);
            XML_SetElementHandler(parser, &CountElement, &EndElement);
            // The last argument marks this buffer as the end of the document. A finished parser
            // takes no further document without a reset, hence one for each file.
            XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1);
            XML_ParserFree(parser);
        }
        benchmark::DoNotOptimize(elements);
    }
    state.SetItemsProcessed(state.iterations() * kTemplates);
}

}  // namespace

BENCHMARK(Load_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Load_Peer)->Unit(benchmark::kMillisecond);

BENCH_MAIN_WITH_RATIOS();

// Loading the dialog library (parse, build the model, resolve links, check ids) against a bare
// XML parse of the same bytes with the loader's own parse options: the shipped content library
// and a generated library of 200 dialogs of 50 nodes each. Each library is timed three ways:
// the bare parse, a first load into an empty library, and a reload (which also drops the
// library loaded before); then the three in turn, for their ratios, which are printed at the
// end. Every load is checked to have read the whole library.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>

#include "dialogs/dialog_cache.h"
#include "dialogs/models/dialog_xml.h"
#include "engine/core/debug.h"
#include "ratio_report.h"

namespace {

using bench::Median;
using bench::Seconds;
using Core::Dialogs::DialogCache;
using Core::Dialogs::Models::Dialog;
using Core::Dialogs::Models::DialogNode;
using Core::Dialogs::Models::DialogXml;

// The shipped dialog documents as one "Dialogs" document.
std::string ContentLibrary() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(SIM_DEFAULT_CONTENT_DIR) / "dialogs")) {
    if (entry.path().extension() == ".xml") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::string library = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Dialogs>\r\n";
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string body = text.str();
    body.erase(0, body.find("<Dialog "));
    library += body;
  }
  return library + "</Dialogs>\r\n";
}

std::string GeneratedLibrary(int dialogs, int nodesPerDialog) {
  std::vector<std::shared_ptr<Dialog>> all;
  for (int d = 1; d <= dialogs; ++d) {
    auto dialog = std::make_shared<Dialog>();
    dialog->Id = d;
    dialog->Name = std::to_string(d) + "_Generated";
    dialog->NPCs.push_back({"Captain", {}});
    dialog->Category = "generated;bench";
    std::vector<std::shared_ptr<DialogNode>> nodes;
    for (int n = 0; n < nodesPerDialog; ++n) {
      auto node = std::make_shared<DialogNode>();
      node->Id = n + 1;
      node->IsPlayer = n % 2 == 1;
      node->NPC.Name = "Captain";
      node->Scores.push_back({"safety", n % 5 - 2});
      node->Tags.push_back({"addgametag:step_" + std::to_string(n)});
      if (n % 4 == 0) node->Requirement.Value = "relation>10 | playertag=safety_rep";
      node->LanguageSpecifications->push_back(
          {"english", "Line " + std::to_string(n) + " of the generated watch handover dialog.",
           n % 10 == 0 ? "Some feedback on the choice." : ""});
      if (n > 0) nodes[static_cast<std::size_t>((n - 1) / 3)]->Children.push_back(node);
      nodes.push_back(node);
    }
    dialog->Roots.push_back(nodes.front());
    // One node link per dialog into the previous dialog, so resolution has work to do.
    if (d > 1) nodes.back()->Links.push_back({"", "D" + std::to_string(d - 1) + "F2"});
    all.push_back(dialog);
  }
  return DialogXml::WriteLibrary(all);
}

std::size_t Occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// What a whole load of the document holds, counted in its text: every dialog, and every node
// but those that a tree link replaces by a node of another place.
struct Expected {
  std::size_t dialogs;
  std::size_t nodes;
};

Expected ExpectedOf(std::string_view document) {
  return {Occurrences(document, "<Dialog "),
          Occurrences(document, "<DialogNode ") - Occurrences(document, "<TreeLink>D")};
}

// The library as loaded: its dialogs, and the nodes each dialog owns.
Expected Loaded() {
  Expected loaded{DialogCache::AllDialogs.size(), 0};
  for (const auto& dialog : DialogCache::AllDialogs) {
    for (const auto& node : dialog->GetAllNodes()) {
      if (node->OwningDialog() == dialog) ++loaded.nodes;
    }
  }
  return loaded;
}

class Library {
 public:
  explicit Library(std::string document)
      : document_(std::move(document)), expected_(ExpectedOf(document_)) {}
  const std::string& Document() const { return document_; }

  // False, with the state skipped, when the load left something out or said anything.
  bool Check(benchmark::State& state, int complaints) const {
    const Expected loaded = Loaded();
    if (complaints == 0 && loaded.dialogs == expected_.dialogs && loaded.nodes == expected_.nodes) {
      return true;
    }
    const std::string what = "loaded " + std::to_string(loaded.dialogs) + " dialogs and " +
                             std::to_string(loaded.nodes) + " nodes of " +
                             std::to_string(expected_.dialogs) + " and " +
                             std::to_string(expected_.nodes) + ", with " +
                             std::to_string(complaints) + " warnings or errors";
    state.SkipWithError(what.c_str());
    return false;
  }
  double Nodes() const { return static_cast<double>(expected_.nodes); }

 private:
  std::string document_;
  Expected expected_;
};

const Library& Content() {
  static const Library kLibrary(ContentLibrary());
  return kLibrary;
}

const Library& Generated() {
  static const Library kLibrary(GeneratedLibrary(200, 50));
  return kLibrary;
}

// Warnings and errors of the engine log while a state runs.
class Complaints {
 public:
  Complaints() {
    engine::Debug::SetConsoleSinkEnabled(false);
    id_ = engine::Debug::AddListener(
        [this](const std::string&, const engine::CallStack&, engine::LogLevel level) {
          if (level != engine::LogLevel::Message) ++count_;
        });
  }
  ~Complaints() { engine::Debug::RemoveListener(id_); }
  int Count() const { return count_; }

 private:
  int id_ = 0;
  int count_ = 0;
};

void Finish(benchmark::State& state, const Library& library) {
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * library.Document().size()));
  state.counters["nodes"] = library.Nodes();
  DialogCache::AllDialogs.clear();
  DialogCache::DialogsResource.clear();
}

void BareParse(const std::string& document) {
  pugi::xml_document parsed;
  benchmark::DoNotOptimize(
      parsed.load_buffer(document.data(), document.size(), DialogXml::kParseOptions));
}

void Parse(benchmark::State& state, const Library& library) {
  for (auto _ : state) {
    state.SetIterationTime(Seconds([&] { BareParse(library.Document()); }));
  }
  Finish(state, library);
}

// `reload`: a library is loaded already, and the load replaces it.
void Load(benchmark::State& state, const Library& library, bool reload) {
  Complaints complaints;
  DialogCache::DialogsResource = library.Document();
  DialogCache::AllDialogs.clear();
  if (reload) DialogCache::LoadAllDialogs();
  bool checked = false;
  for (auto _ : state) {
    if (!reload) DialogCache::AllDialogs.clear();
    state.SetIterationTime(Seconds([] { DialogCache::LoadAllDialogs(); }));
    benchmark::DoNotOptimize(DialogCache::AllDialogs.data());
    if (!checked && !library.Check(state, complaints.Count())) break;
    checked = true;
  }
  if (checked) library.Check(state, complaints.Count());
  Finish(state, library);
}

// The bare parse, a first load and a reload in turn, each timed on its own, for the ratios: a
// busy machine slows the three alike within an iteration, where runs of their own, seconds
// apart, drift. Reports the median ratio of the iterations; the time is the three together.
void Ratios(benchmark::State& state, const Library& library) {
  Complaints complaints;
  DialogCache::DialogsResource = library.Document();
  std::vector<double> first;
  std::vector<double> reload;
  std::vector<double> times[3];
  bool checked = false;
  for (auto _ : state) {
    const double parse = Seconds([&] { BareParse(library.Document()); });
    DialogCache::AllDialogs.clear();
    const double load = Seconds([] { DialogCache::LoadAllDialogs(); });
    if (!checked && !library.Check(state, complaints.Count())) break;
    checked = true;
    const double again = Seconds([] { DialogCache::LoadAllDialogs(); });
    first.push_back(load / parse);
    reload.push_back(again / parse);
    times[0].push_back(parse);
    times[1].push_back(load);
    times[2].push_back(again);
    state.SetIterationTime(parse + load + again);
  }
  if (!checked || !library.Check(state, complaints.Count())) return;
  state.counters["first/parse"] = Median(first);
  state.counters["reload/parse"] = Median(reload);
  state.counters["parse_us"] = Median(times[0]) * 1e6;
  state.counters["first_us"] = Median(times[1]) * 1e6;
  state.counters["reload_us"] = Median(times[2]) * 1e6;
  Finish(state, library);
}

void BM_ContentLibrary_Parse(benchmark::State& state) { Parse(state, Content()); }
void BM_ContentLibrary_FirstLoad(benchmark::State& state) { Load(state, Content(), false); }
void BM_ContentLibrary_Reload(benchmark::State& state) { Load(state, Content(), true); }
void BM_ContentLibrary_Ratios(benchmark::State& state) { Ratios(state, Content()); }
void BM_Generated200x50_Parse(benchmark::State& state) { Parse(state, Generated()); }
void BM_Generated200x50_FirstLoad(benchmark::State& state) { Load(state, Generated(), false); }
void BM_Generated200x50_Reload(benchmark::State& state) { Load(state, Generated(), true); }
void BM_Generated200x50_Ratios(benchmark::State& state) { Ratios(state, Generated()); }

BENCHMARK(BM_ContentLibrary_Parse)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContentLibrary_FirstLoad)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContentLibrary_Reload)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContentLibrary_Ratios)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Generated200x50_Parse)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Generated200x50_FirstLoad)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Generated200x50_Reload)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Generated200x50_Ratios)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv, "Loads against the bare parse, measured in turn");
}

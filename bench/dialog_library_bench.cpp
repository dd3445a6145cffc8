// Loading the dialog library (parse, build the model, resolve links, check ids) against a bare
// XML parse of the same bytes: the shipped content library, and a generated library of
// 200 dialogs of 50 nodes each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>

#include "dialogs/dialog_cache.h"
#include "dialogs/models/dialog_xml.h"
#include "engine/core/debug.h"

namespace {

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

void LoadLibrary(benchmark::State& state, const std::string& document) {
  engine::Debug::SetConsoleSinkEnabled(false);
  DialogCache::DialogsResource = document;
  for (auto _ : state) {
    DialogCache::LoadAllDialogs();
    benchmark::DoNotOptimize(DialogCache::AllDialogs.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
  DialogCache::AllDialogs.clear();
  DialogCache::DialogsResource.clear();
}

void ParseOnly(benchmark::State& state, const std::string& document) {
  for (auto _ : state) {
    pugi::xml_document parsed;
    benchmark::DoNotOptimize(parsed.load_buffer(document.data(), document.size()));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}

const std::string& Content() {
  static const std::string kText = ContentLibrary();
  return kText;
}

const std::string& Generated() {
  static const std::string kText = GeneratedLibrary(200, 50);
  return kText;
}

void BM_ContentLibraryLoad(benchmark::State& state) { LoadLibrary(state, Content()); }
void BM_ContentLibraryPugiParse(benchmark::State& state) { ParseOnly(state, Content()); }
void BM_GeneratedLibraryLoad(benchmark::State& state) { LoadLibrary(state, Generated()); }
void BM_GeneratedLibraryPugiParse(benchmark::State& state) { ParseOnly(state, Generated()); }

BENCHMARK(BM_ContentLibraryLoad);
BENCHMARK(BM_ContentLibraryPugiParse);
BENCHMARK(BM_GeneratedLibraryLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeneratedLibraryPugiParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

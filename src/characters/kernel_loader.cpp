/*
 * Holds one process-wide set of parsed kernel templates and copies them out by name. The first
 * Instance call runs LoadKernels, which feeds the mediator's text or each resource to AddDocument.
 * GetKernel then finds a template and returns a resolved copy that the caller owns.
 */
#include "characters/kernel_loader.h"

#include <algorithm>
#include <cctype>

#include "app/js_mediator.h"
#include "app/log.h"
#include "app/xml_converter.h"
#include "engine/core/debug.h"
#include "engine/resources/resources.h"
#include "engine/text/ascii_case.h"

namespace Core {
namespace {

constexpr std::string_view kDeclaration = R"(<?xml version="1.0" encoding="utf-8"?>)";

// Unload empties this slot, which ends the life of any loader reference taken from Instance
// before.
std::unique_ptr<KernelLoader>& Slot() {
  static std::unique_ptr<KernelLoader> loader;
  return loader;
}

std::string WithoutDeclarations(std::string text) {
  // XML allows a declaration only at the very start, but joined texts may carry several. The
  // search resumes at the same index because the erase moved the following text there.
  for (auto at = text.find(kDeclaration); at != std::string::npos; at = text.find(kDeclaration, at))
    text.erase(at, kDeclaration.size());
  return text;
}

}  // namespace

KernelLoader& KernelLoader::Instance() {
  auto& loader = Slot();
  if (!loader) {
    loader = std::make_unique<KernelLoader>();
    loader->LoadKernels();
  }
  return *loader;
}

void KernelLoader::Unload() { Slot().reset(); }

void KernelLoader::LoadKernels() {
  kernels_.List.clear();
  const auto& mediated = JSMediator::Kernels();
  // An empty mediator text counts as unset and falls through to the resources.
  if (mediated && !mediated->empty()) {
    AddDocument(*mediated, "kernel text");
    return;
  }
  const std::string folder = engine::ToLowerAscii(JSMediator::ModuleName()) + "/kernels";
  // One document per resource: a malformed file then costs only its own kernels.
  for (const auto& resource : engine::Resources::LoadAllTexts(folder))
    AddDocument(WithoutDeclarations(resource.text), resource.path);
}

bool KernelLoader::AddDocument(const std::string& text, const std::string& source) {
  std::string document;
  // The wrapping adds 38 + 10 + 10 = 58 characters, so 64 spare ones avoid a second allocation.
  document.reserve(text.size() + 64);
  // A document may hold several kernels side by side; the wrapper gives them the single root that
  // XML requires.
  document.append(kDeclaration).append("\n<Kernels>").append(WithoutDeclarations(text));
  document.append("</Kernels>");
  auto read = XmlConverter::Deserialize<Kernels>(document, source);
  if (!read) {
    engine::Debug::LogError(
        Extension::Log::MethodError(Extension::Log::Creator(this), "LoadKernels",
                                    "kernels of " + source + " not loaded: " + read.Error()));
    return false;
  }
  for (auto& kernel : read->List) {
    kernel->ResolveAfterLoading();
    kernels_.List.push_back(std::move(kernel));
  }
  return true;
}

std::unique_ptr<AIKernel> KernelLoader::GetKernel(const std::string& name) {
  const AIKernel* model = kernels_.GetKernel(name);
  if (model == nullptr) {
    engine::Debug::LogError("Could not load kernel: " + name);
    return nullptr;
  }
  // The template's mapped members copied object by object: the same kernel that reading its
  // written form would give, without writing and parsing the text again.
  auto kernel = std::make_unique<AIKernel>();
  // Links between objects, such as a state's Kernel, must point into the copy, so resolving has to
  // follow the copying.
  engine::XmlMap<AIKernel>::Instance().CopyInto(*model, *kernel);
  kernel->ResolveAfterLoading();
  return kernel;
}

}  // namespace Core

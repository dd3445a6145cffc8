#pragma once

#include <memory>
#include <string>

#include "characters/ai_kernel.h"

namespace Core {

// Reads the module's behaviour kernels once per process and hands every agent a private,
// resolved copy of the one it names. The templates are never run.
class KernelLoader {
 public:
  // The one loader of the process, created and loaded on first use and kept from then on, even
  // when some kernel documents could not be read (they are named in the log, once).
  static KernelLoader& Instance();
  // Drops the loader, so the next use reads the kernels again (content reloads and tests).
  static void Unload();

  // Reads the documents: the mediator's kernel text when it is set, else every text resource
  // under "<module>/kernels". A document that cannot be read is logged with its name and left
  // out; the kernels of the others are kept.
  void LoadKernels();
  // A fresh copy of the named kernel, sharing nothing with the template; none (and an error line)
  // when no kernel has that name.
  std::unique_ptr<AIKernel> GetKernel(const std::string& name);

  const Kernels& Templates() const { return kernels_; }

 private:
  // Appends the kernels of one document; false when the document could not be read.
  bool AddDocument(const std::string& text, const std::string& source);

  Kernels kernels_;
};

}  // namespace Core

#include "backend/content/content_layout.h"

#include "app/js_mediator.h"

namespace Core::Utilities {

std::string ContentLayout::ModuleFolder() {
  const auto& company = JSMediator::DataCompany();
  return (company ? *company : std::string()) + "/" + JSMediator::ModuleName() + "/";
}

std::string ContentLayout::WebRoot(const std::string& hostRoot, const std::string& dataAddress) {
  std::string root = hostRoot;
  while (!root.empty() && root.back() == '/') root.pop_back();
  return root + (dataAddress.find("test") != std::string::npos ? "/data-test/" : "/data-prod/");
}

std::string ContentLayout::RemoveAll(std::string text,
                                     std::initializer_list<std::string_view> fragments) {
  for (std::string_view fragment : fragments) {
    if (fragment.empty()) continue;
    for (std::size_t at = text.find(fragment); at != std::string::npos;
         at = text.find(fragment, at))
      text.erase(at, fragment.size());
  }
  return text;
}

bool ContentLayout::IsBlobNotFound(std::string_view body) {
  return body.find("BlobNotFound") != std::string_view::npos;
}

}  // namespace Core::Utilities

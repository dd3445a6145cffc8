#pragma once

#include <algorithm>
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "backend/api/api_attributes.h"
#include "backend/api/url_utils.h"
#include "engine/web/web_request.h"

namespace Core::Backend::Api {

// A request as the REST frame sends it: its path and credentials, the URL with its values filled
// in, and the JSON body.
class IApiRequestDefinition : public IApiRequestPath {
 public:
  virtual std::string GetPopulatedRequestUrl() const = 0;
  virtual std::string GetRequestBody() const = 0;
  // The definition's class, for log lines and promise names.
  virtual std::string TypeName() const = 0;
  virtual std::string FullTypeName() const = 0;
};

// May change a built request before it is sent; it must not send it.
class IWebRequestModifier {
 public:
  virtual ~IWebRequestModifier() = default;
  virtual void ModifyRequest(const IApiRequestDefinition& definition,
                             engine::WebRequest& webRequest) = 0;
};

// The part of every request definition that does not depend on its class: forwards the path
// questions to the class's ApiRequestPathAttribute.
class ApiRequestDefinitionBase : public IApiRequestDefinition {
 public:
  const std::optional<std::string>& BaseUrlOverride() const override {
    return attribute_->BaseUrlOverride();
  }
  const std::string& RelativePath() const override { return attribute_->RelativePath(); }
  bool RequiresApiToken() const override { return attribute_->RequiresApiToken(); }
  bool RequiresAuthorization() const override { return attribute_->RequiresAuthorization(); }
  Api::HttpMethod HttpMethod() const override { return attribute_->HttpMethod(); }
  std::string GetPopulatedRequestUrl() const override = 0;
  // The JSON of SerializationRoot(), indented.
  std::string GetRequestBody() const override;
  // The JSON that is the body; a definition writes only the members it names.
  virtual nlohmann::ordered_json SerializationRoot() const = 0;

 protected:
  explicit ApiRequestDefinitionBase(const ApiRequestPathAttribute& attribute)
      : attribute_(&attribute) {}

  const ApiRequestPathAttribute* attribute_;
};

// How a definition class names the members that fill its URL (its static
// MapRequestParameters(RequestParameterMapper<Self>&)), in declaration order.
template <class TSelf>
class RequestParameterMapper {
 public:
  using Getter = std::function<std::optional<std::string>(const TSelf&)>;

  // A member whose value is none is left out of the URL.
  template <class Value>
  void Add(const IRequestParameter& parameter, Value (TSelf::*property)() const) {
    Add(parameter, Getter([property](const TSelf& self) { return Text((self.*property)()); }));
  }
  void Add(const IRequestParameter& parameter, Getter getter);

  const std::map<std::string, Getter>& Getters() const { return getters_; }
  // In mapping order.
  const std::vector<std::string>& UrlParameters() const { return urlParameters_; }
  const std::set<std::string>& UrlSegmentParameters() const { return urlSegmentParameters_; }

 private:
  template <class Value>
  static std::optional<std::string> Text(const Value& value) {
    if constexpr (std::is_same_v<Value, std::optional<std::string>>) {
      return value;
    } else if constexpr (std::is_convertible_v<Value, std::string>) {
      return std::string(value);
    } else if constexpr (requires { value.has_value(); }) {
      if (!value) return std::nullopt;
      return Text(*value);
    } else {
      return std::to_string(value);
    }
  }

  std::map<std::string, Getter> getters_;
  std::vector<std::string> urlParameters_;
  std::set<std::string> urlSegmentParameters_;
};

// Short and full readable names of a class.
std::string RequestTypeName(const std::type_info& type);
std::string RequestFullTypeName(const std::type_info& type);

// Raised for a definition class without a static RequestPath().
[[noreturn]] void ThrowMissingAttribute(const std::type_info& type);
// Raised for a parameter name mapped twice.
[[noreturn]] void ThrowDuplicatedParameter(const std::string& name);
// Builds the URL from the path, the segment getters and the URL-parameter getters.
std::string PopulateRequestUrl(
    const std::string& relativePath,
    const std::function<std::optional<std::string>(const std::string&)>& valueOf,
    const std::vector<std::string>& urlParameters);

template <class TSelf>
void RequestParameterMapper<TSelf>::Add(const IRequestParameter& parameter, Getter getter) {
  const std::string& name = parameter.ParameterName();
  switch (parameter.ParameterType()) {
    case RequestParameterType::UrlParameter:
      if (std::find(urlParameters_.begin(), urlParameters_.end(), name) != urlParameters_.end())
        ThrowDuplicatedParameter(name);
      urlParameters_.push_back(name);
      break;
    case RequestParameterType::UrlSegmentParameter:
      if (!urlSegmentParameters_.insert(name).second) ThrowDuplicatedParameter(name);
      break;
    default:
      throw std::out_of_range("RequestParameterType " +
                              std::to_string(static_cast<int>(parameter.ParameterType())));
  }
  // A name used once as a segment and once as a URL parameter collides here.
  if (!getters_.emplace(name, std::move(getter)).second) ThrowDuplicatedParameter(name);
}

// The member mapping of one definition class, made once per process.
template <class TSelf>
class ApiRequestDefinitionMapping {
 public:
  static const RequestParameterMapper<TSelf>& Get() {
    static RequestParameterMapper<TSelf> mapper;
    static bool mapped = false;
    if (!mapped) {
      // Marked first: a mapping that fails is not tried again by later constructions.
      mapped = true;
      if constexpr (requires(RequestParameterMapper<TSelf> & m) {
                      TSelf::MapRequestParameters(m);
                    }) {
        TSelf::MapRequestParameters(mapper);
      }
    }
    return mapper;
  }
};

// The base of every request definition: `TSelf` is the definition class (with a static
// RequestPath() giving its ApiRequestPathAttribute, a ToJson() of its named body members, and
// optionally a static MapRequestParameters), `TResponse` the class its answer is read into.
template <class TSelf, class TResponse>
class ApiRequestDefinition : public ApiRequestDefinitionBase {
 public:
  using Self = TSelf;
  using Response = TResponse;

  std::string GetPopulatedRequestUrl() const override {
    const auto& mapping = ApiRequestDefinitionMapping<TSelf>::Get();
    const TSelf& self = static_cast<const TSelf&>(*this);
    return PopulateRequestUrl(
        RelativePath(),
        [&](const std::string& name) -> std::optional<std::string> {
          auto it = mapping.Getters().find(name);
          if (it == mapping.Getters().end()) return std::nullopt;
          return it->second(self);
        },
        mapping.UrlParameters());
  }

  nlohmann::ordered_json SerializationRoot() const override {
    return static_cast<const TSelf&>(*this).ToJson();
  }

  std::string TypeName() const override { return RequestTypeName(typeid(TSelf)); }
  std::string FullTypeName() const override { return RequestFullTypeName(typeid(TSelf)); }

 protected:
  ApiRequestDefinition() : ApiRequestDefinitionBase(PathAttribute()) {
    ApiRequestDefinitionMapping<TSelf>::Get();
  }

 private:
  static const ApiRequestPathAttribute& PathAttribute() {
    if constexpr (requires { TSelf::RequestPath(); }) {
      return TSelf::RequestPath();
    } else {
      ThrowMissingAttribute(typeid(TSelf));
    }
  }
};

// A finished request and its answer read into TResponse.
template <class TResponse>
struct ApiRequestResponse {
  engine::WebRequest::Ptr Request;
  TResponse Response;

  operator const TResponse&() const { return Response; }  // NOLINT(google-explicit-constructor)
};

}  // namespace Core::Backend::Api

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backend/api/api_types.h"

namespace Core::Backend::Api {

// A request path as written on a request or response class, always with a leading "/".
class ApiElementAttribute {
 public:
  explicit ApiElementAttribute(std::string relativePath);
  const std::string& RelativePath() const { return relativePath_; }

 private:
  std::string relativePath_;
};

// The face of a request: path, credentials and method.
class IApiRequestPath {
 public:
  virtual ~IApiRequestPath() = default;
  virtual const std::optional<std::string>& BaseUrlOverride() const = 0;
  virtual const std::string& RelativePath() const = 0;
  virtual bool RequiresApiToken() const = 0;
  virtual bool RequiresAuthorization() const = 0;
  virtual Api::HttpMethod HttpMethod() const = 0;
};

// What a request-definition class declares about itself (its static RequestPath()). The names
// between braces in the path are parsed at construction: a "}" outside a scope and a "{" inside
// one throw ArgumentOutOfRangeException (parameter "url"); an unclosed last scope is dropped.
class ApiRequestPathAttribute : public ApiElementAttribute, public IApiRequestPath {
 public:
  ApiRequestPathAttribute(std::string relativePath, Api::HttpMethod httpMethod,
                          TokenRequirement tokenRequirement,
                          std::optional<std::string> baseUrlOverride = std::nullopt);

  const std::optional<std::string>& BaseUrlOverride() const override { return baseUrlOverride_; }
  const std::string& RelativePath() const override { return ApiElementAttribute::RelativePath(); }
  bool RequiresApiToken() const override { return requiresApiToken_; }
  bool RequiresAccessToken() const { return requiresAccessToken_; }
  bool RequiresAuthorization() const override { return requiresAccessToken_; }
  Api::HttpMethod HttpMethod() const override { return httpMethod_; }
  const std::vector<std::string>& UrlSegmentParameterNames() const {
    return urlSegmentParameterNames_;
  }

 private:
  bool requiresApiToken_;
  bool requiresAccessToken_;
  Api::HttpMethod httpMethod_;
  std::vector<std::string> urlSegmentParameterNames_;
  std::optional<std::string> baseUrlOverride_;
};

// Documents which path answers with a response class; nothing reads it.
class ApiResponseDataAttribute : public ApiElementAttribute {
 public:
  using ApiElementAttribute::ApiElementAttribute;
};

// A member of a request definition that supplies a URL value.
class IRequestParameter {
 public:
  virtual ~IRequestParameter() = default;
  virtual const std::string& ParameterName() const = 0;
  virtual RequestParameterType ParameterType() const = 0;
};

// Fills the placeholder of that name in the path.
class UrlSegmentParameterAttribute : public IRequestParameter {
 public:
  explicit UrlSegmentParameterAttribute(std::string parameterName)
      : parameterName_(std::move(parameterName)) {}
  const std::string& ParameterName() const override { return parameterName_; }
  RequestParameterType ParameterType() const override {
    return RequestParameterType::UrlSegmentParameter;
  }

 private:
  std::string parameterName_;
};

// Appended to the query as name=value.
class UrlParameterAttribute : public IRequestParameter {
 public:
  explicit UrlParameterAttribute(std::string parameterName)
      : parameterName_(std::move(parameterName)) {}
  const std::string& ParameterName() const override { return parameterName_; }
  RequestParameterType ParameterType() const override { return RequestParameterType::UrlParameter; }

 private:
  std::string parameterName_;
};

}  // namespace Core::Backend::Api

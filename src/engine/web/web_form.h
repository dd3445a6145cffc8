#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/web/upload_handler.h"

namespace engine {

// Form fields in the order they were added. Text-only forms go out URL-encoded; a form with
// any binary part goes out as multipart/form-data.
class WebForm {
 public:
  struct Field {
    std::string name;
    std::vector<std::uint8_t> value;
    std::string fileName;     // empty for a text field
    std::string contentType;  // empty for a text field
    bool isFile = false;
  };

  WebForm& AddField(const std::string& name, const std::string& value);
  WebForm& AddField(const std::string& name, int value);
  // A file part. Without a file name the part is named after the field plus ".dat"; without a
  // content type it is sent as "application/octet-stream".
  WebForm& AddBinaryData(const std::string& name, std::vector<std::uint8_t> data,
                         const std::string& fileName = {}, const std::string& contentType = {});

  const std::vector<Field>& Fields() const { return fields_; }
  bool IsMultipart() const;
  // The encoded body and its content type; a multipart form gets a fresh boundary each call.
  UploadHandler Encode() const;

 private:
  std::vector<Field> fields_;
};

}  // namespace engine

/*
 * Collects form fields and turns them into a request body. Text and file parts share one list, and
 * Encode() picks the format by looking for a part with isFile set, so a single file switches the
 * text fields to multipart as well. Encoding leaves the fields untouched, so a form can be encoded
 * again.
 */
#include "engine/web/web_form.h"

#include <algorithm>
#include <random>

#include "engine/web/web_utility.h"

namespace engine {
namespace {

void Append(std::vector<std::uint8_t>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

// Quoted header parameters must not end early or break the part's header block.
std::string QuoteParameter(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c == '"') {
      out += "%22";
    } else if (c == '\r') {
      out += "%0D";
    } else if (c == '\n') {
      out += "%0A";
    } else {
      out += c;
    }
  }
  return out;
}

std::string RandomBoundary() {
  static constexpr char kChars[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::random_device device;
  // sizeof counts the terminating null and the range includes its upper end, hence minus 2: 62
  // characters give a sizeof of 63 and indexes 0 to 61.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof(kChars)) - 2);
  std::string boundary = "----SimFormBoundary";
  for (int i = 0; i < 24; ++i) boundary += kChars[pick(device)];
  return boundary;
}

bool Contains(const std::vector<std::uint8_t>& data, const std::string& needle) {
  return std::search(data.begin(), data.end(), needle.begin(), needle.end()) != data.end();
}

}  // namespace

WebForm& WebForm::AddField(const std::string& name, const std::string& value) {
  fields_.push_back({name, std::vector<std::uint8_t>(value.begin(), value.end()), {}, {}, false});
  return *this;
}

WebForm& WebForm::AddField(const std::string& name, int value) {
  return AddField(name, std::to_string(value));
}

WebForm& WebForm::AddBinaryData(const std::string& name, std::vector<std::uint8_t> data,
                                const std::string& fileName, const std::string& contentType) {
  fields_.push_back({name, std::move(data), fileName.empty() ? name + ".dat" : fileName,
                     contentType.empty() ? "application/octet-stream" : contentType, true});
  return *this;
}

bool WebForm::IsMultipart() const {
  // A form without fields has no file part either, so it goes out URL-encoded with an empty body.
  return std::any_of(fields_.begin(), fields_.end(), [](const Field& f) { return f.isFile; });
}

UploadHandler WebForm::Encode() const {
  UploadHandler upload;
  if (!IsMultipart()) {
    std::string body;
    for (const Field& field : fields_) {
      // Each field adds at least "=", so an empty body means that no field was written yet, even
      // when names and values are empty.
      if (!body.empty()) body += '&';
      body += WebUtility::EscapeFormComponent(field.name);
      body += '=';
      body += WebUtility::EscapeFormComponent(
          std::string_view(reinterpret_cast<const char*>(field.value.data()), field.value.size()));
    }
    upload.data.assign(body.begin(), body.end());
    upload.contentType = "application/x-www-form-urlencoded";
    return upload;
  }

  std::string boundary;
  // The boundary must not occur inside a value, or the receiver would end the part there; a
  // collision draws a new one.
  do {
    boundary = RandomBoundary();
  } while (std::any_of(fields_.begin(), fields_.end(),
                       [&](const Field& f) { return Contains(f.value, boundary); }));

  for (const Field& field : fields_) {
    Append(upload.data, "--" + boundary + "\r\n");
    Append(upload.data,
           "Content-Disposition: form-data; name=\"" + QuoteParameter(field.name) + "\"");
    if (field.isFile) {
      Append(upload.data, "; filename=\"" + QuoteParameter(field.fileName) + "\"\r\n");
      Append(upload.data, "Content-Type: " + QuoteParameter(field.contentType) + "\r\n");
    } else {
      Append(upload.data, "\r\n");
    }
    // This blank line ends the part's headers. What follows is the value, copied byte for byte
    // without escaping.
    Append(upload.data, "\r\n");
    upload.data.insert(upload.data.end(), field.value.begin(), field.value.end());
    Append(upload.data, "\r\n");
  }
  // The extra "--" after the boundary tells the receiver that no further part follows.
  Append(upload.data, "--" + boundary + "--\r\n");
  upload.contentType = "multipart/form-data; boundary=" + boundary;
  return upload;
}

}  // namespace engine

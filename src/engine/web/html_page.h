#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/web/web_form.h"

namespace engine {

class WebView;

// A web page as a person sees it, read forgivingly from HTML: its title, then its texts, links,
// form fields and buttons in document order. Scripts and styles are not run or read, so what a
// page builds with scripts is not there. Field values live here, so a presenter can fill the
// form in and submit it as a browser would.
class HtmlPage {
 public:
  enum class Kind { Text, Link, Field, Button };
  enum class FieldType { Text, Password, Hidden, Checkbox, Radio, TextArea, Select };

  struct Element {
    Kind kind = Kind::Text;
    // Text: the text; Link and Button: their caption; Field: its label (the <label> text, else
    // the placeholder or the name).
    std::string text;
    std::string href;  // Link: as written in the page
    std::string name;  // Field and Button: the name the form sends
    std::string value;
    FieldType fieldType = FieldType::Text;  // Field only
    std::string placeholder;
    bool checked = false;              // Checkbox and Radio
    std::vector<std::string> options;  // Select: the options' captions
    std::vector<std::string> optionValues;
    std::size_t selected = 0;  // Select: the chosen option
    bool disabled = false;
    bool submits = false;  // Button: submits its form (a button of type "submit")
    bool resets = false;   // Button: puts its form back as the page gave it
    int form = -1;         // index into Forms(); -1 outside any form
  };

  struct Form {
    std::string action;  // as written; empty: the page's own address
    bool post = false;
  };

  // Where a submission goes and what it carries.
  struct Submission {
    std::string url;  // for GET, with the fields as its query
    bool post = false;
    WebForm form;  // the fields, for POST
  };

  // Reads a page. A page the parser had to mend is still read as far as it goes, with one
  // warning naming the address and the first problem; an empty page reads as empty.
  static HtmlPage Parse(std::string_view html, std::string url);

  const std::string& Url() const { return url_; }
  const std::string& Title() const { return title_; }
  const std::vector<Element>& Elements() const { return elements_; }
  const std::vector<Form>& Forms() const { return forms_; }
  // True when the parser found faults it mended (the page still reads).
  bool Malformed() const { return malformed_; }

  // Whether a person sees the element (hidden fields are only sent).
  static bool Visible(const Element& element);
  // Fields that take typing: text, password and text areas.
  static bool Typable(const Element& element);

  // Sets a typable field's value; false for any other element.
  bool SetValue(std::size_t index, std::string value);
  // Ticks or clears a check box; a radio button is ticked and the others of its group cleared.
  bool Toggle(std::size_t index);
  // Chooses option `option` (from 0) of a select field.
  bool Choose(std::size_t index, std::size_t option);
  // Puts the fields of one form back to the values the page gave them.
  void ResetForm(int form);

  // The address a link leads to, resolved against the page; none for an element that is no
  // link or a link that cannot be resolved.
  std::optional<std::string> LinkTarget(std::size_t index) const;
  // The submission of a form through one of its elements: a submit button (its own name and
  // value go along) or a field (pressing Return in it). None for an element in no form.
  std::optional<Submission> Submit(std::size_t index) const;
  // Sends a submission through the view: POST forms with Post, GET forms with Load.
  static void Send(WebView& view, const Submission& submission);

 private:
  std::string url_;
  std::string title_;
  std::vector<Element> elements_;
  std::vector<Element> initial_;  // as parsed, for resets
  std::vector<Form> forms_;
  bool malformed_ = false;

  friend class HtmlPageReader;
};

}  // namespace engine

/*
 * Turns HTML text into a flat list of elements and forms, then does a browser's form handling on
 * that list. Parse has libxml2 build a tree, HtmlPageReader walks it to fill the HtmlPage, and a
 * copy of the elements is kept for resets. The reader collects labels and the title before its
 * main walk, which needs the labels to name controls and skips the head. Afterwards SetValue,
 * Toggle, Choose and ResetForm change the list in place, and Submit reads it to build an address
 * or a form body. Elements are addressed by index, and their number and order stay fixed after
 * Parse.
 */
#include "engine/web/html_page.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "engine/core/debug.h"
#include "engine/web/web_utility.h"
#include "engine/web/web_view.h"

namespace engine {
namespace {

// Deeper trees than this are not walked; the parser itself refuses far less, so this only
// guards the recursion against a parser that one day allows more.
constexpr int kMaxDepth = 1024;

const char* Name(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

// The type check matters because text and comment nodes have names too ("text", "comment"), which
// could be taken for tags.
bool Is(const xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE && WebUtility::EqualsIgnoreCase(Name(node), name);
}

// xmlGetProp hands back an allocated copy, freed here once it is in the string. A missing
// attribute gives nullopt, while one present but empty gives "", and callers rely on the
// difference.
std::optional<std::string> Attribute(const xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (value == nullptr) return std::nullopt;
  std::string text(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return text;
}

// The fallback stands in for a missing attribute only: value="" on a check box stays "" and does
// not become "on".
std::string AttributeOr(const xmlNode* node, const char* name, const std::string& fallback = {}) {
  return Attribute(node, name).value_or(fallback);
}

// Presence is what counts for flags such as disabled or checked, so disabled="false" still
// disables.
bool HasAttribute(const xmlNode* node, const char* name) {
  return xmlHasProp(node, reinterpret_cast<const xmlChar*>(name)) != nullptr;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return text;
}

// Runs of white space read as one blank, as a browser shows them.
std::string Collapse(const std::string& text) {
  std::string out;
  bool blank = false;
  for (unsigned char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
      // A blank is only noted here and written before the next visible character, which drops
      // leading and trailing ones: "  a \n b " becomes "a b".
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += static_cast<char>(c);
  }
  return out;
}

bool Unseen(const xmlNode* node) {
  // Walk and AppendText skip the whole subtree of such an element; a title inside the head is
  // therefore fetched separately by FindTitle.
  static const char* const kUnseen[] = {"head", "script", "style", "template", "noscript"};
  for (const char* n : kUnseen)
    if (Is(node, n)) return true;
  return HasAttribute(node, "hidden");
}

bool IsControl(const xmlNode* node) {
  return Is(node, "input") || Is(node, "select") || Is(node, "textarea") || Is(node, "button");
}

// Elements that begin and end a line of text.
bool IsBlock(const xmlNode* node) {
  // Walk ends the pending line before and after one of these; names not listed, such as b or span,
  // let the text run on.
  static const char* const kBlocks[] = {
      "p",      "div",     "h1",      "h2",       "h3",     "h4",      "h5",
      "h6",     "li",      "ul",      "ol",       "table",  "tr",      "br",
      "hr",     "section", "article", "header",   "footer", "nav",     "main",
      "aside",  "pre",     "dl",      "dt",       "dd",     "body",    "blockquote",
      "legend", "address", "html",    "fieldset", "figure", "caption", "figcaption"};
  for (const char* n : kBlocks)
    if (Is(node, n)) return true;
  return false;
}

// The text a person reads in an element, controls left out.
void AppendText(const xmlNode* node, std::string& out, int depth = 0) {
  if (depth > kMaxDepth) return;
  for (const xmlNode* child = node->children; child; child = child->next) {
    if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
      if (child->content) out += reinterpret_cast<const char*>(child->content);
    } else if (child->type == XML_ELEMENT_NODE && !Unseen(child) && !IsControl(child)) {
      // Keeps words apart across a line break or cell: "One", a br and "Two" read "One Two".
      // Collapse later removes doubled blanks.
      if (IsBlock(child) || Is(child, "td") || Is(child, "th")) out += ' ';
      AppendText(child, out, depth + 1);
    }
  }
}

std::string TextOf(const xmlNode* node) {
  std::string text;
  AppendText(node, text);
  return Collapse(text);
}

const xmlNode* FirstControlBelow(const xmlNode* node, int depth = 0) {
  if (depth > kMaxDepth) return nullptr;
  for (const xmlNode* child = node->children; child; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) continue;
    if (IsControl(child)) return child;
    if (const xmlNode* found = FirstControlBelow(child, depth + 1)) return found;
  }
  return nullptr;
}

struct Document {
  htmlDocPtr doc = nullptr;
  ~Document() {
    if (doc) xmlFreeDoc(doc);
  }
};

struct ParserContext {
  htmlParserCtxtPtr ctxt = htmlNewParserCtxt();
  ~ParserContext() {
    if (ctxt) htmlFreeParserCtxt(ctxt);
  }
};

// The first problem the parser reported, for the log line; later ones add nothing a reader needs.
// Tags the parser does not know (newer elements such as <nav>) are read like any other and are
// no fault of the page.
struct ParseProblems {
  std::string first;
  int count = 0;
};

// Runs as libxml2's structured error callback, with data pointing at the ParseProblems in Parse.
// Warnings and unknown tags do not count; other errors raise count, but only the first has its
// text kept.
void CollectProblem(void* data, xmlErrorPtr error) {
  auto* problems = static_cast<ParseProblems*>(data);
  if (!problems || !error || error->level == XML_ERR_NONE || error->level == XML_ERR_WARNING ||
      error->code == XML_HTML_UNKNOWN_TAG)
    return;
  if (problems->count++ > 0) return;
  std::string message = error->message ? error->message : "unknown problem";
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  problems->first = "line " + std::to_string(error->line) + ": " + message;
}

}  // namespace

// Fills a page's title, forms and elements from the tree. Text gathers in pending_ until something
// ends the line, and a visible control or link goes through Emit, so what a person sees keeps its
// document order.
class HtmlPageReader {
 public:
  explicit HtmlPageReader(HtmlPage& page) : page_(page) {}

  // FindLabels must run before Walk, which asks for a control's label when it meets the control,
  // perhaps before the label itself. The last Flush saves text that no closing block has ended.
  void Read(const xmlNode* root) {
    FindLabels(root, 0);
    FindTitle(root, 0);
    Walk(root, -1, false, 0);
    Flush();
  }

 private:
  void FindTitle(const xmlNode* node, int depth) {
    // An empty title does not end the search, since the test is on the text found: the first title
    // with text wins.
    if (depth > kMaxDepth || !page_.title_.empty()) return;
    for (const xmlNode* child = node->children; child && page_.title_.empty();
         child = child->next) {
      if (Is(child, "title"))
        page_.title_ = TextOf(child);
      else if (child->type == XML_ELEMENT_NODE)
        FindTitle(child, depth + 1);
    }
  }

  void IndexIds(const xmlNode* node, int depth, std::map<std::string, const xmlNode*>& ids) {
    if (depth > kMaxDepth) return;
    for (const xmlNode* child = node->children; child; child = child->next) {
      if (child->type != XML_ELEMENT_NODE) continue;
      // With a duplicated id the first element in the document keeps it.
      if (auto id = Attribute(child, "id"); id && !ids.count(*id)) ids[*id] = child;
      IndexIds(child, depth + 1, ids);
    }
  }

  // A label names the control it is "for", else the first control inside it; its text then
  // belongs to that control and is not a line of its own.
  void FindLabels(const xmlNode* root, int) {
    std::map<std::string, const xmlNode*> ids;
    IndexIds(root, 0, ids);
    std::vector<const xmlNode*> labels;
    auto gather = [&](auto& self, const xmlNode* node, int depth) -> void {
      if (depth > kMaxDepth) return;
      for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        if (Is(child, "label")) labels.push_back(child);
        self(self, child, depth + 1);
      }
    };
    gather(gather, root, 0);
    for (const xmlNode* label : labels) {
      const xmlNode* target = nullptr;
      // A "for" attribute that matches no control is not replaced by a control inside the label;
      // such a label stays an ordinary line of text.
      if (auto forId = Attribute(label, "for")) {
        auto it = ids.find(*forId);
        if (it != ids.end() && IsControl(it->second)) target = it->second;
      } else {
        target = FirstControlBelow(label);
      }
      if (!target) continue;
      // Walk uses this set to keep the label's text out of the lines. When several labels point at
      // one control, the first of them names it.
      labelled_.insert(label);
      if (!labelOf_.count(target)) labelOf_[target] = TextOf(label);
    }
  }

  void Flush() {
    // White space between tags collapses to nothing and makes no element.
    std::string text = Collapse(pending_);
    pending_.clear();
    if (text.empty()) return;
    HtmlPage::Element e;
    e.kind = HtmlPage::Kind::Text;
    e.text = std::move(text);
    page_.elements_.push_back(std::move(e));
  }

  // Pending text comes earlier in the page than this element, so it has to be pushed first.
  void Emit(HtmlPage::Element e) {
    Flush();
    page_.elements_.push_back(std::move(e));
  }

  // Tries the label's text, then aria-label, then the fallback; a blank label or aria-label counts
  // as missing.
  std::string LabelFor(const xmlNode* control, const std::string& fallback) const {
    auto it = labelOf_.find(control);
    if (it != labelOf_.end() && !it->second.empty()) return it->second;
    if (auto aria = Attribute(control, "aria-label"); aria && !Collapse(*aria).empty())
      return Collapse(*aria);
    return fallback;
  }

  void Input(const xmlNode* node, int form) {
    HtmlPage::Element e;
    e.form = form;
    e.name = AttributeOr(node, "name");
    e.disabled = HasAttribute(node, "disabled");
    const std::string type = Lower(AttributeOr(node, "type", "text"));
    if (type == "submit" || type == "image" || type == "reset" || type == "button") {
      e.kind = HtmlPage::Kind::Button;
      e.value = AttributeOr(node, "value");
      e.submits = type == "submit" || type == "image";
      e.resets = type == "reset";
      // Captions when nothing better is given: "Reset", "Submit", or the name for a plain button;
      // a picture button prefers its alt text. e.value stays as written because it is what gets
      // sent.
      std::string fallback = type == "reset" ? "Reset" : e.submits ? "Submit" : e.name;
      if (type == "image") fallback = AttributeOr(node, "alt", fallback);
      e.text = Collapse(e.value).empty() || type == "image" ? fallback : Collapse(e.value);
      e.text = LabelFor(node, e.text);
      Emit(std::move(e));
      return;
    }
    e.kind = HtmlPage::Kind::Field;
    e.placeholder = Collapse(AttributeOr(node, "placeholder"));
    // Types not listed, such as email or number, keep the default FieldType::Text and so take
    // typing.
    if (type == "password")
      e.fieldType = HtmlPage::FieldType::Password;
    else if (type == "hidden")
      e.fieldType = HtmlPage::FieldType::Hidden;
    else if (type == "checkbox")
      e.fieldType = HtmlPage::FieldType::Checkbox;
    else if (type == "radio")
      e.fieldType = HtmlPage::FieldType::Radio;
    const bool ticks =
        e.fieldType == HtmlPage::FieldType::Checkbox || e.fieldType == HtmlPage::FieldType::Radio;
    // A ticked box with no value attribute is sent as "on", as browsers do.
    e.value = AttributeOr(node, "value", ticks ? "on" : "");
    e.checked = ticks && HasAttribute(node, "checked");
    e.text = LabelFor(node, e.placeholder.empty() ? e.name : e.placeholder);
    // Because pending_ is not flushed, "Pay ", a hidden field and "now" give the hidden field
    // first and then the single text "Pay now".
    if (e.fieldType == HtmlPage::FieldType::Hidden) {
      // Not seen, only sent: no line of text ends for it.
      page_.elements_.push_back(std::move(e));
      return;
    }
    Emit(std::move(e));
  }

  void Select(const xmlNode* node, int form) {
    HtmlPage::Element e;
    e.kind = HtmlPage::Kind::Field;
    e.fieldType = HtmlPage::FieldType::Select;
    e.form = form;
    e.name = AttributeOr(node, "name");
    e.disabled = HasAttribute(node, "disabled");
    e.text = LabelFor(node, e.name);
    // Without a selected option the first one counts, since e.selected starts at 0; of several
    // marked ones the first wins.
    bool chosen = false;
    auto options = [&](auto& self, const xmlNode* parent, int depth) -> void {
      if (depth > kMaxDepth) return;
      for (const xmlNode* child = parent->children; child; child = child->next) {
        if (Is(child, "optgroup")) {
          self(self, child, depth + 1);
        } else if (Is(child, "option")) {
          // options and optionValues grow together, so one index serves both. An option without a
          // value sends its caption: Aurora with value 1 and Borealis without one give "1" and
          // "Borealis".
          std::string caption = TextOf(child);
          e.optionValues.push_back(Attribute(child, "value").value_or(caption));
          e.options.push_back(std::move(caption));
          if (!chosen && HasAttribute(child, "selected")) {
            e.selected = e.options.size() - 1;
            chosen = true;
          }
        }
      }
    };
    options(options, node, 0);
    if (!e.optionValues.empty()) e.value = e.optionValues[e.selected];
    Emit(std::move(e));
  }

  // Visits the children of node. form is the index of the enclosing form or -1, and inLabel is
  // true below a label that already names a control: text is dropped there, but controls are still
  // emitted.
  void Walk(const xmlNode* node, int form, bool inLabel, int depth) {
    if (depth > kMaxDepth) return;
    for (const xmlNode* child = node->children; child; child = child->next) {
      if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
        // Text from inline elements joins the same pending line: "Read ", a b holding "this" and "
        // first." end as "Read this first."
        if (!inLabel && child->content) pending_ += reinterpret_cast<const char*>(child->content);
        continue;
      }
      if (child->type != XML_ELEMENT_NODE || Unseen(child)) continue;
      // A link is one element with all its text, so its children are not walked. An anchor without
      // href falls through to the last branch and reads as plain text.
      if (Is(child, "a") && HasAttribute(child, "href")) {
        HtmlPage::Element e;
        e.kind = HtmlPage::Kind::Link;
        e.href = AttributeOr(child, "href");
        e.text = TextOf(child);
        if (e.text.empty()) e.text = Collapse(AttributeOr(child, "title", e.href));
        e.form = form;
        Emit(std::move(e));
      } else if (Is(child, "input")) {
        Input(child, form);
      } else if (Is(child, "select")) {
        Select(child, form);
      } else if (Is(child, "textarea")) {
        HtmlPage::Element e;
        e.kind = HtmlPage::Kind::Field;
        e.fieldType = HtmlPage::FieldType::TextArea;
        e.form = form;
        e.name = AttributeOr(child, "name");
        e.disabled = HasAttribute(child, "disabled");
        e.placeholder = Collapse(AttributeOr(child, "placeholder"));
        // The initial text is kept uncollapsed, line breaks included, since it is what the form
        // sends.
        for (const xmlNode* t = child->children; t; t = t->next)
          if (t->type == XML_TEXT_NODE && t->content)
            e.value += reinterpret_cast<const char*>(t->content);
        e.text = LabelFor(child, e.placeholder.empty() ? e.name : e.placeholder);
        Emit(std::move(e));
      } else if (Is(child, "button")) {
        HtmlPage::Element e;
        e.kind = HtmlPage::Kind::Button;
        e.form = form;
        e.name = AttributeOr(child, "name");
        e.value = AttributeOr(child, "value");
        e.disabled = HasAttribute(child, "disabled");
        const std::string type = Lower(AttributeOr(child, "type", "submit"));
        e.submits = type == "submit";
        e.resets = type == "reset";
        e.text = LabelFor(child, TextOf(child));
        if (e.text.empty()) e.text = e.name;
        Emit(std::move(e));
      } else if (Is(child, "form")) {
        // Flushing on both sides keeps text outside the form from joining text inside it.
        Flush();
        HtmlPage::Form f;
        f.action = AttributeOr(child, "action");
        f.post = Lower(AttributeOr(child, "method", "get")) == "post";
        page_.forms_.push_back(std::move(f));
        Walk(child, static_cast<int>(page_.forms_.size()) - 1, inLabel, depth + 1);
        Flush();
      } else {
        const bool block = IsBlock(child);
        if (block) Flush();
        // A row is one line, and the blank keeps its cells apart: A and B read "A B".
        if (Is(child, "td") || Is(child, "th")) pending_ += ' ';
        Walk(child, form, inLabel || labelled_.count(child) > 0, depth + 1);
        if (block) Flush();
      }
    }
  }

  HtmlPage& page_;
  std::string pending_;
  std::map<const xmlNode*, std::string> labelOf_;
  std::set<const xmlNode*> labelled_;
};

HtmlPage HtmlPage::Parse(std::string_view html, std::string url) {
  HtmlPage page;
  page.url_ = std::move(url);
  if (html.find_first_not_of(" \t\r\n") == std::string_view::npos) return page;
  // The parser takes the length as an int, so a larger size would not survive the cast.
  if (html.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    Debug::LogWarning("Web page " + WebUtility::UrlForLog(page.url_) + ": too large to read (" +
                      std::to_string(html.size()) + " bytes)");
    page.malformed_ = true;
    return page;
  }
  ParserContext parser;
  if (parser.ctxt == nullptr) {
    Debug::LogWarning("Web page " + WebUtility::UrlForLog(page.url_) +
                      ": the HTML parser could not be made");
    return page;
  }
  // Declared before the guard, so it is destroyed after the handler pointing at it has been
  // replaced.
  ParseProblems problems;
  // The HTML parser reports through the thread's structured handler only; it is ours for the
  // parse, so nothing reaches the console, and then it is given back.
  struct HandlerGuard {
    // These read the current handler and context, so the guard has to exist before the new handler
    // is set.
    xmlStructuredErrorFunc handler = xmlStructuredError;
    void* context = xmlStructuredErrorContext;
    ~HandlerGuard() { xmlSetStructuredErrorFunc(context, handler); }
  } guard;
  xmlSetStructuredErrorFunc(&problems, &CollectProblem);
  Document document;
  // Pages are read as UTF-8 (the view keeps no headers); the network is never touched.
  document.doc =
      htmlCtxtReadMemory(parser.ctxt, html.data(), static_cast<int>(html.size()), page.url_.c_str(),
                         "UTF-8", HTML_PARSE_RECOVER | HTML_PARSE_NONET);
  const xmlNode* root = document.doc ? xmlDocGetRootElement(document.doc) : nullptr;
  if (problems.count > 0 || root == nullptr) {
    page.malformed_ = true;
    Debug::LogWarning(
        "Web page " + WebUtility::UrlForLog(page.url_) +
        ": malformed HTML, shown as far as it reads (" +
        (problems.first.empty() ? std::string("nothing could be read") : problems.first) + ")");
  }
  if (root == nullptr) return page;
  // The walk starts above the root so the root's own element is seen like any other.
  HtmlPageReader(page).Read(reinterpret_cast<const xmlNode*>(document.doc));
  // The copy matches elements_ index for index, which ResetForm depends on.
  page.initial_ = page.elements_;
  return page;
}

bool HtmlPage::Visible(const Element& element) {
  return !(element.kind == Kind::Field && element.fieldType == FieldType::Hidden);
}

bool HtmlPage::Typable(const Element& element) {
  return element.kind == Kind::Field &&
         (element.fieldType == FieldType::Text || element.fieldType == FieldType::Password ||
          element.fieldType == FieldType::TextArea);
}

bool HtmlPage::SetValue(std::size_t index, std::string value) {
  if (index >= elements_.size() || !Typable(elements_[index]) || elements_[index].disabled)
    return false;
  elements_[index].value = std::move(value);
  return true;
}

bool HtmlPage::Toggle(std::size_t index) {
  if (index >= elements_.size()) return false;
  Element& e = elements_[index];
  if (e.kind != Kind::Field || e.disabled) return false;
  if (e.fieldType == FieldType::Checkbox) {
    e.checked = !e.checked;
    return true;
  }
  if (e.fieldType != FieldType::Radio) return false;
  // A group is the radios with the same form and name. All are cleared first and then the chosen
  // one is set, so ticking a ticked radio leaves it ticked.
  for (Element& other : elements_)
    if (other.kind == Kind::Field && other.fieldType == FieldType::Radio && other.form == e.form &&
        other.name == e.name)
      other.checked = false;
  e.checked = true;
  return true;
}

bool HtmlPage::Choose(std::size_t index, std::size_t option) {
  if (index >= elements_.size()) return false;
  Element& e = elements_[index];
  if (e.kind != Kind::Field || e.fieldType != FieldType::Select || e.disabled ||
      option >= e.options.size())
    return false;
  e.selected = option;
  // Submit sends value, not selected, so both must move together.
  e.value = e.optionValues[option];
  return true;
}

void HtmlPage::ResetForm(int form) {
  // Whole elements are copied back, which restores value, tick and choice in one step. Passing -1
  // restores the elements outside any form.
  for (std::size_t i = 0; i < elements_.size() && i < initial_.size(); ++i)
    if (elements_[i].form == form) elements_[i] = initial_[i];
}

std::optional<std::string> HtmlPage::LinkTarget(std::size_t index) const {
  if (index >= elements_.size() || elements_[index].kind != Kind::Link) return std::nullopt;
  std::string target = WebUtility::ResolveUrl(url_, elements_[index].href);
  if (target.empty()) return std::nullopt;
  return target;
}

std::optional<HtmlPage::Submission> HtmlPage::Submit(std::size_t index) const {
  if (index >= elements_.size()) return std::nullopt;
  const Element& through = elements_[index];
  if (through.form < 0 || through.form >= static_cast<int>(forms_.size()) || through.disabled)
    return std::nullopt;
  if (through.kind == Kind::Button && !through.submits) return std::nullopt;
  // Return in a field submits as the form's first submit button would.
  const Element* submitter = through.kind == Kind::Button ? &through : nullptr;
  // With no submit button the form still goes, just without a button's name and value; if the
  // first submit button is disabled, Return does nothing.
  if (!submitter) {
    for (const Element& e : elements_)
      if (e.form == through.form && e.kind == Kind::Button && e.submits) {
        submitter = &e;
        break;
      }
    if (submitter && submitter->disabled) return std::nullopt;
  }
  const Form& form = forms_[static_cast<std::size_t>(through.form)];
  Submission out;
  out.post = form.post;
  out.url = form.action.empty() ? url_ : WebUtility::ResolveUrl(url_, form.action);
  if (out.url.empty()) {
    Debug::LogWarning("Web page " + WebUtility::UrlForLog(url_) + ": the form's address '" +
                      form.action + "' cannot be resolved");
    return std::nullopt;
  }
  std::vector<std::pair<std::string, std::string>> fields;
  for (const Element& e : elements_) {
    if (e.form != through.form || e.disabled || e.name.empty()) continue;
    if (e.kind == Kind::Button) {
      // Only the button pressed adds its pair, told apart by address as several may share a name.
      if (&e == submitter) fields.emplace_back(e.name, e.value);
      continue;
    }
    if (e.kind != Kind::Field) continue;
    if (e.fieldType == FieldType::Checkbox || e.fieldType == FieldType::Radio) {
      if (e.checked) fields.emplace_back(e.name, e.value);
    } else if (e.fieldType == FieldType::Select) {
      if (!e.options.empty()) fields.emplace_back(e.name, e.value);
    } else {
      fields.emplace_back(e.name, e.value);
    }
  }
  if (out.post) {
    for (auto& [name, value] : fields) out.form.AddField(name, value);
    return out;
  }
  // A GET form replaces the address's query with its fields.
  std::string base = out.url.substr(0, out.url.find_first_of("?#"));
  std::string query;
  for (auto& [name, value] : fields)
    query += (query.empty() ? "" : "&") + WebUtility::EscapeFormComponent(name) + "=" +
             WebUtility::EscapeFormComponent(value);
  // The action's own query and fragment are already cut from base: /search?old=1#top with q set to
  // "a b" gives /search?q=a+b.
  out.url = base + "?" + query;
  return out;
}

void HtmlPage::Send(WebView& view, const Submission& submission) {
  if (submission.post)
    view.Post(submission.url, submission.form);
  else
    view.Load(submission.url);
}

}  // namespace engine

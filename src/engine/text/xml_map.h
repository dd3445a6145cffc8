#pragma once

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/text/enum_names.h"
#include "engine/text/result.h"

namespace engine {

template <class T>
class XmlMap;

namespace xml_detail {

// Deeper documents are refused instead of recursing without bound.
inline constexpr int kMaxDepth = 200;

// Where a read is: the source and the element path ("Versions/Version[2]"),
// for error texts. A child refers to its parent and the path is only spelled
// out for an error, so a read that succeeds builds no path texts; a child must
// not outlive its parent or the name it was given (reads nest, so they don't).
class Where {
 public:
  Where(std::string_view source, std::string path, int depth = 0)
      : source_(source), root_(std::move(path)), depth_(depth) {}
  // `index` > 0 marks the n-th element of that name.
  Where Child(std::string_view name, int index = 0) const;
  Failure Error(std::string_view message) const;
  Failure AttributeError(std::string_view attribute, std::string_view message) const;
  int Depth() const { return depth_; }
  std::string Path() const;

 private:
  Where(const Where& parent, std::string_view name, int index)
      : source_(parent.source_),
        parent_(&parent),
        name_(name),
        index_(index),
        depth_(parent.depth_ + 1) {}
  void AppendPath(std::string& path) const;

  std::string_view source_;
  std::string root_;  // the whole path of a root, empty for a child
  const Where* parent_ = nullptr;
  std::string_view name_;
  int index_ = 0;
  int depth_;
};

std::string_view Trim(std::string_view text);
std::string FormatDouble(double value);
std::string FormatFloat(float value);
// Each parser returns an error message, or nothing on success.
std::optional<std::string> ParseDouble(std::string_view text, double& out);
std::optional<std::string> ParseFloat(std::string_view text, float& out);
std::optional<std::string> ParseBool(std::string_view text, bool& out);
std::optional<std::string> ParseInt64(std::string_view text, long long& out);
std::optional<std::string> ParseUInt64(std::string_view text, unsigned long long& out);
// All character data directly inside the element, CDATA included.
std::string TextOf(const pugi::xml_node& node);
// The same without a copy when the data is one piece (the usual case): a view
// into the document, or into `joined` when it had to be put together.
std::string_view TextOf(const pugi::xml_node& node, std::string& joined);

template <class T>
concept Scalar = std::is_same_v<T, std::string> || std::is_arithmetic_v<T> || std::is_enum_v<T>;

template <class T>
struct OptionalTraits : std::false_type {};
template <class T>
struct OptionalTraits<std::optional<T>> : std::true_type {
  using Inner = T;
};
template <class T>
struct UniquePtrTraits : std::false_type {};
template <class T>
struct UniquePtrTraits<std::unique_ptr<T>> : std::true_type {
  using Inner = T;
};

template <class T>
concept OptionalScalar = OptionalTraits<T>::value && Scalar<typename OptionalTraits<T>::Inner>;

template <class T>
concept Described = requires(XmlMap<T>& map) {
  T::DescribeXml(map);
}
|| requires(XmlMap<T>& map) { DescribeXml(map); };

template <Scalar S>
std::string ToText(const S& value) {
  if constexpr (std::is_same_v<S, std::string>) {
    return value;
  } else if constexpr (std::is_same_v<S, bool>) {
    return value ? "true" : "false";
  } else if constexpr (std::is_same_v<S, float>) {
    return FormatFloat(value);
  } else if constexpr (std::is_floating_point_v<S>) {
    return FormatDouble(static_cast<double>(value));
  } else if constexpr (std::is_enum_v<S>) {
    if constexpr (NamedEnum<S>) {
      if (auto name = EnumToName(value)) return std::string(*name);
    }
    return std::to_string(static_cast<std::underlying_type_t<S>>(value));
  } else {
    return std::to_string(value);
  }
}

template <Scalar S>
std::optional<std::string> FromText(std::string_view text, S& out) {
  if constexpr (std::is_same_v<S, std::string>) {
    out.assign(text);
    return std::nullopt;
  } else if constexpr (std::is_same_v<S, bool>) {
    return ParseBool(text, out);
  } else if constexpr (std::is_same_v<S, float>) {
    return ParseFloat(text, out);
  } else if constexpr (std::is_floating_point_v<S>) {
    double value = 0;
    if (auto error = ParseDouble(text, value)) return error;
    out = static_cast<S>(value);
    return std::nullopt;
  } else if constexpr (NamedEnum<S>) {
    if (auto value = EnumFromName<S>(Trim(text))) {
      out = *value;
      return std::nullopt;
    }
    return "'" + std::string(text) + "' is not a member of the enumeration";
  } else if constexpr (std::is_enum_v<S>) {
    std::underlying_type_t<S> value{};
    if (auto error = FromText(text, value)) return error;
    out = static_cast<S>(value);
    return std::nullopt;
  } else if constexpr (std::is_signed_v<S>) {
    long long value = 0;
    if (auto error = ParseInt64(text, value)) return error;
    if (value < static_cast<long long>(std::numeric_limits<S>::min()) ||
        value > static_cast<long long>(std::numeric_limits<S>::max())) {
      return "'" + std::string(Trim(text)) + "' is out of range";
    }
    out = static_cast<S>(value);
    return std::nullopt;
  } else {
    unsigned long long value = 0;
    if (auto error = ParseUInt64(text, value)) return error;
    if (value > static_cast<unsigned long long>(std::numeric_limits<S>::max())) {
      return "'" + std::string(Trim(text)) + "' is out of range";
    }
    out = static_cast<S>(value);
    return std::nullopt;
  }
}

template <class T>
concept DescribedPointer =
    UniquePtrTraits<T>::value && Described<typename UniquePtrTraits<T>::Inner>;
template <class T>
concept DescribedOptional =
    OptionalTraits<T>::value && Described<typename OptionalTraits<T>::Inner>;

// Reads and writes one member value held by an element (as its text, or as a
// nested mapped object).
template <class M>
struct ElementValue {
  static constexpr bool kSupported =
      Scalar<M> || OptionalScalar<M> || Described<M> || DescribedPointer<M> || DescribedOptional<M>;

  static Status Read(M& value, const pugi::xml_node& node, const Where& where) {
    if constexpr (Scalar<M>) {
      std::string joined;
      if (auto error = FromText(TextOf(node, joined), value)) return where.Error(*error);
      return Status::Ok();
    } else if constexpr (OptionalScalar<M>) {
      typename OptionalTraits<M>::Inner inner{};
      std::string joined;
      if (auto error = FromText(TextOf(node, joined), inner)) return where.Error(*error);
      value = std::move(inner);
      return Status::Ok();
    } else if constexpr (Described<M>) {
      return XmlMap<M>::Instance().ReadInto(value, node, where);
    } else if constexpr (UniquePtrTraits<M>::value) {
      auto inner = std::make_unique<typename UniquePtrTraits<M>::Inner>();
      if (Status status =
              ElementValue<typename UniquePtrTraits<M>::Inner>::Read(*inner, node, where);
          !status) {
        return status;
      }
      value = std::move(inner);
      return Status::Ok();
    } else {
      typename OptionalTraits<M>::Inner inner{};
      if (Status status = ElementValue<typename OptionalTraits<M>::Inner>::Read(inner, node, where);
          !status) {
        return status;
      }
      value = std::move(inner);
      return Status::Ok();
    }
  }

  // False when there is nothing to write (an empty optional or pointer).
  static bool Present(const M& value) {
    if constexpr (OptionalTraits<M>::value || UniquePtrTraits<M>::value) {
      return static_cast<bool>(value);
    } else {
      (void)value;
      return true;
    }
  }

  static void Write(const M& value, pugi::xml_node& node) {
    if constexpr (Scalar<M>) {
      node.text().set(ToText(value).c_str());
    } else if constexpr (OptionalScalar<M>) {
      node.text().set(ToText(*value).c_str());
    } else if constexpr (Described<M>) {
      XmlMap<M>::Instance().WriteInto(value, node);
    } else if constexpr (UniquePtrTraits<M>::value) {
      ElementValue<typename UniquePtrTraits<M>::Inner>::Write(*value, node);
    } else {
      ElementValue<typename OptionalTraits<M>::Inner>::Write(*value, node);
    }
  }

  // What reading the written form of `from` would give `to`, without the text:
  // nested mapped objects are copied member by member through their maps.
  static void Copy(const M& from, M& to) {
    if constexpr (Scalar<M> || OptionalScalar<M>) {
      to = from;
    } else if constexpr (Described<M>) {
      XmlMap<M>::Instance().CopyInto(from, to);
    } else if constexpr (UniquePtrTraits<M>::value) {
      if (!from) {
        to.reset();
        return;
      }
      auto inner = std::make_unique<typename UniquePtrTraits<M>::Inner>();
      ElementValue<typename UniquePtrTraits<M>::Inner>::Copy(*from, *inner);
      to = std::move(inner);
    } else {
      if (!from) {
        to.reset();
        return;
      }
      typename OptionalTraits<M>::Inner inner{};
      ElementValue<typename OptionalTraits<M>::Inner>::Copy(*from, inner);
      to = std::move(inner);
    }
  }

  // Values missing from the document are reset, so a reused object holds no
  // leftovers; plain members keep the default the class gave them.
  static void Absent(M& value) {
    if constexpr (OptionalTraits<M>::value || UniquePtrTraits<M>::value) value.reset();
  }
};

// The element holding a list's entries: the container child, or the element
// itself for a list without container. Null when the container is absent.
inline pugi::xml_node ListParent(const pugi::xml_node& node, const std::string& container) {
  return container.empty() ? node : node.child(container.c_str());
}
inline pugi::xml_node AppendListParent(pugi::xml_node& node, const std::string& container) {
  return container.empty() ? node : node.append_child(container.c_str());
}

// Calls read(child, where) for every element of the list (only those named
// `item` when it is given), in document order; each `where` names the
// element with its position among the entries of that name.
template <class Read>
Status ReadListItems(const pugi::xml_node& node, const std::string& container,
                     const std::string& item, const Where& where, Read&& read) {
  pugi::xml_node parent = ListParent(node, container);
  if (!parent) return Status::Ok();
  Where base = container.empty() ? where : where.Child(container);
  std::vector<std::pair<std::string_view, int>> counts;
  for (pugi::xml_node child : parent.children()) {
    if (child.type() != pugi::node_element) continue;
    std::string_view name = child.name();
    if (!item.empty() && name != item) continue;
    auto count = std::find_if(counts.begin(), counts.end(),
                              [&](const auto& entry) { return entry.first == name; });
    if (count == counts.end()) count = counts.insert(counts.end(), {name, 0});
    if (Status status = read(child, base.Child(name, ++count->second)); !status) return status;
  }
  return Status::Ok();
}

}  // namespace xml_detail

// The table of derived types of a polymorphic list: the element name picks the
// class when reading, the object's class picks the element name when writing.
// Each derived class needs its own XmlMap (usually starting with Inherit<B>()).
template <class B>
class XmlTypes {
 public:
  struct Entry {
    std::string elementName;
    const std::type_info* type;
    std::function<std::unique_ptr<B>()> create;
    std::function<Status(B&, const pugi::xml_node&, const xml_detail::Where&)> read;
    std::function<void(const B&, pugi::xml_node&)> write;
    // Copies the mapped members of an object of this class into another one.
    std::function<void(const B&, B&)> copy;
  };

  template <class D>
  XmlTypes& Add(std::string elementName) {
    static_assert(std::is_base_of_v<B, D>, "a polymorphic list holds classes derived from B");
    entries_.push_back(
        Entry{std::move(elementName), &typeid(D),
              [] { return std::unique_ptr<B>(std::make_unique<D>()); },
              [](B& object, const pugi::xml_node& node, const xml_detail::Where& where) {
                return XmlMap<D>::Instance().ReadInto(static_cast<D&>(object), node, where);
              },
              [](const B& object, pugi::xml_node& node) {
                XmlMap<D>::Instance().WriteInto(static_cast<const D&>(object), node);
              },
              [](const B& from, B& to) {
                XmlMap<D>::Instance().CopyInto(static_cast<const D&>(from), static_cast<D&>(to));
              }});
    return *this;
  }

  const Entry* FindByName(std::string_view name) const {
    for (const auto& entry : entries_) {
      if (entry.elementName == name) return &entry;
    }
    return nullptr;
  }
  const Entry* FindByType(const std::type_info& type) const {
    for (const auto& entry : entries_) {
      if (*entry.type == type) return &entry;
    }
    return nullptr;
  }
  // The entry of an object's class; a class missing from the table is a
  // programming error.
  const Entry& EntryOf(const B& object) const {
    const Entry* entry = FindByType(typeid(object));
    if (entry == nullptr) {
      throw std::logic_error(std::string("no XML element name for class ") + typeid(object).name());
    }
    return *entry;
  }

 private:
  std::vector<Entry> entries_;
};

// Declares how a class maps to XML by element and attribute names. A class is
// mapped by a static member `static void DescribeXml(engine::XmlMap<T>& map)`
// or a free function `void DescribeXml(engine::XmlMap<T>&)` in its namespace:
//
//   static void DescribeXml(engine::XmlMap<Version>& map) {
//     map.Named("Version").Attribute("name", &Version::Name).Attribute("type", &Version::Type);
//   }
//
// Members may be texts, bools, integers, floats, doubles, enumerations (by name
// when they declare EnumNames), std::optional of those (left out when empty),
// nested mapped classes (also as std::optional or std::unique_ptr), lists of
// any of these by item element name, and polymorphic lists. Reading ignores
// unknown elements and attributes and leaves absent members at their default;
// members are written in the order they are declared. Declare a class's
// DescribeXml before describing a class that nests it (the check whether a
// type is mapped is made once per type).
template <class T>
class XmlMap {
 public:
  using Reader = std::function<Status(T&, const pugi::xml_node&, const xml_detail::Where&)>;
  using Writer = std::function<void(const T&, pugi::xml_node&)>;
  using Copier = std::function<void(const T&, T&)>;

  // The map of T, built once on first use.
  static const XmlMap& Instance() {
    static const XmlMap map = Build();
    return map;
  }

  // The element name used when T is the document's root.
  XmlMap& Named(std::string elementName) {
    name_ = std::move(elementName);
    return *this;
  }
  const std::string& Name() const { return name_; }

  // The members of base class B first, as B's map declares them.
  template <class B>
  XmlMap& Inherit() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "B must be a base of T");
    for (const auto& field : XmlMap<B>::Instance().fields_) {
      Add(
          [read = field.read](T& object, const pugi::xml_node& node,
                              const xml_detail::Where& where) {
            return read(static_cast<B&>(object), node, where);
          },
          [write = field.write](const T& object, pugi::xml_node& node) {
            write(static_cast<const B&>(object), node);
          },
          [copy = field.copy](const T& from, T& to) {
            copy(static_cast<const B&>(from), static_cast<B&>(to));
          });
    }
    return *this;
  }

  template <class M, class C>
  XmlMap& Attribute(std::string name, M C::*member) {
    static_assert(xml_detail::Scalar<M> || xml_detail::OptionalScalar<M>,
                  "attributes hold texts, numbers, bools or enumerations");
    return Add(
        [name, member](T& object, const pugi::xml_node& node, const xml_detail::Where& where) {
          M& value = Member(object, member);
          pugi::xml_attribute attribute = node.attribute(name.c_str());
          if (!attribute) {
            if constexpr (xml_detail::OptionalScalar<M>) value.reset();
            return Status::Ok();
          }
          std::optional<std::string> error;
          if constexpr (xml_detail::OptionalScalar<M>) {
            typename xml_detail::OptionalTraits<M>::Inner inner{};
            error = xml_detail::FromText(attribute.value(), inner);
            if (!error) value = std::move(inner);
          } else {
            error = xml_detail::FromText(attribute.value(), value);
          }
          if (error) return Status(where.AttributeError(name, *error));
          return Status::Ok();
        },
        [name, member](const T& object, pugi::xml_node& node) {
          const M& value = Member(object, member);
          if constexpr (xml_detail::OptionalScalar<M>) {
            if (!value) return;
            node.append_attribute(name.c_str()).set_value(xml_detail::ToText(*value).c_str());
          } else {
            node.append_attribute(name.c_str()).set_value(xml_detail::ToText(value).c_str());
          }
        },
        CopyMember(member));
  }

  // A child element holding the member: its text for a plain value, its
  // attributes and children for a mapped class.
  template <class M, class C>
  XmlMap& Element(std::string name, M C::*member) {
    using Value = xml_detail::ElementValue<M>;
    static_assert(Value::kSupported, "the member's type has no XML mapping");
    return Add(
        [name, member](T& object, const pugi::xml_node& node, const xml_detail::Where& where) {
          M& value = Member(object, member);
          pugi::xml_node child = node.child(name.c_str());
          if (!child) {
            Value::Absent(value);
            return Status::Ok();
          }
          return Value::Read(value, child, where.Child(name));
        },
        [name, member](const T& object, pugi::xml_node& node) {
          const M& value = Member(object, member);
          if (!Value::Present(value)) return;
          pugi::xml_node child = node.append_child(name.c_str());
          Value::Write(value, child);
        },
        [member](const T& from, T& to) { Value::Copy(Member(from, member), Member(to, member)); });
  }

  // The element's own text.
  template <class M, class C>
  XmlMap& Text(M C::*member) {
    static_assert(xml_detail::Scalar<M>,
                  "element text maps to a text, number, bool or enumeration");
    return Add(
        [member](T& object, const pugi::xml_node& node, const xml_detail::Where& where) {
          std::string joined;
          if (auto error =
                  xml_detail::FromText(xml_detail::TextOf(node, joined), Member(object, member))) {
            return Status(where.Error(*error));
          }
          return Status::Ok();
        },
        [member](const T& object, pugi::xml_node& node) {
          node.text().set(xml_detail::ToText(Member(object, member)).c_str());
        },
        CopyMember(member));
  }

  // A list: one `item` element per entry inside a `container` element, or
  // directly inside this element when `container` is empty.
  template <class M, class C>
  XmlMap& List(std::string container, std::string item, std::vector<M> C::*member) {
    using Value = xml_detail::ElementValue<M>;
    static_assert(Value::kSupported, "the list's item type has no XML mapping");
    return Add(
        [container, item, member](T& object, const pugi::xml_node& node,
                                  const xml_detail::Where& where) {
          std::vector<M>& list = Member(object, member);
          list.clear();
          return xml_detail::ReadListItems(
              node, container, item, where,
              [&](const pugi::xml_node& child, const xml_detail::Where& at) {
                M value{};
                Status status = Value::Read(value, child, at);
                if (status) list.push_back(std::move(value));
                return status;
              });
        },
        [container, item, member](const T& object, pugi::xml_node& node) {
          pugi::xml_node parent = xml_detail::AppendListParent(node, container);
          for (const M& value : Member(object, member)) {
            if (!Value::Present(value)) continue;
            pugi::xml_node child = parent.append_child(item.c_str());
            Value::Write(value, child);
          }
        },
        [member](const T& from, T& to) {
          std::vector<M>& list = Member(to, member);
          list.clear();
          for (const M& value : Member(from, member)) {
            // Entries the writer leaves out are not read back either.
            if (!Value::Present(value)) continue;
            M copy{};
            Value::Copy(value, copy);
            list.push_back(std::move(copy));
          }
        });
  }

  // A polymorphic list: each entry's element name is its class's name in
  // `types`. Elements of other names are not entries and are skipped; writing
  // an object whose class is missing from `types` is a programming error.
  template <class B, class C>
  XmlMap& List(std::string container, std::vector<std::unique_ptr<B>> C::*member,
               XmlTypes<B> types) {
    auto table = std::make_shared<const XmlTypes<B>>(std::move(types));
    return Add(
        [container, table, member](T& object, const pugi::xml_node& node,
                                   const xml_detail::Where& where) {
          auto& list = Member(object, member);
          list.clear();
          return xml_detail::ReadListItems(
              node, container, {}, where,
              [&](const pugi::xml_node& child, const xml_detail::Where& at) {
                const auto* entry = table->FindByName(child.name());
                if (entry == nullptr) return Status::Ok();
                std::unique_ptr<B> value = entry->create();
                Status status = entry->read(*value, child, at);
                if (status) list.push_back(std::move(value));
                return status;
              });
        },
        [container, table, member](const T& object, pugi::xml_node& node) {
          pugi::xml_node parent = xml_detail::AppendListParent(node, container);
          for (const auto& value : Member(object, member)) {
            if (!value) continue;
            const auto& entry = table->EntryOf(*value);
            pugi::xml_node child = parent.append_child(entry.elementName.c_str());
            entry.write(*value, child);
          }
        },
        [table, member](const T& from, T& to) {
          auto& list = Member(to, member);
          list.clear();
          list.reserve(Member(from, member).size());
          for (const auto& value : Member(from, member)) {
            if (!value) continue;
            const auto& entry = table->EntryOf(*value);
            std::unique_ptr<B> copy = entry.create();
            entry.copy(*value, *copy);
            list.push_back(std::move(copy));
          }
        });
  }

  Status ReadInto(T& object, const pugi::xml_node& node, const xml_detail::Where& where) const {
    if (where.Depth() > xml_detail::kMaxDepth)
      return where.Error("the document is nested too deeply");
    for (const auto& field : fields_) {
      if (Status status = field.read(object, node, where); !status) return status;
    }
    return Status::Ok();
  }

  void WriteInto(const T& object, pugi::xml_node& node) const {
    for (const auto& field : fields_) field.write(object, node);
  }

  // Gives `to` every mapped member of `from`, as writing `from` and reading
  // the text into `to` would, but without the text: nested and polymorphic
  // members are new objects of the same classes, and members the map does not
  // name (run-time state) are left as `to` has them.
  void CopyInto(const T& from, T& to) const {
    for (const auto& field : fields_) field.copy(from, to);
  }

 private:
  template <class U>
  friend class XmlMap;

  struct Field {
    Reader read;
    Writer write;
    Copier copy;
  };

  static XmlMap Build() {
    XmlMap map;
    if constexpr (requires { T::DescribeXml(map); }) {
      T::DescribeXml(map);
    } else {
      DescribeXml(map);
    }
    return map;
  }

  template <class M, class C>
  static M& Member(T& object, M C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the member belongs to another class");
    return static_cast<C&>(object).*member;
  }
  template <class M, class C>
  static const M& Member(const T& object, M C::*member) {
    return static_cast<const C&>(object).*member;
  }

  XmlMap& Add(Reader read, Writer write, Copier copy) {
    fields_.push_back(Field{std::move(read), std::move(write), std::move(copy)});
    return *this;
  }

  template <class M, class C>
  static Copier CopyMember(M C::*member) {
    return [member](const T& from, T& to) { Member(to, member) = Member(from, member); };
  }

  std::string name_;
  std::vector<Field> fields_;
};

}  // namespace engine

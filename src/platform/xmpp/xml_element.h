// A small XML element tree for XMPP stanzas: a name, ordered attributes (the namespace is the "xmlns" attribute),
// element children and the element's own text. Mixed content keeps its text but not its place among the children,
// which stanzas never need. A plain value; safe to copy between threads.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::xmpp {

struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<XmlElement> children;
  std::string text;

  XmlElement() = default;
  explicit XmlElement(std::string elementName, std::string_view xmlns = {});

  // The attribute's value, or nullptr when the element has none of that name.
  const std::string* Attribute(std::string_view key) const;
  std::string AttributeOr(std::string_view key, std::string_view fallback = {}) const;
  bool HasAttribute(std::string_view key) const { return Attribute(key) != nullptr; }
  // Replaces the value of an attribute that exists, else appends it.
  XmlElement& SetAttribute(std::string_view key, std::string_view value);
  std::string Namespace() const { return AttributeOr("xmlns"); }

  // The first child of that name (and namespace, when one is given), or nullptr.
  const XmlElement* Child(std::string_view childName, std::string_view xmlns = {}) const;
  XmlElement* Child(std::string_view childName, std::string_view xmlns = {});
  // The child's text, or "" without such a child.
  std::string ChildText(std::string_view childName, std::string_view xmlns = {}) const;
  // Appends a child and returns it (a reference valid until the next change of `children`).
  XmlElement& Add(XmlElement child);
  XmlElement& Add(std::string childName, std::string_view xmlns = {});
  // Appends <childName>text</childName> and returns this element.
  XmlElement& AddText(std::string childName, std::string_view childText);

  // The element as XML text, attribute values and text escaped.
  std::string ToString() const;
};

// Reads one element from XML text; nullopt when the text is not one well-formed element.
std::optional<XmlElement> ParseElement(std::string_view text);

}  // namespace platform::xmpp

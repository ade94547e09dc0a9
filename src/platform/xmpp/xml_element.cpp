/*
 * Builds, searches and writes XML elements held as plain value trees, and parses text into them
 * through libstrophe. Parsing makes a temporary stanza tree and copies it node by node into
 * elements, so nothing of the library's stays in the result. Writing walks the tree depth first
 * and appends to one string. An element's character data is one string apart from its children, so
 * where text stood between child elements is not kept.
 */
#include "platform/xmpp/xml_element.h"

#include <strophe.h>

#include <memory>

namespace platform::xmpp {

namespace {

// Works character by character on the source, so the ampersand of an entity just written is not
// escaped again. Quotes are replaced only for attribute values: `a"b` becomes `a&quot;b` there and
// stays as it is in element text.
void Escape(std::string& out, std::string_view text, bool attribute) {
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
        if (attribute) {
          out += "&quot;";
        } else {
          out += c;
        }
        break;
      case '\'':
        if (attribute) {
          out += "&apos;";
        } else {
          out += c;
        }
        break;
      default: out += c;
    }
  }
}

void Write(std::string& out, const XmlElement& element) {
  out += '<';
  out += element.name;
  for (const auto& [key, value] : element.attributes) {
    out += ' ';
    out += key;
    out += "=\"";
    Escape(out, value, true);
    out += '"';
  }
  if (element.children.empty() && element.text.empty()) {
    out += "/>";
    return;
  }
  out += '>';
  // All the text goes before the first child: `<a>x<b/>y</a>`, once parsed, is written as
  // `<a>xy<b/></a>`.
  Escape(out, element.text, false);
  for (const auto& child : element.children) Write(out, child);
  out += "</";
  out += element.name;
  out += '>';
}

// An empty `xmlns` matches whatever the namespace.
bool Matches(const XmlElement& element, std::string_view name, std::string_view xmlns) {
  return element.name == name && (xmlns.empty() || element.Namespace() == xmlns);
}

}  // namespace

XmlElement::XmlElement(std::string elementName, std::string_view xmlns) : name(std::move(elementName)) {
  if (!xmlns.empty()) SetAttribute("xmlns", xmlns);
}

const std::string* XmlElement::Attribute(std::string_view key) const {
  for (const auto& [k, v] : attributes) {
    if (k == key) return &v;
  }
  return nullptr;
}

// The fallback stands in only for a missing attribute; one present with an empty value gives the
// empty string.
std::string XmlElement::AttributeOr(std::string_view key, std::string_view fallback) const {
  const std::string* value = Attribute(key);
  return value ? *value : std::string(fallback);
}

// Replacing a value keeps the attribute's place in the written order; a new key goes last.
XmlElement& XmlElement::SetAttribute(std::string_view key, std::string_view value) {
  for (auto& [k, v] : attributes) {
    if (k == key) {
      v = value;
      return *this;
    }
  }
  attributes.emplace_back(key, value);
  return *this;
}

const XmlElement* XmlElement::Child(std::string_view childName, std::string_view xmlns) const {
  for (const auto& child : children) {
    if (Matches(child, childName, xmlns)) return &child;
  }
  return nullptr;
}

XmlElement* XmlElement::Child(std::string_view childName, std::string_view xmlns) {
  for (auto& child : children) {
    if (Matches(child, childName, xmlns)) return &child;
  }
  return nullptr;
}

// A missing child and a child without text both give an empty string.
std::string XmlElement::ChildText(std::string_view childName, std::string_view xmlns) const {
  const XmlElement* child = Child(childName, xmlns);
  return child ? child->text : std::string();
}

// Returns the stored child, so chained calls go down into it, whereas AddText returns the parent.
XmlElement& XmlElement::Add(XmlElement child) { return children.emplace_back(std::move(child)); }

XmlElement& XmlElement::Add(std::string childName, std::string_view xmlns) {
  return Add(XmlElement(std::move(childName), xmlns));
}

XmlElement& XmlElement::AddText(std::string childName, std::string_view childText) {
  Add(std::move(childName)).text = childText;
  return *this;
}

std::string XmlElement::ToString() const {
  std::string out;
  Write(out, *this);
  return out;
}

namespace detail {

// Converts a library stanza tree; shared with the client, which receives its stanzas in this form.
XmlElement FromStanza(xmpp_stanza_t* stanza, int depth = 0) {
  XmlElement element;
  if (const char* name = xmpp_stanza_get_name(stanza)) element.name = name;
  const int count = xmpp_stanza_get_attribute_count(stanza);
  if (count > 0) {
    std::vector<const char*> pairs(static_cast<std::size_t>(count) * 2);
    const int filled = xmpp_stanza_get_attributes(stanza, pairs.data(), count * 2);
    // Names and values alternate in `pairs`: two attributes fill four slots, read at 0 and 2.
    for (int i = 0; i + 1 < filled; i += 2) {
      if (pairs[i] && pairs[i + 1]) element.attributes.emplace_back(pairs[i], pairs[i + 1]);
    }
  }
  // Deep trees come only from a hostile peer; their inner part is dropped rather than risking the stack.
  constexpr int kMaxDepth = 64;
  for (xmpp_stanza_t* child = xmpp_stanza_get_children(stanza); child; child = xmpp_stanza_get_next(child)) {
    if (xmpp_stanza_is_text(child)) {
      if (const char* text = xmpp_stanza_get_text_ptr(child)) element.text += text;
    } else if (xmpp_stanza_is_tag(child) && depth < kMaxDepth) {
      // The root has depth 0, so elements down to depth 64 are kept; those at 64 keep their
      // attributes and text but lose their child elements.
      element.children.push_back(FromStanza(child, depth + 1));
    }
  }
  return element;
}

}  // namespace detail

std::optional<XmlElement> ParseElement(std::string_view text) {
  // The parser takes a null-terminated string, which a string_view need not be.
  const std::string copy(text);
  std::unique_ptr<xmpp_ctx_t, void (*)(xmpp_ctx_t*)> ctx(xmpp_ctx_new(nullptr, nullptr), xmpp_ctx_free);
  if (!ctx) return std::nullopt;
  xmpp_stanza_t* stanza = xmpp_stanza_new_from_string(ctx.get(), copy.c_str());
  if (!stanza) return std::nullopt;
  XmlElement element = detail::FromStanza(stanza);
  // The stanza belongs to the context, so it is released before `ctx` frees that on return.
  xmpp_stanza_release(stanza);
  return element;
}

}  // namespace platform::xmpp

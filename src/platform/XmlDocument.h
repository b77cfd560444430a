#pragma once
// Read-only XML documents behind a small node interface, so that readers
// (the model's file formats) depend on no particular XML library.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The largest file or text a reader takes: far above any file this program writes
// (a piece of a thousand full motives is under 1 MB), low enough that parsing it
// stays well under a second and a few hundred megabytes.
inline constexpr std::size_t kMaxXmlBytes = 16 * 1024 * 1024;
// The most tags ("<" characters) a text may hold: bounds the parsed tree (some
// 60 bytes a node) whatever the file packs into its bytes. A piece of the most
// motives a document may hold, all of them full, has some 200 000.
inline constexpr std::size_t kMaxXmlTags = 1000000;

// At most `limit` characters of `text` for an error message, with "..." when cut,
// so that a huge bad value is never copied into a report.
std::string excerpt(std::string_view text, std::size_t limit = 40);

// Reads the whole text of a file as XmlDocument::loadFile does: opened without
// blocking, read only when it is a regular file of at most kMaxXmlBytes. On failure
// returns false with `error` set ("cannot open the file: ...", "cannot read the
// file: ...", "the file is larger than ...").
bool readXmlFile(const std::string& path, std::string& text, std::string& error);

struct XmlTree;

// A cheap copyable handle to an element, a text node or an attribute of a loaded
// document; valid while its XmlDocument lives. A default-constructed handle is the
// null node, and so is what an out-of-range index returns: on a null node every
// query gives "", 0, false or std::nullopt.
class XmlNode {
public:
    XmlNode() = default;

    bool isNull() const;
    // Child lists also hold text (and CDATA) nodes; readers skip whatever is not an element.
    bool isElement() const;
    // A text or CDATA node.
    bool isText() const;
    // Element or attribute name; "" for text nodes.
    std::string name() const;
    // Attribute value or the text of a text node, entities decoded; "" for elements.
    std::string value() const;

    // Attributes in document order; attribute nodes answer name() and value().
    int attributeCount() const;
    XmlNode attribute(int index) const;
    // All child nodes in document order. Comments, processing instructions and
    // whitespace-only text are dropped while loading.
    int childCount() const;
    XmlNode child(int index) const;

    // The value of the attribute of exactly this (case-sensitive) name, std::nullopt when absent.
    std::optional<std::string> attributeValue(const std::string& name) const;

private:
    friend class XmlDocument;
    XmlNode(const XmlTree* tree, int index, bool isAttribute);

    const XmlTree* m_tree = nullptr;
    int m_index = 0;  // into the tree's node table, or its attribute table
    bool m_isAttribute = false;
};

class XmlDocument {
public:
    // Loads a whole document. On failure returns nullptr and sets `error` to a short
    // reason: the file cannot be read, the text is not well-formed (with the byte
    // offset), or there is no root element. A file is opened without blocking and
    // read only when it is a regular file of at most kMaxXmlBytes: a pipe, a device
    // or a folder is refused at once. Text longer than kMaxXmlBytes, or with more
    // than kMaxXmlTags tags, is refused too.
    static std::unique_ptr<XmlDocument> loadFile(const std::string& path, std::string& error);
    static std::unique_ptr<XmlDocument> loadText(const std::string& text, std::string& error);

    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;
    ~XmlDocument();

    XmlNode documentElement() const;

private:
    explicit XmlDocument(std::unique_ptr<XmlTree> tree);

    std::unique_ptr<XmlTree> m_tree;
};

}  // namespace platform

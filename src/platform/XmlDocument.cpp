#include "platform/XmlDocument.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// The parsed document and a flat index over it, built once while loading: the
// children of a node, and its attributes, sit next to each other in the tables,
// so access by index is O(1) and const handles never touch mutable state.
struct XmlTree {
    struct Entry {
        pugi::xml_node node;
        int firstChild = 0;
        int childCount = 0;
        int firstAttribute = 0;
        int attributeCount = 0;
    };

    pugi::xml_document document;
    std::vector<Entry> nodes;  // nodes[0] is the document element
    std::vector<pugi::xml_attribute> attributes;
};

namespace {

std::string lowerFirst(std::string text)
{
    if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

std::string atOffset(std::ptrdiff_t offset)
{
    return offset >= 0 ? " at byte " + std::to_string(offset) : std::string();
}

// pugixml accepts some documents XML forbids; these checks restore well-formedness
// for what it lets through. Returns "" when the document is acceptable.
std::string checkTopLevel(const pugi::xml_document& document)
{
    int elements = 0;
    for (const pugi::xml_node node : document.children()) {
        switch (node.type()) {
        case pugi::node_element:
            if (++elements > 1)
                return "not well-formed XML" + atOffset(node.offset_debug()) + ": more than one root element";
            break;
        case pugi::node_pcdata:
        case pugi::node_cdata:
            return "not well-formed XML" + atOffset(node.offset_debug()) + ": text outside the root element";
        default:
            break;
        }
    }
    return elements == 0 ? "no root element" : "";
}

std::string checkUniqueAttributes(const pugi::xml_node element)
{
    std::vector<std::string_view> names;
    for (const pugi::xml_attribute attribute : element.attributes())
        names.emplace_back(attribute.name());
    std::sort(names.begin(), names.end());
    const auto twice = std::adjacent_find(names.begin(), names.end());
    if (twice == names.end())
        return "";
    return "not well-formed XML" + atOffset(element.offset_debug()) + ": attribute '" + excerpt(*twice)
        + "' repeated in element '" + excerpt(element.name()) + "'";
}

// Breadth-first, so that each node's children are appended as one run. Iterative:
// deep nesting cannot exhaust the stack.
std::string buildIndex(XmlTree& tree)
{
    tree.nodes.push_back({tree.document.document_element()});
    for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
        const pugi::xml_node node = tree.nodes[i].node;  // push_back below may move the entry
        if (node.type() != pugi::node_element)
            continue;
        if (node.first_attribute() != node.last_attribute()) {
            std::string problem = checkUniqueAttributes(node);
            if (!problem.empty())
                return problem;
        }
        const int firstChild = static_cast<int>(tree.nodes.size());
        for (const pugi::xml_node child : node.children())
            tree.nodes.push_back({child});
        const int firstAttribute = static_cast<int>(tree.attributes.size());
        for (const pugi::xml_attribute attribute : node.attributes())
            tree.attributes.push_back(attribute);

        XmlTree::Entry& entry = tree.nodes[i];
        entry.firstChild = firstChild;
        entry.childCount = static_cast<int>(tree.nodes.size()) - firstChild;
        entry.firstAttribute = firstAttribute;
        entry.attributeCount = static_cast<int>(tree.attributes.size()) - firstAttribute;
    }
    return "";
}

std::string tooLarge()
{
    return "the file is larger than " + std::to_string(kMaxXmlBytes / (1024 * 1024)) + " MB";
}

// Owns a descriptor, so that every way out of readWholeFile closes it.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool readWholeFile(const std::string& path, std::string& content, std::string& error)
{
    // Without O_NONBLOCK opening a pipe waits for a writer; the type is checked before any read.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0) {
        error = std::string("cannot open the file: ") + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) {
        error = std::string("cannot read the file: ") + std::strerror(errno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        error = std::string("cannot read the file: ") + std::strerror(EISDIR);
        return false;
    }
    // A device such as /dev/zero never ends, and a pipe or socket may never answer.
    if (!S_ISREG(info.st_mode)) {
        error = "cannot read the file: not a regular file";
        return false;
    }
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > kMaxXmlBytes) {
        error = tooLarge();
        return false;
    }
    content.clear();
    content.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(file.fd, buffer, sizeof buffer);
        if (count > 0) {
            // The file may grow while it is read.
            if (content.size() + static_cast<std::size_t>(count) > kMaxXmlBytes) {
                error = tooLarge();
                return false;
            }
            content.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0) {
            break;
        } else if (errno != EINTR) {
            error = std::string("cannot read the file: ") + std::strerror(errno);
            return false;
        }
    }
    return true;
}

}  // namespace

std::string excerpt(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return std::string(text);
    // Cut before a UTF-8 continuation byte, never inside a character.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end)) + "...";
}

XmlNode::XmlNode(const XmlTree* tree, int index, bool isAttribute)
    : m_tree(tree), m_index(index), m_isAttribute(isAttribute)
{
}

bool XmlNode::isNull() const
{
    return m_tree == nullptr;
}

bool XmlNode::isElement() const
{
    return m_tree && !m_isAttribute && m_tree->nodes[m_index].node.type() == pugi::node_element;
}

bool XmlNode::isText() const
{
    if (!m_tree || m_isAttribute)
        return false;
    const pugi::xml_node_type type = m_tree->nodes[m_index].node.type();
    return type == pugi::node_pcdata || type == pugi::node_cdata;
}

std::string XmlNode::name() const
{
    if (!m_tree)
        return "";
    return m_isAttribute ? m_tree->attributes[m_index].name() : m_tree->nodes[m_index].node.name();
}

std::string XmlNode::value() const
{
    if (!m_tree)
        return "";
    // pugixml keeps element values empty; text lives in child nodes.
    return m_isAttribute ? m_tree->attributes[m_index].value() : m_tree->nodes[m_index].node.value();
}

int XmlNode::attributeCount() const
{
    return m_tree && !m_isAttribute ? m_tree->nodes[m_index].attributeCount : 0;
}

XmlNode XmlNode::attribute(int index) const
{
    if (index < 0 || index >= attributeCount())
        return {};
    return XmlNode(m_tree, m_tree->nodes[m_index].firstAttribute + index, true);
}

int XmlNode::childCount() const
{
    return m_tree && !m_isAttribute ? m_tree->nodes[m_index].childCount : 0;
}

XmlNode XmlNode::child(int index) const
{
    if (index < 0 || index >= childCount())
        return {};
    return XmlNode(m_tree, m_tree->nodes[m_index].firstChild + index, false);
}

std::optional<std::string> XmlNode::attributeValue(const std::string& name) const
{
    if (!m_tree || m_isAttribute)
        return std::nullopt;
    const XmlTree::Entry& entry = m_tree->nodes[m_index];
    for (int i = 0; i < entry.attributeCount; ++i) {
        const pugi::xml_attribute attribute = m_tree->attributes[entry.firstAttribute + i];
        if (name == attribute.name())
            return std::string(attribute.value());
    }
    return std::nullopt;
}

XmlDocument::XmlDocument(std::unique_ptr<XmlTree> tree) : m_tree(std::move(tree)) {}

XmlDocument::~XmlDocument() = default;

bool readXmlFile(const std::string& path, std::string& text, std::string& error)
{
    return readWholeFile(path, text, error);
}

std::unique_ptr<XmlDocument> XmlDocument::loadFile(const std::string& path, std::string& error)
{
    std::string content;
    if (!readXmlFile(path, content, error))
        return nullptr;
    return loadText(content, error);
}

std::unique_ptr<XmlDocument> XmlDocument::loadText(const std::string& text, std::string& error)
{
    if (text.size() > kMaxXmlBytes) {
        error = "the text is larger than " + std::to_string(kMaxXmlBytes / (1024 * 1024)) + " MB";
        return nullptr;
    }
    if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '<')) > kMaxXmlTags) {
        error = "the text has more than " + std::to_string(kMaxXmlTags) + " tags";
        return nullptr;
    }
    auto tree = std::make_unique<XmlTree>();
    // Fragment mode keeps text outside the root and extra roots in the tree, where
    // checkTopLevel can reject them; default mode would silently drop or accept them.
    // pugixml never loads external entities or DTDs, so nothing leaves this buffer.
    // The default options leave out comments, processing instructions and text of
    // white space only: notes to people and other programs, and layout.
    const pugi::xml_parse_result result =
        tree->document.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_fragment);
    if (!result) {
        error = "not well-formed XML" + atOffset(result.offset) + ": " + lowerFirst(result.description());
        return nullptr;
    }
    std::string problem = checkTopLevel(tree->document);
    if (problem.empty())
        problem = buildIndex(*tree);
    if (!problem.empty()) {
        error = std::move(problem);
        return nullptr;
    }
    return std::unique_ptr<XmlDocument>(new XmlDocument(std::move(tree)));
}

XmlNode XmlDocument::documentElement() const
{
    return XmlNode(m_tree.get(), 0, false);
}

}  // namespace platform

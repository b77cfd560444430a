#pragma once
// Why a file of the program's own (a piece, an instrument set) could not be read
// as an XML document, as a sentence meant for the musician.

#include <string>
#include <string_view>

// The reading layer's reason (platform::readXmlFile's `error`) as a sentence:
// "The file cannot be opened (No such file or directory)."; `kind` names what
// such a file holds, for a file far too large: "The file is far larger than any
// piece (...)." with "piece".
std::string fileReadReason(const std::string& error, std::string_view kind);

// The XML layer's reason for a text it could not parse
// (platform::XmlDocument::loadText's `error`) as a sentence, a byte offset given as
// the line of `text` it lies on: "The file is not a well-formed XML document (line
// 3: start-end tags mismatch).", "The file is empty."
std::string xmlParseReason(const std::string& error, std::string_view text, std::string_view kind);

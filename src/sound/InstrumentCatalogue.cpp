#include "sound/InstrumentCatalogue.h"

#include "model/ProgramFolders.h"
#include "model/Utilities.h"
#include "platform/Convert.h"
#include "platform/XmlDocument.h"

#include <exception>
#include <memory>
#include <string>

namespace {

constexpr const char* kCategoryElement = "CATEGORY";
constexpr const char* kPitchElement = "PITCH";
constexpr const char* kNameAttribute = "NAME";
constexpr const char* kIndexAttribute = "INDEX";
// The numbering rule bounds a category to 128 entries; the categories are capped as
// generously (the shipped catalogues have a few dozen), so that a huge file costs no more.
constexpr std::size_t kMaxCategories = 128;
constexpr int kLastNumber = 127;  // the last MIDI data byte

}  // namespace

void TPitch::load(const platform::XmlNode& element)
{
    for (int i = 0; i < element.attributeCount(); ++i) {
        const platform::XmlNode attribute = element.attribute(i);
        const std::string attributeName = attribute.name();
        if (attributeName == kNameAttribute) {
            name = attribute.value();
        } else if (attributeName == kIndexAttribute) {
            const std::string text = attribute.value();
            // No data byte is longer; the error never copies a huge value.
            if (text.size() > 4)
                throw platform::EConvertError(platform::excerpt(text));
            const int value = toInt(text);
            // Numbers beyond a MIDI data byte could never be sent.
            if (value < 0 || value > kLastNumber)
                throw platform::EConvertError(text);
            number = value;
        }
    }
}

void TPitchCategory::load(const platform::XmlNode& element)
{
    entries.clear();
    for (int i = 0; i < element.attributeCount(); ++i) {
        const platform::XmlNode attribute = element.attribute(i);
        if (attribute.name() == kNameAttribute)
            name = attribute.value();
    }
    for (int i = 0; i < element.childCount(); ++i) {
        const platform::XmlNode child = element.child(i);
        if (!child.isElement() || child.name() != kPitchElement)
            continue;
        // Entry i stands for the first entry's number + i: an entry past the last data
        // byte would stand for a number no device takes, so it is as wrong as INDEX="128".
        if (!entries.empty()) {
            const int number = entries.front().number + static_cast<int>(entries.size());
            if (number > kLastNumber)
                throw platform::EConvertError(std::to_string(number));
        }
        // Read before appending: an entry cut short by an error is not kept.
        TPitch entry;
        entry.load(child);
        entries.push_back(entry);
    }
}

void TInstrumentSet::load(const std::string& fileName)
{
    categories.clear();
    try {
        std::string error;
        const std::unique_ptr<platform::XmlDocument> document =
            platform::XmlDocument::loadFile(dataFolder() + fileName, error);
        if (document) {
            const platform::XmlNode root = document->documentElement();
            for (int i = 0; i < root.childCount(); ++i) {
                const platform::XmlNode child = root.child(i);
                if (!child.isElement() || child.name() != kCategoryElement)
                    continue;
                if (categories.size() == kMaxCategories)
                    break;
                categories.emplace_back();
                categories.back().load(child);
            }
        }
    } catch (const std::exception&) {
        // The catalogue only helps to choose voices by name: keep what was read.
    }
    for (TPitchCategory& category : categories) {
        if (!category.entries.empty())
            category.firstNumber = category.entries.front().number;
    }
}

std::string TInstrumentSet::nameOf(int number) const
{
    for (const TPitchCategory& category : categories) {
        const int count = static_cast<int>(category.entries.size());
        if (number >= category.firstNumber && number < category.firstNumber + count)
            return category.entries[static_cast<std::size_t>(number - category.firstNumber)].name;
    }
    return {};
}

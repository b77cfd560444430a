#pragma once
// Every text the user sees, the manual's page names and the element names of the
// instrument-set and configuration files, looked up by a short key. Filled once
// in the constructor and only read afterwards, so lookups need no lock.

#include "model/InstanceCounter.h"

#include <map>
#include <span>
#include <string>
#include <vector>

class TMessageBundle {
public:
    // The text under `key`; the empty text when the key is missing.
    std::string getText(std::string key) const;
    // The list under the group key; empty when the key is missing.
    std::vector<std::string> getGroup(std::string key) const;
    // Inserts the `count` texts from `first` under `key`, unless the key already
    // holds a group: then the first group stays.
    void addGroup(const std::string* first, int count, std::string key);

protected:
    // Unique insert: the first text under a key wins.
    void addText(const std::string& key, const std::string& text);

private:
    std::map<std::string, std::string> m_texts;
    std::map<std::string, std::vector<std::string>> m_groups;
    std::string m_emptyText;
};

// The English bundle, the only language.
class TEngMessageBundle : public TMessageBundle {
public:
    TEngMessageBundle();

private:
    [[no_unique_address]] TInstanceCounter<"TEngMessageBundle"> m_instances;
};

struct TMessagePair {
    const char* key;
    const char* text;
};
// The English key/text table in insertion order, duplicates included.
std::span<const TMessagePair> englishMessageTable();

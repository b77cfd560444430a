#pragma once
// The piece as the editing models see it, faked: motives on cards in order, each
// with a name and the context it stands in. Every call of the models is written to
// a log, as "cursor A 120", "scroll A beside B" and the like.

#include "engine/VariantModelAssistant.h"
#include "model/Motives.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

using AssistantLog = std::vector<std::string>;

// The piece as the models see it: cards in order with their contexts.
class FakeAsistent : public TVariantModelAsistent {
public:
    // Without a log of the caller's it writes to its own.
    FakeAsistent() : m_log(m_ownLog) {}
    explicit FakeAsistent(AssistantLog& log) : m_log(log) {}
    FakeAsistent(const FakeAsistent&) = delete;
    FakeAsistent& operator=(const FakeAsistent&) = delete;

    void clearCards()
    {
        m_cards.clear();
        m_names.clear();
        m_contexts.clear();
    }
    void addCard(TMotive* motive, std::string name = "?", TMotiveAndListenerPair context = {})
    {
        m_cards.push_back(motive);
        m_names[motive] = std::move(name);
        m_contexts[motive] = context;
    }
    void removeLastCard()
    {
        if (m_cards.empty())
            return;
        m_names.erase(m_cards.back());
        m_contexts.erase(m_cards.back());
        m_cards.pop_back();
    }
    const AssistantLog& log() const { return m_log; }

    TMotiveAndListenerPair getMotiveAndListenerPair(const TMotive* motive) override
    {
        const auto found = m_contexts.find(motive);
        return found == m_contexts.end() ? TMotiveAndListenerPair() : found->second;
    }
    TMotive* getNextMotive(const TMotive* motive) override { return neighbour(motive, 1); }
    TMotive* getPreviousMotive(const TMotive* motive) override { return neighbour(motive, -1); }
    void setCursorToMotiveStart(const TMotive* motive) override { m_log.push_back("cursor " + nameOf(motive)); }
    void setCursorTime(const TMotive* motive, int tick) override
    {
        m_log.push_back("cursor " + nameOf(motive) + " " + std::to_string(tick));
    }
    void scrollCardBesideEditor(const TMotive* motive, const TMotive* reference) override
    {
        m_log.push_back("scroll " + nameOf(motive) + " beside " + nameOf(reference));
    }
    void setContrastMotive(const TMotive* motive) override { m_log.push_back("contrast " + nameOf(motive)); }
    void rhythmSchemeFromMotive(const TMotive* motive, int position, int start) override
    {
        m_log.push_back("rhythm " + nameOf(motive) + " " + std::to_string(position) + " " + std::to_string(start));
    }

private:
    TMotive* neighbour(const TMotive* motive, int step) const
    {
        const auto at = std::find(m_cards.begin(), m_cards.end(), motive);
        if (at == m_cards.end())
            return nullptr;
        const auto index = (at - m_cards.begin()) + step;
        return index >= 0 && index < static_cast<long>(m_cards.size()) ? m_cards[static_cast<std::size_t>(index)]
                                                                        : nullptr;
    }
    std::string nameOf(const TMotive* motive) const
    {
        const auto found = m_names.find(motive);
        return found == m_names.end() ? "?" : found->second;
    }

    AssistantLog m_ownLog;
    AssistantLog& m_log;
    std::vector<TMotive*> m_cards;
    std::map<const TMotive*, std::string> m_names;
    std::map<const TMotive*, TMotiveAndListenerPair> m_contexts;
};

}  // namespace testing_support

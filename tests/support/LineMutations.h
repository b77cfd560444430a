#pragma once
// Seeded edits of the lines of a valid file, for the structure-aware fuzz tests of
// the readers: each round takes the lines afresh and moves or swaps, copies, drops
// them, or puts a boundary number into a quoted value. Only raw draws of
// std::mt19937 are used, so a seed gives the same inputs with every library.

#include <algorithm>
#include <cstddef>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// The lines of `text`, without those holding `leaveOut` (say, the root element's
// tags, which the test writes around the mutated lines itself).
inline std::vector<std::string> linesOf(const std::string& text, const std::string& leaveOut = {})
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (leaveOut.empty() || line.find(leaveOut) == std::string::npos)
            lines.push_back(line);
    return lines;
}

// Each line followed by a line break.
inline std::string joinedLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

class LineMutations {
public:
    // What the first kind of edit does with the line at the drawn place and the
    // drawn target place.
    enum class Reorder {
        swap,  // the two lines change places
        move,  // the line goes to the target place
    };
    // Which quoted value of a line a boundary number replaces.
    enum class Value {
        first,        // the line's first
        drawn,        // one drawn among the line's quoted values
        ofAttribute,  // that of `attribute`
    };
    struct Options {
        unsigned seed = 15;
        int fewestEdits = 1;  // edits a round, drawn in fewestEdits..mostEdits (no draw when equal)
        int mostEdits = 3;
        Reorder reorder = Reorder::swap;
        // Where copies come from, one line drawn; empty: the line at the drawn place.
        std::vector<std::string> copies{};
        // How many of the drawn kinds of edit put in a boundary number (beside
        // reorder, copy and drop): 2 makes numbers twice as likely as each other kind.
        unsigned numberWeight = 1;
        Value value = Value::first;
        std::string attribute{};  // with Value::ofAttribute
        std::vector<std::string> numbers{};  // the boundary numbers (any value text) drawn from
    };

    explicit LineMutations(Options options)
        : m_options(std::move(options))
        , m_random(m_options.seed)
    {
    }

    // One round: `lines` with a few seeded edits.
    std::vector<std::string> next(std::vector<std::string> lines)
    {
        const int edits = m_options.fewestEdits == m_options.mostEdits
                              ? m_options.mostEdits
                              : m_options.fewestEdits +
                                    static_cast<int>(m_random() % static_cast<unsigned>(m_options.mostEdits -
                                                                                       m_options.fewestEdits + 1));
        for (int e = 0; e < edits && !lines.empty(); ++e) {
            const std::size_t at = m_random() % lines.size();
            const std::size_t to = m_random() % lines.size();
            switch (m_random() % (3 + m_options.numberWeight)) {
            case 0: reorder(lines, at, to); break;
            case 1: {
                const std::string line = m_options.copies.empty()
                                             ? lines[at]
                                             : m_options.copies[m_random() % m_options.copies.size()];
                lines.insert(lines.begin() + static_cast<long>(to), line);
                break;
            }
            case 2: lines.erase(lines.begin() + static_cast<long>(at)); break;
            default: putNumber(lines[at]); break;
            }
        }
        return lines;
    }

private:
    void reorder(std::vector<std::string>& lines, std::size_t at, std::size_t to) const
    {
        if (m_options.reorder == Reorder::swap) {
            std::swap(lines[at], lines[to]);
            return;
        }
        const std::string line = lines[at];
        lines.erase(lines.begin() + static_cast<long>(at));
        lines.insert(lines.begin() + static_cast<long>(std::min(to, lines.size())), line);
    }

    void putNumber(std::string& line)
    {
        std::size_t open = std::string::npos;
        switch (m_options.value) {
        case Value::first: open = line.find('"'); break;
        case Value::drawn: {
            std::vector<std::size_t> quotes;
            for (std::size_t q = line.find('"'); q != std::string::npos; q = line.find('"', q + 1))
                quotes.push_back(q);
            if (quotes.size() >= 2)
                open = quotes[2 * (m_random() % (quotes.size() / 2))];
            break;
        }
        case Value::ofAttribute: {
            const std::size_t name = line.find(m_options.attribute + "=\"");
            if (name != std::string::npos)
                open = name + m_options.attribute.size() + 1;
            break;
        }
        }
        const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close != std::string::npos)
            line.replace(open + 1, close - open - 1, m_options.numbers[m_random() % m_options.numbers.size()]);
    }

    Options m_options;
    std::mt19937 m_random;
};

}  // namespace testing_support

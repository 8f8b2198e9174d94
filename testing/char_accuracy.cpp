/*
 * Scores a reading by Levenshtein distance over code points, then explains that distance as
 * counted substitutions, dropped characters and extra ones. ScoreReading strips white space from
 * both sides through GlyphCharacters, fills a cost table and walks the same table back from its
 * last cell to collect the confusions. ConfusionText and AccuracyText only format the result.
 */
#include "testing/char_accuracy.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

#include "base/utf8_characters.h"

namespace qm::testing {

namespace {

bool IsWhiteSpace(const std::string &c) {
    return c == " " || c == "\t" || c == "\n" || c == "\r" || c == "\f" || c == "\v" ||
           c == "\xC2\xA0" || c == "\xE3\x80\x80";  // no-break and ideographic space
}

}  // namespace

std::vector<std::string> GlyphCharacters(const std::string &utf8) {
    std::vector<std::string> characters;
    for (std::string &c : base::Utf8Characters(utf8))
        if (!IsWhiteSpace(c)) characters.push_back(std::move(c));
    return characters;
}

CharAccuracy ScoreReading(const std::vector<std::string> &expectedRows, const std::string &read) {
    std::vector<std::string> expected;
    for (const std::string &row : expectedRows) {
        std::vector<std::string> characters = GlyphCharacters(row);
        expected.insert(expected.end(), characters.begin(), characters.end());
    }
    const std::vector<std::string> got = GlyphCharacters(read);
    const size_t n = expected.size(), m = got.size();

    // Full table, so that the alignment can be walked back for the confusions.
    std::vector<size_t> cost((n + 1) * (m + 1));
    // Cell (i, j) holds the distance between the first i expected and the first j read characters;
    // rows lie one after another, m + 1 cells each.
    const auto at = [m](size_t i, size_t j) { return i * (m + 1) + j; };
    for (size_t i = 0; i <= n; ++i) cost[at(i, 0)] = i;
    for (size_t j = 0; j <= m; ++j) cost[at(0, j)] = j;
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j)
            cost[at(i, j)] =
                std::min({cost[at(i - 1, j - 1)] + (expected[i - 1] == got[j - 1] ? 0 : 1),
                          cost[at(i - 1, j)] + 1, cost[at(i, j - 1)] + 1});

    CharAccuracy result;
    result.characters = n;
    // Extra characters can push the distance above n: "A" read as "ABC" has distance 2, and 1 -
    // 2/1 is raised to 0 below.
    result.distance = cost[at(n, m)];
    if (n == 0)
        result.accuracy = m == 0 ? 1.0 : 0.0;
    else
        result.accuracy =
            std::max(0.0, 1.0 - static_cast<double>(result.distance) / static_cast<double>(n));

    std::map<std::pair<std::string, std::string>, size_t> counts;
    // Each step undoes one edit until both texts are used up. For "AB" read as "AXB", B pairs with
    // B, X fits only as an extra character, and A pairs with A, so the one confusion is ("", X).
    // The diagonal is tried first, so on a tie a substitution wins over a drop or an extra.
    for (size_t i = n, j = m; i > 0 || j > 0;) {
        if (i > 0 && j > 0 &&
            cost[at(i, j)] == cost[at(i - 1, j - 1)] + (expected[i - 1] == got[j - 1] ? 0 : 1)) {
            if (expected[i - 1] != got[j - 1]) ++counts[{expected[i - 1], got[j - 1]}];
            --i, --j;
        } else if (i > 0 && cost[at(i, j)] == cost[at(i - 1, j)] + 1) {
            ++counts[{expected[i - 1], std::string()}];
            --i;
        } else {
            // j is above 0 here: in column 0 the cost equals i, so the branch above has already
            // taken the step.
            ++counts[{std::string(), got[j - 1]}];
            --j;
        }
    }
    for (const auto &entry : counts)
        result.confusions.push_back({entry.first.first, entry.first.second, entry.second});
    // The map delivers the pairs in byte order and the stable sort keeps that order among equal
    // counts, so equal input gives an equal list.
    std::stable_sort(result.confusions.begin(), result.confusions.end(),
                     [](const Confusion &a, const Confusion &b) { return a.count > b.count; });
    return result;
}

std::string ConfusionText(const Confusion &confusion) {
    const auto side = [](const std::string &c) { return c.empty() ? std::string("(none)") : c; };
    return side(confusion.expected) + " \u2192 " + side(confusion.read) + " \u00D7" +
           std::to_string(confusion.count);
}

std::string AccuracyText(const CharAccuracy &accuracy, size_t most) {
    char figures[128];
    std::snprintf(figures, sizeof figures,
                  "%.4f character accuracy, %zu characters, edit distance %zu", accuracy.accuracy,
                  accuracy.characters, accuracy.distance);
    std::string text = figures;
    for (size_t i = 0; i < accuracy.confusions.size() && i < most; ++i)
        text += "\n  " + ConfusionText(accuracy.confusions[i]);
    return text;
}

}  // namespace qm::testing

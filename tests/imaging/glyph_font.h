// A tiny monospaced bitmap face for the guided cut's tests: glyphs 5 wide and
// 7 high, some with empty columns or rows inside as segment faces have them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "imaging/glyph_box.h"
#include "tests/imaging/glyph_test_support.h"

namespace glyph_font {

inline const std::map<char, std::vector<std::string>> &Faces() {
    static const std::map<char, std::vector<std::string>> faces = {
        {'H', {"X...X", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"}},
        {'A', {".XXX.", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"}},
        // Empty middle column: the projection split with gap 1 parts it.
        {'V', {"X...X", "X...X", "X...X", "X...X", ".X.X.", ".X.X.", ".X.X."}},
        {'%', {"XX...", "XX..X", "...X.", "..X..", ".X...", "X..XX", "...XX"}},
        {'1', {"..X..", ".XX..", "..X..", "..X..", "..X..", "..X..", ".XXX."}},
        {'0', {".XXX.", "X...X", "X..XX", "X.X.X", "XX..X", "X...X", ".XXX."}},
        {'=', {".....", ".....", "XXXXX", ".....", "XXXXX", ".....", "....."}},
        {':', {".....", "..X..", ".....", ".....", ".....", "..X..", "....."}},
        {'.', {".....", ".....", ".....", ".....", ".....", ".....", "..X.."}},
    };
    return faces;
}

struct Page {
    std::vector<std::string> art;    // 'X' ink
    std::vector<GlyphExtent> truth;  // each glyph's ink, reading order
};

// Rows of text set with `gap` empty columns between cells, `space` more per
// space, `lineGap` empty rows between rows and a margin of 2 all round.
inline Page Set(const std::vector<std::string> &rows, int gap = 2, int space = 5, int lineGap = 3) {
    const int margin = 2;
    size_t widest = 0;
    std::vector<std::vector<int>> starts(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        int x = margin;
        for (char c : rows[r]) {
            if (c == ' ') {
                x += space;
                continue;
            }
            starts[r].push_back(x);
            x += 5 + gap;
        }
        widest = std::max(widest, static_cast<size_t>(x + margin));
    }
    Page page;
    const int height = margin * 2 + static_cast<int>(rows.size()) * (7 + lineGap) - lineGap;
    page.art.assign(static_cast<size_t>(height), std::string(widest, '.'));
    for (size_t r = 0; r < rows.size(); ++r) {
        const int top = margin + static_cast<int>(r) * (7 + lineGap);
        size_t k = 0;
        for (char c : rows[r]) {
            if (c == ' ') continue;
            const std::vector<std::string> &face = Faces().at(c);
            const int left = starts[r][k++];
            GlyphExtent e{1 << 20, 1 << 20, -1, -1};
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 5; ++x)
                    if (face[static_cast<size_t>(y)][static_cast<size_t>(x)] == 'X') {
                        page.art[static_cast<size_t>(top + y)][static_cast<size_t>(left + x)] = 'X';
                        e.left = std::min(e.left, left + x);
                        e.right = std::max(e.right, left + x);
                        e.top = std::min(e.top, top + y);
                        e.bottom = std::max(e.bottom, top + y);
                    }
            page.truth.push_back(e);
        }
    }
    return page;
}

}  // namespace glyph_font

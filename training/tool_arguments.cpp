/*
 * Keeps an argument line as one text plus begin and end offsets of each argument in it, so the
 * logged text and the child's list come from the same bytes. Format and Split build the two
 * together, Limited shortens both, and List copies the arguments out.
 */
#include "training/tool_arguments.h"

#include <algorithm>

namespace qm::training {

ToolArguments ToolArguments::Format(const std::string &format,
                                    const std::vector<std::string> &fillers) {
    ToolArguments result;
    std::string &text = result.text_;
    size_t begin = 0;
    size_t nextFiller = 0;
    // Records the argument begun at `begin`. Empty ones are dropped, so doubled blanks add none.
    // "-l %s x" filled with "a b" gives "-l a b x" and the spans 0-2, 3-6 and 7-8.
    const auto close = [&] {
        if (text.size() > begin) result.spans_.emplace_back(begin, text.size());
    };
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == ' ') {
            close();
            text += ' ';
            begin = text.size();
        } else if (c == '%' && i + 1 < format.size() &&
                   (format[i + 1] == 's' || format[i + 1] == 'd')) {
            // Filler bytes are appended unscanned, so their blanks split nothing.
            if (nextFiller < fillers.size()) text += fillers[nextFiller++];
            ++i;
        } else {
            text += c;
        }
    }
    close();
    return result;
}

ToolArguments ToolArguments::Split(const std::string &text) {
    // No placeholders are filled: a "%" in the text stays as it is.
    ToolArguments result;
    result.text_ = text;
    size_t begin = 0;
    // Runs one past the end to close the last argument.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ' ') {
            if (i > begin) result.spans_.emplace_back(begin, i);
            begin = i + 1;
        }
    }
    return result;
}

std::vector<std::string> ToolArguments::List() const {
    std::vector<std::string> list;
    list.reserve(spans_.size());
    for (const auto &span : spans_)
        list.push_back(text_.substr(span.first, span.second - span.first));
    return list;
}

ToolArguments ToolArguments::Limited(size_t bytes) const {
    ToolArguments result;
    result.text_ = text_.substr(0, std::min(bytes, text_.size()));
    for (const auto &span : spans_) {
        // Spans ascend, so no later one can fit.
        if (span.first >= result.text_.size()) break;
        result.spans_.emplace_back(span.first, std::min(span.second, result.text_.size()));
    }
    return result;
}

}  // namespace qm::training

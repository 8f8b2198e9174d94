/*
 * Finds which boxes of a training page have no counterpart in the training file made from it.
 * ReadBoxText turns the box file into samples, and from there two separate paths lead to a list of
 * missing sample indices. The legacy path parses the .tr text and compares label and position in
 * one call. The LSTM path takes two: ReadLstmTrainingLabels collects the texts from the binary
 * file, and MissingFromLabels compares them by label alone, as the coordinates are skipped. On
 * both paths a learnt entry covers one sample at most, so duplicates count.
 */
#include "training/learnt_samples.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace qm::training {

namespace {

// "label l b r t page" (the label may hold spaces): false for another line.
bool SplitBoxLine(const std::string &line, std::string &label, int32_t numbers[5]) {
    size_t end = line.size();
    while (end > 0 && line[end - 1] == '\r') --end;
    // The numbers are peeled off from the right, because a label with spaces makes the left end
    // ambiguous: "a b 10 20 30 40 0" gives 0, 40, 30, 20, 10 in turn and leaves "a b".
    for (int k = 4; k >= 0; --k) {
        const size_t space = line.rfind(' ', end == 0 ? 0 : end - 1);
        if (space == std::string::npos || space + 1 >= end) return false;
        const std::string number = line.substr(space + 1, end - space - 1);
        char *stop = nullptr;
        const long value = std::strtol(number.c_str(), &stop, 10);
        // A field with anything after its digits, such as "12x", rejects the whole line.
        if (stop == nullptr || *stop != '\0') return false;
        numbers[k] = static_cast<int32_t>(value);
        end = space;
    }
    label = line.substr(0, end);
    return !label.empty();
}

bool Overlaps(const PlacedSample &a, const PlacedSample &b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

// Reads the serialised form tesseract writes: little-endian counts and
// lengths before every vector and string.
class Reader {
public:
    explicit Reader(const std::string &bytes) : m_bytes(bytes) {}
    bool U32(uint32_t &value) { return Take(&value, 4); }
    bool U8(unsigned char &value) { return Take(&value, 1); }
    bool AtEnd() const { return m_at == m_bytes.size(); }
    bool Skip(size_t n) {
        // Compares with the bytes that remain instead of adding n to m_at, which could wrap for a
        // huge length. m_at never passes the size, so the subtraction cannot underflow.
        if (m_bytes.size() - m_at < n) return false;
        m_at += n;
        return true;
    }
    bool String(std::string &text) {
        uint32_t size = 0;
        if (!U32(size) || m_bytes.size() - m_at < size) return false;
        text.assign(m_bytes, m_at, size);
        m_at += size;
        return true;
    }
    bool SkipBytes() {
        uint32_t size = 0;
        return U32(size) && Skip(size);
    }

private:
    bool Take(void *out, size_t n) {
        if (m_bytes.size() - m_at < n) return false;
        std::memcpy(out, m_bytes.data() + m_at, n);
        m_at += n;
        return true;
    }
    // A reference, not a copy: the bytes must outlive the reader.
    const std::string &m_bytes;
    size_t m_at = 0;
};

constexpr size_t kBoxBytes = 8;  // four 16-bit coordinates

bool ReadPage(Reader &in, std::vector<std::string> &labels) {
    std::string ignored;
    uint32_t boxes = 0, texts = 0;
    // The order of these calls is the file's field order, and the short circuit stops at the first
    // field that does not fit. Box coordinates are stepped over unread: 3 boxes skip 24 bytes.
    if (!in.String(ignored) || !in.Skip(4) || !in.SkipBytes() || !in.String(ignored) ||
        !in.String(ignored) || !in.U32(boxes) || !in.Skip(static_cast<size_t>(boxes) * kBoxBytes) ||
        !in.U32(texts))
        return false;
    for (uint32_t i = 0; i < texts; ++i) {
        std::string text;
        if (!in.String(text)) return false;
        // Labels read before a later failure stay in the vector, so a caller has to look at the
        // result before using them.
        labels.push_back(std::move(text));
    }
    return in.Skip(1);  // the vertical-text flag
}

}  // namespace

std::vector<PlacedSample> ReadBoxText(const std::string &boxText) {
    std::vector<PlacedSample> samples;
    std::istringstream lines(boxText);
    std::string line;
    while (std::getline(lines, line)) {
        PlacedSample sample;
        int32_t numbers[5] = {};
        // The page number is parsed to validate the line but not kept.
        if (!SplitBoxLine(line, sample.label, numbers) || sample.label == "\t") continue;
        sample.left = numbers[0];
        sample.bottom = numbers[1];
        sample.right = numbers[2];
        sample.top = numbers[3];
        samples.push_back(std::move(sample));
    }
    return samples;
}

std::vector<size_t> MissingFromLegacyTraining(const std::vector<PlacedSample> &samples,
                                              const std::string &trText) {
    // Each character record starts after a blank line with "font label l b r t page".
    std::vector<PlacedSample> records;
    std::istringstream lines(trText);
    std::string line;
    bool afterBlank = true;
    while (std::getline(lines, line)) {
        if (line.empty()) {
            afterBlank = true;
            continue;
        }
        if (afterBlank && line[0] != ' ') {
            PlacedSample record;
            int32_t numbers[5] = {};
            // The font name ends at the first space; what follows has the form of a box file line,
            // so the same splitter serves both.
            const size_t space = line.find(' ');
            if (space != std::string::npos &&
                SplitBoxLine(line.substr(space + 1), record.label, numbers)) {
                record.left = numbers[0];
                record.bottom = numbers[1];
                record.right = numbers[2];
                record.top = numbers[3];
                records.push_back(std::move(record));
            }
        }
        afterBlank = false;
    }
    // Marks records already matched. Two samples with the same label and overlapping boxes need
    // two records; with one, the later sample is reported missing.
    std::vector<bool> used(records.size(), false);
    std::vector<size_t> missing;
    for (size_t i = 0; i < samples.size(); ++i) {
        bool found = false;
        for (size_t r = 0; r < records.size() && !found; ++r) {
            if (used[r] || records[r].label != samples[i].label ||
                !Overlaps(records[r], samples[i]))
                continue;
            used[r] = found = true;
        }
        if (!found) missing.push_back(i);
    }
    return missing;
}

bool ReadLstmTrainingLabels(const std::string &bytes, std::vector<std::string> &labels) {
    if (bytes.empty()) return true;
    Reader in(bytes);
    uint32_t pages = 0;
    if (!in.U32(pages)) return false;
    for (uint32_t i = 0; i < pages; ++i) {
        unsigned char stored = 0;  // whether the page follows
        if (!in.U8(stored)) return false;
        if (stored != 0 && !ReadPage(in, labels)) return false;
    }
    // Leftover bytes mean that the layout was misread, so they count as failure even when every
    // page parsed.
    return in.AtEnd();
}

std::vector<size_t> MissingFromLabels(const std::vector<PlacedSample> &samples,
                                      std::vector<std::string> labels) {
    std::vector<size_t> missing;
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto found = std::find(labels.begin(), labels.end(), samples[i].label);
        if (found == labels.end()) {
            missing.push_back(i);
            continue;
        }
        // Erasing uses the label up, in this function's own copy. Samples a, a, b against labels
        // a, b report index 1.
        labels.erase(found);
    }
    return missing;
}

}  // namespace qm::training

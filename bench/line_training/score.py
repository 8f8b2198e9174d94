#!/usr/bin/python3
"""Character accuracy, 1 - CER by edit distance, of read texts against truths,
pooled: score.py TRUTH READ [TRUTH READ ...]. Blanks and line breaks are not
counted (the screens' spacing is not what is being measured)."""
import sys


def distance(a, b):
    previous = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        current = [i]
        for j, cb in enumerate(b, 1):
            current.append(min(previous[j] + 1, current[j - 1] + 1,
                               previous[j - 1] + (ca != cb)))
        previous = current
    return previous[-1]


def clean(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        return ''.join(f.read().split())


errors = total = 0
for truth, read in zip(sys.argv[1::2], sys.argv[2::2]):
    t = clean(truth)
    errors += distance(t, clean(read))
    total += len(t)
print('%.3f %d' % (1 - errors / max(total, 1), total))

#!/usr/bin/python3
"""Writes the text of one training screen and three held-out screens per face,
each held-out character one the training screen shows, and renders them with
tests/fixtures/guided_cut/render.py (Chromium and the faces from Debian).

    screens.py OUT_DIR [FACE ...]

With QM_CLI naming quillmark-cli, a training screen that `label` cannot cut
into its text is drawn again from other rows (a few tries). With QM_SMOOTHING=lcd
the glyphs are drawn as ClearType draws them (render.py's "lcd")."""
import os
import random
import re
import subprocess
import sys
import tempfile

RENDER = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                      '../../tests/fixtures/guided_cut/render.py')

# Marks a face draws without an advance of their own: one after another they
# land on the same spot, and the screen would hold characters nobody can see.
STACKING_MARKS = {'seg': '.:', 'seg7': '.:', 'seg14m': '.:', 'seg7m': '.:', 'seg14mm': '.:', 'seg7mini': '.:'}

# name, font, size px, line height, characters, rows, glyphs per row, width, height
FACES = [
    ('seg', 'DSEG14 Classic', 22, 1.35, 'ABCDEFGHJKLMNPRSTUWXYZ0123456789/.:%', 9, 12),
    ('term', 'IBM 3270', 16, 1.25,
     'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,:;/=+-()[]<>$#@', 10, 30),
    ('zh', 'WenQuanYi Micro Hei', 13, 1.3,
     '文件编辑视图设置帮助打开保存关闭确定取消窗口工具选项删除复制粘贴搜索查找替换新建导入导出用户名密码登录退出状态网络连接成功失败请稍候0123456789，。',
     10, 14),
]
# Other Chinese faces, with the same characters, for checking what was tuned on the one above.
ZH = FACES[-1][4]
FACES += [
    ('zh_n12', 'Noto Sans CJK SC', 12, 1.3, ZH, 10, 14),
    ('zh_n15', 'Noto Sans CJK SC', 15, 1.3, ZH, 10, 14),
    ('zh_m14', 'Noto Sans Mono CJK SC', 14, 1.3, ZH, 10, 14),
]
# Faces of each kind that nothing was tuned on, for checking how a change carries over.
TERM = FACES[1][4]
FACES += [
    ('seg7', 'DSEG7 Classic', 24, 1.35, '0123456789ABCDEF-.:', 8, 10),
    ('seg14m', 'DSEG14 Modern', 20, 1.35, 'ABCDEFGHJKLMNPRSTUWXYZ0123456789/.:%', 9, 12),
    ('term_go', 'Go Mono', 14, 1.3, TERM, 10, 30),
    ('term_tn', 'Terminus', 16, 1.25, TERM, 10, 30),
    ('term_dj', 'DejaVu Sans Mono', 12, 1.3, TERM, 10, 30),
    ('zh_zen', 'WenQuanYi Zen Hei', 12, 1.3, ZH, 10, 14),
    ('zh_um', 'AR PL UMing CN', 13, 1.3, ZH, 10, 14),
    # Chinese UI text with Latin letters and signs among the characters.
    ('zh_mix', 'WenQuanYi Micro Hei', 13, 1.3, ZH + 'ABCDEFGHKLMNPRSTUVWXYabdefghkmnprstuvwxy:.%-/', 10, 16),
]
# Faces tried after every change above was made: a second seven-segment face, two more terminal
# faces, a bitmap Chinese face, and a small proportional sans face of application windows.
FACES += [
    ('seg7m', 'DSEG7 Modern', 26, 1.3, '0123456789ABCDEF-.:', 8, 10),
    ('term_in', 'Inconsolata', 14, 1.25, TERM, 10, 30),
    ('term_lm', 'Liberation Mono', 13, 1.3, TERM, 10, 30),
    ('zh_sharp', 'WenQuanYi Zen Hei Sharp', 12, 1.3, ZH, 10, 14),
    ('ui_ls', 'Liberation Sans', 13, 1.3, TERM, 10, 30),
]
# Faces tried after the line training averaged its runs: a small segment face, a condensed
# terminal face, a serif Chinese face and a sans face of application windows at 12 px.
FACES += [
    ('seg14mm', 'DSEG14 Modern Mini', 20, 1.35, 'ABCDEFGHJKLMNPRSTUWXYZ0123456789/.:%', 9, 12),
    ('term_3c', 'IBM 3270 Condensed', 16, 1.25, TERM, 10, 30),
    ('zh_serif', 'Noto Serif CJK SC', 14, 1.3, ZH, 10, 14),
    ('ui_dj', 'DejaVu Sans', 12, 1.3, TERM, 10, 30),
]
# Faces tried after proportional words: a small seven-segment face, a semi-condensed terminal
# face and a monospaced Chinese face at 12 px.
FACES += [
    ('seg7mini', 'DSEG7 Classic Mini', 22, 1.35, '0123456789ABCDEF-.:', 8, 10),
    ('term_3s', 'IBM 3270 Semi-Condensed', 16, 1.25, TERM, 10, 30),
    ('zh_mhm', 'WenQuanYi Micro Hei Mono', 12, 1.3, ZH, 10, 14),
]
COLOURS = {'dark': ('#e8e8e0', '#1a1c20'), 'light': ('#202020', '#f4f4ee')}


def words(rng, alphabet, count):
    out = []
    while sum(len(w) for w in out) < count:
        out.append(''.join(rng.choice(alphabet) for _ in range(rng.randint(2, 6))))
    return out


def rows_of(rng, alphabet, rows, per_row, cover):
    """Rows of words; with `cover`, every character appears at least once."""
    todo = list(alphabet) if cover else []
    rng.shuffle(todo)
    lines = []
    for r in range(rows):
        ws = words(rng, alphabet, per_row)
        if todo:
            take = todo[:per_row // 2]
            todo = todo[per_row // 2:]
            ws.insert(rng.randint(0, len(ws)), ''.join(take))
        lines.append(' '.join(ws))
    if todo:
        lines[-1] += ' ' + ''.join(todo)
    return lines


def main():
    out = sys.argv[1]
    only = sys.argv[2:]
    os.makedirs(out, exist_ok=True)
    for name, font, size, line, alphabet, rows, per_row in FACES:
        if only and name not in only:
            continue
        for polarity, (fg, bg) in COLOURS.items():
            for attempt in range(6):
                rng = random.Random('%s %d' % (name, attempt))
                screens = {'train': rows_of(rng, alphabet, rows, per_row, True)}
                for k in range(3):
                    screens['held%d' % k] = rows_of(rng, alphabet, 5, per_row, False)
                render(out, name, polarity, 'train', screens['train'], font, size, line, fg, bg)
                if labels(out, '%s_%s_train' % (name, polarity)):
                    break
            for screen, lines in screens.items():
                if screen != 'train':
                    render(out, name, polarity, screen, lines, font, size, line, fg, bg)


def visible(name, lines):
    """The lines with each run of stacking marks cut to its first."""
    marks = STACKING_MARKS.get(name)
    if not marks:
        return lines
    run = re.compile('([%s])[%s]+' % (re.escape(marks), re.escape(marks)))
    return [run.sub(r'\1', l) for l in lines]


def render(out, name, polarity, screen, lines, font, size, line, fg, bg):
    base = '%s_%s_%s' % (name, polarity, screen)
    lines = visible(name, lines)
    longest = max(len(l) for l in lines)
    width = int(longest * size * (1.0 if name.startswith('zh') else 0.75)) + 40
    height = int(len(lines) * size * line) + 16
    smoothing = ['lcd'] if os.environ.get('QM_SMOOTHING') == 'lcd' else []
    subprocess.run([RENDER, out, base, str(width), str(height), font, str(size), str(line), fg,
                    bg, *smoothing], input='\n'.join(lines) + '\n', text=True, check=True)


def labels(out, base):
    cli = os.environ.get('QM_CLI')
    if not cli:
        return True
    with tempfile.TemporaryDirectory() as folder:
        run = subprocess.run([cli, 'label', '--image', os.path.join(out, base + '.png'), '--text',
                              os.path.join(out, base + '.txt'), '--samples',
                              os.path.join(folder, 's.txt')], capture_output=True, text=True)
    if run.returncode != 0:
        print(base, run.stderr.strip(), file=sys.stderr)
    return run.returncode == 0

if __name__ == '__main__':
    main()

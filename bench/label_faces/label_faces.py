#!/usr/bin/python3
"""How often `quillmark-cli label` cuts a typed screen of an unseen face: for
each face, four training-like screens (every character of its alphabet at
least once, rows of words), light on dark and dark on light, rendered by
tests/fixtures/guided_cut/render.py (Chromium and Debian's fonts, for
measuring only), then labelled into a fresh sample file.

    QM_CLI=build/app/quillmark-cli label_faces.py OUT_DIR [FACE ...]

Prints per face and polarity how many screens were labelled, and the reason
given for each refusal."""
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '../line_training'))
import screens  # noqa: E402  (rows_of, COLOURS, RENDER)

LATIN = 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,:;/=+-()'
HAN = ('文件编辑视图设置帮助打开保存关闭确定取消窗口工具选项删除复制粘贴搜索查找替换新建导入导出'
       '用户名密码登录退出状态网络连接成功失败请稍候0123456789，。')
SEGMENT = 'ABCDEFGHJKLMNPRSTUWXYZ0123456789/:%'

# name, font (Debian package), size px, line height, alphabet, rows, glyphs per row
FACES = [
    ('seg14', 'DSEG14 Classic', 22, 1.35, SEGMENT, 8, 12),          # fonts-dseg
    ('seg14m', 'DSEG14 Modern', 20, 1.35, SEGMENT, 8, 12),
    ('seg14mini', 'DSEG14 Classic Mini', 20, 1.35, SEGMENT, 8, 12),
    ('seg7', 'DSEG7 Classic', 24, 1.35, '0123456789ABCDEF-.:', 6, 10),
    ('t3270', 'IBM 3270', 16, 1.25, LATIN + '[]<>$#@', 8, 30),     # fonts-3270
    ('t3270c', 'IBM 3270 Condensed', 16, 1.25, LATIN + '[]<>$#@', 8, 30),
    ('djmono', 'DejaVu Sans Mono', 12, 1.3, LATIN + '[]<>$#@', 8, 30),  # fonts-dejavu-core
    ('djserif', 'DejaVu Serif', 13, 1.3, LATIN, 8, 30),
    ('djsans', 'DejaVu Sans', 11, 1.3, LATIN, 8, 30),
    ('microhei', 'WenQuanYi Micro Hei', 13, 1.3, HAN, 8, 14),      # fonts-wqy-microhei
    ('microheim', 'WenQuanYi Micro Hei Mono', 12, 1.3, HAN, 8, 14),
    ('notosans', 'Noto Sans CJK SC', 12, 1.4, HAN, 8, 14),          # fonts-noto-cjk
    ('notoserif', 'Noto Serif CJK SC', 14, 1.4, HAN, 8, 14),
    ('notomono', 'Noto Sans Mono CJK SC', 13, 1.3, HAN, 8, 14),
]
# Faces nothing was tuned on, each named on the command line to be measured.
MORE = [
    ('seg7m', 'DSEG7 Modern', 24, 1.35, '0123456789ABCDEF-.:', 6, 10),
    ('seg14mm', 'DSEG14 Modern Mini', 20, 1.35, SEGMENT, 8, 12),
    ('gomono', 'Go Mono', 14, 1.3, LATIN + '[]<>$#@', 8, 30),         # fonts-go
    ('terminus', 'Terminus', 16, 1.25, LATIN + '[]<>$#@', 8, 30),     # fonts-terminus-otb
    ('inconsolata', 'Inconsolata', 15, 1.3, LATIN + '[]<>$#@', 8, 30),  # fonts-inconsolata
    ('libmono', 'Liberation Mono', 13, 1.3, LATIN + '[]<>$#@', 8, 30),  # fonts-liberation
    ('libsans', 'Liberation Sans', 12, 1.3, LATIN, 8, 30),
    ('zenhei', 'WenQuanYi Zen Hei', 12, 1.3, HAN, 8, 14),            # fonts-wqy-zenhei
    ('uming', 'AR PL UMing CN', 13, 1.3, HAN, 8, 14),               # fonts-arphic-uming
]


def render(out, base, lines, font, size, line, fg, bg):
    longest = max(len(l) for l in lines)
    width = int(longest * size * 1.25) + 60  # no row may run off the page
    height = int(len(lines) * size * line) + 16
    subprocess.run([screens.RENDER, out, base, str(width), str(height), font, str(size), str(line),
                    fg, bg], input='\n'.join(lines) + '\n', text=True, check=True)


def label(cli, out, base):
    with tempfile.TemporaryDirectory() as folder:
        run = subprocess.run([cli, 'label', '--image', os.path.join(out, base + '.png'), '--text',
                              os.path.join(out, base + '.txt'), '--samples',
                              os.path.join(folder, 's.txt')], capture_output=True, text=True)
    return run.returncode, (run.stderr.strip().splitlines() or [''])[-1]


def main():
    cli = os.environ.get('QM_CLI', 'build/app/quillmark-cli')
    out = sys.argv[1]
    only = sys.argv[2:]
    os.makedirs(out, exist_ok=True)
    total = done = 0
    for name, font, size, line, alphabet, rows, per_row in (FACES + MORE if only else FACES):
        if only and name not in only:
            continue
        for polarity, (fg, bg) in screens.COLOURS.items():
            labelled = 0
            for attempt in range(4):
                base = '%s_%s_%d' % (name, polarity, attempt)
                rng = random.Random('%s %d' % (name, attempt))
                render(out, base, screens.rows_of(rng, alphabet, rows, per_row, True), font, size,
                       line, fg, bg)
                status, why = label(cli, out, base)
                labelled += status == 0
                if status != 0:
                    print('  %s: %s' % (base, why[:160]))
            print('%-10s %-5s labelled %d of 4' % (name, polarity, labelled), flush=True)
            total += 4
            done += labelled
    print('all faces: labelled %d of %d' % (done, total))


if __name__ == '__main__':
    main()

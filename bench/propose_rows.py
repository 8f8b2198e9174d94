#!/usr/bin/python3
"""Writes the rows of one benchmark screen for the proposal, one per line, to
standard output: a terminal session, Chinese UI text or a segment-display HUD,
the same for every run (fixed seed). Never used by the tests.

    propose_rows.py terminal|chinese|columns|segment ROWS"""
import random
import sys

TERMINAL = [
    'ls -la /var/log', 'cat /etc/hostname', 'grep -rn "error" src/', 'make -j4 all',
    'drwxr-xr-x 2 root root 4096 Dec 14 09:12 cache', '-rw-r--r-- 1 www www 1380 app.conf',
    'tail -f /var/log/syslog | grep kernel', 'export PATH=$HOME/bin:$PATH',
    'ping -c 3 10.0.2.15', 'git log --oneline -n 5', 'df -h /dev/sda1 52G 31G 19G 62%',
    'ps aux | sort -k3 -nr | head', 'chmod 0755 ./deploy.sh', 'echo $((17 * 23))',
    'ssh admin@192.168.1.40 -p 2222', 'tar xzf backup_2024-11-02.tgz', 'uptime: 4 days, 3:07',
    'load average: 0.42, 0.37, 0.31', 'Mem: 7.6Gi used 3.1Gi free 2.2Gi', 'kill -9 31337',
    'curl -s https://example.org/api?id=7', 'python3 -m http.server 8080', '[ OK ] Started cron',
    'warning: unused variable `x` [-Wunused]', 'sed -i s/foo/bar/g notes.txt', 'exit 0',
]
CHINESE = [
    '文件', '编辑', '视图', '设置', '帮助', '新建项目', '打开最近的文件', '保存全部', '另存为',
    '撤销', '重做', '查找和替换', '显示工具栏', '全屏模式', '首选项', '检查更新', '关于本程序',
    '用户名', '密码', '登录', '注册新账号', '忘记密码？', '记住我', '网络连接已断开',
    '正在下载 37%', '剩余时间 2 分 14 秒', '任务列表', '已完成', '进行中', '优先级：高',
    '截止日期 2024年3月8日', '共 128 条记录', '上一页', '下一页', '确定', '取消', '应用',
    '音量', '亮度', '电池 86%', '蓝牙已开启', '无线网络', '系统更新可用', '重新启动',
]
SEGMENT = [
    'HP 100/250', 'MP 045/090', 'LVL 07:45', 'SPD 88%', 'AMMO 12/36', 'SCORE 004210',
    'TIME 03:59', 'FUEL 72%', 'ALT 1250M', 'TEMP 21.5C', 'RPM 6400', 'GEAR 4',
    'LAP 2/5', 'BEST 1:23.45', 'COMBO X7', 'WAVE 09', 'GOLD 3500', 'XP 78/100',
]


def main():
    kind, count = sys.argv[1], int(sys.argv[2])
    rng = random.Random({'terminal': 1, 'chinese': 2, 'segment': 3, 'columns': 4}[kind])
    for _ in range(count):
        if kind == 'terminal':
            print(rng.choice(TERMINAL))
        elif kind == 'chinese':
            print('  '.join(rng.sample(CHINESE, rng.randint(1, 4))))
        elif kind == 'columns':
            # A settings page: a name, a value far to the right, sometimes a third column.
            cells = rng.sample(CHINESE, rng.randint(2, 3))
            print(''.join(cell.ljust(max(14, len(cell) + 4), '\u3000') for cell in cells).rstrip('\u3000'))
        else:
            print('   '.join(rng.sample(SEGMENT, rng.randint(1, 3))))


if __name__ == '__main__':
    main()

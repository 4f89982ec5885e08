# Writes a daily statistics file of n sample lines, one a second from 01.12.24 0:00:00, as the
# periodic save writes it: each line after a CR LF, no break at the end.
# Usage: awk -v n=1814400 -f bench/daily-file.awk > three-weeks.txt
BEGIN {
    for (s = 0; s < n; s++) {
        second = s % 86400
        tenths = s % 7
        printf "\r\nT1=37,%d  T2=36,%d  T3=29,6  HM=5%d  OUT=%s  %02d.12.24 %d:%02d:%02d",
            tenths, 8 - tenths, tenths, (s % 600 < 300) ? "_2__5___" : "____5___",
            int(s / 86400) + 1, int(second / 3600), int(second / 60) % 60, second % 60
    }
}

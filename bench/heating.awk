# The heating report (output 2) of a statistics file, the text incubator-report --report N
# prints, for sample lines as the program writes them:
#   T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07
BEGIN {
    RS = "\r\n|\r|\n"
    print "- Включение вывода НАГРЕВ (2) -"
}
$0 == "" { next }
{
    on = substr($5, 6, 1) == "2"
    word = on ? "Включение" : (was ? "_Выключение" : "")
    was = on
    if (word != "" && word != last) {
        print $6 "  " $7 "    " word "  T1=" substr($1, 4, 4) " T2=" substr($2, 4, 4)
        last = word
    }
}

# String growth: append a numbered word to one text that is never restarted, and
# look at its length on every step, as our script does.
# The size (default 1) is the first argument.
set size [expr {$argc > 0 ? [lindex $argv 0] : 1}]
proc grow {size} {
    set text ""
    set checked 0
    for {set i 0} {$i < 2000 * $size} {incr i} {
        append text "w${i}-"
        set checked [expr {$checked + [string length $text] % 9}]
    }
    return "[string length $text]:$checked:[string range $text end-7 end]"
}
puts [grow $size]

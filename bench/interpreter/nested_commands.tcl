# Nested commands: a line whose value comes from commands nested in one another
# (cut, upper-case, measure, search, compute), run once per step, as in our script.
# The size (default 1) is the first argument.
set size [expr {$argc > 0 ? [lindex $argv 0] : 1}]
proc nested {size} {
    set total 0
    for {set i 0} {$i < 20000 * $size} {incr i} {
        set total [expr {$total
            + [string length [string toupper [string range abcdefgh [expr {$i % 5}] [expr {$i % 5 + 2}]]]]
            + [string first [string range cde 1 1] abcdef 0]}]
    }
    return $total
}
puts [nested $size]

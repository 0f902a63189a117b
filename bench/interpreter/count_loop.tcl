# Counting: a while loop stepping a counter, then a for loop summing a small term.
# The size (default 1) is the first argument.
set size [expr {$argc > 0 ? [lindex $argv 0] : 1}]
proc count_loop {size} {
    set count 0
    set limit [expr {250000 * $size}]
    while {$count < $limit} {
        incr count
    }
    set sum 0
    for {set i 0} {$i < 75000 * $size} {incr i} {
        set sum [expr {$sum + $i % 7}]
    }
    return "$count:$sum"
}
puts [count_loop $size]

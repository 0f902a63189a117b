# Array sort: fill a list with scrambled mixed-case texts, sort it ignoring case,
# then read a few elements. Same scramble as our script: x = (x*1031+17) mod 10007.
# The size (default 1) is the first argument.
set size [expr {$argc > 0 ? [lindex $argv 0] : 1}]
proc sort_items {size} {
    set x 1
    set items {}
    set count [expr {37500 * $size}]
    for {set i 0} {$i < $count} {incr i} {
        set x [expr {($x * 1031 + 17) % 10007}]
        set letter [string index QwErTyUiOpAsDfGhJkLz [expr {$x % 20}]]
        lappend items "$letter$x-$i"
    }
    set items [lsort -nocase $items]
    return "[llength $items]:[lindex $items 0]:[lindex $items 1]:[lindex $items [expr {$count / 2}]]:[lindex $items end]"
}
puts [sort_items $size]

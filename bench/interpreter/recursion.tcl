# Recursion: Fibonacci by tree recursion, and a sum by linear recursion. fib goes
# through addfib as our script must, so both make the same calls.
# The linear sum goes deeper than the default limit of 1000 nested calls.
# The size (default 1) is the first argument.
set size [expr {$argc > 0 ? [lindex $argv 0] : 1}]
interp recursionlimit {} 5000

proc fib {n} {
    if {$n < 2} {
        return $n
    }
    return [addfib [expr {$n - 2}] [fib [expr {$n - 1}]]]
}

proc addfib {k known} {
    return [expr {$known + [fib $k]}]
}

proc sum {n} {
    if {$n == 0} {
        return 0
    }
    return [expr {$n + [sum [expr {$n - 1}]]}]
}

proc recurse {size} {
    set fibs 0
    for {set round 0} {$round < $size} {incr round} {
        set fibs [expr {$fibs + [fib 21]}]
    }
    set sums 0
    for {set round 0} {$round < 2 * $size} {incr round} {
        set sums [expr {$sums + [sum 1000]}]
    }
    return "$fibs:$sums"
}
puts [recurse $size]

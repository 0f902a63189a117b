-- Recursion: Fibonacci by tree recursion, and a sum by linear recursion. fib goes
-- through addfib as our script must, so both make the same calls.
-- The size (default 1) is the first argument.
local size = tonumber(arg[1]) or 1
local fib

local function addfib(k, known)
  return known + fib(k)
end

fib = function(n)
  if n < 2 then
    return n
  end
  return addfib(n - 2, fib(n - 1))
end

local function sum(n)
  if n == 0 then
    return 0
  end
  return n + sum(n - 1)
end

local fibs, sums = 0, 0
for _ = 1, size do
  fibs = fibs + fib(21)
end
for _ = 1, 2 * size do
  sums = sums + sum(1000)
end
print(fibs .. ":" .. sums)

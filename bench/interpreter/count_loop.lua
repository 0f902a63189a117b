-- Counting: a while loop stepping a counter, then a for loop summing a small term.
-- The size (default 1) is the first argument.
local size = tonumber(arg[1]) or 1
local function count_loop()
  local count = 0
  local limit = 250000 * size
  while count < limit do
    count = count + 1
  end
  local sum = 0
  for i = 0, 75000 * size - 1 do
    sum = sum + i % 7
  end
  return count .. ":" .. sum
end
print(count_loop())

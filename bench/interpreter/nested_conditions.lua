-- Classification with nested if/else on several conditions, counting into counters.
-- The size (default 1) is the first argument.
local size = tonumber(arg[1]) or 1
local function classify()
  local fizzbuzz, fizz, buzz, late_ones, plain = 0, 0, 0, 0, 0
  for i = 1, 75000 * size - 1 do
    local by3 = i % 3
    local by5 = i % 5
    if by3 == 0 then
      if by5 == 0 then
        fizzbuzz = fizzbuzz + 1
      else
        fizz = fizz + 1
      end
    else
      if by5 == 0 then
        buzz = buzz + 1
      else
        if i > 1000 and by3 == 1 then
          late_ones = late_ones + 1
        else
          plain = plain + 1
        end
      end
    end
  end
  return fizzbuzz .. ":" .. fizz .. ":" .. buzz .. ":" .. late_ones .. ":" .. plain
end
print(classify())

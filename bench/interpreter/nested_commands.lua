-- Nested commands: a line whose value comes from calls nested in one another
-- (cut, upper-case, measure, search, compute), run once per step, as in our script.
-- The size (default 1) is the first argument.
local size = tonumber(arg[1]) or 1
local function nested()
  local total = 0
  for i = 0, 20000 * size - 1 do
    total = total + #(string.upper(string.sub("abcdefgh", i % 5 + 1, i % 5 + 3))) +
        (string.find("abcdef", string.sub("cde", 2, 2), 1, true) - 1)
  end
  return total
end
print(nested())

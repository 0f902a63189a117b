-- Array sort: fill a list with scrambled mixed-case texts, sort it ignoring case,
-- then read a few elements. Same scramble as our script: x = (x*1031+17) mod 10007.
-- The size (default 1) is the first argument.
local size = tonumber(arg[1]) or 1
local function sort_items()
  local x, items = 1, {}
  local count = 37500 * size
  local letters = "QwErTyUiOpAsDfGhJkLz"
  for i = 0, count - 1 do
    x = (x * 1031 + 17) % 10007
    local letter = letters:sub(x % 20 + 1, x % 20 + 1)
    items[#items + 1] = letter .. x .. "-" .. i
  end
  table.sort(items, function(a, b) return a:lower() < b:lower() end)
  return #items .. ":" .. items[1] .. ":" .. items[2] .. ":" .. items[count // 2 + 1] .. ":" .. items[count]
end
print(sort_items())

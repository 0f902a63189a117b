-- String growth: append a numbered word to one text that is never restarted, and
-- look at its length on every step, as our script does.
-- The size (default 1) is the first argument.
local size = tonumber(arg[1]) or 1
local function grow()
  local text, checked = "", 0
  for i = 0, 2000 * size - 1 do
    text = text .. "w" .. i .. "-"
    checked = checked + #text % 9
  end
  return #text .. ":" .. checked .. ":" .. text:sub(-8)
end
print(grow())

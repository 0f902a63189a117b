-- String building: append words to a text, take its tail, search it, upper-case and
-- replace in each word. The text is restarted past 200 characters, as in our script.
-- The size (default 1) is the first argument.
local size = tonumber(arg[1]) or 1
local function build_strings()
  local text, total, restarts, swapped = "", 0, 0, ""
  for i = 0, 8000 * size - 1 do
    local word = "w" .. i .. "x"
    text = text .. word
    local tail = text:sub(-3)
    local at = text:find(tail, 1, true) - 1
    local shout = word:upper()
    swapped = shout:gsub("[xX]", "-")
    total = total + at + #swapped
    if #text > 200 then
      text = ""
      restarts = restarts + 1
    end
  end
  return total .. ":" .. restarts .. ":" .. #text .. ":" .. swapped
end
print(build_strings())

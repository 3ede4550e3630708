-- String building: rows made of single-digit appends, appended in turn to one
-- long text; then slicing and searching over it, and splitting it.
local function build(rows, width)
  local text = ""
  local r = 0
  while r < rows do
    local row = ""
    local c = 0
    while c < width do
      row = row .. tostring((r + c) % 10)
      c = c + 1
    end
    text = text .. row
    r = r + 1
  end
  return text
end

local function find(s, part)
  local p = string.find(s, part, 1, true)
  if p then return p - 1 end
  return -1
end

local function scan(s, n)
  local digits = "0123456789"
  local total = 0
  local j = 0
  while j < n do
    total = total + find(digits, string.sub(s, j + 1, j + 3))
    j = j + 1
  end
  return total
end

local function split(s, sep)
  local pieces = {}
  local pos = 1
  while true do
    local a, b = string.find(s, sep, pos, true)
    if not a then break end
    pieces[#pieces + 1] = string.sub(s, pos, a - 1)
    pos = b + 1
  end
  pieces[#pieces + 1] = string.sub(s, pos)
  return pieces
end

-- Each round builds a fresh 200000-byte text with 202000 appends.
local round = 0
local sum = 0
local s
while round < 4 do
  s = build(2000, 100)
  sum = sum + scan(s, 200000) + #split(s, "0")
  round = round + 1
end
print(#s .. " " .. sum .. " " .. string.sub(s, 1001, 1012))

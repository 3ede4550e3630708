-- Object fields: a table used as a record, read and written in a loop, and
-- a small "class" whose methods are fields holding closures over the table.
local function tally(n)
  local rec = {count = 0, total = 0, last = 0, peak = 0}
  local i = 0
  while i < n do
    rec.count = rec.count + 1
    rec.total = rec.total + i % 13
    if rec.total % 7 > rec.peak then
      rec.peak = rec.total % 7
    end
    rec.last = i
    i = i + 1
  end
  return rec.count + rec.total + rec.last + rec.peak
end

local function new_point(x, y)
  local p = {x = x, y = y}
  p.move = function(dx, dy)
    p.x = p.x + dx
    p.y = p.y + dy
  end
  p.norm1 = function() return math.abs(p.x) + math.abs(p.y) end
  return p
end

local function walk(n)
  local pts = {new_point(0, 0), new_point(10, -5), new_point(-3, 7)}
  local i = 0
  while i < n do
    local p = pts[i % 3 + 1]
    p.move(i % 5 - 2, i % 7 - 3)
    i = i + 1
  end
  return pts[1].norm1() + pts[2].norm1() + pts[3].norm1()
end

print(tally(1000000) .. " " .. walk(500000))

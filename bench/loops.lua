-- While loops with arithmetic: a flat loop and a nested pair of loops.
local function flat(n)
  local s = 0
  local i = 0
  while i < n do
    s = s + i * i % 7
    i = i + 1
  end
  return s
end

local function nested(n)
  local s = 0
  local i = 0
  while i < n do
    local j = 0
    while j < n do
      if (i + j) % 3 == 0 then s = s + 1 end
      j = j + 1
    end
    i = i + 1
  end
  return s
end

print(flat(3000000) .. " " .. nested(1000))

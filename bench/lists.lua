-- Lists: append and indexing in a while loop, iteration with ipairs, and
-- hand-written map, filter and reduce with function expressions.
local function fill(n)
  local xs = {}
  local i = 0
  while i < n do
    xs[#xs + 1] = i % 100
    i = i + 1
  end
  return xs
end

local function sum_index(xs)
  local s = 0
  local j = 0
  local n = #xs
  while j < n do
    s = s + xs[j + 1] * (j % 3)
    j = j + 1
  end
  return s
end

local function sum_lop(xs)
  local s = 0
  for _, x in ipairs(xs) do
    s = s + x
  end
  return s
end

local function map(xs, f)
  local r = {}
  for _, x in ipairs(xs) do r[#r + 1] = f(x) end
  return r
end

local function fil(xs, f)
  local r = {}
  for _, x in ipairs(xs) do
    if f(x) then r[#r + 1] = x end
  end
  return r
end

local function red(xs, acc, f)
  for _, x in ipairs(xs) do acc = f(acc, x) end
  return acc
end

local xs = fill(1000000)
local ys = map(xs, function(x) return x * 2 + 1 end)
local zs = fil(ys, function(x) return x % 3 == 0 end)
local t = red(zs, 0, function(a, b) return a + b end)
print(#xs .. " " .. sum_index(xs) .. " " .. sum_lop(ys) .. " " .. #zs .. " " .. t)

-- Closures: counters that change a captured variable through a nested
-- function, adders made by function expressions, a composition of two
-- closures, and a fresh closure made and called in every turn of a second loop.
local function make_counter()
  local n = 0
  local function inc()
    n = n + 1
    return n
  end
  return inc
end

local function make_adder(k) return function(x) return x + k end end

local function compose(f, g) return function(x) return f(g(x)) end end

local function run(n)
  local c1 = make_counter()
  local c2 = make_counter()
  local add3 = make_adder(3)
  local add7 = compose(add3, make_adder(4))
  local total = 0
  local i = 0
  while i < n do
    c1()
    if i % 2 == 0 then
      c2()
    end
    total = total + add3(i % 10) + add7(1)
    i = i + 1
  end
  local fresh = 0
  local j = 0
  while j < n // 10 do
    local f = make_adder(j % 100)
    fresh = fresh + f(1)
    j = j + 1
  end
  print(c1() .. " " .. c2() .. " " .. total .. " " .. fresh)
end

run(1000000)

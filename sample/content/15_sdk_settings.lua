-- The SDK modules' settings: which compile switches turn each module's services on in a build. The client reads
-- the built-in "SDKSettings" as JSON; the tree is written here with small helpers.

local function quote(text)
  return '"' .. text:gsub('[%c"\\]', function(c) return string.format("\\u%04x", c:byte()) end) .. '"'
end

local function encode(value)
  local kind = type(value)
  if kind == "boolean" then return tostring(value) end
  if kind == "string" then return quote(value) end
  if value[1] ~= nil or value.__list then
    local items = {}
    for _, item in ipairs(value) do items[#items + 1] = encode(item) end
    return "[" .. table.concat(items, ",") .. "]"
  end
  local keys, parts = {}, {}
  for key in pairs(value) do if key ~= "__list" then keys[#keys + 1] = key end end
  table.sort(keys)
  for _, key in ipairs(keys) do parts[#parts + 1] = quote(key) .. ":" .. encode(value[key]) end
  return "{" .. table.concat(parts, ",") .. "}"
end

local function list(items) items.__list = true return items end

-- One switch per service; `on` lists the ones this build turns on.
local function macros(names, on)
  local out = list {}
  for _, name in ipairs(names) do
    out[#out + 1] = { value = on[name] == true, label = name, tips = "Builds the " .. name .. " service in",
                      macro = "HRX_SDK_" .. name:upper(), subShow = false, subTitle = "", subMacros = list {} }
  end
  return out
end

local analytics = { "Firebase", "Facebook", "Adjust", "AppsFlyer", "Kinesis" }
local crash = { "Bugly" }

builtin {
  name = "SDKSettings",
  text = encode {
    mApplyMacroAfterChange = true,
    mMacroNodeList = list {
      { show = true, identifier = "SDKAnalytics", macroRoots = list {
          { show = true, title = "Analytics", macros = macros(analytics, { Firebase = true, Adjust = true }) } } },
      { show = true, identifier = "SDKDebug", macroRoots = list {
          { show = false, title = "Crash reports", macros = macros(crash, { Bugly = true }) } } },
    },
  },
}

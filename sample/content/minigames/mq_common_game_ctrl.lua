-- The main script of the Lua mini-games: the entry the host calls to load a game, and the global functions of the
-- static-mode behaviours, which pass each moment on to the global table the behaviour names.

-- Loads the game's entry module and publishes its contract table.
function mq_RequireMiniGameEnter(name)
  local enter = require(name)
  mq_MiniGameCtrl = enter.NewCtrl()
  return mq_MiniGameCtrl
end

local moments = { "OnEnable", "Start", "Update", "FixedUpdate", "LateUpdate", "OnDisable", "OnDestroy",
                  "OnTriggerEnter", "OnTriggerExit", "OnTriggerEnter2D", "OnTriggerExit2D",
                  "OnCollisionEnter", "OnCollisionExit", "OnCollisionEnter2D", "OnCollisionExit2D" }
for _, moment in ipairs(moments) do
  _G["Mq_Perfect_Base_" .. moment] = function(behaviour, contact)
    local owner = _G[behaviour.AwakeStartLuaSrcName]
    local handler = owner and owner[moment]
    if handler then handler(behaviour, contact) end
  end
end

-- The loading screen: a sky backdrop with the game's name, a progress bar with its label, the network-error mark,
-- a tips window and the two-button message box. The package carries one copy for the first scene; the content
-- server carries the newer one that the screen reloads itself from after an update.
archive { name = "launch.ab", location = "pack", depends = {"common.ab"} }
archive { name = "LogoLoading.prefab.ab", location = "main", depends = {"common.ab", "launch.ab"} }

texture { archive = "launch.ab", path = "UI/white.png", width = 4, height = 4, color = {255, 255, 255} }
sprite { archive = "launch.ab", path = "UI/white.sprite", texture = "UI/white.png" }
sprite { archive = "launch.ab", path = "UI/sky.sprite", texture = "Palette/sky.png" }

local ink = color(0.12, 0.12, 0.16, 1)
local paper = color(0.96, 0.94, 0.89, 1)
local middle = 4   -- text anchors: upper-left 0 ... lower-right 8
local upper = 1

local function rect(name, size, position, components, children, extra)
  local node = { name = name, ui = true, sizeDelta = size, anchoredPosition = position or {0, 0},
                 components = components or {}, children = children or {} }
  for k, v in pairs(extra or {}) do node[k] = v end
  return node
end

local function stretch(name, components, children, extra)
  local all = { anchorMin = {0, 0}, anchorMax = {1, 1} }
  for k, v in pairs(extra or {}) do all[k] = v end
  return rect(name, {0, 0}, {0, 0}, components, children, all)
end

local function panel(tint)
  return component("platform::Image", { sprite = asset("UI/white.sprite"), color = tint })
end

local function label(text, size, tint, anchor)
  return component("HRX::UI::HRXText", { text = text, fontSize = size, color = tint or ink, alignment = anchor or middle })
end

local function button(name, size, position, tint, caption, captionSize)
  return rect(name, size, position,
              { panel(tint), component("platform::Button"), component("HRX::EventTriggerListener") },
              { stretch("Label", { label(caption, captionSize or 28, color(1, 1, 1, 1)) }) })
end

local function screen(archive, path, rootName)
  local fields = {
    m_Slider = ref("Bar", "platform::Slider"),
    m_Label = ref("Label", "HRX::UI::HRXText"),
    tips_btn = ref("TipsButton"),
    tips_window = ref("TipsWindow"),
    close_tips_window_btn = ref("TipsWindow/Window/Close"),
    ["message._showMessageObj"] = ref("Message"),
    ["message._messageTitle"] = ref("Message/Box/Title", "HRX::UI::HRXText"),
    ["message._messageText"] = ref("Message/Box/Text", "HRX::UI::HRXText"),
    ["message._cancelBtn"] = ref("Message/Box/Cancel"),
    ["message._cancelText"] = ref("Message/Box/Cancel/Label", "HRX::UI::HRXText"),
    ["message._confirmBtn"] = ref("Message/Box/Confirm"),
    ["message._confirmText"] = ref("Message/Box/Confirm/Label", "HRX::UI::HRXText"),
    ["message._closeBtn"] = ref("Message/Box/Close"),
  }
  template {
    archive = archive, path = path,
    root = stretch(rootName, { component("platform::Canvas"), component("Launch::LogoLoading", fields) }, {
      stretch("Background", { component("HRX::UI::HRXRawImage", { texture = asset("Palette/sky.png") }) }),
      rect("Title", {640, 120}, {0, 300}, { label("MOORFELL", 72, paper) }),
      rect("Subtitle", {640, 50}, {0, 220}, { label("The world is being prepared", 26, color(0.9, 0.93, 1, 1)) }),
      -- The bar: a dark track whose green fill grows with the value, 0 to 100.
      rect("Bar", {560, 28}, {0, -420},
           { panel(color(0.12, 0.12, 0.16, 0.55)),
             component("platform::Slider", { minValue = 0, maxValue = 100, fillRect = ref("Bar/Fill", "platform::UiRect") }) },
           { rect("Fill", {0, 0}, {0, 0}, { panel(color(0.46, 0.67, 0.33, 1)) }, {},
                  { anchorMin = {0, 0}, anchorMax = {0, 1}, pivot = {0, 0.5} }) }),
      rect("Label", {560, 40}, {0, -470}, { label("0%", 26, paper) }),
      -- Shown when the network fails, with a short code.
      rect("Disconnected", {300, 64}, {0, -340}, { panel(color(0.75, 0.31, 0.24, 0.92)) }, {
        rect("Text", {220, 64}, {-30, 0}, { label("Network error", 24, paper) }),
        rect("Code", {60, 64}, {110, 0}, { label("", 28, paper) }),
      }, { active = false }),
      button("TipsButton", {64, 64}, {300, -580}, color(0.27, 0.51, 0.75, 1), "?", 34),
      stretch("TipsWindow", { panel(color(0, 0, 0, 0.45)) }, {
        rect("Window", {600, 360}, {0, 0}, { panel(paper) }, {
          rect("Heading", {560, 60}, {0, 130}, { label("Tips", 34) }),
          rect("Body", {540, 200}, {0, 10},
               { label("Cities grow faster along rivers.\nRailways carry supplies across the map.", 24, ink, upper) }),
          button("Close", {200, 64}, {0, -130}, color(0.27, 0.51, 0.75, 1), "Close"),
        }),
      }, { active = false }),
      stretch("Message", { panel(color(0, 0, 0, 0.5)) }, {
        rect("Box", {620, 420}, {0, 0}, { panel(paper) }, {
          rect("Title", {560, 60}, {0, 150}, { label("", 34) }),
          rect("Text", {560, 180}, {0, 30}, { label("", 26, ink, upper) }),
          button("Cancel", {240, 72}, {-140, -140}, color(0.55, 0.55, 0.6, 1), ""),
          button("Confirm", {240, 72}, {140, -140}, color(0.46, 0.67, 0.33, 1), ""),
          button("Close", {56, 56}, {270, 170}, color(0.75, 0.31, 0.24, 1), "x"),
        }),
      }, { active = false }),
    }),
  }
end

screen("launch.ab", "UI/LogoLoading.prefab", "LogoLoading")
-- The copy on the content server: the screen opens it by the bundle's own name.
screen("LogoLoading.prefab.ab", "LogoLoading.prefab.ab", "LogoLoading")

-- The notice panel that the game logic shows for maintenance or a required update, downloaded with the screen.
sprite { archive = "LogoLoading.prefab.ab", path = "UI/notice_sky.sprite", texture = "Palette/sky.png" }
sprite { archive = "LogoLoading.prefab.ab", path = "UI/notice_panel.sprite", texture = "Palette/paper.png" }
sprite { archive = "LogoLoading.prefab.ab", path = "UI/notice_seal.sprite", texture = "Palette/roof.png" }
template {
  archive = "LogoLoading.prefab.ab", path = "UI/NoticePanel.prefab",
  root = stretch("NoticePanel", { component("platform::Canvas") }, {
    stretch("Sky", { component("platform::Image", { sprite = asset("UI/notice_sky.sprite") }) }),
    rect("Panel", {620, 360}, {0, 0}, { component("platform::Image", { sprite = asset("UI/notice_panel.sprite") }) }, {
      rect("Seal", {64, 64}, {0, 130}, { component("platform::Image", { sprite = asset("UI/notice_seal.sprite") }) }),
      rect("Title", {560, 60}, {0, 60}, { label("Maintenance", 34) }),
      rect("Text", {560, 160}, {0, -60}, { label("", 26, ink, upper) }),
    }),
  }),
}

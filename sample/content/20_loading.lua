-- The loading screen: a sky backdrop, a titled panel and a progress bar, laid out with anchors.
archive { name = "LogoLoading.prefab.ab", location = "main", depends = {"common.ab"} }

sprite { archive = "LogoLoading.prefab.ab", path = "UI/sky.sprite", texture = "Palette/sky.png" }
sprite { archive = "LogoLoading.prefab.ab", path = "UI/bar.sprite", texture = "Palette/grass.png" }
sprite { archive = "LogoLoading.prefab.ab", path = "UI/panel.sprite", texture = "Palette/paper.png" }

local function stretch(name, components, children)
  return { name = name, ui = true, anchorMin = {0, 0}, anchorMax = {1, 1}, sizeDelta = {0, 0},
           components = components, children = children }
end

template {
  archive = "LogoLoading.prefab.ab", path = "UI/LogoLoading.prefab",
  root = stretch("LogoLoading", { component("platform::Canvas") }, {
    stretch("Sky", { component("platform::Image", { sprite = asset("UI/sky.sprite") }) }),
    { name = "Panel", ui = true, sizeDelta = {640, 160}, anchoredPosition = {0, -200},
      components = { component("platform::Image", { sprite = asset("UI/panel.sprite"), color = color(1, 1, 1, 0.9) }) },
      children = {
        { name = "Title", ui = true, sizeDelta = {600, 60}, anchoredPosition = {0, 40},
          components = { component("platform::Text", { text = "Loading the world", fontSize = 32,
                                                        color = color(0.12, 0.12, 0.16, 1) }) } },
        { name = "Bar", ui = true, sizeDelta = {560, 24}, anchoredPosition = {0, -30},
          components = { component("platform::Image", { sprite = asset("UI/bar.sprite") }) } },
      } },
  }),
}

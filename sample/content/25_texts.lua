-- The texts of the boot screens, English, in the table the localization manager reads.
archive { name = "localization.ab", location = "pack" }

local rows = {
  {"Update_Dynamic_Title", "Update available"},
  {"Update_Dynamic_Desc", "New game content of {0} MB is ready. Download it now? A Wi-Fi connection is recommended."},
  {"Update_Dynamic_Btn_Quit", "Quit"},
  {"System_Update_Notice_Button", "Download"},
  {"PLAYER_settings_tips", "Notice"},
  {"Loading_cantload_tips", "Some game files could not be loaded. Restart the game to try again."},
  {"MENU_ok_cap", "Restart"},
  {"Context_1", "Please update the game to the latest version."},
  {"Game_Server_Update_Notice", "The servers are under maintenance."},
}
local lines = {"key\ttext"}
for _, row in ipairs(rows) do lines[#lines + 1] = row[1] .. "\t" .. row[2] end
text { archive = "localization.ab", path = "Assets/Res/i18n/en.tsv.txt", text = table.concat(lines, "\n") .. "\n" }

-- The texts of the boot screens and the map's HUD, in English and Arabic, in the tables the localization manager
-- reads.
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
  {"MapHud_Title", "World map"},
  {"MapHud_Zoom", "Zoom {0}"},
  {"MapHud_Hint", "Tap a flag to see the place"},
  {"MapHud_Selected", "Place: {0}"},
  {"MapHud_Capture", "Capture"},
  {"MapHud_Saved", "Saved {0}"},
}
local lines = {"key\ttext"}
for _, row in ipairs(rows) do lines[#lines + 1] = row[1] .. "\t" .. row[2] end
text { archive = "localization.ab", path = "Assets/Res/i18n/en.tsv.txt", text = table.concat(lines, "\n") .. "\n" }

local arabic = {
  {"Update_Dynamic_Title", "يتوفر تحديث"},
  {"Update_Dynamic_Desc", "محتوى جديد للعبة بحجم {0} ميغابايت جاهز. هل تريد تنزيله الآن؟ يوصى باتصال لاسلكي."},
  {"Update_Dynamic_Btn_Quit", "خروج"},
  {"System_Update_Notice_Button", "تنزيل"},
  {"PLAYER_settings_tips", "تنبيه"},
  {"Loading_cantload_tips", "تعذر تحميل بعض ملفات اللعبة. أعد تشغيل اللعبة للمحاولة مرة أخرى."},
  {"MENU_ok_cap", "إعادة التشغيل"},
  {"Context_1", "يرجى تحديث اللعبة إلى أحدث إصدار."},
  {"Game_Server_Update_Notice", "الخوادم قيد الصيانة."},
  {"MapHud_Title", "خريطة العالم"},
  {"MapHud_Zoom", "التكبير {0}"},
  {"MapHud_Hint", "انقر على علم لرؤية المكان"},
  {"MapHud_Selected", "المكان: {0}"},
  {"MapHud_Capture", "التقاط"},
  {"MapHud_Saved", "تم الحفظ: {0}"},
}
local arabicLines = {"key\ttext"}
for _, row in ipairs(arabic) do arabicLines[#arabicLines + 1] = row[1] .. "\t" .. row[2] end
text { archive = "localization.ab", path = "Assets/Res/i18n/ar.tsv.txt", text = table.concat(arabicLines, "\n") .. "\n" }

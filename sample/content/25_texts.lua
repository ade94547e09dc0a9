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
  {"HudPages_Units", "Units"},
  {"HudPages_City", "City"},
  {"HudPages_Rename", "Rename"},
  {"HudPages_RenameHint", "Type a new name"},
  {"MapHud_Hint", "Tap a flag to see the place"},
  {"MapHud_Selected", "Place: {0}"},
  {"MapHud_Capture", "Capture"},
  {"MapHud_Saved", "Saved {0}"},
  -- The message log's lines, in the rich-text mark-up: "[0#coin]" is an icon, "[-7#Name]" a link with id 7.
  {"MapLog_Title", "[0#scroll] News from [-1#the Council]"},
  {"MapLog_Tax", "[0#coin] Tax from {0}: {1} gold"},
  {"MapLog_Skirmish", "[0#sword] {0} of [-{1}#{2} Guard] won a skirmish"},
  {"MapLog_Meet", "[0#smile] {0}: see you at [-{1}#{2}]!"},
  {"MapLog_Report", "[0#scroll] Report {0}: the road from {1} is open again, and the caravans of the east are on their way with grain, iron and cloth."},
  {"MapLog_Line", "[0#flag] Line {0} [0#coin][0#coin]"},
  {"MapLog_New", "[0#flag] New: {0}"},
  {"MapLog_Seen", "{0} [0#smile] (seen by [-30#Scouts])"},
  -- The throw-and-teleport game's guide.
  {"MiniGame13_Text_1", "Drag and release to throw"},
  {"MiniGame13_Text_2", "Tap to teleport to your weapon"},
  {"MiniGame13_Text_3", "Drag along the arrow to strike"},
  -- A host text that the mini-games show by key; the label takes out the backslash-n pairs.
  {"MiniGame17_Text_1", "Texts of the host\\n game reach the garden"},
  -- The chase puzzles' title, tutorial steps and tips.
  {"MiniGame4_Text_13", "CATCH THE THIEF"},
  {"MiniGame4_Text_15", "Drag the glowing officer onto the free road"},
  {"MiniGame4_Text_16", "Close his last way out"},
  {"MiniGame4_Text_17", "Boxes hide the thief"},
  {"MiniGame4_Text_18", "A thief in a box sits out the next turn, and the box stays shut for two more"},
  {"MiniGame4_Text_19", "Traffic lights"},
  {"MiniGame4_Text_20", "On red, officers on the light must wait and nobody may drive onto it"},
  {"MiniGame4_Text_21", "Red lights hold the police"},
  {"MiniGame4_Text_22", "The thief runs through red lights, so block the road behind them"},
  {"MiniGame4_Text_23", "Grandmas"},
  {"MiniGame4_Text_24", "Grandmas wander at random; the thief may slip past them, officers may not"},
  {"MiniGame4_Text_25", "TIP"},
  {"MiniGame4_Text_26", "Every road to an exit must be closed before the thief reaches it"},
  -- The saw-cutting game's guide.
  {"MiniGame128_Text_2", "Drag the corners onto the marked shape"},
  -- The gun-flip shooter's titles.
  {"MiniGame78_Text_1", "FLIP SHOT"},
  {"MiniGame78_Text_2", "LEVEL"},
  {"MiniGame78_Text_3", "HEADSHOT!"},
  {"MiniGame78_Text_4", "FINISH"},
  {"MiniGame78_Text_5", "KILL THE ENEMIES ABOVE"},
  {"MiniGame78_Text_6", "DANGER"},
  {"MiniGame78_Text_7", "RELOADING"},
  {"MiniGame78_Text_8", "Shoot the enemies, then land on the board"},
  {"MiniGame78_Text_9", "CLEAR"},
  {"MiniGame78_Text_10", "LOW AMMO"},
  {"MiniGame78_Text_11", "Tap anywhere to fire"},
  -- The ring-tower game's start tip, guide pages and labels.
  {"MiniGame114_Text_1", "Hold to smash down, let go to bounce"},
  {"MiniGame114_Text_2", "Hold anywhere to smash through the rings"},
  {"MiniGame114_Text_3", "Keep smashing: the fire gauge fills up"},
  {"MiniGame114_Text_4", "Let go to bounce. Hold again to go on"},
  {"MiniGame114_Text_5", "FIRE! Smash through the black walls too"},
  {"MiniGame114_Text_6", "LEVEL"},
  {"MiniGame114_Text_7", "FIRE ENDING!"},
  {"MiniGame114_Text_8", "Black walls stop the ball"},
  {"MiniGame114_Text_9", "PERFECT!"},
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
  {"HudPages_Units", "الوحدات"},
  {"HudPages_City", "المدينة"},
  {"HudPages_Rename", "إعادة التسمية"},
  {"HudPages_RenameHint", "اكتب اسما جديدا"},
  {"MapHud_Hint", "انقر على علم لرؤية المكان"},
  {"MapHud_Selected", "المكان: {0}"},
  {"MapHud_Capture", "التقاط"},
  {"MapHud_Saved", "تم الحفظ: {0}"},
  {"MapLog_Title", "[0#scroll] أخبار من [-1#المجلس]"},
  {"MapLog_Tax", "[0#coin] ضريبة من {0}: {1} ذهبا"},
  {"MapLog_Skirmish", "[0#sword] فاز {0} من [-{1}#حرس {2}] في مناوشة"},
  {"MapLog_Meet", "[0#smile] {0}: أراك في [-{1}#{2}]!"},
  {"MapLog_Report", "[0#scroll] التقرير {0}: الطريق من {1} مفتوح مرة أخرى، وقوافل الشرق في طريقها بالحبوب والحديد والقماش."},
  {"MapLog_Line", "[0#flag] السطر {0} [0#coin][0#coin]"},
  {"MapLog_New", "[0#flag] جديد: {0}"},
  {"MapLog_Seen", "{0} [0#smile] (رآه [-30#الكشافة])"},
}
local arabicLines = {"key\ttext"}
for _, row in ipairs(arabic) do arabicLines[#arabicLines + 1] = row[1] .. "\t" .. row[2] end
text { archive = "localization.ab", path = "Assets/Res/i18n/ar.tsv.txt", text = table.concat(arabicLines, "\n") .. "\n" }

// The English text table of the packed sample content, served to the client's localisation the way its resources
// serve it once the map screen has loaded the texts, so that games and screens over the packed content show words.
#pragma once

namespace HRX::test {

// Opens the text bundle of the read-only data folder, serves its English table through a newly installed fake
// asset layer and loads it into the localisation manager. Records a fatal test failure when the bundle or the table
// is missing. The caller uninstalls the layer (FakeAssetLayer::Uninstall) in its tear-down.
void ServePackedTexts();

}  // namespace HRX::test

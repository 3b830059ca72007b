// The one stored setting: the selection index, read at start-up and written on close.

#include "MainUnit.h"

#include "ProfileFile.h"

#include <string>

namespace glyphtrace {

namespace {
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kSelectedFunctionKey = "SelectedFunction";
} // namespace

void TMainForm::LoadSettings(const std::string& fileName) {
    FunctionSelectionRadioGroup.SetItemIndex(ReadProfileInteger(kSettingsSection, kSelectedFunctionKey, 0, fileName));
}

void TMainForm::SaveSettings(const std::string& fileName) {
    WriteProfileString(kSettingsSection, kSelectedFunctionKey, std::to_string(FunctionSelectionRadioGroup.ItemIndex()),
                       fileName);
}

void TMainForm::FormClose() { SaveSettings(SettingsFileName); }

} // namespace glyphtrace

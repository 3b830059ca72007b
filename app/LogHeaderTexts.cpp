// What the result-log header lines are filled with, read when a block is written.

#include "MainUnit.h"

#include "FilePaths.h"
#include "LocaleFormats.h"
#include "ModuleFileName.h"
#include "SystemInfoUnit.h"

#include <ctime>

namespace glyphtrace {

TLogHeaderTexts TMainForm::LogHeaderTexts() const {
    TLogHeaderTexts texts;
    // The clock is read once for the date and once more for the time.
    texts.ShortDate = ShortDateText(std::time(nullptr));
    texts.LongTime = LongTimeText(std::time(nullptr));
    texts.ProgramFileName = ExtractFileName(ProgramFileName());
    texts.ProgramVersion = ProgramVersionText();
    texts.BuildSettings = BuildSettingsText();
    texts.OsDescription = OsDescription();
    texts.ProcessorDescription = ProcessorDescription();
    texts.Extensions = ExtensionsText();
    return texts;
}

} // namespace glyphtrace

// The Qt view forwards clicks to the form and shows its state.
#include "FunctionRegistry.h"
#include "MainUnit.h"
#include "QtMainWindow.h"
#include "StartupSequence.h"

#include <QApplication>
#include <QGroupBox>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// Clicking and repainting are checked in both directions: a button changes the form, and the
// form's state changes the buttons.
TEST(QtView, ListsEveryCandidateAndAClickMakesItCurrent) {
    // QApplication keeps references to argc and argv, so these locals are declared before it and
    // outlive it.
    int argc = 1;
    char name[] = "QtViewTest";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    InitialiseUnits();
    {
        // The inner scope ends before FinaliseUnits runs, and form is destroyed before the window
        // it was built on.
        QtMainWindow window;
        TMainForm form(window);
        window.Bind(form);
        form.HandleEvent([&form] { form.FormCreate(); });
        window.show();

        const auto buttons = window.findChildren<QRadioButton*>();
        ASSERT_EQ(buttons.size(), static_cast<qsizetype>(FunctionEntries.size()));
        EXPECT_TRUE(buttons[0]->isChecked());
        EXPECT_EQ(buttons[0]->text().toStdString(), FunctionEntries[0].Name);
        EXPECT_EQ(window.windowTitle().toStdString(), form.Caption);
        const auto groups = window.findChildren<QGroupBox*>();
        ASSERT_EQ(groups.size(), 1);
        EXPECT_EQ(groups[0]->title().toStdString(), "Function Selection");
        EXPECT_EQ(groups[0]->geometry(), QRect(160, 64, 337, 553));

        // click() raises its signals at once, so no event loop has to run before the form is read;
        // index 7 needs at least eight entries.
        buttons[7]->click();
        EXPECT_EQ(form.FunctionSelectionRadioGroup.ItemIndex(), 7);
        EXPECT_EQ(CurrentFunction, FunctionEntries[7].Address);

        form.FunctionSelectionRadioGroup.SetItemIndex(-2);
        window.Repaint();
        for (const auto* button : buttons)
            EXPECT_FALSE(button->isChecked());
    }
    FinaliseUnits();
}

} // namespace

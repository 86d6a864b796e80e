#pragma once

#include "common/Prompter.h"
#include "support/MainWindow.h"
#include "ui/QtPrompter.h"

#include <QMainWindow>
#include <QTest>

#include <memory>
#include <optional>

// The program's main window on the screen, active, with the real prompter
// answering through real dialogs: where the walks through whole tasks start,
// as a person meets the program.
struct ShownMainWindow
{
    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<QtPrompter> prompter;
    std::optional<Prompter::Scoped> installed;

    // Makes and shows the window; false when it did not become active.
    bool showMainWindow()
    {
        window = MainWindow::create();
        window->resize(1280, 900);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get())) {
            return false;
        }
        prompter = std::make_unique<QtPrompter>(window.get());
        installed.emplace(prompter.get());
        return true;
    }

    void closeMainWindow()
    {
        installed.reset();
        prompter.reset();
        window.reset();
    }
};

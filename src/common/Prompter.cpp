#include "common/Prompter.h"

#include "common/FileDialog.h"
#include "common/TFontRecord.h"

#include <QDebug>

#include <atomic>

namespace {

// Used until the application installs its own: answers without a person, so
// that nothing can block on a dialog nobody will see.
class SilentPrompter : public Prompter
{
public:
    Button message(const QString &text, const QString &caption, Buttons buttons, Icon) override
    {
        qWarning().noquote() << "message without prompter:" << caption << text;
        if (buttons & Cancel) {
            return Cancel;
        }
        if (buttons & No) {
            return No;
        }
        return Ok;
    }
    bool runFileDialog(FileDialog &) override { return false; }
    QString chooseFolder(const QString &, const QString &) override { return QString(); }
};

SilentPrompter g_silent;
std::atomic<Prompter *> g_prompter{&g_silent};

} // namespace

Prompter &Prompter::instance()
{
    return *g_prompter.load();
}

void Prompter::install(Prompter *prompter)
{
    g_prompter.store(prompter ? prompter : &g_silent);
}

bool Prompter::chooseFont(TFontRecord &)
{
    return false;
}

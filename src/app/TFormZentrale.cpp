/*
 * Builds the main window around a central stacked layout that switches between a tab-less page
 * control and an MDI area, with a menu bar made from a table whose rows call member handlers. The
 * constructor runs setupUi, then buildMenu, then buildPages, which fills the page control in
 * kPages order from registered factories or blank PageBase placeholders and hands the registry's
 * window factories, file takers and setups to the Services object. After that, FormCreate calls
 * each page's start step and shows the info page. Services is how pages and windows reach the
 * frame to switch views and open MDI children. An application-wide event filter turns a plain F1
 * into a handbook lookup, and closing calls each page's closing step.
 */
#include "app/TFormZentrale.h"

#include "app/HandbookChapters.h"
#include "app/FormZentraleUi.h"
#include "app/HelpWindow.h"
#include "ui/MainWindowServices.h"
#include "ui/MainWindowRegistry.h"
#include "ui/NamedWidgets.h"
#include "ui/PageBase.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QStackedLayout>
#include <QStackedWidget>

// The cursors live in the GUI library's resources; a static library must
// register them itself.
static void initResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, hence this free function; the constructor
    // calls it before FormCreate loads the cursor pixmaps.
    Q_INIT_RESOURCE(resources);
}

namespace {

// One row of the menu table; the handler is a member-function pointer called on this frame.
struct MenuItem
{
    const char *caption;   // nullptr: a separator
    const char *component;
    void (TFormZentrale::*handler)();
    int level;             // 0: item of the menu; 1: item of the submenu above
};

// The eight pages, the limit profiles' page and the archive's two in the order
// of the page control, with the title an empty
// page shows until its subsystem registers the real one.
const struct
{
    // Matched against the registered page names and used as the page's objectName, which is how
    // showPage and page() find it.
    const char *name;
    const char *title;
} kPages[] = {
    {"tbFreqEinteilung", "Kanal - Einteilung"},
    {"tbMessVerwaltung", "Messpunkt - Verwaltung"},
    {"tbLoadMessWerte", "Messwerte mit LVX 22 MMC aufnehmen"},
    {"tbSeiteInfo", ""},
    {"tbReloadGM", "Messwerte von MMC  Karte herunterladen"},
    {"tbCreateProtokoll", "Design eines Messprotokolls erstellen"},
    {"tbErstellMessprotokoll", "Messprotokoll erstellen"},
    {"tbImportRFPWerte", "RFP - berechnete Werte Importieren"},
    {"tbGrenzwerte", "Grenzwerte"},
    {"tbMessarchiv", "Messarchiv"},
    {"tbEinstellungenArchiv", "Einstellungen - Messarchiv"},
};

} // namespace

// The frame as pages and windows see it.
class TFormZentrale::Services : public MainWindowServices
{
public:
    // The frame is kept typed as TFormZentrale because this nested class may reach its private
    // members and m_mdiArea.
    explicit Services(TFormZentrale *frame) : MainWindowServices(frame), m_frame(frame) {}

    QWidget *window() const override { return m_frame; }
    void showPage(const QString &page) override { m_frame->showPage(page); }
    void hidePages() override { m_frame->hidePages(); }

    // The MDI area is shown first so that the new child is visible. With WA_DeleteOnClose set on
    // both the subwindow and the widget, closing either one deletes it.
    QMdiSubWindow *openChild(QWidget *window) override
    {
        m_frame->hidePages();
        QMdiSubWindow *sub = m_frame->m_mdiArea->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        window->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        // Activating the child makes placeInView report it for F1.
        m_frame->m_mdiArea->setActiveSubWindow(sub);
        return sub;
    }

private:
    TFormZentrale *m_frame;
};

// The order matters: buildPages needs m_pageControl from setupUi, and FormCreate iterates the
// m_pages that buildPages fills.
TFormZentrale::TFormZentrale(QWidget *parent)
    : QMainWindow(parent), m_frame(new Services(this))
{
    initResources();
    setObjectName(QStringLiteral("FormZentrale"));
    setWindowTitle(QString::fromUtf8(kCaption));
    // This is the default way to end the program; setQuitHandler replaces it.
    m_quit = [] { QApplication::exit(0); };

    FormZentraleUi ui;
    ui.setupUi(this);
    // The local ui object is discarded, so the three pointers the frame needs are copied out of
    // it.
    m_centralStack = ui.centralStack;
    m_pageControl = ui.PageControl;
    m_mdiArea = ui.MdiArea;

    buildMenu();
    buildPages();
    resize(1200, 860);
    FormCreate();
    // F1 is handled here once for every page, window and dialog, modal ones
    // included (a shortcut of the main window would be blocked by them).
    qApp->installEventFilter(this);
}

MainWindowServices &TFormZentrale::services()
{
    return *m_frame;
}

TFormZentrale::~TFormZentrale()
{
    // The filter is removed first, so that no F1 is routed to this frame while its children are
    // being deleted.
    qApp->removeEventFilter(this);
    // Child windows and pages go before the frame interface they hold.
    delete centralWidget();
}

// The menu's table and the loop that makes it stay together, though longer
// than a function should be: an item is read, named and wired in one place.
void TFormZentrale::buildMenu()
{
    using F = TFormZentrale;
    struct Menu
    {
        const char *caption;
        const char *component;
        std::vector<MenuItem> items;
    };
    // A row with a null caption becomes a separator. A level-1 row right after a level-0 row turns
    // that level-0 row into a submenu.
    const std::vector<Menu> menus = {
        {"       &Anwendung       ", "Anwendung1",
         {{"&Info", "Info1", &F::Info1Click, 0},
          {nullptr, nullptr, nullptr, 0},
          {"&Ende", "Ende1", &F::Ende1Click, 0}}},
        {"     Messwert - Erfassung     ", "MesswertErfassung1",
         {{"NEUE Messaufträge auf MMC-Card  erteilen", "VonLVXLaden1", &F::VonLVXLaden1Click, 0},
          {nullptr, nullptr, nullptr, 0},
          {"ERLEDIGTE Messaufträge von MMC-Card herunterladen", "EledigteAuftrgevonMMCherunterladen1",
           &F::EledigteAuftrgevonMMCherunterladen1Click, 0},
          {nullptr, nullptr, nullptr, 0},
          {"RFP - berechnete Werte importieren", "RFPberechneteWerteimportieren1",
           &F::RFPberechneteWerteimportieren1Click, 0}}},
        {"     Messwert - Auswertung     ", "MesswertAuswertung1",
         {{"Gaphische Auswertung", "GaphischeAuswertun1", &F::GaphischeAuswertun1Click, 0},
          {"Neues Fenster", "NeuesFenster1", &F::NeuesFenster1Click, 1},
          {nullptr, nullptr, nullptr, 0},
          {"Graphischer Messpunkt - Vergleich", "GraphischerMesspunktVergleich1",
           &F::GraphischerMesspunktVergleich1Click, 0},
          {"Neues Fenster", "NeuesFenster3", &F::NeuesFenster3Click, 1},
          {nullptr, nullptr, nullptr, 0},
          {"In Tabellen - Form", "InExcelTabelle1", &F::InExcelTabelle1Click, 0},
          {"Neues Fenster", "NeuesFenster2", &F::NeuesFenster2Click, 1},
          {nullptr, nullptr, nullptr, 0},
          {"Grenzwertprüfung", "Grenzwertpruefung1", &F::Grenzwertpruefung1Click, 0},
          {"Abnahmebericht", "Abnahmebericht1", &F::Abnahmebericht1Click, 0},
          {nullptr, nullptr, nullptr, 0},
          {"Fenster", "Fenster1", &F::Fenster1Click, 0},
          {"Teilen Vertical", "Teilen1", &F::Teilen1Click, 1},
          {"Teilen Horizontal", "eilenHorizontal1", &F::eilenHorizontal1Click, 1},
          {"Kaskadieren", "Kaskadieren1", &F::Kaskadieren1Click, 1},
          {nullptr, nullptr, nullptr, 0},
          {"Messprotokoll erstellen", "Messprotokollerstellen1", &F::Messprotokollerstellen1Click, 0},
          {nullptr, nullptr, nullptr, 0},
          {"Messarchiv", "Messarchiv1", &F::Messarchiv1Click, 0}}},
        {"       Einstellungen       ", "Einstellungen1",
         {{"&Kanal - Einteilung", "FrequenzEinteilung1", &F::FrequenzEinteilung1Click, 0},
          {nullptr, nullptr, nullptr, 0},
          {"Messpunkt - &Verwaltung", "MesspunktVerwaltung1", &F::MesspunktVerwaltung1Click, 0},
          {nullptr, nullptr, nullptr, 0},
          {"Design Messprotokoll", "DesignProtokoll1", &F::DesignProtokoll1Click, 0},
          {nullptr, nullptr, nullptr, 0},
          {"Grenzwerte", "Grenzwerte1", &F::Grenzwerte1Click, 0},
          {nullptr, nullptr, nullptr, 0},
          {"Messarchiv", "EinstellungenArchiv1", &F::EinstellungenArchiv1Click, 0}}},
        {"       Hilfe       ", "Hilfe1",
         {{"LVX 22 MMC Hilfe", "RS232LVXPCToolHilfe1", &F::RS232LVXPCToolHilfe1Click, 0}}},
    };

    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    for (const Menu &m : menus) {
        QMenu *menu = bar->addMenu(QString::fromUtf8(m.caption));
        // The menu and its menuAction share the component name, so either one can be found by
        // objectName.
        menu->setObjectName(QLatin1String(m.component));
        menu->menuAction()->setObjectName(QLatin1String(m.component));
        QMenu *sub = nullptr;
        for (const MenuItem &it : m.items) {
            if (!it.caption) {
                menu->addSeparator();
                // Clearing sub here means level-1 rows only attach to a parent in the same group
                // between separators.
                sub = nullptr;
                continue;
            }
            // Copied so that the lambdas capture the pointer by value; `menus` is a local vector
            // that is gone once buildMenu returns.
            const auto handler = it.handler;
            if (it.level == 0) {
                // An item that opens a submenu runs its handler when it opens.
                const bool hasSub = &it != &m.items.back() && (&it + 1)->level == 1;
                if (hasSub) {
                    sub = menu->addMenu(QString::fromUtf8(it.caption));
                    sub->setObjectName(QLatin1String(it.component));
                    sub->menuAction()->setObjectName(QLatin1String(it.component));
                    // The handler runs on aboutToShow, so opening the submenu already switches to
                    // the MDI area, and it also runs when the submenu's own action is triggered.
                    connect(sub, &QMenu::aboutToShow, this, [this, handler] { (this->*handler)(); });
                    connect(sub->menuAction(), &QAction::triggered, this,
                            [this, handler] { (this->*handler)(); });
                    continue;
                }
                QAction *a = menu->addAction(QString::fromUtf8(it.caption));
                a->setObjectName(QLatin1String(it.component));
                connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
            } else if (sub) {
                QAction *a = sub->addAction(QString::fromUtf8(it.caption));
                a->setObjectName(QLatin1String(it.component));
                connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
            }
        }
    }
}

void TFormZentrale::buildPages()
{
    // The page control's order follows kPages. A name with no registered factory gets a blank
    // PageBase titled from the table.
    const auto &registered = MainWindowRegistry::pages();
    for (const auto &p : kPages) {
        const QString name = QLatin1String(p.name);
        PageBase *page = nullptr;
        for (const MainWindowRegistry::Page &r : registered) {
            if (r.name == name) {
                page = r.make(*m_frame);
                break;
            }
        }
        if (!page) {
            page = new PageBase(name, QString::fromUtf8(p.title));
        }
        m_pageControl->addWidget(page);
        // m_pages keeps the same order, which FormCreate and FormClose use.
        m_pages << page;
    }
    for (const auto &[kind, make] : MainWindowRegistry::windows()) {
        m_frame->registerWindowFactory(kind, make);
    }
    for (const auto &[kind, take] : MainWindowRegistry::fileTakers()) {
        m_frame->registerFileTaker(kind, take);
    }
    // Setups run last, once every page, window factory and file taker is in place.
    for (const MainWindowRegistry::Setup &setup : MainWindowRegistry::setups()) {
        setup(*m_frame);
    }
}

PageBase *TFormZentrale::page(const QString &objectName) const
{
    // Only direct children are searched. An unknown name gives null, which showPage and
    // openFromMenu tolerate.
    return m_pageControl->findChild<PageBase *>(objectName, Qt::FindDirectChildrenOnly);
}

bool TFormZentrale::pagesVisible() const
{
    return m_centralStack->currentWidget() == m_pageControl;
}

void TFormZentrale::showPage(const QString &objectName)
{
    // The page control comes to the front even for an unknown name; in that case the current page
    // stays as it was.
    m_centralStack->setCurrentWidget(m_pageControl);
    if (PageBase *p = page(objectName)) {
        m_pageControl->setCurrentWidget(p);
        // pageShown is called on every showPage, even when the page was already current.
        p->pageShown();
    }
}

void TFormZentrale::hidePages()
{
    m_centralStack->setCurrentWidget(m_mdiArea);
}

void TFormZentrale::FormCreate()
{
    // The zoom cursors of the graph windows.
    m_frame->registerCursor(8, QCursor(QPixmap(QStringLiteral(":/cursors/Cursor_Plus.xpm")), 9, 9));
    m_frame->registerCursor(9, QCursor(QPixmap(QStringLiteral(":/cursors/Cursor_Minus.xpm")), 9, 9));
    // The pages' own start steps, in page order: the default channel plan,
    // the empty point lists, the order page's empty lists and its label, ...
    for (PageBase *p : std::as_const(m_pages)) {
        p->frameCreated();
    }
    // The info page is shown only after every page has done its start step.
    showPage(QStringLiteral("tbSeiteInfo"));
    m_frame->setOrderWorkerStarted(false);
}

void TFormZentrale::FormClose()
{
    // An order still running stops before its next file; nothing else is
    // saved at the end.
    for (PageBase *p : std::as_const(m_pages)) {
        p->frameClosing();
    }
}

void TFormZentrale::closeEvent(QCloseEvent *event)
{
    // FormClose runs before the event is accepted; the close is never refused.
    FormClose();
    event->accept();
}

bool TFormZentrale::eventFilter(QObject *watched, QEvent *event)
{
    // As an application-wide filter, this sees every event of every object, so anything that is
    // not a key press on a widget leaves at once.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
        return false;
    }
    const auto *key = static_cast<QKeyEvent *>(event);
    // Only plain F1 counts; Shift+F1 and other combinations pass through.
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) {
        return false;
    }
    auto *widget = static_cast<QWidget *>(watched);
    // Only this window and the windows it owns.
    for (QWidget *w = widget; w != this; w = w->parentWidget()) {
        if (!w) {
            return false;
        }
    }
    // Returning true consumes F1, so the widget itself never receives it.
    openHandbookAt(widget);
    return true;
}

QString TFormZentrale::placeInView() const
{
    if (pagesVisible()) {
        // For example, this returns "tbSeiteInfo" while the info page is current.
        return m_pageControl->currentWidget() ? m_pageControl->currentWidget()->objectName() : QString();
    }
    const QMdiSubWindow *sub = m_mdiArea->activeSubWindow();
    // Returns the objectName of the widget inside the active subwindow, or an empty string when
    // there is none.
    return sub && sub->widget() ? sub->widget()->objectName() : QString();
}

void TFormZentrale::openHandbookAt(QWidget *where)
{
    // A null `where` stands for the frame itself.
    QWidget *window = where ? where->window() : this;
    // F1 inside the help window is ignored, so the help window does not reopen itself.
    if (qobject_cast<HelpWindow *>(window)) {
        return;
    }
    // A dialog of its own has its own place in the handbook; a message box or
    // a file dialog is explained where the page or window behind it is.
    const HandbookChapters::Entry *entry = HandbookChapters::find(window->objectName());
    if (!entry) {
        entry = HandbookChapters::find(placeInView());
    }
    // This is passed on so the help window knows a modal widget is currently active.
    const bool overModal = QApplication::activeModalWidget() != nullptr;
    if (!entry) {
        HelpWindow::openChapter(this, QLatin1String(HandbookChapters::kIndex), QString(), overModal);
        return;
    }
    HelpWindow::openChapter(this, QLatin1String(entry->chapter), QLatin1String(entry->anchor), overModal);
}

void TFormZentrale::openFromMenu(const QString &objectName)
{
    // showPage comes first, so the page is already current when openedFromMenu reaches it.
    showPage(objectName);
    if (PageBase *p = page(objectName)) {
        p->openedFromMenu();
    }
}

void TFormZentrale::Info1Click() { showPage(QStringLiteral("tbSeiteInfo")); }
// Quitting goes through m_quit, so tests can replace how the program ends.
void TFormZentrale::Ende1Click() { m_quit(); }

void TFormZentrale::VonLVXLaden1Click()
{
    openFromMenu(QStringLiteral("tbLoadMessWerte"));
}

void TFormZentrale::EledigteAuftrgevonMMCherunterladen1Click()
{
    openFromMenu(QStringLiteral("tbReloadGM"));
}

void TFormZentrale::RFPberechneteWerteimportieren1Click()
{
    showPage(QStringLiteral("tbImportRFPWerte"));
}

// Each evaluation item only switches to the MDI area; its "Neues Fenster" submenu item opens a new
// window of the matching kind.
void TFormZentrale::GaphischeAuswertun1Click() { hidePages(); }

void TFormZentrale::NeuesFenster1Click() { m_frame->openNewWindow(MainWindowServices::WindowKind::Graph); }
void TFormZentrale::GraphischerMesspunktVergleich1Click() { hidePages(); }
void TFormZentrale::NeuesFenster3Click() { m_frame->openNewWindow(MainWindowServices::WindowKind::Comparison); }
void TFormZentrale::InExcelTabelle1Click() { hidePages(); }
void TFormZentrale::NeuesFenster2Click() { m_frame->openNewWindow(MainWindowServices::WindowKind::Table); }

void TFormZentrale::Grenzwertpruefung1Click() { m_frame->openNewWindow(MainWindowServices::WindowKind::LimitCheck); }
void TFormZentrale::Abnahmebericht1Click() { m_frame->openNewWindow(MainWindowServices::WindowKind::AcceptanceReport); }

void TFormZentrale::Fenster1Click() { hidePages(); }

void TFormZentrale::Teilen1Click()
{
    hidePages();
    // Side by side: each child gets a full-height column.
    const auto windows = m_mdiArea->subWindowList();
    if (windows.isEmpty()) {
        return;
    }
    const QRect area = m_mdiArea->viewport()->rect();
    // For example, a viewport 1000 wide with 3 children gives w = 333, placed at x = 0, 333 and
    // 666, leaving 1 pixel unused.
    const int w = area.width() / int(windows.size());
    for (int i = 0; i < windows.size(); ++i) {
        // showNormal comes first, so that a maximized or minimized child takes the new geometry.
        windows[i]->showNormal();
        windows[i]->setGeometry(i * w, 0, w, area.height());
    }
}

void TFormZentrale::eilenHorizontal1Click()
{
    hidePages();
    // One above the other: each child gets a full-width band.
    const auto windows = m_mdiArea->subWindowList();
    if (windows.isEmpty()) {
        return;
    }
    const QRect area = m_mdiArea->viewport()->rect();
    // This follows the same split as Teilen1Click, applied to the height: 3 children in a viewport
    // 900 high get bands 300 high at y = 0, 300 and 600.
    const int h = area.height() / int(windows.size());
    for (int i = 0; i < windows.size(); ++i) {
        windows[i]->showNormal();
        windows[i]->setGeometry(0, i * h, area.width(), h);
    }
}

void TFormZentrale::Kaskadieren1Click()
{
    hidePages();
    m_mdiArea->cascadeSubWindows();
}

void TFormZentrale::Messprotokollerstellen1Click()
{
    showPage(QStringLiteral("tbErstellMessprotokoll"));
}

void TFormZentrale::Messarchiv1Click()
{
    openFromMenu(QStringLiteral("tbMessarchiv"));
}

void TFormZentrale::EinstellungenArchiv1Click()
{
    showPage(QStringLiteral("tbEinstellungenArchiv"));
}

void TFormZentrale::FrequenzEinteilung1Click()
{
    showPage(QStringLiteral("tbFreqEinteilung"));
}

void TFormZentrale::MesspunktVerwaltung1Click()
{
    showPage(QStringLiteral("tbMessVerwaltung"));
}

void TFormZentrale::DesignProtokoll1Click()
{
    showPage(QStringLiteral("tbCreateProtokoll"));
}

void TFormZentrale::Grenzwerte1Click()
{
    showPage(QStringLiteral("tbGrenzwerte"));
}

void TFormZentrale::RS232LVXPCToolHilfe1Click()
{
    // The page control is put back in front before the help window opens.
    m_centralStack->setCurrentWidget(m_pageControl);
    HelpWindow::open(this);
}
